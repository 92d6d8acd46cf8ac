// The two in-place editors of the grid: the text editor (several lines, scrolling down as the
// text grows) and the editor for cells with an input mask. Both are hidden children of the
// control until editing starts.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

class CSGCtrl;

class CSGEditBase {
 public:
  virtual ~CSGEditBase() = default;
  void SetCtrl(CSGCtrl* ctrl) { ctrl_ = ctrl; }
  CSGCtrl* Ctrl() const { return ctrl_; }

 private:
  CSGCtrl* ctrl_ = nullptr;
};

class CSGEdit : public QPlainTextEdit, public CSGEditBase {
 public:
  CSGEdit() = default;
};

class CSGMaskedEdit : public QLineEdit, public CSGEditBase {
 public:
  CSGMaskedEdit() = default;
};
