// One of the built-in types, the drop-list cell type: a cell that offers a list of choices. The
// control registers it at construction; its drawing and events arrive with the built-in cell types.
#pragma once

#include "grid/types/SGCellType.h"

class CSGDropListType : public CSGCellType {
 public:
  CSGDropListType();
  QString GetName() const override { return QStringLiteral("Drop List Cell Type"); }
};
