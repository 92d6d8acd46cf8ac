// The component window of the column headings above the cells.
#pragma once

#include "grid/windows/SGSectionWidget.h"

class CSGTopHdg : public CSGSectionWidget {
 public:
  CSGTopHdg() : CSGSectionWidget(2) {}
};
