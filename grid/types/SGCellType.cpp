// The default cell type. Its drawing and measuring arrive with the cell drawing of the grid;
// until then it draws nothing and every event handler leaves the event to the control.
#include "grid/types/SGCellType.h"

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGCtrl.h"

int CSGCellType::DrawBitmap(QPainter*, const QPixmap&, const QRect&, const QColor&) { return 0; }
void CSGCellType::DrawBorder(QPainter*, const QRect& rect, QRect* inner, CSGCell*) {
  if (inner) *inner = rect;
}
void CSGCellType::DrawText(QPainter*, const QRect&, int, int, int, CSGCell*, int, int) {}
void CSGCellType::DrawBackground(QPainter*, const QRect&, const QColor&, int, int, CSGCell*, int,
                                 int) {}
int CSGCellType::GetOverflowSource(QPainter*, int, int, int*, CSGCell*) { return 0; }

QString CSGCellType::GetName() const { return QStringLiteral("Normal Cell Type (default)"); }

const unsigned char* CSGCellType::GetTypeId() const {
  // {78A705C1-F3E9-11D0-9C7B-0080C83F712F} in the byte order of a stored identifier.
  static const unsigned char id[16] = {0xC1, 0x05, 0xA7, 0x78, 0xE9, 0xF3, 0xD0, 0x11,
                                       0x9C, 0x7B, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F};
  return id;
}

int CSGCellType::GetEditArea(QRect*) { return 0; }
int CSGCellType::OnLeftClick(int, int, int, const QRect&, const QPoint&) { return 0; }
int CSGCellType::OnRightClick(int, int, int, const QRect&, const QPoint&) { return 0; }
int CSGCellType::OnDoubleClick(int, int, const QRect&, const QPoint&) { return 0; }
int CSGCellType::OnKeyDown(int, int, int*) { return 0; }
int CSGCellType::OnKeyUp(int, int, int*) { return 0; }
int CSGCellType::OnChar(int, int, int*) { return 0; }
int CSGCellType::OnMouseMove(int, int, const QPoint&, unsigned) { return 0; }
void CSGCellType::OnDraw(QPainter*, const QRect&, int, int, CSGCell*, int, int) {}
int CSGCellType::DrawFocusRect(QPainter*, QRect*, int, int) { return 0; }
void CSGCellType::OnDrawPrinting(QPainter*, const QRect&, int, int, CSGCell*, int, int) {}
void CSGCellType::OnPrintCell(QPainter*, const QRect&, int, int, CSGCell*) {}
void CSGCellType::OnSetFocus(int, int, CSGCell*) {}
void CSGCellType::OnKillFocus(int, int, CSGCell*) {}
void CSGCellType::OnColWidthChanged(int, int, int*) {}
void CSGCellType::OnColWidthChanging(int, int, int*) {}
void CSGCellType::OnRowHeightChanged(int, int, int*) {}
void CSGCellType::OnRowHeightChanging(int, int, int*) {}
void CSGCellType::GetBestSize(QPainter*, QSize*, CSGCell*) {}
void CSGCellType::OnCellMoved(int, int, CSGCell*) {}
int CSGCellType::OnSysColorChange() { return 0; }
int CSGCellType::OnMessage(qintptr) { return 0; }

int CSGCellType::Notify(int typeId, int col, int row, int message, qintptr param) {
  return ctrl_ ? ctrl_->OnCellTypeNotify(typeId, col, row, message, param) : 0;
}

int CSGCellType::SetEditable(int flag) {
  editable_ = flag != 0 ? 1 : 0;
  return 0;
}

int CSGCellType::SetDrawLabel(int value) {
  draw_label_ = value;
  return 0;
}

int CSGCellType::CanOverflow(CSGCell* cell) const {
  if (!cell) return 0;
  qint32 origin = 0;
  if (cell->GetCellTypeEx() != 0 || cell->GetJoinInfo(&origin, nullptr, nullptr) == 0) return 0;
  if (!cell->IsPropertySet(CSGCell::kAlignment) || !(cell->GetAlignment() & 1)) return 0;
  return overflow_;
}
