// The component window of the row headings left of the cells.
#pragma once

#include "grid/windows/SGSectionWidget.h"

class CSGSideHdg : public CSGSectionWidget {
 public:
  CSGSideHdg() : CSGSectionWidget(3) {}
};
