// The geometry of works that the drawing, the hit tests and the edit tools share: the rectangle
// of a work, the box of a milestone, the handle drags and the drags in time. Nothing here
// paints; the painting bodies read these values.
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "base/gdi/TextMeasurer.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/elements/PlanContext.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

// ---- rectangle ----

void CPertJob::CalcRect() {
  if (!is_visible || !doc || !doc->pert_prop) {
    position = RECT{};
    return;
  }
  const CPertDot* start = doc->FindNode(pert_predot);
  const CPertDot* end = doc->FindNode(pert_postdot);
  PlaceBetween(start ? start->x : rec_start_time, end ? end->x : rec_stop_time);
}

void CPertJob::PlaceBetween(int startX, int endX) {
  PlaceBetween(startX, endX, doc->page.draw_origin, doc->pert_prop->row_pitch);
}

bool CPertWork::HasSelectionFrame() const {
  const int kind = job_type;
  return kind >= ToInt(WorkKind::kOrdinary) && kind <= ToInt(WorkKind::kHung);
}

bool CPertWork::HasDragOutline() const {
  return HasSelectionFrame() || KindOf(job_type) == WorkKind::kRegionDivider;
}

// ---- milestone box ----

void CPertJob::MilestoneBox(int left, int y, int right, QString& text, RECT& box) const {
  // A milestone opens the network when its start node has this one outgoing work and no
  // incoming one; it then shows its requested start, else its requested finish.
  const CPertDot* start = doc ? doc->FindNode(pert_predot) : nullptr;
  const bool opens = start && start->out_degree == 1 && start->in_degree == 0;
  const int language = doc && doc->pert_prop ? doc->pert_prop->language : 0;
  const QString caption = language == 1 || language == 3 ? forign_name : name;
  const std::int64_t zero = doc ? doc->time_base().gczero_time : 0;
  const QString date = opens ? MinutesToDateText(ask_start_time, zero, false)
                             : MinutesToDateText(ask_stop_time, zero, true);
  if (caption.isEmpty())
    text = date;
  else if (date.isEmpty())
    text = caption;
  else
    text = caption + QStringLiteral("/") + date;
  const SIZE size = TextMeasure::Extent(TextFont(), text);
  const std::int64_t width = std::int64_t{size.cx} + 12;
  box.top = Sat(std::int64_t{y} - size.cy / 2 - 4);
  box.bottom = Sat(std::int64_t{y} + size.cy / 2 + 4);
  box.left = opens ? Sat(right - width) : left;
  box.right = opens ? right : Sat(left + width);
}

// ---- handle drags ----

bool CPertWork::ResizeByHandle(int handle, int x, int y) {
  RECT rect = position;
  switch (PartOf(handle)) {
    case HitPart::kMiddle:
      rect.right = x;
      rect.top = y;
      break;
    case HitPart::kFinishStretch:
      rect.right = x;
      break;
    case HitPart::kFinishEnd:
      rect.right = x;
      rect.bottom = y;
      break;
    case HitPart::kStartStretch:
      rect.top = y;
      break;
    default:
      rect.left = x;
      rect.top = y;
      break;
  }
  return SetRect(rect);
}

// A plain work has no start stretch of its own: dragging it acts on the finish end.
bool CPertJob::ResizeByHandle(int handle, int x, int y) {
  const bool plainWork = KindOf(job_type) == WorkKind::kOrdinary;
  const bool startStretch = PartOf(handle) == HitPart::kStartStretch;
  return CPertWork::ResizeByHandle(plainWork && startStretch ? ToInt(HitPart::kFinishEnd) : handle,
                                   x, y);
}

// ---- drags in time ----

// The drag becomes minutes through the time scale (a unit is numerator / denominator of a
// minute). The start float bounds a move to the left, the finish float a move to the right.
int CPertWork::DragToTime(int dx, int handle, int tool) {
  if (!doc || !doc->pert_prop) return 0;
  const CPertProp& prop = *doc->pert_prop;
  if (!IsTimeScaled(FormOf(prop.pert_mode)) || prop.scale_numer == 0) return 0;
  std::int64_t minutes = std::int64_t{dx} * prop.denominator / prop.scale_numer;
  const HitPart part = PartOf(handle);
  const EditTool by = ToolOf(tool);
  const bool stretch = part == HitPart::kStartStretch || part == HitPart::kFinishStretch;
  const bool middle = part == HitPart::kMiddle;
  const bool addOrModify = by == EditTool::kAdd || by == EditTool::kModify;
  if ((by == EditTool::kTime && (stretch || middle)) || (addOrModify && middle)) {
    const std::array<int, 4> floats = GetFloats();
    const std::int64_t startFloat = floats[2];
    const std::int64_t finishFloat = floats[3];
    if (minutes + startFloat < 0) minutes = -startFloat;
    const std::int64_t left = finishFloat - minutes;
    const std::int64_t from = plan_start_time == -1 ? compute_start_time : plan_start_time;
    plan_start_time = Sat(from + (left < 0 ? finishFloat : minutes));
    return Sat(left);
  }
  const WorkKind kind = KindOf(job_type);
  if (addOrModify && stretch && (kind == WorkKind::kOrdinary || kind == WorkKind::kHung) &&
      done_rate < 100)
    duration = Sat(std::max<std::int64_t>(0, duration + minutes));
  return 0;
}
