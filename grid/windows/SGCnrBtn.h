// The component window of the corner button where the column and row headings meet.
#pragma once

#include "grid/windows/SGSectionWidget.h"

class CSGCnrBtn : public CSGSectionWidget {
 public:
  CSGCnrBtn() : CSGSectionWidget(4) {}
};
