// The Gantt table's column groups as cells and lines. Heading band height TH ("time_height"),
// row pitch P ("work_height"), number-column width bw ("base_width"); in the stacked layout one
// value line is p = P / 3 high and a row 3p.
#include "model/gantt/BarTable.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "base/TextConv.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/gantt/GanttState.h"
#include "model/resources/SourceCount.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

using std::int64_t;

namespace gantt {
namespace {

constexpr unsigned kCaption = BarTableLayout::kCaption;
constexpr unsigned kValue = BarTableLayout::kValue;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A caption in the table's language; the Chinese one right-aligned in `pad` characters first
// where the float and cost groups ask for it.
QString Caption(bool english, const char* chinese, const char* englishText, int pad = 0) {
  if (english) return Utf8(englishText);
  QString text = Utf8(chinese);
  return pad > 0 ? text.rightJustified(pad, QLatin1Char(' ')) : text;
}

bool IsMilestone(const CPertWork& w) { return KindOf(w.job_type) == WorkKind::kMilestone; }

// The planned quantity and unit of the work's quantity counter. Only plain, assistant and hung
// works keep one; any other kind shows what an empty counter holds (0 and no unit).
std::pair<double, QString> Quantity(const CPertWork& w) {
  const WorkKind kind = KindOf(w.job_type);
  if (kind != WorkKind::kOrdinary && kind != WorkKind::kAssistant && kind != WorkKind::kHung)
    return {0.0, QString()};
  const CSourceCount* counter = w.source_count.get();
  if (!counter) return {-1.0, QString()};
  return {counter->plan, counter->unit};
}

// The planned amount of fixed account `index` of the counter (5 total cost, 6 head count); no
// text unless the counter holds all eight fixed accounts.
QString AccountText(const CPertWork& w, size_t index) {
  const CSourceCount* counter = w.source_count.get();
  if (!counter || counter->submat_array.size() <= 7) return QString();
  const CPertSource* account = counter->submat_array[index];
  return account ? QString::asprintf("%g", account->plan) : QString();
}

QString Trimmed(const QString& text) { return text.trimmed(); }

}  // namespace

// Positions are right-aligned in four characters; with `withId` the work's id follows after a
// slash, so position 7 of work 12 reads "   7/12".
QString NumberText(int position, const CPertWork& work, bool withId) {
  return withId ? QString::asprintf("%4d/%d", position, work.id)
                : QString::asprintf("%4d", position);
}

QString FreeFloatText(const CPertWork& work) {
  // Only the first two floats feed this text. Adding 720 minutes before dividing by kDay moves
  // `first` to the next day earlier than plain division would. The second number is (a + b) / kDay
  // less `first`, so the two shown numbers always add up to (a + b) / kDay.
  const std::array<int, 4> f = work.GetFloats();
  const int64_t a = f[0];
  const int64_t b = f[1];
  const int64_t first = (a + 720) / kDay;
  return QString::asprintf("%3d -%3d", Sat(first), Sat((b + a) / kDay - first));
}

QString TotalFloatText(const CPertWork& work) {
  const std::array<int, 4> f = work.GetFloats();
  // The sum is taken in 64 bits, so two large floats cannot overflow before the division by kDay;
  // the day count truncates toward zero.
  return QString::asprintf("%4d", Sat((int64_t{f[2]} + f[3]) / kDay));
}

QString CompletionText(const CPertWork& work) {
  // A recorded finish (anything but -1) wins over a recorded start. A work with neither gets an
  // empty text, which Cell then drops.
  if (work.real_stop_time != -1) return QStringLiteral("100");
  if (work.real_start_time != -1) return FormatNumberTrimmed("%.2f", work.ProgressRatio() * 100);
  return QString();
}

// What every group reads: the table's frame, the rows of the page and where the cells go.
struct BarTableLayout::Frame {
  explicit Frame(TableFigure& figure) : out(figure) {}
  TableFigure& out;
  int64_t left = 0;   // L, the group's left edge
  int64_t top = 0;    // T, the table's top
  int64_t right = 0;  // the area's right edge (the page's)
  int64_t th = 60;
  int64_t pitch = 20;
  int64_t bw = 66;
  int64_t yFrom = 0;
  int64_t yTo = 0;
  PageRows rows;
  int page = 1;
  // 0 when every row is on one page. That makes PageRow(e) equal e, and Reaching's first position
  // 1.
  int64_t perPage = 0;
  bool english = false;
  bool withId = false;
  bool texts = true;  // the rows' cells are wanted
  const CPertWork* current = nullptr;

  // The page row of list position e (1-based).
  int64_t PageRow(int e) const { return int64_t{e} - (int64_t{page} - 1) * perPage; }
  // The rows of the page whose band, from rowsTop + (page row - 1) x step down by `height`,
  // may reach into yFrom..yTo: the rows around the range, found without a walk over the page.
  PageRows Reaching(int64_t rowsTop, int64_t step, int64_t height) const {
    // Starts from the frame's rows, with a first position below 1 raised to 1. A step of 0 or less
    // cannot be divided by, so the whole page range is returned unfiltered.
    PageRows in{std::max(rows.first, 1), rows.last};
    if (step <= 0) return in;
    // C++ division truncates toward zero, so a negative quotient is moved down by one. For example
    // -30 / 20 gives -2, not -1, which keeps the bounds exact when the range starts inside a band.
    const auto floorDiv = [](int64_t a, int64_t b) {
      const int64_t q = a / b;
      return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
    };
    const int64_t before = (int64_t{page} - 1) * perPage + 1;
    // Row e's band top is rowsTop + (e − before) × step, and it reaches yFrom when top + height ≥
    // yFrom. Worked case: rowsTop 100, step 20, height 20, yFrom 150, before 1 gives low = 1 −
    // floor(−30 / 20) = 3. Row 3 spans 140..160; row 2 ends at 140, above 150.
    const int64_t low = before - floorDiv(rowsTop + height - yFrom, step);
    // A band still touches yTo while its top ≤ yTo. With rowsTop 100, step 20, yTo 200, high = 1 +
    // 5 = 6, and row 6's top is exactly 200.
    const int64_t high = before + floorDiv(yTo - rowsTop, step);
    in.first = Sat(std::max<int64_t>(in.first, low));
    in.last = Sat(std::min<int64_t>(in.last, high));
    return in;
  }
  void Cell(int64_t l, int64_t t, int64_t r, int64_t b, QString text, unsigned format) {
    // Empty texts add no cell, so callers may hand in empty values freely. Skipping a cell never
    // removes its lines.
    if (text.isEmpty()) return;
    out.cells.push_back({RECT{Sat(l), Sat(t), Sat(r), Sat(b)}, std::move(text), format});
  }
  void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool dashed = false) {
    out.lines.push_back({POINT{Sat(x1), Sat(y1)}, POINT{Sat(x2), Sat(y2)}, dashed});
  }
  // Marks the number cell of the current work's row.
  void Marker(const CPertWork* rowWork, int64_t l, int64_t t, int64_t r, int64_t b) {
    // Only the row holding the frame's current work gets the marker, and only the last such call
    // sets it.
    if (!current || rowWork != current) return;
    out.has_marker = true;
    out.marker = RECT{Sat(l + 2), Sat(t + pitch / 4), Sat(r), Sat(b - pitch / 4)};
  }
};

bool BarTableLayout::English() const {
  // Missing settings count as language 0, so the captions fall back to Chinese.
  const int language = doc_.pert_prop ? doc_.pert_prop->language : 0;
  return language == 1 || language == 3;
}

// ---- the one-line table ----

namespace {

// One column of a one-line group: its width, caption, inset of its values and their texts.
struct Column {
  int64_t width;
  QString caption;
  int inset;
  std::function<QString(CPertWork&)> text;
};

// The heading, the cells of the rows in range and the lines of a one-line group; answers its
// right edge. `valueOf` gives the work whose values a row shows.
template <class Frame>
int64_t OneLineGroup(Frame& f, const std::vector<Column>& columns, const BarChart& chart,
                     const std::function<CPertWork*(CPertJob&)>& valueOf,
                     const Column* number = nullptr) {
  // The group's width is the sum of its columns, plus the number column when one is passed. That
  // sum is the returned right edge.
  int64_t width = 0;
  for (const Column& c : columns) width += c.width;
  if (number) width += number->width;
  const int64_t l = f.left;
  const int64_t r = l + width;
  const int64_t t = f.top;
  const int64_t body = t + f.th;
  int64_t bottom = body;
  // An empty page (last before first) leaves the group only its heading band.
  if (f.rows.last >= f.rows.first)
    bottom += (f.PageRow(f.rows.last) - f.PageRow(f.rows.first) + 1) * f.pitch;

  // Heading.
  int64_t x = l;
  // Each caption cell is followed by a vertical line at the column's right edge. That line runs
  // from the table's top to the bottom of all the page's rows, not just the rows in the y range.
  const auto caption = [&](const Column& c) {
    f.Cell(x, t, x + c.width, body, c.caption, kCaption);
    x += c.width;
    f.Line(x, t, x, bottom);
  };
  if (number) caption(*number);
  for (const Column& c : columns) caption(c);
  f.Line(l, body, r, body);

  // Rows.
  const PageRows reaching = f.Reaching(body, f.pitch, f.pitch);
  // Reaching only narrows the loop; the check below still drops a row whose band lies outside
  // yFrom..yTo, for instance when Reaching returned the whole range for a step of 0.
  for (int e = reaching.first; e <= reaching.last; ++e) {
    const int64_t rowTop = body + (f.PageRow(e) - 1) * f.pitch;
    const int64_t rowBottom = rowTop + f.pitch;
    if (rowBottom < f.yFrom || rowTop > f.yTo) continue;
    CPertJob* work = chart.RowWork(e);
    if (!work) continue;
    x = l;
    if (number) {
      // The number column's own `text` is never called. Its cells always come from NumberText with
      // the row's list position, and the marker is set even without texts.
      if (f.texts)
        f.Cell(x, rowTop, x + number->width, rowBottom, NumberText(e, *work, f.withId), kValue);
      f.Marker(work, x, rowTop, x + number->width, rowBottom);
      x += number->width;
    }
    // `valueOf` runs only when texts are wanted. Without a value work, each column just advances x
    // so the row's line still spans the group.
    CPertWork* v = f.texts ? valueOf(*work) : nullptr;
    for (const Column& c : columns) {
      if (v) f.Cell(x + c.inset, rowTop, x + c.width, rowBottom, c.text(*v), kValue);
      x += c.width;
    }
    f.Line(l, rowBottom, r, rowBottom);
  }
  return r;
}

// A row's own work: for a group's row the group's first member, which is what the list holds.
CPertWork* OwnWork(CPertJob& work) { return &work; }

}  // namespace

int BarTableLayout::DrawBarTable(Frame& f) const {
  const CPertProp& p = *doc_.pert_prop;
  const bool en = f.english;
  const CPertDoc& doc = doc_;
  std::vector<Column> columns;
  if (p.is_name_show)
    columns.push_back({p.name_width, Caption(en, "工作名称", "Activity Name"), 2,
                       [en](CPertWork& w) { return en ? w.forign_name : w.name; }});
  if (p.is_duration_show)
    columns.push_back({p.time_width, Caption(en, "持续时间", "Duration"), 0, [](CPertWork& w) {
                         QString text;
                         int unit = w.time_unit;
                         w.FormatDuration(w.duration, text, unit);
                         return text;
                       }});
  if (p.is_starttime_show)
    columns.push_back(
        {p.starttime_width, Caption(en, "开始时间", "Start Time"), 0, [&doc](CPertWork& w) {
           return IsMilestone(w) ? QString() : doc.FormatTimeText(w, w.compute_start_time, false);
         }});
  if (p.is_stoptime_show)
    columns.push_back(
        {p.stoptime_width, Caption(en, "结束时间", "Finish Time"), 0, [&doc](CPertWork& w) {
           // The finish is formatted as a finish for works with a duration and for milestones; a
           // zero-duration non-milestone passes false.
           const bool finish = w.duration != 0 || IsMilestone(w);
           return doc.FormatTimeText(w, w.compute_stop_time, finish);
         }});
  if (p.is_font_works)
    columns.push_back({p.font_width, Caption(en, "紧前工作", "Front Works"), 0, [](CPertWork& w) {
                         QString before, after;
                         w.GetLinkedIds(before, after, 0);
                         return before;
                       }});
  if (p.is_behind_works)
    columns.push_back(
        {p.behind_width, Caption(en, "紧后工作", "Behind Works"), 0, [](CPertWork& w) {
           QString before, after;
           w.GetLinkedIds(before, after, 1);
           return after;
         }});
  if (p.is_count_show) {
    // The quantity width is split in two; the unit column takes the remainder so both add up to
    // count_width. For example 75 gives 37 and 38.
    const int64_t half = p.count_width / 2;
    columns.push_back({half, Caption(en, "工程量", "Quantities"), 2, [](CPertWork& w) {
                         // Quantity's -1 (a counted kind without a counter) is shown as an empty
                         // cell, while the 0 of other kinds prints as "0".
                         const double plan = Quantity(w).first;
                         return plan >= 0 ? QString::asprintf("%g", plan) : QString();
                       }});
    columns.push_back({int64_t{p.count_width} - half, Caption(en, "单位", "Unit"), 2,
                       [](CPertWork& w) { return Quantity(w).second; }});
  }
  if (p.is_finish_show)
    columns.push_back({p.finish_width, Caption(en, "完成率", "Finish rate"), 2,
                       [](CPertWork& w) { return CompletionText(w); }});
  // Passed separately so the number column always comes first, ahead of whatever columns the flags
  // switched on.
  const Column number{p.base_width, Caption(en, "序号", "NO. "), 0, nullptr};
  // A group's row shows the group, brought up to date from its members before the pass.
  return Sat(OneLineGroup(
      f, columns, chart_,
      [](CPertJob& w) -> CPertWork* { return w.group ? static_cast<CPertWork*>(w.group) : &w; },
      &number));
}

int BarTableLayout::DrawBarColumnsTimes(Frame& f) const {
  const CPertProp& p = *doc_.pert_prop;
  const bool en = f.english;
  const CPertDoc& doc = doc_;
  std::vector<Column> columns;
  // 0 early start, 1 early finish, 2 late start, 3 late finish, 4 actual start, 5 actual finish.
  const auto time = [&doc](int which) {
    return [&doc, which](CPertWork& w) {
      // The four computed times are filled by GetDisplayTimes; indexes 4 and 5 carry the recorded
      // actual times.
      int t[6] = {0, 0, 0, 0, w.real_start_time, w.real_stop_time};
      w.GetDisplayTimes(t[0], t[1], t[2], t[3]);
      // An actual time of -1 means nothing was recorded, so the cell stays empty. Odd indexes are
      // finishes and are formatted as such.
      if (which >= 4 && t[which] == -1) return QString();
      return doc.FormatTimeText(w, t[which], which % 2 == 1);
    };
  };
  // The entries keep the index order used by `time`, so time(i) reads the value its caption names.
  const struct {
    int shown;
    int width;
    const char* zh;
    const char* en;
  } times[] = {
      {p.is_estarttime_show, p.estarttime_width, "最早开始", "ES"},
      {p.is_estoptime_show, p.estoptime_width, "最早结束", "EF"},
      {p.is_lstarttime_show, p.lstarttime_width, "最晚开始", "LS"},
      {p.is_lstoptime_show, p.lstoptime_width, "最晚结束", "LF"},
      {p.is_rstarttime_show, p.rstarttime_width, "实际开始", "Real Start"},
      {p.is_rstoptime_show, p.rstoptime_width, "实际结束", "Real Finish"},
  };
  // Hidden columns are skipped, so the shown ones close up from left to right in this fixed order.
  for (int i = 0; i < 6; ++i)
    if (times[i].shown)
      columns.push_back({times[i].width, Caption(en, times[i].zh, times[i].en), 0, time(i)});
  return Sat(OneLineGroup(f, columns, chart_, OwnWork));
}

int BarTableLayout::DrawBarColumnsFloat(Frame& f) const {
  const CPertProp& p = *doc_.pert_prop;
  const bool en = f.english;
  std::vector<Column> columns;
  if (p.is_leader_show)
    columns.push_back({p.leader_width, Caption(en, "负责人", "Leader", 6), 0,
                       [](CPertWork& w) { return w.leader; }});
  if (p.is_freetime_show)
    columns.push_back({p.freetime_width, Caption(en, "自由时差", "Free Float", 8), 0,
                       [](CPertWork& w) { return FreeFloatText(w); }});
  if (p.is_sumfreetime_show)
    columns.push_back({p.sumfreetime_width, Caption(en, "总时差", "Total Float", 6), 0,
                       [](CPertWork& w) { return TotalFloatText(w); }});
  return Sat(OneLineGroup(f, columns, chart_, OwnWork));
}

int BarTableLayout::DrawBarColumnsCost(Frame& f) const {
  const CPertProp& p = *doc_.pert_prop;
  const bool en = f.english;
  std::vector<Column> columns;
  if (p.is_sumWorker_show)
    columns.push_back({p.sumworker_width, Caption(en, "总人数", "Labour", 6), 2,
                       [](CPertWork& w) { return AccountText(w, 6); }});
  if (p.is_sumMoney_show)
    columns.push_back({p.summony_width, Caption(en, "费用", "Cost", 4), 2,
                       [](CPertWork& w) { return AccountText(w, 5); }});
  if (p.is_effiency_show)
    columns.push_back({p.effiency_width, Caption(en, "劳动效率", "efficiency", 8), 2,
                       [](CPertWork&) { return QString::asprintf("%d", 100); }});
  return Sat(OneLineGroup(f, columns, chart_, OwnWork));
}

// ---- the stacked table ----

int BarTableLayout::DrawBarTablePage(Frame& f) const {
  const bool en = f.english;
  // Integer division: a pitch of 20 gives p = 6, so a stacked row is 18 high. Rows here advance by
  // 3p, not by the pitch.
  const int64_t p = f.pitch / 3;
  const int64_t l = f.left;
  const int64_t bw = f.bw;
  const int64_t b = l + bw;  // the block's left edge
  const int64_t r = l + 4 * bw;
  const int64_t t = f.top;
  const int64_t count =
      f.rows.last >= f.rows.first ? f.PageRow(f.rows.last) - f.PageRow(f.rows.first) + 1 : 0;
  // The heading takes 3p, and each of the `count` page rows another 3p.
  const int64_t bottom = t + 3 * p + count * 3 * p;

  // Heading.
  f.Cell(l, t, b, t + f.th, Caption(en, "序号", "NO. "), kCaption);
  f.Line(l, t + f.th, b, t + f.th, true);
  // The name caption fills the first line across all three value columns. The captions below take
  // one column each on the second and third lines.
  f.Cell(b, t, r, t + p, Caption(en, "工作名称", "Activity Name"), kCaption);
  const char* second[3][2] = {
      {"持续时间", "Duration"}, {"开始时间", "Start Time"}, {"结束时间", "Finish Time"}};
  const char* third[3][2] = {{"工程量", "Quantities"}, {"单位", "Unit"}, {"完成率", "Finish rate"}};
  for (int k = 0; k < 3; ++k) {
    f.Cell(b + k * bw, t + p, b + (k + 1) * bw, t + 2 * p, Caption(en, second[k][0], second[k][1]),
           kCaption);
    f.Cell(b + k * bw, t + 2 * p, b + (k + 1) * bw, t + 3 * p,
           Caption(en, third[k][0], third[k][1]), kCaption);
  }
  f.Line(b, t + p, r, t + p, true);
  // This dashed line runs on to the page's right edge, past the groups placed after this one.
  f.Line(b, t + 2 * p, f.right, t + 2 * p, true);
  for (int k = 1; k < 3; ++k) f.Line(b + k * bw, t + p, b + k * bw, t + 3 * p, true);
  f.Line(l, t + 3 * p, r, t + 3 * p);

  // Rows.
  const int64_t base = doc_.time_base().gczero_time;
  // The number and the three lines of values of one row.
  const auto rowTexts = [&](int e, CPertJob& work, int64_t top) {
    // A grouped row shows its group's values, but the number cell still uses the row's own work
    // and list position.
    CPertWork& v = work.group ? static_cast<CPertWork&>(*work.group) : work;
    // The number cell is f.th high, which can be taller than the row's 3p.
    f.Cell(l, top, b, top + f.th, NumberText(e, work, f.withId), kValue);
    f.Cell(b + 4, top, r, top + p, en ? v.forign_name : v.name, kValue);
    QString duration;
    int unit = v.time_unit;
    v.FormatDuration(v.duration, duration, unit);
    // A zero-duration work shows the date text of the minute before its computed start; other
    // works use their formatted computed start.
    const QString start = v.duration == 0 ? MinutesToDateText(v.compute_start_time - 1, base, false)
                                          : v.FormatComputedStart();
    const QString values2[3] = {duration, start, v.FormatComputedFinish()};
    const auto [plan, unitText] = Quantity(v);
    const QString values3[3] = {
        plan >= 0 ? QString::asprintf("%g", plan) : QString(), unitText,
        v.done_rate >= 0 ? Trimmed(FormatTwoDecimals(v.done_rate)) : QString()};
    for (int k = 0; k < 3; ++k) {
      f.Cell(b + k * bw, top + p, b + (k + 1) * bw, top + 2 * p, values2[k], kValue);
      f.Cell(b + k * bw + 2, top + 2 * p, b + (k + 1) * bw, top + 3 * p, values3[k], kValue);
    }
  };
  const BarChart& chart = chart_;
  // The band height is the larger of 3p and the number cell's height, so a row whose number cell
  // alone reaches into the range is kept.
  const PageRows reaching = f.Reaching(t + 3 * p, 3 * p, std::max<int64_t>(3 * p, f.th));
  for (int e = reaching.first; e <= reaching.last; ++e) {
    const int64_t top = t + 3 * p + (f.PageRow(e) - 1) * 3 * p;
    // The same larger band height decides whether the row is drawn at all.
    if (top + std::max<int64_t>(3 * p, f.th) < f.yFrom || top > f.yTo) continue;
    CPertJob* work = chart.RowWork(e);
    if (!work) continue;
    // The marker is placed on the number cell before the texts, so a thumbnail built without texts
    // still shows it.
    f.Marker(work, l, top, b, top + f.th);
    if (f.texts) rowTexts(e, *work, top);
    f.Line(b, top + p, r, top + p, true);
    f.Line(b, top + 2 * p, r, top + 2 * p, true);
    for (int k = 1; k < 3; ++k) f.Line(b + k * bw, top + p, b + k * bw, top + 3 * p, true);
    f.Line(l, top + 3 * p, r, top + 3 * p);
  }

  // The column line and the frame.
  f.Line(b, t, b, bottom);
  f.Line(l, t, r, t);
  f.Line(r, t, r, bottom);
  f.Line(r, bottom, l, bottom);
  f.Line(l, bottom, l, t);
  return Sat(r);
}

// The one-column stacked groups: 0 the starts, 1 the finishes, 2 the floats, 3 the costs.
int BarTableLayout::StackedThree(Frame& f, int which) const {
  const bool en = f.english;
  // As in the block group, each of the three value lines is pitch / 3 high.
  const int64_t p = f.pitch / 3;
  const int64_t l = f.left;
  const int64_t r = l + f.bw;
  const int64_t t = f.top;
  const int64_t count =
      f.rows.last >= f.rows.first ? f.PageRow(f.rows.last) - f.PageRow(f.rows.first) + 1 : 0;
  const int64_t bottom = t + 3 * p + count * 3 * p;
  static const char* const kCaptions[4][3][2] = {
      {{"最早开始", "ES"}, {"最晚开始", "LS"}, {"实际开始", "Real Start"}},
      {{"最早结束", "EF"}, {"最晚结束", "LF"}, {"实际结束", "Real Finish"}},
      {{"负责人", "Leader"}, {"自由时差", "Free Float"}, {"总时差", "Total Float"}},
      {{"总人数", "Labour"}, {"费用", "Cost"}, {"劳动效率", "efficiency"}},
  };
  for (int k = 0; k < 3; ++k)
    f.Cell(l, t + k * p, r, t + (k + 1) * p,
           Caption(en, kCaptions[which][k][0], kCaptions[which][k][1]), kCaption);
  for (int k = 1; k < 3; ++k) f.Line(l, t + k * p, r, t + k * p, true);
  // The solid line under the heading runs on to the page's right edge.
  f.Line(l, t + 3 * p, f.right, t + 3 * p);

  const int64_t base = doc_.time_base().gczero_time;
  // Only the cost group insets its values by 2.
  const int inset = which == 3 ? 2 : 0;
  const BarChart& chart = chart_;
  const PageRows reaching = f.Reaching(t + 3 * p, 3 * p, 3 * p);
  for (int e = reaching.first; e <= reaching.last; ++e) {
    const int64_t top = t + 3 * p + (f.PageRow(e) - 1) * 3 * p;
    if (top + 3 * p < f.yFrom || top > f.yTo) continue;
    CPertJob* w = chart.RowWork(e);
    if (!w) continue;
    QString values[3];
    // Without texts every value stays empty, so Cell adds nothing and only the row's lines follow.
    if (!f.texts) {
    } else if (which <= 1) {
      int es = 0, ef = 0, ls = 0, lf = 0;
      w->GetDisplayTimes(es, ef, ls, lf);
      const bool finish = which == 1;
      // Unlike the block group, this group reads the row's own work, not its group.
      const int actual = finish ? w->real_stop_time : w->real_start_time;
      values[0] = MinutesToDateText(finish ? ef : es, base, finish);
      values[1] = MinutesToDateText(finish ? lf : ls, base, finish);
      // The actual date appears only when done_rate is not negative and an actual time of 0 or
      // more was recorded.
      if (w->done_rate >= 0 && actual >= 0) values[2] = MinutesToDateText(actual, base, finish);
    } else if (which == 2) {
      values[0] = w->leader;
      values[1] = FreeFloatText(*w);
      values[2] = TotalFloatText(*w);
    } else {
      values[0] = AccountText(*w, 6);
      values[1] = AccountText(*w, 5);
      values[2] = QStringLiteral("100%");
    }
    for (int k = 0; k < 3; ++k)
      f.Cell(l + inset, top + k * p, r, top + (k + 1) * p, values[k], kValue);
    for (int k = 1; k < 3; ++k) f.Line(l, top + k * p, r, top + k * p, true);
    f.Line(l, top + 3 * p, r, top + 3 * p);
  }
  // Only the right edge is drawn here; the group before this one supplies the left edge.
  f.Line(r, t, r, bottom);
  return Sat(r);
}

int BarTableLayout::DrawStartColumns(Frame& f) const { return StackedThree(f, 0); }
int BarTableLayout::DrawFinishColumns(Frame& f) const { return StackedThree(f, 1); }
int BarTableLayout::DrawBarTableFloatPage(Frame& f) const { return StackedThree(f, 2); }
int BarTableLayout::DrawBarTableCostPage(Frame& f) const { return StackedThree(f, 3); }

// ---- the whole table ----

TableFigure BarTableLayout::Build(const PageRows& rows, int yFrom, int yTo, bool texts) const {
  TableFigure out;
  // Without settings the figure stays empty, with right 0.
  if (!doc_.pert_prop) return out;
  const CPertProp& p = *doc_.pert_prop;
  const BarChart& chart = chart_;
  Frame f(out);
  // Languages 2 and 3 double the title band, lowering the table's top by twice head_height.
  const int64_t hh =
      p.language == 2 || p.language == 3 ? int64_t{p.head_height} * 2 : int64_t{p.head_height};
  f.left = doc_.page.page_rect.left;
  f.top = int64_t{doc_.page.page_rect.top} + hh;
  f.right = doc_.page.page_rect.right;
  f.th = p.time_height;
  f.pitch = chart.RowPitch();
  f.bw = p.base_width;
  f.yFrom = yFrom;
  f.yTo = yTo;
  f.rows = rows;
  f.page = chart.Page();
  // Matches BarLayout's rule: a row_perpage of 0 or less takes 30, and 0 stands for every row on
  // one page.
  f.perPage = p.show_pagesel == 0 ? std::max(p.row_perpage > 0 ? p.row_perpage : 30, 1) : 0;
  f.english = English();
  f.withId = p.is_show_id != 0;
  f.current = doc_.Gantt().current_work;
  f.texts = texts;

  // Each built group returns its right edge, which becomes the next group's left edge.
  const auto next = [&f](int right) { f.left = right; };
  // A one-line group is built only when at least one of its columns is switched on. A group with
  // nothing shown is skipped, so it leaves no empty heading.
  if (p.info_row != 0) {
    if (p.is_name_show || p.is_duration_show || p.is_starttime_show || p.is_stoptime_show ||
        p.is_font_works || p.is_behind_works || p.is_count_show || p.is_finish_show)
      next(DrawBarTable(f));
    if (p.is_estarttime_show || p.is_estoptime_show || p.is_lstarttime_show ||
        p.is_lstoptime_show || p.is_rstarttime_show || p.is_rstoptime_show)
      next(DrawBarColumnsTimes(f));
    if (p.is_leader_show || p.is_freetime_show || p.is_sumfreetime_show)
      next(DrawBarColumnsFloat(f));
    if (p.is_sumWorker_show || p.is_sumMoney_show || p.is_effiency_show)
      next(DrawBarColumnsCost(f));
  } else {
    if (p.is_base_group) next(DrawBarTablePage(f));
    if (p.is_start_group) next(DrawStartColumns(f));
    if (p.is_stop_group) next(DrawFinishColumns(f));
    if (p.is_freetime_group) next(DrawBarTableFloatPage(f));
    if (p.is_count_group) next(DrawBarTableCostPage(f));
  }
  // With no group built this stays the page's left edge.
  out.right = Sat(f.left);
  return out;
}

}  // namespace gantt
