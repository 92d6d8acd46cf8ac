// Operations of the control whose work arrives with the grid's later pieces: editing, the
// clipboard, find, sorting and printing. Until then
// an operation that would change something answers 1 (not done) and changes nothing, a query
// answers what the sheet record holds, and a text answers none.
#include <QPainter>

#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"

int CSGCtrl::StartEdit(int, int, int) { return 1; }
int CSGCtrl::StartEdit(int) { return 1; }
int CSGCtrl::StartEdit() { return 1; }
int CSGCtrl::CancelEdit() { return 0; }
int CSGCtrl::SetEditor(QWidget*) { return 1; }
QWidget* CSGCtrl::GetEditor() const { return sheet_->editor; }
int CSGCtrl::SetMaskedEditor(QWidget*) { return 1; }
QWidget* CSGCtrl::GetMaskedEditor() const { return sheet_->masked_editor; }
int CSGCtrl::SortBy(int*, int, int) { return 1; }
int CSGCtrl::SortBy(int, int) { return 1; }
int CSGCtrl::ShowPopupMenu(int, int, const QPoint&, int) { return 1; }
