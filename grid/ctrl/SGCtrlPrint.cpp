// Printing: the control lays a range of the active sheet out in pages and prints them through
// its print layout, which keeps the options, the page table and the scaling of a print run.
#include <QPainter>

#include "grid/ctrl/SGCtrl.h"
#include "grid/print/SGPrintLayout.h"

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
