// The component window of the row headings left of the cells: the heading window run down the
// rows. It draws the heading columns of the visible rows (even while the sheet does not paint),
// scrolls with the cells, sizes rows and heading columns with the mouse at their edges and
// reports clicks on heading cells.
#pragma once

#include "grid/ctrl/SGHeading.h"

class CSGSideHdg : public CSGHeading {
 public:
  CSGSideHdg() : CSGHeading(Qt::Vertical) {}
  // The leftmost heading column takes what the band's width leaves over.
  void FitHeadingColumns() { FitHeadingLines(); }
};
