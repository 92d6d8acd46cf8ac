#include "grid/ctrl/SGEditors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>
#include <algorithm>
#include <cstring>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/data/SGDataSource.h"
#include "grid/data/SGMem.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/theme/SGXPThemes.h"
#include "grid/types/SGCellType.h"

namespace {

// The bit of a cell type's extended style that makes a cell hold several lines.
constexpr qint32 kMultiLineStyle = 2;

// The data source the sheet's cells come from when no column says otherwise.
CSGDataSource* SheetSource(CSGCtrl* ctrl) {
  CSGGridInfo* sheet = ctrl ? ctrl->GetGridInfo() : nullptr;
  if (!sheet) return nullptr;
  if (sheet->def_data_source) return sheet->def_data_source;
  return sheet->mem_data_source.get();
}

}  // namespace

// --- the common key and focus logic -------------------------------------------------------

CSGCell* CSGEditBase::EditCell() const { return ctrl_ ? &ctrl_->edit_cell_ : nullptr; }
int CSGEditBase::EditCol() const { return ctrl_ ? ctrl_->edit_col_ : -1; }
int CSGEditBase::EditRow() const { return ctrl_ ? ctrl_->edit_row_ : -1; }

void CSGEditBase::FocusToControl() {
  if (ctrl_) ctrl_->setFocus(Qt::OtherFocusReason);
}

void CSGEditBase::EndAndMove(int nextCol, int nextRow) {
  next_col_ = nextCol;
  next_row_ = nextRow;
  continue_ = 1;
  FocusToControl();
}

void CSGEditBase::InvalidateThemed() {
  if (!SGXPThemes::UseThemes()) return;
  QWidget* widget = EditWidget();
  if (QWidget* parent = widget->parentWidget()) parent->update(widget->geometry());
  widget->update();
}

bool CSGEditBase::OfferKeystroke(int* code) {
  if (!ctrl_) return true;
  const int col = ctrl_->GetCurrentCol(), row = ctrl_->GetCurrentRow();
  CSGDataSource* source = SheetSource(ctrl_);
  if (source && source->OnEditKeystroke(col, row, EditWidget(), code) == 0) return false;
  return ctrl_->OnEditKeystroke(col, row, EditWidget(), code) != 0;
}

CSGEditBase::KeyOutcome CSGEditBase::HandleKeyPress(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  last_key_ = key;
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
      EndAndMove(EditCol() + (back ? -1 : 1), EditRow());
      return KeyOutcome::kSwallowed;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      CSGCell* cell = EditCell();
      if ((modifiers & Qt::ControlModifier) && cell && (cell->GetCellTypeEx() & kMultiLineStyle)) {
        // The line break is a typed character: the keystroke checks see it as a line feed.
        int code = '\n';
        last_key_ = code;
        if (OfferKeystroke(&code) && code == '\n') InsertLineBreak();
        return KeyOutcome::kSwallowed;
      }
      EndAndMove(EditCol(), EditRow() + 1);
      InvalidateThemed();
      return KeyOutcome::kSwallowed;
    }
    case Qt::Key_Down:
      EndAndMove(EditCol(), EditRow() + 1);
      InvalidateThemed();
      return KeyOutcome::kSwallowed;
    case Qt::Key_Up:
      EndAndMove(EditCol(), EditRow() - 1);
      InvalidateThemed();
      return KeyOutcome::kSwallowed;
    case Qt::Key_Escape:
      cancel_ = 1;
      continue_ = 0;
      FocusToControl();
      return KeyOutcome::kSwallowed;
    case Qt::Key_Left:
      if (SelectionEmpty() && CaretPos() == 0) {
        EndAndMove(EditCol() - 1, EditRow());
        InvalidateThemed();
        return KeyOutcome::kSwallowed;
      }
      InvalidateThemed();
      return KeyOutcome::kDefault;
    case Qt::Key_Right:
      if (SelectionEmpty() && CaretPos() == TextLength()) {
        EndAndMove(EditCol() + 1, EditRow());
        InvalidateThemed();
        return KeyOutcome::kSwallowed;
      }
      InvalidateThemed();
      return KeyOutcome::kDefault;
    case Qt::Key_Delete: {
      int code = 127;
      return OfferKeystroke(&code) ? KeyOutcome::kDefault : KeyOutcome::kSwallowed;
    }
    default:
      break;
  }
  // A typed character: offered to the keystroke checks, which may change it or refuse it.
  const QString text = event->text();
  if (text.isEmpty()) return KeyOutcome::kDefault;
  int code = text.at(0).unicode();
  last_key_ = code;
  if (code == 9 || code == 13 || code == 27) return KeyOutcome::kSwallowed;
  const int typed = code;
  if (!OfferKeystroke(&code) || !AcceptChar(&code)) return KeyOutcome::kSwallowed;
  if (code == typed) return KeyOutcome::kDefault;
  // The character was changed: the widget types the new one instead.
  QKeyEvent changed(QEvent::KeyPress, 0, modifiers, QString(QChar(code)));
  DeliverKey(&changed);
  return KeyOutcome::kSwallowed;
}

void CSGEditBase::HandleFocusIn() {
  last_key_ = 0;
  cancel_ = 0;
  continue_ = 0;
  SelectAllCaretAtStart();
  CSGCell* cell = EditCell();
  if (cell && cell->GetReadOnly() != 0) SetEditReadOnly(true);
}

void CSGEditBase::HandleFocusOut(QFocusEvent* event) {
  SetEditReadOnly(false);
  // A pop-up of the editor's own (its context menu) takes the focus only for a moment.
  if (!ctrl_ || refocusing_ || event->reason() == Qt::PopupFocusReason) return;
  CSGGridInfo* sheet = ctrl_->GetGridInfo();
  QWidget* next = QApplication::focusWidget();
  if (next == EditWidget()) next = nullptr;
  if (sheet && sheet->edit_focus_mode && (!next || (next != ctrl_ && !ctrl_->isAncestorOf(next))))
    cancel_ = 1;
  if (next != ctrl_) ctrl_->OnSectionKillFocusEx(1, next);
  if (next == ctrl_ && ctrl_->GridWindow()) ctrl_->GridWindow()->setFocus(Qt::OtherFocusReason);
  if (ctrl_->FinishEdit(EditText(), cancel_, continue_, next_col_, next_row_) != 0) return;
  // The end was refused: back to the cell being edited, and the editor keeps the focus.
  ctrl_->GotoCell(EditCol(), EditRow());
  QWidget* widget = EditWidget();
  widget->grabMouse();
  widget->releaseMouse();
  refocusing_ = true;
  widget->setFocus(Qt::OtherFocusReason);
  refocusing_ = false;
}

// --- the text editor ----------------------------------------------------------------------

CSGEdit::CSGEdit() {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setTabChangesFocus(false);
  document()->setDocumentMargin(1);
  QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
    FitToText();
    InvalidateThemed();
  });
}

int CSGEdit::SetAutoSize(int flag) {
  const int old = auto_size_enabled_;
  auto_size_enabled_ = flag != 0 ? 1 : 0;
  return old;
}

bool CSGEdit::SelectionEmpty() const { return !textCursor().hasSelection(); }

int CSGEdit::CaretPos() const { return textCursor().position(); }

void CSGEdit::SelectAllCaretAtStart() {
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.setPosition(0, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  ensureCursorVisible();
}

bool CSGEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      HandleKeyPress(static_cast<QKeyEvent*>(event)) == KeyOutcome::kSwallowed) {
    event->accept();
    return true;
  }
  return QPlainTextEdit::event(event);
}

void CSGEdit::focusInEvent(QFocusEvent* event) {
  auto_size_active_ = auto_size_enabled_;
  if (Ctrl()) {
    CSGCell* cell = EditCell();
    const int index = cell && cell->IsPropertySet(CSGCell::kCellType) ? cell->GetCellType() : 0;
    if (!Ctrl()->GetCellType(index)->CanOverflow(cell)) auto_size_active_ = 0;
  }
  initial_height_ = current_height_ = contentsRect().height() + 4;
  FitToText();
  cancel_ = 0;
  continue_ = 0;
  selectAll();
  ensureCursorVisible();
  QPlainTextEdit::focusInEvent(event);
  HandleFocusIn();
}

void CSGEdit::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  HandleFocusOut(event);
  // Growing belongs to one edit: the text the control puts in before the next edit starts
  // must not move the editor.
  if (!hasFocus()) auto_size_active_ = 0;
}

void CSGEdit::mousePressEvent(QMouseEvent* event) {
  InvalidateThemed();
  QPlainTextEdit::mousePressEvent(event);
}

void CSGEdit::mouseMoveEvent(QMouseEvent* event) {
  InvalidateThemed();
  QPlainTextEdit::mouseMoveEvent(event);
}

int CSGEdit::CellRectAt(const QPoint& point, QRect* rect) {
  int col = 0, row = 0;
  if (!Ctrl()) return 1;
  return Ctrl()->GetCellFromPoint(point.x(), point.y(), &col, &row, rect);
}

void CSGEdit::FitToText() {
  CSGGridInfo* sheet = Ctrl() ? Ctrl()->GetGridInfo() : nullptr;
  QWidget* window = parentWidget();
  if (!auto_size_active_ || !sheet || !sheet->text_overflow || !window) return;
  // Edges as the editor's rectangle in its window: right and bottom lie just outside.
  const QRect now = geometry();
  const int left = now.x(), top = now.y();
  const int right = now.x() + now.width(), bottom = now.y() + now.height();
  const int client_right = window->width(), client_bottom = window->height();

  // The text with some room to spare, wrapped at the window's right edge.
  const QString text = toPlainText() + QStringLiteral(" X X");
  const QRect room(left + 2, top, std::max(1, client_right - (left + 2)), 1 << 20);
  const QRect measured =
      QFontMetrics(font()).boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft, text);
  const int measured_right = measured.x() + measured.width();
  int measured_bottom = measured.y() + measured.height();
  if (measured_bottom >= client_bottom) measured_bottom = client_bottom - 1;

  int new_right = right, new_bottom = bottom;
  QRect cell;
  if (measured_right > right) {
    // To the right edge of the cell the text reaches, or the window's edge.
    const int edge = CellRectAt(QPoint(measured_right, top + 1), &cell) == 0
                         ? std::min(cell.x() + cell.width(), client_right)
                         : client_right;
    new_right = std::max(right, edge - 1);
  }
  if (measured_bottom > bottom) {
    const int edge = CellRectAt(QPoint(left + 1, measured_bottom), &cell) == 0
                         ? cell.y() + cell.height()
                         : client_bottom;
    new_bottom = std::min(edge - 1, client_bottom - 1);
  }
  // The editor never shrinks while the edit lasts.
  new_bottom = std::max(new_bottom, bottom);
  if (new_right == right && new_bottom == bottom) return;
  setGeometry(QRect(left, top, new_right - left, new_bottom - top));
  current_height_ = new_bottom - top;
}

// --- the masked editor --------------------------------------------------------------------

CSGMaskedEdit::CSGMaskedEdit() { setFrame(false); }

bool CSGMaskedEdit::IsMaskChar(QChar character) {
  return character.unicode() < 128 && std::strchr(kMaskChars, char(character.unicode())) &&
         character.unicode() != 0;
}

bool CSGMaskedEdit::Fits(QChar c, QChar maskChar) {
  const bool digit = c >= u'0' && c <= u'9';
  const bool letter = c.isLetter();
  const bool space = c == u' ';
  switch (maskChar.unicode()) {
    case u'0':
      return digit;
    case u'9':
      return digit || space;
    case u'#':
      return digit || space || c == u'+' || c == u'-';
    case u'L':
      return letter;
    case u'?':
      return letter || space;
    case u'A':
      return letter || digit;
    case u'a':
      return letter || digit || space;
    case u'&':
    case u'C':
      return c.isPrint();
    default:
      return true;
  }
}

int CSGMaskedEdit::SetMask(const QString* mask) {
  if (!mask) {
    mask_active_ = false;
    return 0;
  }
  raw_mask_ = *mask;
  pattern_.clear();
  template_.clear();
  if (raw_mask_.isEmpty()) {
    mask_active_ = false;
    return 0;
  }
  mask_active_ = true;
  // Pattern: the mask characters where a character is typed, the marker at literals. Template:
  // the literals, the marker where a character is typed. A backslash makes the next character a
  // literal and takes no position itself.
  for (int i = 0; i < raw_mask_.size(); ++i) {
    const QChar c = raw_mask_.at(i);
    if (c == u'\\' && i + 1 < raw_mask_.size()) {
      pattern_ += QChar(kMarker);
      template_ += raw_mask_.at(++i);
    } else if (IsMaskChar(c)) {
      pattern_ += c;
      template_ += QChar(kMarker);
    } else {
      pattern_ += QChar(kMarker);
      template_ += c;
    }
  }
  ApplyMask();
  // The length limit comes last: a longer text is reformatted first, not cut off.
  setMaxLength(int(raw_mask_.size()));
  return 0;
}

int CSGMaskedEdit::FormatText(QString* text) const {
  if (!mask_active_ || !text) return 1;
  const QString input = *text;
  QString out;
  int next = 0;
  for (int pos = 0; pos < pattern_.size() && next < input.size(); ++pos) {
    if (pattern_.at(pos) == QChar(kMarker)) {
      out += template_.at(pos);
      continue;
    }
    while (next < input.size() && !Fits(input.at(next), pattern_.at(pos))) ++next;
    if (next >= input.size()) break;
    out += input.at(next++);
  }
  *text = out;
  return 0;
}

void CSGMaskedEdit::ApplyMask() {
  if (!mask_active_ || typing_literal_) return;
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int length = hasSelectedText() ? int(selectedText().size()) : 0;
  QString formatted = text();
  if (formatted.isEmpty()) return;
  typing_literal_ = true;
  FormatText(&formatted);
  setText(formatted);
  const int size = int(formatted.size());
  const int from = std::min(start, size);
  if (length > 0)
    setSelection(from, std::min(length, size - from));
  else
    setCursorPosition(from);
  typing_literal_ = false;
}

int CSGMaskedEdit::CheckChar(QChar character) {
  if (!mask_active_ || !character.isPrint()) return 1;
  if (hasSelectedText()) del();
  int caret = cursorPosition();
  if (caret >= pattern_.size()) return 0;
  // The literals at the caret are typed on the user's behalf, all of them up to the next place
  // for a typed character, so that "(000) 000" takes digits one after the other.
  while (caret < pattern_.size() && pattern_.at(caret) == QChar(kMarker)) {
    typing_literal_ = true;
    insert(QString(template_.at(caret)));
    typing_literal_ = false;
    const int moved = cursorPosition();
    if (moved == caret) return 0;  // the text is full
    caret = moved;
  }
  if (caret >= pattern_.size()) return 0;
  return Fits(character, pattern_.at(caret)) ? 1 : 0;
}

bool CSGMaskedEdit::AcceptChar(int* code) {
  if (typing_literal_) return true;
  if (!CheckChar(QChar(*code))) return false;
  // The application sees the character once more, now that the mask took it.
  return !Ctrl() ||
         Ctrl()->OnEditKeystroke(Ctrl()->GetCurrentCol(), Ctrl()->GetCurrentRow(), this, code) != 0;
}

void CSGMaskedEdit::Beep() { QApplication::beep(); }

void CSGMaskedEdit::SelectAllCaretAtStart() {
  setSelection(int(text().size()), -int(text().size()));
}

bool CSGMaskedEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      HandleKeyPress(static_cast<QKeyEvent*>(event)) == KeyOutcome::kSwallowed) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void CSGMaskedEdit::focusInEvent(QFocusEvent* event) {
  CSGCell* cell = EditCell();
  QString mask;
  if (cell && cell->GetMaskCopy(&mask) == 0)
    SetMask(&mask);
  else
    SetMask(nullptr);
  selectAll();
  QLineEdit::focusInEvent(event);
  HandleFocusIn();
}

void CSGMaskedEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  setMaxLength(32767);
  HandleFocusOut(event);
}

void CSGMaskedEdit::mousePressEvent(QMouseEvent* event) {
  InvalidateThemed();
  QLineEdit::mousePressEvent(event);
}

void CSGMaskedEdit::mouseMoveEvent(QMouseEvent* event) {
  InvalidateThemed();
  QLineEdit::mouseMoveEvent(event);
}
