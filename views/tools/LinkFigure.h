// The rubber-band link the tools show while a link is dragged: three segments p0 → p1 → p2 → p3
// with an arrowhead at p3 when the last stretch is long enough to carry one (11 pixels); and the
// label box beside a work being dragged out, with its start and end dates and its duration.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/WinTypes.h"

struct LinkFigure {
  std::vector<POINT> polyline;  // ends short of p3 by the arrowhead
  bool has_arrow = false;
  std::array<POINT, 3> arrow{};  // tip first
};

LinkFigure MakeLinkFigure(const std::array<POINT, 4>& p);

// The label box, client coordinates: two columns of 100 and three lines of 26 and 28 pixels.
struct LinkLabelBox {
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 80;
  RECT rect{};
  QString start_date;  // date of the first day
  QString end_date;    // date of the last day
  QString duration;    // days
  QString end_day;     // number of the last day, counted from 1
};

// Where the box goes for the press point `s` (client) on a row `rowHeight` high: above the row
// and left of the press; to the right when it would leave the window on the left, below the row
// when it would leave it at the top; then moved back inside on the right and at the bottom.
RECT PlaceLinkLabelBox(POINT s, int rowHeight, const RECT& client);

// The box for a drag over the days `startDay` .. `endDay` (either order). In an empty plan the
// first day counts as day 0. The duration is the working days among them, by `working` (the
// working minutes between two times; none counts every day), and at least one, as the work
// drawn will last.
LinkLabelBox MakeLinkLabelBox(POINT s, int startDay, int endDay, bool emptyPlan, int rowHeight,
                              const RECT& client, std::int64_t projectStart,
                              const std::function<int(int, int)>& working = {});
