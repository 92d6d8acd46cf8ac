// One of the built-in types, the arrow cell type: a cell with an up and a down arrow that steps its
// value. The control registers it at construction; its drawing and events arrive with the built-in
// cell types.
#pragma once

#include "grid/types/SGCellType.h"

class CSGArrowType : public CSGCellType {
 public:
  CSGArrowType();
  QString GetName() const override { return QStringLiteral("Arrow Cell Type"); }
};
