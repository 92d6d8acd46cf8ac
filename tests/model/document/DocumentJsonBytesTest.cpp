// The exact bytes of the document JSON of a plan that fills every section with awkward values:
// texts that need escaping (quotes, control characters, a zero character, lone and paired
// surrogates, line separators), reals of every shape (fractions, powers of ten, the extremes,
// negative zero, NaN and infinities, which are written as 0), unsigned colours above the signed
// range, negative and extreme integers, nested resources, contracts, drawings, progress reports,
// plan changes, groups, dividers, display groups, calendar notes and kept sections. The plan is
// written in the forecast view, so the computed keys come from the other schedule pass.
//
// The reference text data/RichPlan.json holds the bytes the document writer gave for this plan,
// and data/RichPlanReread.json what the document reader made of that text, written again;
// "@PRODUCT@" and "@VERSION@" stand for the program's name and version. Any difference is a
// change of the file format or of its reading. Run with NODRIX_UPDATE_GOLDEN=1 to write the
// references anew.
#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include <QList>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "base/MachineInfo.h"
#include "common/JsonTestSupport.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/calendar/DateInfo.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertRefresh.h"
#include "model/elements/PertScript.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"
#include "model/resources/PertCount.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcKinds.h"
#include "model/settings/PertFilter.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

using testsupport::kInf;
using testsupport::kNaN;
using testsupport::LocalSeconds;
using testsupport::PlanBuilder;
using testsupport::SameText;

namespace {

// A small generator of its own, so that the plan does not depend on a library's distributions.
class Sequence {
 public:
  // Each call advances a 64-bit linear congruential state, with unsigned wrap-around on overflow,
  // and returns the state's bits from 33 up, taken modulo `bound`. So Next(2) gives 0 or 1. A
  // bound of 0 would divide by zero.
  int Next(int bound) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(bound));
  }

 private:
  // The fixed start makes every run draw the same values and so build the same plan. The byte
  // comparison depends on that, and changing the start changes the reference texts.
  std::uint64_t state_ = 20240304;
};

// Texts that exercise the escaping of the writer.
QString AwkwardText(int k) {
  // The cases repeat every eight values of k: k = 9 gives case 1 and k = 15 gives the empty text.
  // Every caller passes k of 0 or more.
  switch (k % 8) {
    case 0:
      return QString::fromUtf8("引号\"与\\反斜杠/斜杠");
    case 1:
      // Tab, newline, carriage return, backspace, form feed, 0x01 and 0x1f must be escaped in
      // JSON. 0x7f need not be, so the reference records which form the writer chooses.
      return QString::fromUtf8("tab\there\nline\rcr\bbs\fff\x01\x1f\x7f end");
    case 2:
      return QString::fromUtf8("emoji 😀 and 𝄞");
    case 3:
      // The zero character is appended as a QChar because a C string literal would end at it. The
      // text checks that the writer carries on past it.
      return QStringLiteral("zero") + QChar(u'\0') + QStringLiteral("after");
    case 4:
      // Unpaired surrogates have no UTF-8 form as they stand, unlike the paired ones of case 2.
      // The reference records what the writer makes of them.
      return QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" high, lone ") +
             QChar(0xDC01) + QStringLiteral(" low");
    case 5:
      return QString::fromUtf8("line\u2028separator\u2029 and \u00e9\u00fc");
    case 6:
      // Only k of the form 8n + 6 reach this case. k = 6 gives "工作6 — 长名称" four times over.
      return QString::fromUtf8("工作%1 — 长名称").arg(k).repeated(4);
    default:
      return QString();
  }
}

double AwkwardReal(int k) {
  static const double reals[] = {0.1,  -2.5,      1e21,    1e-7,   123456789.125,          -0.0,
                                 kNaN, kInf,      -kInf,   5e-324, 1.7976931348623157e308, 100.0,
                                 0.0,  1.0 / 3.0, -1e-300, 42.0};
  // The table size is computed from the array, so the values repeat every sixteen k. They include
  // negative zero, NaN, both infinities, the smallest subnormal and the largest finite double.
  return reals[static_cast<size_t>(k) % (sizeof(reals) / sizeof(reals[0]))];
}

// The object is returned as a raw pointer, and the caller takes ownership by wrapping it in a
// unique_ptr. `k % 9 + 1` runs from 1 to 9, so the day in the start text stays a single digit.
CPertContact* MakeContact(int k) {
  auto* c = new CPertContact();
  c->code = QStringLiteral("HT-%1").arg(k);
  c->name = AwkwardText(k);
  c->sub_code = QStringLiteral("S%1").arg(k * 7);
  c->sub_name = AwkwardText(k + 1);
  c->start = QStringLiteral("2024-03-0%1").arg(k % 9 + 1);
  c->stop = QString();
  return c;
}

CPertChart* MakeChart(int k) {
  auto* c = new CPertChart();
  c->code = QStringLiteral("DWG-%1").arg(k);
  c->name = AwkwardText(k + 2);
  c->version = QStringLiteral("v%1").arg(k);
  c->plan_time = QStringLiteral("2024-04-01");
  c->real_time = AwkwardText(k + 3);
  // Small k give negative day counts: k = 0 gives -5 and k = 1 gives -2.
  c->days = k * 3 - 5;
  return c;
}

// Gives the real members, in turn, the awkward reals numbered from k on.
template <class Object, class... Members>
void FillAwkwardReals(Object& object, int k, Members... members) {
  ((object.*members = AwkwardReal(k++)), ...);
}

void FillResourceLine(CPertSource& line, int k) {
  line.fname = AwkwardText(k);
  // The six reals take the values numbered k to k + 5, and the members after them continue from k
  // + 6, so no two neighbouring members get the same value.
  FillAwkwardReals(line, k, &CPertSource::plan, &CPertSource::real, &CPertSource::plan_in,
                   &CPertSource::real_in, &CPertSource::plan_acc, &CPertSource::real_acc);
  line.unit = AwkwardText(k + 6);
  line.give = k % 3 - 1;
  line.price = AwkwardReal(k + 7);
  line.define_plan = AwkwardReal(k + 8);
  line.define_real = AwkwardReal(k + 9);
  line.above_max = AwkwardReal(k + 10);
  line.above_nom = AwkwardReal(k + 11);
  line.count = k * 1000003;
}

// A work with every member set from `k`.
void FillWork(CPertDoc& doc, CPertJob& work, int k, Sequence& seq) {
  work.name = AwkwardText(k);
  work.forign_name = AwkwardText(k + 3);
  work.work_code = QStringLiteral("W-%1").arg(k, 4, 10, QChar(u'0'));
  work.work_site = AwkwardText(k + 5);
  work.leader = AwkwardText(k + 6);
  // From here on, the `k % n` tests give each member its own cycle. Over 25 works, each case (such
  // as -1, the int extremes and the colours above the signed range) then occurs on several works
  // and in different combinations.
  work.leader_id = k % 4 == 0 ? -1 : k * 11;
  work.notes = AwkwardText(k + 1);
  work.hour_eachday = k % 5 == 0 ? -1 : 8;
  work.time_unit = k % 3;
  work.ext_enable = k % 3;
  work.hide_name = k % 7 == 0 ? 1 : 0;
  work.hide_time = k % 5 == 0 ? 1 : 0;
  work.name_pos = k % 6;
  work.subpert_no = k % 2;
  work.min_needtime = k % 4 == 0 ? -1 : k * kDay;
  work.standrad_needtime = k % 3 == 0 ? -1 : k * 60;
  work.calender = k % 2;
  work.gantt_order_record = k * 2;
  work.manul_gantt_order = k % 2;
  // k = 0 is a multiple of both 9 and 10, so work 0 carries the smallest int here and the largest
  // int in connect_time.
  work.time1 = k % 9 == 0 ? std::numeric_limits<int>::min() : k * 13;
  work.connect_time = k % 10 == 0 ? std::numeric_limits<int>::max() : -k;
  work.sel_change = k % 4;
  work.cr_text = k % 2 == 0 ? 0xFFFFFFFFu : 0x00123456u;
  work.is_valid_vaction = k % 6 == 0 ? 0 : 1;
  work.use_mayfont = k % 2;
  work.use_mycolor = (k + 1) % 2;
  work.use_mywidth = k % 3 == 0 ? 1 : 0;
  work.is_visible = k % 11 == 0 ? 0 : 1;
  work.pen = LOGPEN{static_cast<std::uint32_t>(k % 5), POINT{k % 4, -k},
                    0xFF000000u + static_cast<std::uint32_t>(k)};
  work.brush = LOGBRUSH{static_cast<std::uint32_t>(k % 3), 0x80808080u,
                        0xFFFFFFFFu - static_cast<std::uint32_t>(k)};
  work.font.lfHeight = -12 - k;
  work.font.lfWeight = k % 2 == 0 ? 700 : 400;
  work.font.lfItalic = static_cast<BYTE>(k % 2);
  work.font.lfCharSet = 255;
  work.font.SetFaceName(k % 3 == 0 ? QString::fromUtf8("微软雅黑") : AwkwardText(k));
  work.bar_type.color = 0xFEDCBA98u;
  work.bar_type.brush = LOGBRUSH{2, static_cast<COLORREF>(k * 65793), 5};
  FillAwkwardReals(work, k, &CPertWork::done_rate, &CPertWork::plan_thisrate,
                   &CPertWork::done_lastrate, &CPertWork::real_done, &CPertWork::real_lastdone,
                   &CPertWork::done_thisrate, &CPertWork::real_thisdone, &CPertWork::done_lockrate,
                   &CPertWork::real_lockdone);
  work.last_plan_start_time = k % 3 == 0 ? -1 : k * kDay;
  work.last_plan_stop_time = k % 3 == 0 ? -1 : (k + 2) * kDay;
  work.ask_start_time = k % 8 == 1 ? (k + 1) * kDay : -1;
  // The bottom edge lies just above the smallest int, so a writer that computed with the
  // rectangle's size would overflow.
  work.position = RECT{k, -k, k * 1000, std::numeric_limits<int>::min() + k};

  // A work has `k % 4` progress records, from none to three. The first record has no real start
  // (-1).
  for (int r = 0; r < k % 4; ++r) {
    ProgressRecord record;
    record.data_source = r % 3;
    record.status = r % 3;
    record.real_start_time = r == 0 ? -1 : r * kDay;
    record.real_stop_time = r * 2 * kDay;
    record.predict_start_time = -1;
    record.predict_stop_time = (r + 5) * kDay + 17;
    record.feedback_time = (r + 1) * kDay;
    record.details = AwkwardText(k + r);
    work.time_history.push_back(record);
  }
  // Each work gets `k % 3` plan changes, owned by the work through unique_ptr, with stop times at
  // the top of the int range.
  for (int c = 0; c < k % 3; ++c) {
    auto* change = new CPlanChange();
    change->m_nChangeTime = c * kDay;
    change->m_nPlanStartTime = -c;
    change->m_nPlanStopTime = std::numeric_limits<int>::max() - c;
    work.plan_change.push_back(std::unique_ptr<CPlanChange>(change));
  }

  // The counter is filled only when the work has one.
  if (CSourceCount* counter = work.source_count.get()) {
    counter->last_real = AwkwardReal(k);
    counter->plan_done = AwkwardReal(k + 1);
    counter->this_done = AwkwardReal(k + 2);
    counter->last_thisdone = AwkwardReal(k + 3);
    counter->price = AwkwardReal(k + 4);
    counter->define = AwkwardReal(k + 5);
    counter->workdays = AwkwardReal(k + 6);
    counter->worker_price = AwkwardReal(k + 7);
    counter->equip_price = AwkwardReal(k + 8);
    counter->material_price = AwkwardReal(k + 9);
    counter->work_days = AwkwardReal(k + 10);
    for (int c = 0; c < k % 3; ++c)
      counter->AddContact(std::unique_ptr<CPertContact>(MakeContact(k + c)));
    for (int c = 0; c < (k + 1) % 3; ++c)
      counter->AddChart(std::unique_ptr<CPertChart>(MakeChart(k + c)));
    // The quantity line becomes the top of a nested chain: quantity, then a CPertCount, then a
    // CPertSource, each owned by its parent through unique_ptr.
    if (!counter->sub_srcs.empty()) {
      CPertSource* quantity = counter->sub_srcs.front();
      FillResourceLine(*quantity, k);
      // A nested sub-resource two levels deep.
      auto* inner = new CPertCount(&doc);
      inner->code = QStringLiteral("G-INNER-%1").arg(k);
      inner->name = AwkwardText(k + 2);
      FillResourceLine(*inner, k + 5);
      auto* innermost = new CPertSource(&doc);
      innermost->code = QStringLiteral("G-DEEP");
      FillResourceLine(*innermost, k + 9);
      inner->sub_srcs.push_back(std::unique_ptr<CPertSource>(innermost));
      quantity->sub_srcs.push_back(std::unique_ptr<CPertCount>(inner));
    }
    for (size_t m = 0; m < counter->submat_array.size(); ++m)
      if (seq.Next(3) == 0) FillResourceLine(*counter->submat_array[m], k + static_cast<int>(m));
    auto* own = new CPertSource(&doc);
    own->kind = k % 4;
    own->code = QStringLiteral("R%1").arg(k);
    own->name = AwkwardText(k + 4);
    FillResourceLine(*own, k + 1);
    // The work's own line is appended after the loop, so the random refill above never touches it.
    counter->submat_array.push_back(std::unique_ptr<CPertSource>(own));
  }
}

// The rich plan: 25 works of every kind over a layered network, then every other list.
void FillRichPlan(CPertDoc& doc) {
  doc.time_base().gczero_time = LocalSeconds(2024, 3, 4);
  doc.gcstop_time = doc.time_base().gczero_time + 90 * 86400;
  doc.current_time = LocalSeconds(2024, 3, 20);
  doc.last_current_time = LocalSeconds(2024, 3, 12);
  doc.refresh_sel = 1;
  doc.is_vcation = 1;
  doc.left_margin = 12.7;
  doc.top_margin = kNaN;
  doc.right_margin = 1e-7;
  doc.bottom_margin = -0.0;
  doc.paper_size = 9;
  doc.orientation = 2;
  doc.start_width = -3;
  doc.stop_width = 1 << 30;
  doc.origin_ratio_x = 3;
  doc.origin_ratio_y = -4;
  doc.guid.Data1 = 0xFEDCBA98u;
  doc.guid.Data2 = 0xFFFF;
  doc.guid.Data3 = 0x1234;
  // A fixed identity keeps the written bytes the same from run to run.
  for (int i = 0; i < 8; ++i) doc.guid.Data4[i] = static_cast<BYTE>(i * 37 + 1);

  const PlanBuilder plan(doc);
  std::vector<int> weekends;
  // The numbers run in pairs 5, 6, 12, 13 and so on, up to 397, 398: 57 pairs.
  for (int d = 5; d < 400; d += 7) {
    weekends.push_back(d);
    weekends.push_back(d + 1);
  }
  plan.SetCalendarRestDays(weekends);

  Sequence seq;
  // The kinds repeat every twelve works: k = 3 is kind 1, k = 5 kind 3, k = 7 kind 4 and k = 9
  // kind 5. Only kinds 0 and 4 get a duration of 1 to 6 days; the others get 0.
  const int kinds[] = {0, 0, 0, 1, 0, 3, 0, 4, 0, 5, 0, 0};
  int k = 0;
  for (int layer = 0; layer < 5; ++layer) {
    for (int lane = 0; lane < 5; ++lane, ++k) {
      const int from = 1 + layer * 5 + lane;
      // The arc runs from a node of this layer to one of the next. Even layers shift the lane by 0
      // or 1, odd ones by 0 or 4. For example, layer 1, lane 0 with a draw of 1 gives (0 + 4) % 5
      // = 4, an arc from node 6 to node 15. Two works can end on the same node, and 25 works use
      // nodes 1 to 30.
      const int to = 1 + (layer + 1) * 5 + (lane + seq.Next(2) * (layer % 2 == 0 ? 1 : 4)) % 5;
      const int kind = kinds[static_cast<size_t>(k) % (sizeof(kinds) / sizeof(kinds[0]))];
      const int days = kind == 0 || kind == 4 ? 1 + seq.Next(6) : 0;
      CPertJob* work = plan.Add(from, to, days * kDay, kind, 1 + lane);
      FillWork(doc, *work, k, seq);
      // Progress at the status date: finished, running with some time left, or not started.
      if (k % 5 == 1 && layer < 2) {
        work->real_start_time = layer * 3 * kDay;
        work->real_stop_time = work->real_start_time + days * kDay;
        work->leave_time = 0;
      } else if (k % 5 == 2 && layer < 3) {
        work->real_start_time = layer * 4 * kDay + 60;
        work->leave_time = 9 * kDay;
      }
    }
  }
  // Nodes 1, 6, 11, 16, 21 and 26 get rows `n % 4 + 1`: 2, 3, 4, 1, 2 and 3.
  for (int n = 1; n < static_cast<int>(doc.dots.size()); n += 5) doc.dots[n]->row = n % 4 + 1;

  auto* group = new CPertGroup(&doc);
  group->id = 500;
  group->name = AwkwardText(0);
  group->notes = AwkwardText(2);
  group->font.SetFaceName(QStringLiteral("Arial"));
  doc.groups.push_back(std::unique_ptr<CPertGroup>(group));
  // The works refer to the group only by its id. AttachWorksToGroups, called near the end, links
  // them, so it must come after these ids are set.
  doc.tasks[2]->group_id = 500;
  doc.tasks[8]->group_id = 500;

  for (int d = 0; d < 3; ++d) {
    auto* divider = new CPertJobType(&doc);
    divider->name = AwkwardText(d + 3);
    divider->forign_name = AwkwardText(d);
    divider->pert_row = d * 2;
    divider->is_addsplid = d % 2;
    divider->position = RECT{d, d + 1, d + 2, -d};
    doc.task_types.push_back(std::unique_ptr<CPertJobType>(divider));
  }

  auto* defined = new CDefineSource(&doc);
  defined->code = QStringLiteral("D-1");
  defined->name = AwkwardText(2);
  FillResourceLine(*defined, 3);
  // The day count is set before the loop writes indices 0 to 8.
  defined->SetDayCount(9);
  for (int d = 0; d < 9; ++d) {
    defined->define_src_plan[static_cast<size_t>(d)] = AwkwardReal(d);
    defined->define_src_real[static_cast<size_t>(d)] = AwkwardReal(d + 4);
  }
  doc.sources_kind.push_back(std::unique_ptr<CDefineSource>(defined));
  FillResourceLine(*doc.sources_kind.front(), 7);

  for (int r = 0; r < 3; ++r) {
    auto* refresh = new CPertRefresh();
    // The refresh kinds are -1, 0 and 1.
    refresh->refresh_kind = r - 1;
    refresh->refresh_time = AwkwardText(r + 4);
    doc.refresh_time.push_back(std::unique_ptr<CPertRefresh>(refresh));
  }
  doc.progresses.push_back(FrontLineRecord{true, 6 * kDay, AwkwardText(0)});
  doc.progresses.push_back(FrontLineRecord{false, 8 * kDay, AwkwardText(4)});
  doc.progresses.push_back(FrontLineRecord{true, 16 * kDay, QString()});

  for (int d = 0; d < 4; ++d) {
    auto* info = new CDateInfo();
    info->date = CPertDate(2024, 3, 5 + d);
    info->vaca_reason = d - 1;
    info->temp_flag = d % 2;
    info->temperature = AwkwardReal(d + 1);
    info->hum_flag = 1;
    info->humidity = AwkwardReal(d + 5);
    info->money_flag = d % 2;
    info->moneyInput = AwkwardReal(d + 9);
    info->note = AwkwardText(d);
    info->pick_list = QStringList{AwkwardText(d + 1), QStringLiteral("晴")};
    info->def_flags = {d, -d, 1, 0, 7};
    info->def_num = {AwkwardReal(d), 1.5, kNaN, -0.0, 2e10};
    doc.calendar.date_infos.push_back(std::unique_ptr<CDateInfo>(info));
  }
  doc.calendar.pic_path = AwkwardText(1);
  doc.calendar.def_names[0] = AwkwardText(2);
  doc.calendar.def_units[1] = AwkwardText(5);
  doc.cur_date = CPertDate(2024, 3, 20);

  CPertProjectInfo& info = *doc.project_info;
  info.logic_cname = AwkwardText(6);
  info.logic_fname = AwkwardText(1);
  info.leader = QString::fromUtf8("张工");
  info.builder = AwkwardText(0);
  info.owner = AwkwardText(5);
  info.pert_specify = AwkwardText(2);
  info.cloud_project_id = QByteArray("id\"with\\quote");
  doc.pert_prop->time_save = 240000;
  doc.pert_prop->show_srccode = AwkwardText(0);
  doc.pert_prop->stoptime_width = 77;
  doc.pert_prop->lstoptime_width = 88;
  doc.job_type_setting.width = 140;
  doc.job_type_setting.line_color = 0xFFFFFFFFu;

  doc.group_shows[0]->AddWork(doc.tasks[5]);
  doc.group_shows[0]->AddWork(doc.tasks[6]);
  doc.group_shows[1]->name = AwkwardText(3);
  doc.group_shows[1]->fill_alpha = 255;
  doc.group_shows[2]->AddWork(doc.tasks[20]);

  // The display filter and the notes box, each with members of a later version.
  CPertFilter& filter = *doc.filter;
  // The text repeats the key "is_codework" and carries unknown members, nested empty containers
  // and the largest uint64 and smallest int64. The reference shows which duplicate wins and how
  // these values are kept.
  filter.ReadJson(testsupport::Parse(R"({"is_realwork":1,"is_virwork":0,"is_milestonework":1,
      "is_assitwork":1,"is_hungwork":1,"is_subpertork":1,"is_fromwork":0,"is_codework":1,
      "is_codework":2,"work_status":3,"a":"b\"c\\d\u0001",
      "list":["甲","乙",1.5,-0.0,1e300,true,null],
      "n":{"x":[[],{}],"big":18446744073709551615,"neg":-9223372036854775808}})"));
  // This value is set after the read, so it replaces whatever the parsed text gave.
  filter.work_code = AwkwardText(1);
  CPertScript& script = *doc.pert_script;
  script.script0 = AwkwardText(4);
  script.script22 = AwkwardText(0);
  script.script62 = AwkwardText(2);
  script.script92 = QString::fromUtf8("14天");
  script.script10 = AwkwardText(3);
  script.visible = 0;
  script.width = -7;
  script.height = std::numeric_limits<int>::max();
  script.warning_num = 3;
  script.position = 1;
  script.picture_bar = 1;
  script.unknown_members = testsupport::Parse(R"({"title":"标题\u2028","size":12})");

  // Sections the program keeps as it read them.
  doc.kept_sections = testsupport::Parse(R"({
      "draw_time":{"unit":"day","bands":[{"text":"月","w":0.25}]},
      "src_graphs":[{"name":"人工","points":[1,2,3]},{}],
      "annotations":[{"text":"注释","font":{"face":"宋体"}},"plain",5]})");

  doc.max_layer = 5;
  doc.AttachWorksToGroups();
  doc.InitAfterLoad();
  doc.forecast_flag = 1;
  // The schedule is computed last, after the forecast flag is set, so the written computed keys
  // come from that pass. Computing before setting the flag would give the other pass's values.
  doc.ComputeSchedule();
}

constexpr char kWrittenPath[] = "RichPlan.json";
constexpr char kRereadPath[] = "RichPlanReread.json";

QString ReferencePath(const char* name) {
  // The macro's path is joined to the literal at compile time, so the references are read from and
  // written to the source tree.
  return QStringLiteral(NODRIX_SOURCE_DIR "/tests/model/document/data/") + QString::fromUtf8(name);
}

// The program's name and version as the writer spells them, and their stand-ins.
QList<std::pair<QByteArray, QByteArray>> StandIns() {
  QString product;
  QString version;
  GetProductNameAndVersion(product, version);
  return {{"\"nodrix_product\":\"" + product.toUtf8() + "\"", "\"nodrix_product\":\"@PRODUCT@\""},
          {"\"nodrix_version\":\"" + version.toUtf8() + "\"", "\"nodrix_version\":\"@VERSION@\""}};
}

QByteArray ReadReference(const char* name) {
  QByteArray text = testsupport::ReadFileBytes(ReferencePath(name));
  // Putting the real name and version back makes the reference match what this build writes.
  for (const auto& [real, standIn] : StandIns()) text.replace(standIn, real);
  return text;
}

// Compares a written text with its reference, or writes the reference when asked to.
void CheckAgainstReference(const QByteArray& written, const char* name) {
  ASSERT_FALSE(written.isEmpty());
  if (qEnvironmentVariableIsSet("NODRIX_UPDATE_GOLDEN")) {
    QByteArray reference = written;
    for (const auto& [real, standIn] : StandIns()) reference.replace(real, standIn);
    ASSERT_TRUE(testsupport::WriteFileBytes(ReferencePath(name), reference));
    // GTEST_SKIP leaves the function, so a freshly written reference is never compared with
    // itself.
    GTEST_SKIP() << "reference written to " << ReferencePath(name).toStdString();
  }
  const QByteArray expected = ReadReference(name);
  // An empty result means the reference file is missing or could not be read.
  ASSERT_FALSE(expected.isEmpty()) << "missing " << ReferencePath(name).toStdString();
  EXPECT_TRUE(SameText(expected, written));
}

}  // namespace

TEST(DocumentJsonBytes, RichPlanIsWrittenAsTheReferenceText) {
  CPertDoc doc;
  FillRichPlan(doc);
  CheckAgainstReference(doc.WriteJson(), kWrittenPath);
}

TEST(DocumentJsonBytes, ReferenceTextIsReadAsBefore) {
  // The reader meets every awkward value of the reference text; what it makes of them shows in
  // the text the document writes next.
  QByteArray text = ReadReference(kWrittenPath);
  ASSERT_FALSE(text.isEmpty());
  CPertDoc doc;
  // Clearing the lists first makes only the read text fill them.
  doc.ClearLists();
  ASSERT_TRUE(doc.ReadJson(testsupport::Parse(text)));
  // The reread text has its own reference because reading can change values (for example, NaN
  // written as 0), so it may differ from the first text.
  CheckAgainstReference(doc.WriteJson(), kRereadPath);
}
