// The default answers of the control's notifications, in the order an application finds them
// in CSGCtrl.h. Vetoes ("Can...") allow, events do nothing, in/out values stay as they are; a
// few have working bodies: the sort order of two cells, the hint text, the background colours of
// the component windows and the focus frame. The column fitting defaults are with the columns.
#include <QMimeData>
#include <QPainter>
#include <utility>

#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"

void CSGCtrl::OnSectionSetFocus(int) {}
void CSGCtrl::OnGridSetup() {}
void CSGCtrl::OnGridCreated() {}
void CSGCtrl::OnSheetSetup(int) {}
int CSGCtrl::CanMoveCurrentCell(int, int, int, int) { return 1; }
int CSGCtrl::CanMoveView(int, int, int, int) { return 1; }
void CSGCtrl::OnRowsRequested(int, int, int) {}
int CSGCtrl::CanSizeColumn(int) { return 1; }
void CSGCtrl::OnColumnSizing(int, int*) {}
void CSGCtrl::OnColumnSized(int, int*) {}
int CSGCtrl::CanSizeRow(int) { return 1; }
void CSGCtrl::OnRowSizing(int, int*) {}
void CSGCtrl::OnRowSized(int, int*) {}
int CSGCtrl::CanSizeTopHeading() { return 1; }
int CSGCtrl::CanSizeSideHeading() { return 1; }
int CSGCtrl::OnTopHeadingSizing(int*) { return 1; }
int CSGCtrl::OnSideHeadingSizing(int*) { return 1; }
int CSGCtrl::OnTopHeadingSized(int*) { return 1; }
int CSGCtrl::OnSideHeadingSized(int*) { return 1; }
void CSGCtrl::OnCurrentColChanged(int, int) {}
void CSGCtrl::OnCurrentRowChanged(int, int) {}
void CSGCtrl::OnCurrentCellChanged(int, int, int, int) {}
void CSGCtrl::OnLeftColChanged(int, int) {}
void CSGCtrl::OnTopRowChanged(int, int) {}
void CSGCtrl::OnViewScrolled(int, int, int) {}
void CSGCtrl::OnSelectionChanged(int, int, int, int, int) {}
void CSGCtrl::OnCellLeftClick(int, int, int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnCellRightClick(int, int, int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnCellDoubleClick(int, int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnCellMouseMove(int, int, const QPoint&, unsigned, int) {}
void CSGCtrl::OnTopHeadingLeftClick(int, int, int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnTopHeadingRightClick(int, int, int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnTopHeadingDoubleClick(int, int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnSideHeadingLeftClick(int, int, int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnSideHeadingRightClick(int, int, int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnSideHeadingDoubleClick(int, int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnCornerLeftClick(int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnCornerRightClick(int, const QRect&, const QPoint&, int) {}
void CSGCtrl::OnCornerDoubleClick(const QRect&, const QPoint&, int) {}
void CSGCtrl::OnGridKeyDown(int*, int) {}
void CSGCtrl::OnGridKeyUp(int*, int) {}
void CSGCtrl::OnGridChar(int*, int) {}
void CSGCtrl::OnCellFetched(int, int, CSGCell*) {}
void CSGCtrl::OnCellStoring(int, int, CSGCell*) {}
int CSGCtrl::OnCellTypeNotify(int, int, int, int, qintptr) { return 1; }
int CSGCtrl::CanStartEdit(int, int, QWidget**) { return 1; }
int CSGCtrl::OnEditKeystroke(int, int, QWidget*, int*) { return 1; }
int CSGCtrl::OnEditFinished(int, int, QWidget*, const QString&, int*) { return 1; }
int CSGCtrl::CanMoveAfterEdit(int, int, int*, int*) { return 1; }
void CSGCtrl::OnMenuCommand(int, int, int, int) {}
int CSGCtrl::CanShowMenu(int, int, int) { return 1; }
int CSGCtrl::GetContextHelpId(int, int, int) { return 0; }
void CSGCtrl::ShowContextHelp(int) {}

int CSGCtrl::GetHintText(int col, int row, int, QString* text) {
  if (text) *text = QStringLiteral("Col:%1 Row:%2").arg(col).arg(row);
  return 1;
}

int CSGCtrl::GetVScrollHintText(int, QString*) { return 1; }
int CSGCtrl::GetHScrollHintText(int, QString*) { return 1; }
int CSGCtrl::OnGridDragEnter(const QMimeData*) { return 0; }
int CSGCtrl::OnGridDragOver(const QMimeData*, int, int) { return 0; }
int CSGCtrl::OnGridDrop(const QMimeData*, int, int) { return 0; }

// Sorting order of two cells: numbers, booleans and amounts by value, everything else by its
// text code unit by code unit; a cell without text after every cell with one. Flag 2 sorts
// descending.
int CSGCtrl::CompareCells(CSGCell* first, CSGCell* second, int flags) {
  if (!first) return second ? 1 : 0;
  if (!second) return -1;
  if (flags & 2) std::swap(first, second);
  const short type = first->GetDataType();
  if (type == CSGCell::kTypeNumber || type == CSGCell::kTypeBool ||
      type == CSGCell::kTypeCurrency) {
    const double a = first->GetNumber(), b = second->GetNumber();
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  // The texts are compared where they are, without copies.
  if (!first->IsPropertySet(CSGCell::kText)) return 1;
  if (!second->IsPropertySet(CSGCell::kText)) return -1;
  if (first == second) return 0;
  const QStringView a = first->GetTextView();
  const int order = a.compare(second->GetTextView(), Qt::CaseSensitive);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void CSGCtrl::OnPrepareSectionDC(QPainter*, QPainter*, int) {}
void CSGCtrl::OnAdjustComponentRects(QRect*, QRect*, QRect*, QRect*, QRect*, QRect*, QRect*) {}
void CSGCtrl::OnSheetTabSelected(long) {}

QColor CSGCtrl::GetSectionBackColor(int section) {
  return palette().color(section == 1 ? QPalette::Base : QPalette::Button);
}

void CSGCtrl::DrawCellFocusRect(QPainter* dc, QRect* rect) {
  if (!dc || !rect) return;
  CSGCellType* type = GetCellType(sheet_->current_col, sheet_->current_row);
  if (type->DrawFocusRect(dc, rect, sheet_->current_col, sheet_->current_row)) return;
  rect->adjust(0, 0, -1, -1);
  // The dotted frame of a focused item, one pixel on and one off. The styles' own focus frame is
  // no help here: most draw it only after a keyboard focus change, or not at all.
  QPen dotted(Qt::black, 1);
  dotted.setCosmetic(true);
  dotted.setDashPattern({1.0, 1.0});
  dc->save();
  dc->setPen(dotted);
  dc->setBrush(Qt::NoBrush);
  dc->setRenderHint(QPainter::Antialiasing, false);
  dc->drawRect(rect->adjusted(0, 0, -1, -1));
  dc->restore();
}

void CSGCtrl::OnSectionKillFocusEx(int section, QWidget*) { OnSectionKillFocus(section); }
void CSGCtrl::OnSectionKillFocus(int) {}
int CSGCtrl::CanDragColumn(int) { return 1; }
int CSGCtrl::CanSwapColumns(int, int) { return 1; }
void CSGCtrl::OnColumnsSwapped(int, int) {}
void CSGCtrl::OnFindDialogMoving(const QRect&, QRect*) {}
void CSGCtrl::OnEditValidationFailed(int, int, QWidget*, const QString&, int) {}
