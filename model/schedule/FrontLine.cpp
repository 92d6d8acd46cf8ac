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
#include <utility>
#include <vector>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertJob.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

constexpr int kNone = FrontLine::kNone;

int Add(int a, int b) { return Sat(static_cast<std::int64_t>(a) + b); }

}  // namespace

FrontLine CPertDoc::ComputeFrontLine(int time) const {
  FrontLine line;
  line.status_x = TimeToX(time);
  if (!pert_prop) return line;

  // The plain works on rows 0..R, gathered by row: only the rows works use get an entry, so a
  // work far down the diagram costs one entry and not one per row above it. Within a row the
  // works keep their order, which decides who holds the stroke.
  const int lastRow = std::max(max_layer, 0);
  std::vector<std::pair<int, const CPertJob*>> byRow;
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (KindOf(work->job_type) != WorkKind::kOrdinary) continue;
    if (work->pert_row < 0 || work->pert_row > lastRow) continue;
    byRow.emplace_back(work->pert_row, work);
  }
  std::stable_sort(byRow.begin(), byRow.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  const int status = MinutesFromTime(current_time);
  const int xs = line.status_x;
  std::vector<int> breaks;
  for (size_t i = 0; i < byRow.size();) {
    const int row = byRow[i].first;
    int lo = kNone;
    int hi = kNone;
    int stroke = kNone;
    for (; i < byRow.size() && byRow[i].first == row; ++i) {
      const CPertJob* work = byRow[i].second;
      work->ProgressBreakpoints(time, breaks);
      if (breaks.size() < 2) continue;  // in progress without a forecast finish: no point
      const int p = breaks[0];
      const int q = breaks[1];

      if (time == status && work->GetProgressState() == 1) {
        // A running work at the current status date stands where its forecast puts it; a
        // forecast point that falls in rest time stands on the status line.
        const int e = WorkingMinutes(time, q, work->is_valid_vaction != 0) != 0 ? q : time;
        const int x = TimeToX(e);
        if (hi < x) {
          hi = x;
          // It needs longer than its whole planned duration: behind schedule.
          stroke =
              work->duration < work->RemainingAt(time) ? TimeToX(work->compute_start_time) : kNone;
        }
        if (lo == kNone || x < lo) lo = x;
        continue;
      }
      if (p != kNone) {
        const int x = TimeToX(p);
        if (lo == kNone || x < lo) lo = x;
      }
      if (q != kNone && TimeToX(q) > hi) {
        // The stroke belongs to the rightmost work: a work further right takes it away.
        hi = TimeToX(q);
        stroke = kNone;
      }
    }
    int point = kNone;
    if (hi >= xs) point = hi;
    if (lo != kNone && lo <= xs) point = lo;
    if (point != hi) stroke = kNone;
    line.rows.push_back({row, point, stroke});
  }

  // The polyline in page coordinates: row r lies at the origin's y plus r - 1 row pitches.
  const POINT origin = page.draw_origin;
  const int radius = pert_prop->dot_style == 1 ? pert_prop->crl_x : pert_prop->cr_x;
  line.framed = pert_prop->ShowsScriptBox();
  if (line.framed) line.vertices.push_back({{Add(xs, origin.x), page.diagram_rect.top}, kNone});
  for (const FrontLine::Row& r : line.rows) {
    if (r.row < 1 || r.point == kNone) continue;
    const std::int64_t y =
        origin.y + (static_cast<std::int64_t>(r.row) - 1) * std::int64_t{pert_prop->row_pitch};
    FrontLine::Vertex vertex{{Add(r.point, origin.x), Sat(y)}, kNone};
    if (r.stroke != kNone) vertex.stroke_to = Add(Add(r.stroke, radius), origin.x);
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
