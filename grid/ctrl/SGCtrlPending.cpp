// Operations of the control whose work arrives with the grid's later pieces: columns and rows,
// joins, navigation and selection, editing, the clipboard, find, sorting and printing. Until then
// an operation that would change something answers 1 (not done) and changes nothing, a query
// answers what the sheet record holds, and a text answers none.
#include <QPainter>

#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"

int CSGCtrl::GotoCell(int, int) { return 1; }
int CSGCtrl::GotoCol(int) { return 1; }
int CSGCtrl::GotoRow(int) { return 1; }
int CSGCtrl::MoveCurrentCol(int) { return 1; }
int CSGCtrl::MoveCurrentRow(int) { return 1; }
int CSGCtrl::MoveCurrentColBy(int) { return 1; }
int CSGCtrl::MoveCurrentRowBy(int) { return 1; }
int CSGCtrl::GetCurrentCol() const { return sheet_->current_col; }
int CSGCtrl::GetCurrentRow() const { return sheet_->current_row; }
int CSGCtrl::ClearCurrentCell() { return 1; }
int CSGCtrl::SetLeftCol(int) { return 1; }
int CSGCtrl::SetTopRow(int) { return 1; }
int CSGCtrl::MoveLeftCol(int) { return 1; }
int CSGCtrl::MoveTopRow(int) { return 1; }
int CSGCtrl::MoveLeftColBy(int) { return 1; }
int CSGCtrl::MoveTopRowBy(int) { return 1; }
int CSGCtrl::GetLeftCol() const { return sheet_->left_col; }
int CSGCtrl::GetTopRow() const { return sheet_->top_row; }
int CSGCtrl::GetRightCol() const { return sheet_->right_col; }
int CSGCtrl::GetBottomRow() const { return sheet_->bottom_row; }
int CSGCtrl::CalcMaxTopRow() { return sheet_->max_top_row; }
int CSGCtrl::CalcMaxLeftCol() { return sheet_->max_left_col; }
int CSGCtrl::SetSelectionMode(int) { return 1; }
int CSGCtrl::SetRowHighlight(int, int) { return 1; }
int CSGCtrl::ClearSelection() { return 1; }
int CSGCtrl::Select(int, int) { return 1; }
int CSGCtrl::SelectRange(int, int, int, int) { return 1; }
int CSGCtrl::FirstSelectedCell(int*, int*) { return 1; }
int CSGCtrl::NextSelectedCell(int*, int*) { return 1; }
int CSGCtrl::FirstSelectedBlock(int*, int*, int*, int*) { return 1; }
int CSGCtrl::NextSelectedBlock(int*, int*, int*, int*) { return 1; }
int CSGCtrl::IsCellSelected(int, int, int* block) {
  if (block) *block = -1;
  return 0;
}
int CSGCtrl::RedrawAll() {
  UpdateComponents();
  return 0;
}
int CSGCtrl::RedrawCell(int, int) { return 1; }
int CSGCtrl::RedrawCol(int) { return 1; }
int CSGCtrl::RedrawRow(int) { return 1; }
int CSGCtrl::RedrawRange(int, int, int, int) { return 1; }
void CSGCtrl::SetGridRedrawFlag() {}
void CSGCtrl::DrawThickFocusFrame(QPainter*, const QRect&) {}

int CSGCtrl::StartEdit(int, int, int) { return 1; }
int CSGCtrl::StartEdit(int) { return 1; }
int CSGCtrl::StartEdit() { return 1; }
int CSGCtrl::CancelEdit() { return 0; }
int CSGCtrl::FinishEdit(const QString&, int, int, int, int) { return 1; }
int CSGCtrl::SetEditor(QWidget*) { return 1; }
QWidget* CSGCtrl::GetEditor() const { return sheet_->editor; }
int CSGCtrl::SetMaskedEditor(QWidget*) { return 1; }
QWidget* CSGCtrl::GetMaskedEditor() const { return sheet_->masked_editor; }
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
int CSGCtrl::SortBy(int*, int, int) { return 1; }
int CSGCtrl::SortBy(int, int) { return 1; }
int CSGCtrl::ShowPopupMenu(int, int, const QPoint&, int) { return 1; }
