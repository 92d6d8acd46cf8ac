// Front lines: for a status date, the polyline that runs down the rows of a time-scaled diagram
// and bends, row by row, to where the plain works of that row actually stand.
//
// Each row collects a leftmost point (lo: where a work not started yet should have begun) and a
// rightmost point (hi: where finished and running works have got to). A row whose leftmost point
// lies on or left of the status line is behind schedule and shows that point even when another
// of its works is ahead; otherwise the row shows how far it is ahead, and a row ahead of nothing
// and behind nothing gets no point, so the line runs straight past it. The geometry is computed
// apart from the painting so that what the planner sees is plain data.
#include "model/schedule/FrontLine.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

constexpr int kNone = FrontLine::kNone;

int Add(int a, int b) { return Sat(static_cast<std::int64_t>(a) + b); }

}  // namespace

FrontLine CPertDoc::ComputeFrontLine(int time) const {
  FrontLine line;
  line.status_x = TimeToX(time);
  if (!pert_prop) return line;

  // Rows 0..R; a row above the highest row a plain work uses never gets a point, so the arrays
  // stop there (a damaged row count cannot make them huge).
  int highest = 0;
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (KindOf(work->job_type) == WorkKind::kOrdinary) highest = std::max(highest, work->pert_row);
  }
  const int rows = std::clamp(highest, 0, std::max(max_layer, 0));
  std::vector<int> lo(static_cast<size_t>(rows) + 1, kNone);
  std::vector<int> hi(lo.size(), kNone);
  std::vector<int> stroke(lo.size(), kNone);

  const int status = MinutesFromTime(current_time);
  std::vector<int> breaks;
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (KindOf(work->job_type) != WorkKind::kOrdinary) continue;
    if (work->pert_row < 0 || work->pert_row > rows) continue;
    const size_t r = static_cast<size_t>(work->pert_row);
    work->ProgressBreakpoints(time, breaks);
    if (breaks.size() < 2) continue;  // in progress without a forecast finish: no point
    const int p = breaks[0];
    const int q = breaks[1];

    if (time == status && work->GetProgressState() == 1) {
      // A running work at the current status date stands where its forecast puts it; a forecast
      // point that falls in rest time stands on the status line.
      const int e = WorkingMinutes(time, q, work->is_valid_vaction != 0) != 0 ? q : time;
      const int x = TimeToX(e);
      if (hi[r] < x) {
        hi[r] = x;
        // It needs longer than its whole planned duration: behind schedule.
        stroke[r] =
            work->duration < work->RemainingAt(time) ? TimeToX(work->compute_start_time) : kNone;
      }
      if (lo[r] == kNone || x < lo[r]) lo[r] = x;
      continue;
    }
    if (p != kNone) {
      const int x = TimeToX(p);
      if (lo[r] == kNone || x < lo[r]) lo[r] = x;
    }
    if (q != kNone && TimeToX(q) > hi[r]) {
      // The stroke belongs to the rightmost work: a work further right takes it away.
      hi[r] = TimeToX(q);
      stroke[r] = kNone;
    }
  }

  const int xs = line.status_x;
  line.points.assign(lo.size(), kNone);
  for (size_t r = 0; r < lo.size(); ++r) {
    if (hi[r] >= xs) line.points[r] = hi[r];
    if (lo[r] != kNone && lo[r] <= xs) line.points[r] = lo[r];
    if (line.points[r] != hi[r]) stroke[r] = kNone;
  }
  line.strokes = stroke;

  // The polyline in page coordinates: row r lies at the origin's y plus r - 1 row pitches.
  const POINT origin = page.draw_origin;
  const int radius = pert_prop->dot_style == 1 ? pert_prop->crl_x : pert_prop->cr_x;
  line.framed = pert_prop->ShowsScriptBox();
  if (line.framed) line.vertices.push_back({{Add(xs, origin.x), page.diagram_rect.top}, kNone});
  for (size_t r = 1; r < line.points.size(); ++r) {
    if (line.points[r] == kNone) continue;
    const std::int64_t y =
        origin.y + (static_cast<std::int64_t>(r) - 1) * std::int64_t{pert_prop->row_pitch};
    FrontLine::Vertex vertex{{Add(line.points[r], origin.x), Sat(y)}, kNone};
    if (line.strokes[r] != kNone) vertex.stroke_to = Add(Add(line.strokes[r], radius), origin.x);
    line.vertices.push_back(vertex);
  }
  if (line.framed) line.vertices.push_back({{Add(xs, origin.x), page.diagram_rect.bottom}, kNone});
  return line;
}

std::vector<int> CPertDoc::DisplayedFrontLineTimes() const {
  std::vector<int> times;
  if (!pert_prop || !IsTimeScaled(FormOf(pert_prop->pert_mode))) return times;
  if (refresh_sel != 1 || forecast_flag != 0) return times;
  for (const FrontLineRecord& record : progresses)
    if (record.is_display) times.push_back(record.time);
  return times;
}
