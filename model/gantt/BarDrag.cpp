// The bar drag of the bar chart. Each step writes the work's new times into its plan times and
// recomputes the schedule and the layout at once, so the chart, the table and every other view
// follow the bar while the mouse moves; the next step starts from the recomputed times.
#include "model/gantt/BarDrag.h"

#include <cstdint>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/GanttState.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

using std::int64_t;

namespace gantt {

int DragMinutes(const CPertProp& prop, int dx) {
  // A damaged file's divisor counts as the default scale.
  const int64_t numer = prop.scale_numer > 0 ? prop.scale_numer : 17;
  const int64_t denom = prop.gantt_denomi > 0 ? prop.gantt_denomi : kDay;
  return Sat(int64_t{dx} * denom / numer);
}

void ApplyBarDrag(BarDragMode mode, int minutes, int& start, int& finish) {
  const int64_t s = int64_t{start} + minutes;
  const int64_t f = int64_t{finish} + minutes;
  switch (mode) {
    case BarDragMode::kMove:
      start = Sat(s);
      finish = Sat(f);
      break;
    case BarDragMode::kStartEdge:
      if (s <= finish) start = Sat(s);
      break;
    case BarDragMode::kFinishEdge:
      if (start <= f) finish = Sat(f);
      break;
    case BarDragMode::kNone:
      break;
  }
  if (start < 0) {
    start = 0;
    if (finish < 0) finish = 0;
  }
}

BarDragMode BarZoneAt(const RECT& bar, POINT p) {
  const auto inside = [&p, &bar](int64_t left, int64_t right) {
    return p.x >= left && p.x < right && p.y >= bar.top && p.y < bar.bottom;
  };
  if (inside(int64_t{bar.left} - 5, int64_t{bar.left} + 2)) return BarDragMode::kStartEdge;
  if (inside(int64_t{bar.right} - 2, int64_t{bar.right} + 5)) return BarDragMode::kFinishEdge;
  if (inside(bar.left, bar.right)) return BarDragMode::kMove;
  return BarDragMode::kNone;
}

int RoundToWholeDay(int minutes) { return Sat((int64_t{minutes} + kDay / 2) / kDay * kDay); }

BarDragValues BarDragValues::Of(CPertJob& work) {
  BarDragValues v;
  v.work = &work;
  v.compute_start = work.compute_start_time;
  v.compute_stop = work.compute_stop_time;
  v.plan_start = work.plan_start_time;
  v.plan_stop = work.plan_stop_time;
  v.duration = work.duration;
  if (const CPertGroup* group = work.group) {
    v.group_duration = group->duration;
    v.first_member = group->first_member;
    v.last_member = group->last_member;
    if (v.first_member) v.first_start = v.first_member->compute_start_time;
    if (v.last_member) v.last_stop = v.last_member->compute_stop_time;
  }
  return v;
}

void BarDragValues::Restore() const {
  if (!work) return;
  work->compute_start_time = compute_start;
  work->compute_stop_time = compute_stop;
  work->plan_start_time = plan_start;
  work->plan_stop_time = plan_stop;
  work->duration = duration;
  if (CPertGroup* group = work->group) {
    group->duration = group_duration;
    if (first_member) first_member->compute_start_time = first_start;
    if (last_member) last_member->compute_stop_time = last_stop;
  }
}

bool BarDragValues::ChangedBy(const BarDragValues& after) const {
  if (!work || work->job_status == 0) return !(after == *this);
  BarDragValues shown = after;
  shown.plan_start = plan_start;
  shown.plan_stop = plan_stop;
  return !(shown == *this);
}

RECT BarDragStep(CPertDoc& doc, CPertJob& work, BarDragMode mode, int dx, int row) {
  doc.Gantt().bar_drag = 1;
  const int minutes = doc.pert_prop ? DragMinutes(*doc.pert_prop, dx) : 0;
  ApplyBarDrag(mode, minutes, work.compute_start_time, work.compute_stop_time);
  const int before = work.duration;
  // A moved bar keeps its working time: counted between the moved ends, a bar moved over rest
  // days would lose or gain them, step by step, as the schedule puts its start on a working day.
  if (mode != BarDragMode::kMove)
    work.duration =
        doc.WorkingMinutes(work.compute_start_time, work.compute_stop_time, work.CalendarApplies());
  const int change = Sat(int64_t{work.duration} - before);
  const RECT bar = BarChart(doc).GetBarRect(work.compute_start_time, work.compute_stop_time, row);
  work.plan_start_time = work.compute_start_time;
  work.plan_stop_time = work.compute_stop_time;
  if (CPertGroup* group = work.group) group->ExtendLastMember(change);
  doc.ComputeSchedule();
  // The bar form shows nothing of the network layout (the node rows and places, the works'
  // rectangles): its chart, table and page follow the schedule and the bar rows alone, and its
  // preparation settles the node rows it draws from the bar rows. A drag on its chart leaves the
  // layout to the release, which lays the plan out once (as a release where it was pressed does
  // after putting the work back); leaving the form lays it out as well.
  if (!doc.pert_prop || FormOf(doc.pert_prop->pert_mode) != DiagramForm::kBar) doc.Relayout();
  return bar;
}

void BarDragRelease(CPertDoc& doc, CPertJob& work, BarDragMode mode) {
  doc.Gantt().bar_drag = 0;
  work.plan_start_time = RoundToWholeDay(work.compute_start_time);
  work.plan_stop_time = RoundToWholeDay(work.compute_stop_time);
  if (mode != BarDragMode::kMove)
    work.duration =
        doc.WorkingMinutes(work.plan_start_time, work.plan_stop_time, work.CalendarApplies());
  if (CPertGroup* group = work.group) {
    CPertWork* first = group->first_member;
    CPertWork* last = group->last_member;
    if (first) first->compute_start_time = RoundToWholeDay(first->compute_start_time);
    if (last) last->compute_stop_time = RoundToWholeDay(last->compute_stop_time);
    if (first && last)
      group->duration = doc.WorkingMinutes(first->compute_start_time, last->compute_stop_time,
                                           group->CalendarApplies());
  }
  doc.ComputeSchedule();
  doc.Relayout();
}

}  // namespace gantt
