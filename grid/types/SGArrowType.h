// The arrow cell type: a cell that shows a small arrow glyph in its middle, single or double,
// pointing right or left, chosen by the cell's extended style: 0 or 0x10 right, 0x20 left, 0x40
// double right, 0x80 double left. It is not edited as text.
#pragma once

#include "grid/types/SGCellType.h"

class CSGArrowType : public CSGCellType {
 public:
  enum : int { kRight = 0x10, kLeft = 0x20, kDoubleRight = 0x40, kDoubleLeft = 0x80 };

  CSGArrowType();

  QString GetName() const override { return QStringLiteral("Side Arrows"); }
  const unsigned char* GetTypeId() const override;
  void OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell, int selected,
              int current) override;
  // The width an arrow needs: 10, or 14 for a double arrow.
  void GetBestSize(QPainter* dc, QSize* size, CSGCell* cell) override;
};
