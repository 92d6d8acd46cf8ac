/*
 * Turns a plan's settings and size into one line of JSON for the usage events.
 * BuildUsageSummaryJson writes its members in a fixed order through a JsonWriter, reading the
 * display settings, the document's page fields, its resource curve settings and the context. The
 * helpers turn switched-on flags into name lists, curve settings into blank-separated texts and
 * sizes into bucket names. CPertDoc::BuildUsageSummary fills the context's clock and format and
 * leaves its other fields at their zero defaults.
 */
#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "base/DayLength.h"
#include "base/JsonWriter.h"
#include "model/document/PertDoc.h"
#include "model/document/UsageSummary.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertProp.h"

namespace {

// Seconds in one day, for the 30-day test that compares the plan's zero time with the context's
// clock, which is also in seconds.
constexpr std::int64_t kDaySeconds = 86400;

// The diagram forms by number.
constexpr const char* kFormNames[] = {"时标逻辑图",           "时标网络图",    "逻辑网络图",
                                      "Lumeth单双混合网络图", "单代号网络图",  "Lumeth单代号网络图",
                                      "横道网络图",           "楼层形象进度图"};

// A view that is not a network view gives the Gantt name whatever the height. A network view gives
// one name for a height of zero or less and the other name for a positive height.
const char* DisplayModeName(const CPertProp& prop, int overviewHeight) {
  if (!prop.is_network_view) return "编辑甘特图";
  return overviewHeight <= 0 ? "全屏网络图" : "分屏网络图";
}

// The names of the Gantt-table columns that are switched on, each followed by a blank.
QString ShownColumns(const CPertProp& p) {
  // The table's order is the order of the names in the text. With only the name and duration flags
  // set, the result is those two names, each followed by a blank.
  const std::pair<int, const char*> columns[] = {
      {p.is_name_show, "名称 "},           {p.is_duration_show, "工期 "},
      {p.is_starttime_show, "开始时间 "},  {p.is_stoptime_show, "结束时间 "},
      {p.is_count_show, "工程量 "},        {p.is_finish_show, "完成率 "},
      {p.is_estarttime_show, "最早开始 "}, {p.is_estoptime_show, "最早结束 "},
      {p.is_lstarttime_show, "最晚开始 "}, {p.is_lstoptime_show, "最晚结束 "},
      {p.is_rstarttime_show, "实际开始 "}, {p.is_rstoptime_show, "实际结束 "},
      {p.is_leader_show, "负责人 "},       {p.is_freetime_show, "自由时差 "},
      {p.is_sumfreetime_show, "总时差 "},  {p.is_sumWorker_show, "总人数 "},
      {p.is_sumMoney_show, "费用 "},       {p.is_effiency_show, "劳动效率 "}};
  QString text;
  for (const auto& [shown, name] : columns)
    if (shown) text += QString::fromUtf8(name);
  return text;
}

// One entry per curve setting, each followed by a blank.
template <typename Field>
QString CurveEntries(const CPertDoc& doc, Field field) {
  QString text;
  // An empty curve list gives an empty text. Two curves of kinds 1 and 3 give "1 3 ".
  for (const CSrcGraph* graph : doc.src_graphs) text += field(*graph) + QLatin1Char(' ');
  return text;
}

// The name of the first bucket whose bound lies above `value`; `beyond` when none does.
const char* BucketName(int value, std::initializer_list<std::pair<int, const char*>> buckets,
                       const char* beyond) {
  // The bounds must rise for the first match to be the tightest. The test is strict, so a value
  // equal to a bound falls into the next bucket.
  for (const auto& [bound, name] : buckets)
    if (value < bound) return name;
  return beyond;
}

}  // namespace

const char* DurationBucket(int days) {
  // 29 days is in the first bucket and 30 days in the second. 1095 days is beyond all of them, and
  // a negative day count lands in the first.
  return BucketName(days,
                    {{30, "少于俩月"},
                     {180, "少于半年"},
                     {365, "少于一年"},
                     {730, "少于两年"},
                     {1095, "少于三年"}},
                    "三年以上");
}

const char* TaskCountBucket(int entries) {
  return BucketName(entries,
                    {{50, "少于50"},
                     {100, "少于100"},
                     {200, "少于200"},
                     {500, "少于500"},
                     {1000, "少于1000"},
                     {2000, "少于2000"}},
                    "2000以上");
}

namespace {

// Integer members in the order given.
void WriteInts(JsonWriter& out, std::initializer_list<std::pair<const char*, int>> members) {
  // Each pair is written as its key, then its value, so the order of a caller's list is the order
  // of the members in the JSON.
  for (const auto& [key, value] : members) {
    out.Key(key);
    out.Value(value);
  }
}

}  // namespace

QByteArray BuildUsageSummaryJson(const CPertDoc& doc, const UsageSummaryContext& context) {
  // The settings are dereferenced without a check, so the document must have them.
  const CPertProp& p = *doc.pert_prop;
  JsonWriter out;
  out.StartObject();
  // Page set-up and display.
  WriteInts(
      out,
      {{"纸张大小", doc.paper_size}, {"纸张方向", doc.orientation}, {"标准模式", p.graph_draw}});
  out.Member("显示模式", DisplayModeName(p, context.overview_height));
  // pert_mode picks one of the eight form names only from 0 to 7. Any other value writes an empty
  // text.
  const bool namedForm = p.pert_mode >= 0 && p.pert_mode < static_cast<int>(std::size(kFormNames));
  out.Member("网络图模式", namedForm ? kFormNames[p.pert_mode] : "");
  // The switch that makes every rest day count as a working day has no field in the settings,
  // nor have the ruler's calendar unit, month alignment and minor ticks, nor the legend: they are
  // reported as 0 until the plan keeps them.
  WriteInts(out, {{"网络开关", p.is_show_script},
                  {"打印分割线", p.is_show_splitline},
                  {"资源显示模式", context.curve_mode},
                  // Language and option switches.
                  {"语言", p.language},
                  {"选项加工作出对话框", p.is_adddlg},
                  {"选项资源输入受库约束", p.src_nofree},
                  {"选项所有休息日无效", 0},
                  {"选项全貌图纵横等比", p.is_fit_same_ratio},
                  {"选项画结束旗帜", p.is_flag_show},
                  {"选项盘点标志", p.done_work},
                  {"选项自动层距", p.is_layer_auto},
                  {"选项标题带框", p.is_rect_name},
                  {"选项加粗外边框", p.is_bold_out_frame},
                  {"选项打印色", p.color_setup},
                  // Time scale.
                  {"时间刻度线", p.vertLine},
                  {"时间刻度单位", p.time_unit},
                  {"时间刻度步长", p.vline_step},
                  {"时间工程历单位", 0},
                  {"时间按月对齐", 0},
                  {"时间工程日小时", p.hour_eachday},
                  {"时间画小刻度线", 0},
                  {"时间小刻度线间隔", 0},
                  {"时间工程历显示", p.is_gctime},
                  {"时间显示格式", p.times_style},
                  {"时间显示范围", p.show_sel},
                  // Legend.
                  {"图注显示", 0},
                  {"图注宽", 0},
                  {"图注高", 0},
                  {"图注显示位置", 0},
                  // Nodes and arrows.
                  {"网图节点风格", p.dot_style},
                  {"网图半径X", p.cr_x},
                  {"网图半径Y", p.cr_y},
                  {"网图箭头风格", p.arrow_style},
                  {"网图工作名称位置", p.name_pos},
                  {"资源高度", p.src_height}});
  // Resource curves: one entry per curve setting in each text.
  out.Member("资源类型",
             CurveEntries(doc, [](const CSrcGraph& g) { return QString::number(g.kind); }));
  out.Member("资源名称", CurveEntries(doc, [](const CSrcGraph& g) { return g.name; }));
  // Pointers to the integer fields of a curve setting. Each key's value is that field of every
  // curve, written as numbers joined by blanks: two curves with distribution flags 1 and 0 give "1
  // 0 ".
  const std::pair<const char*, int CSrcGraph::*> curveInts[] = {
      {"资源分布图", &CSrcGraph::src_dist_curve},
      {"资源累加图", &CSrcGraph::src_sum_curve},
      {"资源SS图", &CSrcGraph::src_ss_curve},
      {"资源数据", &CSrcGraph::show_num},
      {"资源限量", &CSrcGraph::is_has_limit}};
  for (const auto& [key, field] : curveInts) {
    out.Key(key);
    out.Value(CurveEntries(doc, [field](const CSrcGraph& g) { return QString::number(g.*field); }));
  }
  // Gantt table.
  WriteInts(out, {{"横道每页行", p.show_pagesel ? 0 : p.row_perpage},
                  {"横道工作标识", p.is_show_id},
                  {"横道端点标记", p.is_show_mark},
                  {"横道关系连线", p.is_show_line},
                  {"横道固定行高", p.is_firm_height ? p.base_height : 0},
                  {"横道单行", p.info_row},
                  {"横道时间显示", p.is_show_time}});
  out.Member("横道显示字段", ShownColumns(p));
  // The plan's size and whether it is under way.
  out.Member("项目工期", DurationBucket(doc.total_time / kDay));
  out.Member("项目任务数", TaskCountBucket(static_cast<int>(doc.tasks.size())));
  const std::int64_t start = doc.time_base().gczero_time;
  // Writes 1 when the plan's zero time is less than 30 days after now, which includes any start in
  // the past. A start 40 days ahead writes 0.
  out.Member("是否项目", start - context.now < 30 * kDaySeconds ? 1 : 0);
  // Only Save As passes a format. A null format leaves the member out; when present, it is the
  // last member.
  if (context.format) out.Member("格式", context.format);
  out.EndObject();
  return out.Take();
}

QByteArray CPertDoc::BuildUsageSummary(const char* format) const {
  UsageSummaryContext context;
  // Only the clock and the format are set here. The overview height and curve mode stay 0, so a
  // network view reports the name for a height of zero or less, and the resource display mode is
  // written as 0.
  context.now = QDateTime::currentSecsSinceEpoch();
  context.format = format;
  return BuildUsageSummaryJson(*this, context);
}
