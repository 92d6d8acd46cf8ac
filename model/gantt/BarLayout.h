// What a pass of the bar form works out before it paints: the page of rows it draws and their
// list positions, the row pitch, where the page, the bars and the table's right edge lie, and
// the time window's scale. It is made from the plan, read only, and the pass's own page of rows,
// so that a printed page, the overview and each window draw their own page without writing the
// plan's; painting and hit testing read the plan and this value and write neither.
//
// Time to x: a time t (minutes from the project start) stands at the table's right edge
// + t × N / D − x0, with N the time-scale numerator, D the bar form's divisor and x0 the x of the
// time window's first day.
#pragma once

#include <cstdint>

#include "base/WinTypes.h"

class CPertDoc;

namespace gantt {

// The first and last row-list position (1-based) of the page drawn.
struct PageRows {
  int first = 1;
  int last = 0;
};

struct BarLayout {
  // Whether the plan has its settings; without them nothing is drawn or hit.
  bool settled = false;
  // The page of rows drawn (1 whenever every row is on one page) and the rows a page holds (0
  // when every row is on one page).
  int page = 1;
  std::int64_t per_page = 0;
  // The list positions of the page's rows, and how many pages of rows there are (at least one).
  PageRows rows;
  int page_count = 1;
  // The row pitch P ("work_height"; its default when 0 or less).
  int pitch = 20;
  // The page, the rectangle of the rows' bars and the table's right edge, where time 0 of the
  // window stands (after the page layout).
  RECT page_rect{};
  RECT bar_rect{};
  int table_right = 0;
  // The end margin kept right of the bars.
  int end_margin = 70;
  // The time scale N / D, the x of the window's first day, and the window's first and last
  // minute.
  std::int64_t numer = 17;
  std::int64_t denom = 1440;
  std::int64_t x0 = 0;
  int from = 0;
  int to = 0;

  // The layout of the plan's bar chart on `page` (0: the page the plan's window shows).
  static BarLayout Of(const CPertDoc& doc, int page = 0);

  // The x of a time, clamped to no window.
  int TimeX(int minutes) const;
  // The list position before the page's first row.
  std::int64_t RowOffset() const { return (std::int64_t{page} - 1) * per_page; }
  // The area the bars are drawn in: the bar rectangle from the table's right edge, its right
  // edge left of the page's end margin.
  RECT BarArea() const;
};

}  // namespace gantt
