/*
 * Converts points, rectangles and sizes between diagram units and client pixels: each axis is
 * scaled by zoom over extent and then shifted by the scroll position, and the inverse adds the
 * scroll back before scaling. Every integer conversion goes through Scale, so rounding and
 * saturation agree everywhere.
 */
#include "views/network/ViewTransform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/IntMath.h"

namespace {

// value × num / den rounded to the nearest integer (halves away from zero), 0 for a zero
// denominator, saturated to 32 bits.
int Scale(std::int64_t value, std::int64_t num, std::int64_t den) {
  if (den == 0) return 0;
  // Moving the sign into the numerator keeps the denominator positive, which the rounding below
  // needs.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const std::int64_t p = value * num;
  // Halves round away from zero: 7 × 1 / 2 gives 4, and −7 × 1 / 2 gives −4.
  const std::int64_t q = p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
  return Sat(q);
}

}  // namespace

POINT ViewTransform::DocToClient(POINT d) const {
  return POINT{Sat(std::int64_t{Scale(d.x, zoom_x, extent_x)} - scroll_x),
               Sat(std::int64_t{Scale(d.y, zoom_y, extent_y)} - scroll_y)};
}

POINT ViewTransform::ClientToDoc(POINT c) const {
  // With zoom 200, extent 100 and scroll 50, client x 10 maps to (60 × 100) / 200 = 30.
  return POINT{Scale(std::int64_t{c.x} + scroll_x, extent_x, zoom_x),
               Scale(std::int64_t{c.y} + scroll_y, extent_y, zoom_y)};
}

RECT ViewTransform::DocRectToClient(const RECT& r) const {
  const POINT a = DocToClient(POINT{r.left, r.top});
  const POINT b = DocToClient(POINT{r.right, r.bottom});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RECT ViewTransform::ClientRectToDoc(const RECT& r) const {
  const POINT a = ClientToDoc(POINT{r.left, r.top});
  const POINT b = ClientToDoc(POINT{r.right, r.bottom});
  // Callers must normalise, as ZoomToClientRect does with min and max.
  return RECT{a.x, a.y, b.x, b.y};
}

SIZE ViewTransform::DocSizeToClient(SIZE s) const {
  // Absolute values let a negative extent still give a size of the same sign as the input.
  return SIZE{Scale(s.cx, std::abs(zoom_x), std::abs(extent_x)),
              Scale(s.cy, std::abs(zoom_y), std::abs(extent_y))};
}

SIZE ViewTransform::ClientSizeToDoc(SIZE s) const {
  return SIZE{Scale(s.cx, std::abs(extent_x), std::abs(zoom_x)),
              Scale(s.cy, std::abs(extent_y), std::abs(zoom_y))};
}

QTransform ViewTransform::ToQTransform() const {
  // A zero extent falls back to a scale of 1 rather than dividing by zero.
  const double sx = extent_x ? double(zoom_x) / extent_x : 1.0;
  const double sy = extent_y ? double(zoom_y) / extent_y : 1.0;
  return QTransform(sx, 0, 0, sy, -double(scroll_x), -double(scroll_y));
}

int ScrollToShowRect(int position, const RECT& rect, const RECT& client) {
  constexpr std::int64_t kMargin = 35;
  std::int64_t p = position;
  // Example: client right 800 and rect right 790 give 790 − 800 + 35 = 25, so the position grows
  // by 25.
  const std::int64_t pastRight = std::int64_t{rect.right} - client.right + kMargin;
  if (pastRight > 0) p += pastRight;
  const std::int64_t pastLeft = std::int64_t{client.left} - rect.left + kMargin;
  if (pastLeft > 0) p -= pastLeft;
  return Sat(p);
}
