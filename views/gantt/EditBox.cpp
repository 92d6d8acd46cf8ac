#include "views/gantt/EditBox.h"

#include <QKeyEvent>

CEditBox::CEditBox(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("CellEditor"));
}

void CEditBox::SetGridKeys(std::function<void(int)> keys, std::function<void()> focused) {
  keys_ = std::move(keys);
  focused_ = std::move(focused);
}

void CEditBox::ShowCellText(const QString& text) {
  cell_text_ = text;
  setText(text);
  selectAll();
}

bool CEditBox::IsUndoOrRedo(const QKeyEvent& event) {
  return event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo);
}

bool CEditBox::IsGiveBack(const QKeyEvent& event) {
  return event.matches(QKeySequence::Undo) ||
         (event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier);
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
// Before a key press reaches the editor, the window asks whether the editor keeps it from the
// shortcuts: the undo and redo keys go on to the plan's undo and redo while the editor holds no
// change of its own, and Ctrl+Z and Escape stay here while it holds one, to give the text back.
bool CEditBox::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (HoldsChange() && IsGiveBack(*key)) {
      event->accept();
      return true;
    }
    if (!HoldsChange() && IsUndoOrRedo(*key)) {
      event->ignore();
      return true;
    }
  }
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
  if (HoldsChange() && IsGiveBack(*event)) {
    event->accept();
    ShowCellText(cell_text_);
    return;
  }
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
