/*
 * Builds the rubber-band link figure and the label box shown while dragging. MakeLinkFigure picks
 * the direction of the last segment and trims the polyline by 10 pixels to fit an arrowhead when
 * that stretch allows one. PlaceLinkLabelBox puts the box beside the press and shifts it back
 * inside the client rectangle. MakeLinkLabelBox fills the box with dates and a duration counted in
 * days.
 */
#include "views/tools/LinkFigure.h"

#include <algorithm>
#include <utility>

#include "base/DateUtil.h"
#include "base/DayLength.h"
#include "base/IntMath.h"

LinkFigure MakeLinkFigure(const std::array<POINT, 4>& p) {
  LinkFigure f;
  const POINT p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
  enum { kNoDir, kUp, kDown, kRight, kLeft } dir = kNoDir;
  // Vertical motion of the last segment wins; the middle segment decides only when the last one is
  // flat.
  if (p3.y < p2.y)
    dir = kUp;
  else if (p3.y > p2.y)
    dir = kDown;
  else if (p2.x > p1.x)
    dir = kRight;
  else if (p2.x < p1.x)
    dir = kLeft;
  POINT end = p3;
  // Example: p2 (0,0), p3 (0,20) is down and 20 ≥ 11, so the tip is (0,20), the base corners
  // (-5,10) and (5,10), and the line ends at (0,10).
  if (dir == kDown && p3.y - p2.y >= 11) {
    f.arrow = {p3, POINT{p3.x - 5, p3.y - 10}, POINT{p3.x + 5, p3.y - 10}};
    end = POINT{p3.x, p3.y - 10};
    f.has_arrow = true;
  } else if (dir == kUp && p3.y - p2.y < -10) {
    f.arrow = {p3, POINT{p3.x - 5, p3.y + 10}, POINT{p3.x + 5, p3.y + 10}};
    end = POINT{p3.x, p3.y + 10};
    f.has_arrow = true;
  } else if (dir == kRight && p3.x - p0.x >= 11) {
    f.arrow = {p3, POINT{p3.x - 10, p3.y - 5}, POINT{p3.x - 10, p3.y + 5}};
    end = POINT{p3.x - 10, p3.y};
    f.has_arrow = true;
  } else if (dir == kLeft && p3.x - p0.x < -10) {
    f.arrow = {p3, POINT{p3.x + 10, p3.y - 5}, POINT{p3.x + 10, p3.y + 5}};
    end = POINT{p3.x + 10, p3.y};
    f.has_arrow = true;
  }
  f.polyline = {p0, p1, p2, end};
  return f;
}

RECT PlaceLinkLabelBox(POINT s, int rowHeight, const RECT& client) {
  const int w = LinkLabelBox::kWidth;
  const int h = LinkLabelBox::kHeight;
  // The default box sits above the row's middle and to the left of s.
  RECT r{s.x - w, s.y - rowHeight / 2 - h, s.x, s.y - rowHeight / 2};
  if (r.left < client.left) r = RECT{s.x, r.top, s.x + w, r.bottom};
  if (r.top < client.top) {
    r.top = s.y - rowHeight / 2 + rowHeight;
    r.bottom = r.top + h;
  }
  if (r.right > client.right) {
    r.left -= w;
    r.right -= w;
  }
  if (r.bottom > client.bottom) {
    r.top -= rowHeight + h;
    r.bottom -= rowHeight + h;
  }
  // The swaps keep left ≤ right and top ≤ bottom after the shifts.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

LinkLabelBox MakeLinkLabelBox(POINT s, int startDay, int endDay, bool emptyPlan, int rowHeight,
                              const RECT& client, std::int64_t projectStart,
                              const std::function<int(int, int)>& working) {
  std::int64_t lo = std::min(startDay, endDay);
  std::int64_t hi = std::max(startDay, endDay);
  // In an empty plan the range is shifted to start at day 0; for example, days 4..6 become 0..2.
  if (emptyPlan) {
    hi -= lo;
    lo = 0;
  }
  LinkLabelBox box;
  box.rect = PlaceLinkLabelBox(s, rowHeight, client);
  // With a working function, the working minutes from the start of day lo to the start of day
  // hi+1, divided by kDay. Without one, the count of calendar days, so startDay 5 and endDay 3
  // give 3 and an end_day of "6".
  const std::int64_t days =
      working ? working(Sat(lo * kDay), Sat((hi + 1) * kDay)) / kDay : hi - lo + 1;
  box.duration = QString::number(std::max<std::int64_t>(days, 1));
  box.end_day = QString::number(hi + 1);
  box.start_date = MinutesToDateText(Sat(lo * kDay), projectStart);
  box.end_date = MinutesToDateText(Sat(hi * kDay), projectStart);
  return box;
}
