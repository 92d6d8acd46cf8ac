// The index view's cell editor: a one-line editor over the duration or name cell of the current
// row. Enter, Tab (Shift+Tab), Up and Down walk the list instead of editing: they go to the
// view, Tab as Right and Shift+Tab as Left; every other key edits the text.
//
// Undo and redo keys belong to the plan while the editor holds what the view put there: Ctrl+Z
// and Ctrl+Y then reach the window's undo and redo, so that a duration typed and entered is
// taken back at once. While the editor holds a change of its own, Ctrl+Z and Escape first give
// the view's text back.
#pragma once

#include <QLineEdit>
#include <functional>

class CEditBox : public QLineEdit {
  Q_OBJECT

 public:
  // The key codes the view walks by.
  enum Key { kEnter = 13, kLeft = 37, kUp = 38, kRight = 39, kDown = 40 };

  explicit CEditBox(QWidget* parent = nullptr);
  // Where the walking keys go; `focused` runs when the editor gets the keyboard.
  void SetGridKeys(std::function<void(int)> keys, std::function<void()> focused);
  // Puts the cell's text in, all selected; what the editor gives back when its change is undone.
  void ShowCellText(const QString& text);
  // Whether the text differs from the cell's text the view put in.
  bool HoldsChange() const { return text() != cell_text_; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // The walking key of a key press, 0 for any other key.
  static int GridKeyOf(const QKeyEvent& event);
  static bool IsUndoOrRedo(const QKeyEvent& event);
  static bool IsGiveBack(const QKeyEvent& event);

  std::function<void(int)> keys_;
  std::function<void()> focused_;
  QString cell_text_;
};
