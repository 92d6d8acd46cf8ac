/*
 * Gives annotations their geometry and file form. It finds the anchor points of a box and the one
 * nearest a leader's end, shifts the box when rows change height, reads and writes the stored
 * rectangle, and converts between the stored rectangle, the view rectangle (plus the document's
 * drawing origin) and client pixels through a ClientMapping. Sums are widened to 64 bits before
 * Sat takes them back to int.
 */
#include "model/elements/Annotation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "base/IntMath.h"
#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/elements/PlanContext.h"

namespace {

// Where each anchor lies along the box's width and height: 0 the left (top) edge, 1 the
// middle, 2 the right (bottom) edge.
constexpr int kAnchorPlaces[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1},
                                     {2, 2}, {1, 2}, {0, 2}, {0, 1}};

// The middle is taken in 64 bits so that low + high cannot overflow; low 10, high 30 gives 20.
int Along(int place, int low, int high) {
  return place == 0   ? low
         : place == 2 ? high
                      : static_cast<int>((std::int64_t{low} + high) / 2);
}

}  // namespace

POINT GetAnchorPoint(int index, const RECT& rect) {
  if (index < 0 || index > 7) return POINT{0, 0};
  const int* place = kAnchorPlaces[index];
  return POINT{Along(place[0], rect.left, rect.right), Along(place[1], rect.top, rect.bottom)};
}

int FindNearestAnchor(const RECT& rect, int x, int y) {
  // The product of the two distances, in 64 bits: a leader end far off the box must not wrap
  // round to a small value.
  int best = 0;
  // When every anchor's product is above this start, anchor 0 is answered.
  std::int64_t bestMeasure = std::numeric_limits<std::int32_t>::max();
  for (int i = 0; i < 8; ++i) {
    const POINT a = GetAnchorPoint(i, rect);
    // For the box (0,0,100,50) and the point (100,200), anchors 2 and 3 both give 0, and the tie
    // keeps 2.
    const std::int64_t m = std::llabs((std::int64_t{a.x} - x) * (std::int64_t{a.y} - y));
    if (m < bestMeasure) {
      bestMeasure = m;
      best = i;
    }
  }
  return best;
}

bool CAnnotation::GetLeaderEndPoint(POINT& end) const {
  (void)end;
  return false;
}

void CAnnotation::FollowRowHeight(int originY, int oldHeight, int newHeight) {
  POINT end{};
  // The leader's end includes the drawing origin, so originY is taken off it to match the stored
  // top used without a leader.
  const int y = GetLeaderEndPoint(end) ? Sat(std::int64_t{end.y} - originY) : rect.top;
  const int shift = RowFollowShift(y, oldHeight, newHeight);
  rect.top = Sat(std::int64_t{rect.top} + shift);
  rect.bottom = Sat(std::int64_t{rect.bottom} + shift);
}

void CAnnotation::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  object.AddMember("rect", JsonMakeRect(allocator, rect), allocator);
}

bool CAnnotation::FromJson(const JsonValue& object) {
  // Reset first, so an object without a valid "rect" leaves an empty rectangle; the base reader
  // still answers true.
  rect = RECT{};
  if (const JsonValue* r = JsonFindMember(object, "rect"); r && r->IsObject())
    JsonGetRect(*r, rect);
  rect = RECT{BoundedAnnotationCoordinate(rect.left), BoundedAnnotationCoordinate(rect.top),
              BoundedAnnotationCoordinate(rect.right), BoundedAnnotationCoordinate(rect.bottom)};
  return true;
}

int BoundedAnnotationCoordinate(int value) {
  return std::clamp(value, -CAnnotation::kCoordinateLimit, CAnnotation::kCoordinateLimit);
}

namespace {

// An annotation without a document uses the origin (0, 0).
POINT Origin(const CPlanContext* doc) { return doc ? doc->page.draw_origin : POINT{}; }

RECT Normalized(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

RECT CAnnotation::GetViewRect() const {
  const POINT o = Origin(doc);
  return RECT{Sat(std::int64_t{rect.left} + o.x), Sat(std::int64_t{rect.top} + o.y),
              Sat(std::int64_t{rect.right} + o.x), Sat(std::int64_t{rect.bottom} + o.y)};
}

RECT CAnnotation::GetDeviceRect(const ClientMapping& view) const {
  RECT r = GetViewRect();
  const POINT a = view.ToClient(POINT{r.left, r.top});
  const POINT b = view.ToClient(POINT{r.right, r.bottom});
  // Normalised because a mapping that flips an axis would give left above right.
  return Normalized(RECT{a.x, a.y, b.x, b.y});
}

// The inverse of GetDeviceRect: client to view, then the origin removed; the result is not
// normalised.
void CAnnotation::SetViewRect(const RECT& client, const ClientMapping& view) {
  const POINT a = view.FromClient(POINT{client.left, client.top});
  const POINT b = view.FromClient(POINT{client.right, client.bottom});
  const POINT o = Origin(doc);
  rect = RECT{Sat(std::int64_t{a.x} - o.x), Sat(std::int64_t{a.y} - o.y),
              Sat(std::int64_t{b.x} - o.x), Sat(std::int64_t{b.y} - o.y)};
}
