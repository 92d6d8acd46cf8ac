// The list window of a drop-list cell: a list box under the cell with the cell's choices. Enter
// or a click on an item chooses it; Escape, Enter without a current item or the focus going
// elsewhere close it without a choice.
#pragma once

#include <QListWidget>

class CSGGridContext;
class CSGDropListType;

class CSGLstBox : public QListWidget {
 public:
  CSGLstBox(CSGGridContext* ctrl, CSGDropListType* type, QWidget* parent);

  // Chooses the current item for the open cell: 102 with its index, 101 with its text and, when
  // the application accepts, the text stored in the cell and 103. Then the list closes.
  void SelectItem();
  int IsActive() const { return active_; }
  // Set while the owner takes the window down, so that losing the focus then reports nothing.
  void SetClosing() { closing_ = true; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  CSGGridContext* ctrl_;
  CSGDropListType* type_;
  int active_ = 0;
  int choice_made_ = 0;
  bool closing_ = false;
};
