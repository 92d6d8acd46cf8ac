// The index view's cell editor: a one-line editor over the duration or name cell of the current
// row. Enter, Tab (Shift+Tab), Up and Down walk the list instead of editing: they go to the
// view, Tab as Right and Shift+Tab as Left; every other key edits the text.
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

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // The walking key of a key press, 0 for any other key.
  static int GridKeyOf(const QKeyEvent& event);

  std::function<void(int)> keys_;
  std::function<void()> focused_;
};
