// The time axis of the time-scaled diagram forms: a time in minutes becomes an x through the
// per-day table of day starts (X, in hundredths of a diagram unit), so that single days can be
// made wider or narrower without touching the time base. Also the focus window, the mapping
// of a y to a row and the horizontal zoom of the time scale.
//
// Products of settings and times can pass 32 bits, so they are taken in 64 bits and the
// results saturate; a scale divisor or row pitch below 1 counts as 1.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/layout/LayoutUtil.h"
#include "model/network/NetworkLists.h"
#include "model/render/DiagramRenderer.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

constexpr int kLastDay = kDayTableSize - 1;

std::int64_t AtLeastOne(int value) { return value < 1 ? 1 : value; }

std::int16_t Sat16(double value) {
  if (!(value == value)) return 0;  // NaN
  return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}

}  // namespace

// ---- mapping helpers over the day table ----

namespace timeaxis {

// Width of day d in hundredths of a diagram unit: w[d] × numerator × 1,440 / denominator.
std::int64_t DayUnits(const CPertDoc& doc, int day) {
  const std::vector<std::int16_t>& widths = doc.time_base().day_width;
  const int d = std::clamp(day, 0, kLastDay);
  const std::int64_t w = d < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(d)] : 100;
  return w * doc.pert_prop->scale_numer * kDay / AtLeastOne(doc.pert_prop->denominator);
}

// X[d]; days past the table continue with the width of its last day, days before 0 start at 0.
std::int64_t DayStart(const CPertDoc& doc, std::int64_t day) {
  const std::vector<std::int32_t>& starts = doc.time_base().day_x;
  if (day <= 0 || starts.empty()) return 0;
  const std::int64_t last = static_cast<std::int64_t>(starts.size()) - 1;
  if (day <= last) return starts[static_cast<size_t>(day)];
  return starts[static_cast<size_t>(last)] + (day - last) * DayUnits(doc, static_cast<int>(last));
}

}  // namespace timeaxis

int CPertDoc::TimeToX(int minutes, bool interpolate) const {
  if (!pert_prop) return 0;
  const std::int64_t t = minutes;
  if (FormOf(pert_prop->pert_mode) == DiagramForm::kBar)
    return Sat(t * pert_prop->scale_numer / AtLeastOne(pert_prop->gantt_denomi));
  if (t < 0) return Sat(t * timeaxis::DayStart(*this, 1) / 144000);
  const std::int64_t day = t / kDay;
  const std::int64_t r = t % kDay;
  const std::int64_t start = timeaxis::DayStart(*this, day);
  if (interpolate) {
    const std::int64_t next = timeaxis::DayStart(*this, day + 1);
    return Sat((start + (next - start) * r / kDay) / 100);
  }
  const int widthDay = static_cast<int>(std::min<std::int64_t>(day, kLastDay));
  return Sat((r * timeaxis::DayUnits(*this, widthDay) / kDay + start) / 100);
}

int CPertDoc::DayToX(int day) const {
  if (!pert_prop) return 0;
  if (FormOf(pert_prop->pert_mode) == DiagramForm::kBar)
    return Sat(static_cast<std::int64_t>(day) * pert_prop->scale_numer * kDay /
               AtLeastOne(pert_prop->gantt_denomi));
  return TimeToX(Sat(static_cast<std::int64_t>(day) * kDay), false);
}

int CPertDoc::XToDay(int x) const {
  if (!pert_prop) return 0;
  if (FormOf(pert_prop->pert_mode) == DiagramForm::kBar)
    return Sat(static_cast<std::int64_t>(x) * pert_prop->gantt_denomi /
               (AtLeastOne(pert_prop->scale_numer) * kDay));
  // The boundary of day k lies at TimeToX(k × 1,440) = X[k] / 100.
  for (int k = 1; k < kDayTableSize; ++k)
    if (x < timeaxis::DayStart(*this, k) / 100) return k - 1;
  return kLastDay;
}

void CPertDoc::ClientXToDay(IDocView* view, int& day, int clientX, int clientY) const {
  const IDiagramRenderer* renderer = render::RendererOf(*this);
  if (!renderer) return;
  POINT point{clientX, clientY};
  if (view) view->ClientToDoc(point);
  renderer->DayAtX(*this, Sat(static_cast<std::int64_t>(point.x) - page.draw_origin.x), day);
}

int CPertDoc::YToRow(int y, int& lowerHalf) const {
  const std::int64_t p = RowPitch();
  const std::int64_t offset = static_cast<std::int64_t>(y) - page.draw_origin.y;
  const std::int64_t d = offset / p + 1;
  const std::int64_t row = (offset + p / 2) / p + 1;
  if (offset >= 0) {
    lowerHalf = Sat(d - row + 1);
    return Sat(row);
  }
  lowerHalf = Sat(row - d);
  return Sat((offset - p / 2) / p + 1);
}

int CPertDoc::RowPitch() const { return pert_prop ? std::max(1, pert_prop->row_pitch) : 1; }

int CPertDoc::RowLineY(int row) const {
  const std::int64_t p = RowPitch();
  return Sat(std::int64_t{page.draw_origin.y} + p * (std::int64_t{row} - 1));
}

void CPertDoc::FocusWindow() {
  if (!pert_prop) return;
  const std::int64_t T = total_time;
  const std::int64_t from = pert_prop->show_fromtime;
  const std::int64_t to = pert_prop->show_totime;
  const std::int64_t span = to - from;
  std::int16_t inside = 100;
  std::int16_t outside = 100;
  // An empty or inverted window is no focus window: the factors stay 100.
  if (span > 0 && static_cast<float>(T) * 0.667f > static_cast<float>(span)) {
    inside = Sat16(static_cast<float>(T) * 0.667f * 100.0f / static_cast<float>(span));
    outside = Sat16((static_cast<double>(T) - inside * static_cast<double>(span) / 100.0) * 100.0 /
                    static_cast<double>(T - span));
  }

  // The calendar's widths (as the day tables are built from it).
  time_base_.FillDayWidths(calendar);

  auto scale = [this](std::int64_t first, std::int64_t last, std::int16_t factor) {
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, kLastDay);
    for (std::int64_t d = first; d <= last; ++d) {
      std::int16_t& w = time_base_.day_width[static_cast<size_t>(d)];
      w = Sat16(factor / 100.0 * w);
    }
  };
  const std::int64_t windowFirst = from / kDay;
  const std::int64_t windowEnd = std::min<std::int64_t>(to / kDay, kDayTableSize);
  scale(0, windowFirst - 1, outside);
  scale(windowFirst, windowEnd - 1, inside);
  scale(std::max(windowEnd, std::int64_t{0}), T > 15839999 ? kLastDay : T / kDay - 1, outside);
}

int CPertDoc::GetLegendHeight() const {
  if (pert_script && pert_script->position == 1)
    return 240 + (pert_script->visible ? pert_script->width : 0);
  return total_time == 0 ? 600 : 0;
}

int CPertDoc::GetMinScaleForNames() const {
  if (!pert_prop) return 0;
  std::int64_t best = 0;
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (!work || !network::IsNodeNumber(*this, work->pert_predot) ||
        !network::IsNodeNumber(*this, work->pert_postdot) ||
        !dots[static_cast<size_t>(work->pert_predot)] ||
        !dots[static_cast<size_t>(work->pert_postdot)])
      continue;
    std::int64_t length = 0;
    if (pert_prop->language == 1)
      length = work->forign_name.size();
    else if (pert_prop->language == 0)
      length = work->name.size();
    else
      length = std::max(work->name.size(), work->forign_name.size());
    const std::int64_t span =
        static_cast<std::int64_t>(dots[static_cast<size_t>(work->pert_postdot)]->event_time) -
        dots[static_cast<size_t>(work->pert_predot)]->event_time;
    const std::int64_t value =
        pert_prop->scale_numer * span / std::max<std::int64_t>(30, 6 * length + 24);
    best = std::max(best, value);
  }
  return Sat(best);
}

bool CPertDoc::ZoomTimeScale(int direction) {
  if (!pert_prop || tasks.size() < 2) return false;
  const bool out = direction < 0;
  if (out) {
    const std::int64_t width =
        static_cast<std::int64_t>(page.page_rect.right) - page.page_rect.left;
    if (width * 20 / 21 < GetLegendHeight()) return false;
  }

  if (FormOf(pert_prop->pert_mode) == DiagramForm::kBar) {
    std::int64_t g = pert_prop->gantt_denomi;
    if (out && g < 1440000000) g = g * 21 / 20;
    if (!out && g > 17) g = g * 19 / 20;
    if (g <= 0) return false;
    pert_prop->gantt_denomi = Sat(g);
    return true;
  }

  const int old = pert_prop->denominator;
  std::int64_t scale = old;
  if (out)
    scale = std::min<std::int64_t>(static_cast<std::int64_t>(old) * 21 / 20, GetMinScaleForNames());
  else if (old > 25)
    scale = static_cast<std::int64_t>(old) * 19 / 20;
  if (scale <= 0) return false;

  pert_prop->denominator = Sat(scale);
  const int endBefore = diagram_end_x;
  ComputeSchedule();
  Relayout();
  if (out && diagram_end_x > endBefore) {
    pert_prop->denominator = old;
    ComputeSchedule();
    Relayout();
    return false;
  }
  // The annotations follow the scale: the end of a leader (else the box's left edge) keeps its
  // place in time, and the box moves with it unless that would push it off the diagram's left
  // while stretching.
  const int newScale = pert_prop->denominator;
  for (CAnnotation* annotation : annotations) {
    if (!annotation) continue;
    POINT end{};
    const int anchor =
        annotation->GetLeaderEndPoint(end) ? end.x - page.draw_origin.x : annotation->rect.left;
    const int moved = MulDiv(anchor, old, newScale);
    if (out || moved > -page.draw_origin.x) {
      const int dx = moved - anchor;
      annotation->rect.left += dx;
      annotation->rect.right += dx;
    }
  }
  return true;
}
