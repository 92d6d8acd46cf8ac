// The in-place editors of the grid. The control places one over the cell being edited, fills it
// with the cell's text and gives it the focus; editing ends when the editor loses the focus,
// and the editor then hands its text and outcome to the control's FinishEdit:
//   FinishEdit(text, cancelled, continue, next column, next row)
// A key that ends the edit (Tab, Shift+Tab, Enter, Up, Down, Escape, Left at the start and Right
// at the end of the text) only sets the outcome and moves the focus to the control. When the
// control refuses the end (FinishEdit answers 0), the editor takes the focus back and stays
// open with its text.
//
// CSGEditBase holds this key and focus logic for both editors; CSGEdit is the text editor, which
// grows over the empty cells to its right and below as the text grows; CSGMaskedEdit admits only
// characters that fit the cell's input mask.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

class CSGCtrl;
class CSGCell;
class QFocusEvent;
class QKeyEvent;

class CSGEditBase {
 public:
  virtual ~CSGEditBase() = default;
  void SetCtrl(CSGCtrl* ctrl) { ctrl_ = ctrl; }
  CSGCtrl* Ctrl() const { return ctrl_; }

  // The outcome handed to the control when the focus goes.
  int GetNextCol() const { return next_col_; }
  int GetNextRow() const { return next_row_; }
  int GetCancelFlag() const { return cancel_; }
  int GetContinueFlag() const { return continue_; }
  // The last key code seen (a Qt key, or the code of a typed character).
  int GetLastKey() const { return last_key_; }

 protected:
  enum class KeyOutcome { kDefault, kSwallowed };

  // What the base needs of the edit widget.
  virtual QWidget* EditWidget() = 0;
  virtual QString EditText() const = 0;
  virtual bool SelectionEmpty() const = 0;
  virtual int CaretPos() const = 0;
  virtual int TextLength() const = 0;
  // Everything selected with the caret at the start of the text.
  virtual void SelectAllCaretAtStart() = 0;
  virtual void SetEditReadOnly(bool readOnly) = 0;
  // Hands a key press to the widget's own handling.
  virtual void DeliverKey(QKeyEvent* event) = 0;
  // A line break typed with Ctrl+Enter in a multi-line cell.
  virtual void InsertLineBreak() {}
  // The editor's own check of a typed character after the keystroke notifications took it.
  virtual bool AcceptChar(int* code) {
    (void)code;
    return true;
  }

  // A key press: the keys that end editing, then the keystroke checks of typed characters.
  // kSwallowed when the widget must not see the event.
  KeyOutcome HandleKeyPress(QKeyEvent* event);
  // After the widget's own focus-in handling: outcome reset, text selected, read-only cells.
  void HandleFocusIn();
  // After the widget's own focus-out handling: the edit ends with the outcome, or the focus
  // comes back when the control refuses.
  void HandleFocusOut(QFocusEvent* event);
  // Repaints the editor and what lies under it while themes are used.
  void InvalidateThemed();
  // The cell being edited, its column and row (the control's edit state).
  CSGCell* EditCell() const;
  int EditCol() const;
  int EditRow() const;
  // Offers a character code to the data source's and the control's keystroke checks; false when
  // one refuses. The code may come back changed.
  bool OfferKeystroke(int* code);

  int next_col_ = 0;
  int next_row_ = 0;
  int cancel_ = 0;
  int continue_ = 0;
  int last_key_ = 0;

 private:
  // Sets the outcome of a key that moves editing on and gives the focus to the control.
  void EndAndMove(int nextCol, int nextRow);
  void FocusToControl();

  CSGCtrl* ctrl_ = nullptr;
  bool refocusing_ = false;
};

class CSGEdit : public QPlainTextEdit, public CSGEditBase {
 public:
  CSGEdit();

  // Growing with the text on (any nonzero value) or off; answers the old setting.
  int SetAutoSize(int flag);
  int IsAutoSizeActive() const { return auto_size_active_; }
  int InitialHeight() const { return initial_height_; }
  int CurrentHeight() const { return current_height_; }
  // Grows the editor to fit its text: right to whole cell boundaries, then down, never past the
  // window it lives in and never smaller than it is.
  void FitToText();

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // Key releases stay with the editor: the cell area under it must not take them for its own.
  void keyReleaseEvent(QKeyEvent* event) override {
    QPlainTextEdit::keyReleaseEvent(event);
    event->accept();
  }

  // The rectangle of the cell under a point of the window the editor lives in; 0 found.
  virtual int CellRectAt(const QPoint& point, QRect* rect);

  QWidget* EditWidget() override { return this; }
  QString EditText() const override { return toPlainText(); }
  bool SelectionEmpty() const override;
  int CaretPos() const override;
  int TextLength() const override { return int(toPlainText().size()); }
  void SelectAllCaretAtStart() override;
  void SetEditReadOnly(bool readOnly) override { setReadOnly(readOnly); }
  void DeliverKey(QKeyEvent* event) override { QPlainTextEdit::keyPressEvent(event); }
  void InsertLineBreak() override { insertPlainText(QStringLiteral("\n")); }

 private:
  int auto_size_enabled_ = 1;
  int auto_size_active_ = 0;
  int initial_height_ = 0;
  int current_height_ = 0;
};

class CSGMaskedEdit : public QLineEdit, public CSGEditBase {
 public:
  // The characters that stand for a typed character in a mask; any other is a literal.
  static constexpr const char* kMaskChars = "09#L?Aa&C";
  // Pattern and template mark the positions of the other kind with this character.
  static constexpr char16_t kMarker = 8;

  CSGMaskedEdit();

  // Takes a mask (none or empty: no mask), builds its pattern and template and reformats the
  // text. 0.
  int SetMask(const QString* mask);
  int SetMask(const QString& mask) { return SetMask(&mask); }
  // Reformats the editor's text to the mask, keeping the selection.
  void ApplyMask();
  // The text as the mask shows it: literals in place, characters that do not fit dropped,
  // ending where the input ends. 1 without a mask (the text unchanged), else 0.
  int FormatText(QString* text) const;
  // 1 when the character may be typed at the caret; inserts the literals that stand there
  // first.
  int CheckChar(QChar character);
  void Beep();
  bool IsMaskActive() const { return mask_active_; }
  QString Pattern() const { return pattern_; }
  QString Template() const { return template_; }

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override {
    QLineEdit::keyReleaseEvent(event);
    event->accept();
  }

  QWidget* EditWidget() override { return this; }
  QString EditText() const override { return text(); }
  bool SelectionEmpty() const override { return !hasSelectedText(); }
  int CaretPos() const override { return cursorPosition(); }
  int TextLength() const override { return int(text().size()); }
  void SelectAllCaretAtStart() override;
  void SetEditReadOnly(bool readOnly) override { setReadOnly(readOnly); }
  void DeliverKey(QKeyEvent* event) override { QLineEdit::keyPressEvent(event); }
  bool AcceptChar(int* code) override;

 private:
  // Whether a typed character fits a mask character.
  static bool Fits(QChar character, QChar maskChar);
  static bool IsMaskChar(QChar character);

  bool typing_literal_ = false;
  bool mask_active_ = false;
  QString raw_mask_;
  QString pattern_;
  QString template_;
};
