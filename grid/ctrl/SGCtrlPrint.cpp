// Printing: the control lays a range of the active sheet out in pages and prints them through
// its print layout, which keeps the options, the page table and the scaling of a print run.
#include <QPainter>

#include "grid/ctrl/SGCtrl.h"
#include "grid/print/SGPrintLayout.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/types/SGCellType.h"

int CSGCtrl::PrintInit(QPainter* dc, int firstCol, int firstRow, int lastCol, int lastRow) {
  return print_layout_->PrintInit(dc, firstCol, firstRow, lastCol, lastRow);
}

int CSGCtrl::PrintPage(QPainter* dc, int page) { return print_layout_->PrintPage(dc, page); }

int CSGCtrl::SetPrintOptions(int kind, int value) {
  return print_layout_->SetPrintOption(kind, value);
}

int CSGCtrl::GetPrintOptions(int kind, int* value) const {
  return print_layout_->GetPrintOption(kind, value);
}

int CSGCtrl::SetPrintScale(int scale) { return print_layout_->SetPrintScale(scale); }

void CSGCtrl::PrintCellRecord(QPainter* dc, CSGPrintBatch* batch, const QRect& rect,
                              const QRect& area, int page_right, int col, int row, CSGCell* cell) {
  CSGCellType* type = cell->IsPropertySet(CSGCell::kCellType)
                          ? GetCellType(int(cell->GetCellType()))
                          : GetCellType(0);
  if (!type) type = GetCellType(0);
  if (batch && type->PrintCellBatched(dc, batch, rect, area, col, row, cell)) return;
  // A text that may run on into the empty cells to its right is clipped by its type to the
  // cells it takes.
  QRect clip = area;
  if (sheet_->text_overflow && cell->IsPropertySet(CSGCell::kText) && type->CanOverflow(cell))
    clip.setRight(page_right);
  dc->save();
  dc->setClipRect(clip, Qt::IntersectClip);
  type->OnPrintCell(dc, rect, col, row, cell);
  dc->restore();
}
