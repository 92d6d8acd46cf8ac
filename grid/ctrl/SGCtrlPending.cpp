// Operations of the control whose work arrives with the grid's later pieces: editing, the
// clipboard, find, sorting and printing. Until then
// an operation that would change something answers 1 (not done) and changes nothing, a query
// answers what the sheet record holds, and a text answers none.
#include <QPainter>

#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"

int CSGCtrl::Copy() { return 1; }
int CSGCtrl::Cut() { return 1; }
int CSGCtrl::Paste() { return 1; }
void CSGCtrl::CopyToString(QString* text, int) {
  if (text) text->clear();
}
int CSGCtrl::CopyToClipboard(const QString&) { return 1; }
int CSGCtrl::GetClipboardText(QString*) { return 1; }
int CSGCtrl::PasteFromString(const QString&) { return 1; }
int CSGCtrl::StartDragDrop() { return 1; }
int CSGCtrl::EnableDragDrop(int) { return 1; }
int CSGCtrl::FindDialog() { return 1; }
int CSGCtrl::ReplaceDialog() { return 1; }
int CSGCtrl::FindFirst(const QString&, int*, int*, int) { return 1; }
int CSGCtrl::FindNext(const QString&, int*, int*, int) { return 1; }
int CSGCtrl::SetFindAllColumns(int) { return 1; }
int CSGCtrl::SetFindDialog(QWidget*) { return 1; }
int CSGCtrl::SetFindDialogPlacement(int) { return 1; }
void CSGCtrl::MoveFindDialogOffCell() {}
