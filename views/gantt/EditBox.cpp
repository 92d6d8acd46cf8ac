#include "views/gantt/EditBox.h"

#include <QKeyEvent>

CEditBox::CEditBox(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("CellEditor"));
}

void CEditBox::SetGridKeys(std::function<void(int)> keys, std::function<void()> focused) {
  keys_ = std::move(keys);
  focused_ = std::move(focused);
}

int CEditBox::GridKeyOf(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backtab:
      return kLeft;
    case Qt::Key_Tab:
      return event.modifiers() & Qt::ShiftModifier ? kLeft : kRight;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kEnter;
    case Qt::Key_Up:
      return kUp;
    case Qt::Key_Down:
      return kDown;
    default:
      return 0;
  }
}

// Tab would move the keyboard to the next widget before the editor sees it: it is taken here.
bool CEditBox::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(event);
}

void CEditBox::keyPressEvent(QKeyEvent* event) {
  const int key = GridKeyOf(*event);
  if (key == 0 || !keys_) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  keys_(key);
}

void CEditBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (focused_) focused_();
}
