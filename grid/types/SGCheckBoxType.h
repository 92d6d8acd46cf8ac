// One of the built-in types, the check-box cell type: a cell that shows and toggles a check box.
// The control registers it at construction; its drawing and events arrive with the built-in cell
// types.
#pragma once

#include "grid/types/SGCellType.h"

class CSGCheckBoxType : public CSGCellType {
 public:
  CSGCheckBoxType();
  QString GetName() const override { return QStringLiteral("Check Box Cell Type"); }
};
