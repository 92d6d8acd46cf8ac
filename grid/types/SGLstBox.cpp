/*
 * Implements the drop list's window, which reports back to its CSGDropListType as it closes.
 * SelectItem reads the open cell, sends the choice notifications and stores the text if accepted.
 * It then calls ListClosed with a choice and returns focus to the cell area. focusInEvent clears
 * choice_made_ and SelectItem sets it, so a later focus-out reports whether a choice closed the
 * list.
 */
#include "grid/types/SGLstBox.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "grid/cells/SGCell.h"
#include "grid/cells/SGGridContext.h"
#include "grid/types/SGDropListType.h"
#include "grid/types/SGKeyState.h"

CSGLstBox::CSGLstBox(CSGGridContext* ctrl, CSGDropListType* type, QWidget* parent)
    : QListWidget(parent), ctrl_(ctrl), type_(type) {
  setObjectName(QStringLiteral("SGLstBox"));
  setUniformItemSizes(true);
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CSGLstBox::SelectItem() {
  choice_made_ = 1;
  const int col = type_->OpenCol();
  const int row = type_->OpenRow();
  CSGCell cell;
  ctrl_->GetCell(col, row, &cell);
  const int index = currentRow();
  // Nothing is stored for a read-only cell or when no row is current, but the list still closes.
  if (cell.GetReadOnly() != 1 && index >= 0) {
    QString text = item(index)->text();
    const int id = type_->GetID();
    type_->Notify(id, col, row, CSGDropListType::kChoiceIndex, index);
    if (type_->Notify(id, col, row, CSGDropListType::kChoiceText,
                      reinterpret_cast<qintptr>(&text)) != 0) {
      // The cell is read again after the notifications, so the stored cell starts from the grid's
      // present state.
      ctrl_->GetCell(col, row, &cell);
      cell.SetText(text);
      ctrl_->SetCell(col, row, &cell);
      type_->Notify(id, col, row, CSGDropListType::kChoiceStored, reinterpret_cast<qintptr>(&text));
      ctrl_->RedrawCell(col, row);
    }
  }
  active_ = 0;
  type_->ListClosed(true, false);
  if (QWidget* window = ctrl_->CellArea()) window->setFocus(Qt::OtherFocusReason);
}

void CSGLstBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    type_->CloseList();
    return;
  }
  if (sgkeys::IsEnter(event->key())) {
    // Enter with no current row closes the list without a choice.
    if (currentRow() >= 0) {
      SelectItem();
    } else {
      active_ = 0;
      type_->CloseList();
    }
    return;
  }
  QListWidget::keyPressEvent(event);
}

void CSGLstBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  // closing_ stops a release that arrives while the list is being taken down from choosing again.
  if (!closing_ && currentRow() >= 0) SelectItem();
}

void CSGLstBox::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  active_ = 1;
  choice_made_ = 0;
}

void CSGLstBox::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  // While the owner takes the window down, losing focus reports nothing.
  if (closing_) return;
  // Losing the focus to a press elsewhere closes the list; the press on this cell's own button
  // then must not open it again.
  type_->ListClosed(choice_made_ != 0, event->reason() == Qt::MouseFocusReason);
  choice_made_ = 0;
}
