// The component window of the cell area: it paints the cells of the active sheet and takes keys and
// mouse input in them.
#pragma once

#include "grid/windows/SGSectionWidget.h"

class CSGGrid : public CSGSectionWidget {
 public:
  CSGGrid() : CSGSectionWidget(1) {}
};
