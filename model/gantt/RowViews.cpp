#include "model/gantt/RowViews.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/gantt/GanttState.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

using std::int64_t;

namespace gantt {
namespace {

int64_t Numerator(const CPertProp& p) { return p.scale_numer > 0 ? p.scale_numer : 17; }

}  // namespace

int StripDivisor(const CPertProp& p) { return p.gantt_denomi > 0 ? p.gantt_denomi : kDay; }
int StripRowHeight(const CPertProp& p) { return p.bar_height > 0 ? p.bar_height : 20; }

StripWindow StripWindowOfPage(const CPertProp& p, int page, int width) {
  const int64_t d = StripDivisor(p);
  const int64_t start = d * (int64_t{std::max(page, 1)} - 1);
  return {Sat(start), Sat(d * std::max(width, 0) / Numerator(p) + start)};
}

int StripPageCount(const CPertDoc& doc) {
  const int64_t d = StripDivisor(*doc.pert_prop);
  return std::max(1, Sat((int64_t{doc.total_time} + d - 1) / d));
}

bool StripBarRect(const CPertProp& p, StripWindow window, int start, int finish, int row,
                  RECT& bar) {
  if (start >= window.end || finish < window.start) return false;
  const int64_t n = Numerator(p);
  const int64_t d = StripDivisor(p);
  bar.left = Sat((int64_t{std::max(start, window.start)} - window.start) * n / d);
  bar.right = Sat(n * (int64_t{std::min(finish, window.end)} - window.start) / d);
  bar.top = Sat(int64_t{p.bartime_height} + int64_t{StripRowHeight(p)} * (int64_t{row} - 1) + 5);
  bar.bottom = Sat(int64_t{bar.top} + 10);
  return true;
}

bool StripActualBarRect(const CPertProp& p, StripWindow window, int start, int finish, int row,
                        RECT& bar) {
  if (!StripBarRect(p, window, start, finish, row, bar)) return false;
  const int quarter = (bar.bottom - bar.top) / 4;
  bar.top += quarter;
  bar.bottom -= quarter;
  return true;
}

BarGeometry StripGeometry(const CPertDoc& doc, StripWindow window, int width, int height) {
  BarGeometry g;
  if (!doc.pert_prop) return g;
  const CPertProp& p = *doc.pert_prop;
  g.numer = Numerator(p);
  g.denom = StripDivisor(p);
  g.origin = -(int64_t{window.start} * g.numer / g.denom);
  g.area = RECT{0, p.bartime_height, width, height};
  g.marks = g.area;
  g.rows_top = p.bartime_height;
  g.pitch = StripRowHeight(p);
  g.first_position = doc.Gantt().first_row;
  return g;
}

CPertWork& ListedValues(CPertJob& work) {
  if (work.group && !work.group->members.empty()) return *work.group;
  return work;
}

void SettleListedGroups(CPertDoc& doc) {
  const int works = static_cast<int>(doc.tasks.size());
  for (const int index : doc.Gantt().bar_rows) {
    if (index < 1 || index >= works) continue;
    if (CPertGroup* group = doc.tasks[static_cast<size_t>(index)]->group) group->RelinkMembers();
  }
}

CPertWork& NamedWork(CPertJob& work) {
  CPertGroup* group = work.group;
  if (!group || !group->first_member) return work;
  const auto& m = group->members;
  return std::find(m.begin(), m.end(), group->first_member) != m.end() ? *group->first_member
                                                                       : work;
}

int DurationForListedRow(CPertJob& work, int minutes) {
  const CPertWork& values = ListedValues(work);
  const int shown = values.duration;
  if (minutes <= 0 || minutes == shown) return 0;
  if (&values == &work) return minutes;
  // Only a work or an assistant work counts in its group's duration.
  const WorkKind kind = KindOf(work.job_type);
  if (kind != WorkKind::kOrdinary && kind != WorkKind::kAssistant) return 0;
  const int64_t own = int64_t{work.duration} + minutes - shown;
  return own > 0 && own <= std::numeric_limits<int>::max() ? static_cast<int>(own) : 0;
}

int RowsPerPage(const CPertProp& p, int height, int reserve) {
  return std::max(0, (height - reserve) / StripRowHeight(p));
}

RowMove MoveCurrentRow(CPertDoc& doc, int target) {
  GanttState& s = doc.Gantt();
  if (target == s.row_offset || !doc.IsRowOnPage(target) || !doc.IsRowValid(target))
    return RowMove::kRefused;
  if (!doc.IsRowOnPage(s.row_offset)) return RowMove::kRefused;
  const int from = s.first_row + s.row_offset;  // the dragged row's position
  const int drop = s.first_row + target;        // the position it was dropped on
  // The dragged row goes just above the row it was dropped on: one place above it when it came
  // from above (that row moves up one), at its place when it came from below.
  const int to = from < drop ? drop - 1 : drop;
  if (to == from) {
    // Dropped on the row just below: it already stands above it; only the current row moves.
    s.row_offset = target;
    return RowMove::kInPlace;
  }
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
  // The rows lo..hi keep their Gantt orders by place: whatever work stands at a place after the
  // move takes the order (and saved order) of that place.
  std::vector<std::pair<int, int>> orders;
  for (int p = lo; p <= hi; ++p) {
    const CPertJob* w = doc.GetBarRowJob(p);
    if (!w) return RowMove::kRefused;
    orders.emplace_back(w->gantt_order, w->gantt_order_record);
  }
  auto first = s.bar_rows.begin() + (lo - 1);
  auto last = s.bar_rows.begin() + hi;
  if (from < to)
    std::rotate(first, first + 1, last);
  else
    std::rotate(first, last - 1, last);
  for (int p = lo; p <= hi; ++p) {
    CPertJob* w = doc.GetBarRowJob(p);
    std::tie(w->gantt_order, w->gantt_order_record) = orders[static_cast<size_t>(p - lo)];
  }
  // The current row becomes the row dropped on, as the mouse left it.
  s.row_offset = target;
  return RowMove::kMoved;
}

RowCopy CopyCurrentRow(CPertDoc& doc, int target) {
  GanttState& s = doc.Gantt();
  if (target == s.row_offset || !doc.IsRowValid(target)) return RowCopy::kRefused;
  const int drop = s.first_row + target;
  if (drop < 1 || drop > s.RowCount()) return RowCopy::kRefused;
  CPertJob* source = doc.GetCurrentRowWork();
  CPertJob* dropped = doc.GetBarRowJob(drop);
  if (!source || !dropped) return RowCopy::kRefused;
  if (source->group) return RowCopy::kGroupMember;
  auto copy = std::make_unique<CPertJob>(&doc, *source);
  // The copy is a new work beside the old one: what was done belongs to the original.
  copy->ForgetProgress();
  copy->id = doc.UpdateMaxWorkId() + 1;
  doc.SetDefaultWorkName(copy.get());
  // The copy takes the place of the row it was dropped on in the Gantt order; that row and every
  // row after it move one place down.
  const int order = dropped->gantt_order;
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (doc.tasks[i]->gantt_order >= order) ++doc.tasks[i]->gantt_order;
  copy->gantt_order = order;
  CPertJob* placed = copy.get();
  doc.tasks.Insert(static_cast<size_t>(doc.FindWorkIndex(dropped)), std::move(copy));
  // The list's work indexes at and after the insertion name other works now: the rows are
  // listed again, from a schedule and a layout that know the copy.
  doc.Gantt().copied_row = 0;
  doc.ComputeSchedule();
  doc.Relayout();
  doc.NormalizeGanttOrder();
  doc.BuildBarRowList();
  const auto at = std::find(s.bar_rows.begin(), s.bar_rows.end(), doc.FindWorkIndex(placed));
  const int position =
      at == s.bar_rows.end() ? drop : static_cast<int>(at - s.bar_rows.begin()) + 1;
  s.row_offset = position - s.first_row;
  s.current_work = placed;
  return RowCopy::kDone;
}

}  // namespace gantt
