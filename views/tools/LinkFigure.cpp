#include "views/tools/LinkFigure.h"

LinkFigure MakeLinkFigure(const std::array<POINT, 4>& p) {
  LinkFigure f;
  const POINT p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
  enum { kNoDir, kUp, kDown, kRight, kLeft } dir = kNoDir;
  if (p3.y < p2.y)
    dir = kUp;
  else if (p3.y > p2.y)
    dir = kDown;
  else if (p2.x > p1.x)
    dir = kRight;
  else if (p2.x < p1.x)
    dir = kLeft;
  POINT end = p3;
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
