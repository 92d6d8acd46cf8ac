// The rubber-band link the tools show while a link is dragged: three segments p0 → p1 → p2 → p3
// with an arrowhead at p3 when the last stretch is long enough to carry one (11 pixels).
#pragma once

#include <array>
#include <vector>

#include "base/WinTypes.h"

struct LinkFigure {
  std::vector<POINT> polyline;  // ends short of p3 by the arrowhead
  bool has_arrow = false;
  std::array<POINT, 3> arrow{};  // tip first
};

LinkFigure MakeLinkFigure(const std::array<POINT, 4>& p);
