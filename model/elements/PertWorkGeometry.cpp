// The geometry of works that the drawing, the hit tests and the edit tools share: the rectangle
// of a work. Nothing here paints; the painting bodies read these values.
#include <algorithm>
#include <cstdint>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"
#include "model/settings/PertProp.h"

namespace {

const CPertDot* NodeAt(const CPertDoc& doc, int number) {
  return network::IsNodeNumber(doc, number) ? doc.dots[static_cast<size_t>(number)] : nullptr;
}

}  // namespace

// ---- rectangle ----

void CPertJob::CalcRect() {
  if (!is_visible || !doc || !doc->pert_prop) {
    position = RECT{};
    return;
  }
  const POINT origin = doc->page.draw_origin;
  const std::int64_t pitch = doc->pert_prop->row_pitch;
  const CPertDot* start = NodeAt(*doc, pert_predot);
  const CPertDot* end = NodeAt(*doc, pert_postdot);
  const std::int64_t left = std::int64_t{origin.x} + (start ? start->x : rec_start_time);
  const std::int64_t right = std::int64_t{origin.x} + (end ? end->x : rec_stop_time);
  const std::int64_t line = origin.y + pitch * (std::int64_t{pert_row} - 1);
  const std::int64_t top = line - pitch / 2;
  position = RECT{Sat(left), Sat(top), Sat(right), Sat(top + pitch)};
}
