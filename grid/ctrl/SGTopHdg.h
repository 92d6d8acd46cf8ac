// The component window of the column headings above the cells: the heading window run along the
// columns. It draws the heading rows of the visible columns, sizes columns and heading rows with
// the mouse at their edges, moves a column whose heading is dragged onto another place, and
// reports clicks on heading cells.
#pragma once

#include "grid/ctrl/SGHeading.h"

class CSGTopHdg : public CSGHeading {
 public:
  CSGTopHdg() : CSGHeading(Qt::Horizontal) {}
  // The topmost heading row takes what the band's height leaves over.
  void FitHeadingRows() { FitHeadingLines(); }
};
