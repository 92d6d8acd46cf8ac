// The control's own modeless find and find-and-replace dialog. It never runs an event loop of
// its own: each button hands its request to the control's OnFindReplace, and closing it tells
// the control so as well.
#pragma once

#include <QDialog>
#include <QPointer>

class CSGCtrl;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class CSGFindDialog : public QDialog {
 public:
  CSGFindDialog(CSGCtrl* ctrl, bool replace);

  QLineEdit* FindEdit() const { return find_edit_; }
  QLineEdit* ReplaceEdit() const { return replace_edit_; }
  QCheckBox* WholeCellBox() const { return whole_cell_; }
  QCheckBox* MatchCaseBox() const { return match_case_; }
  QRadioButton* DownButton() const { return down_; }
  // Sends one request (CSGCtrl::kFindNext and the others) with the dialog's settings.
  void Request(int action);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<CSGCtrl> ctrl_;
  QLineEdit* find_edit_ = nullptr;
  QLineEdit* replace_edit_ = nullptr;
  QCheckBox* whole_cell_ = nullptr;
  QCheckBox* match_case_ = nullptr;
  QRadioButton* down_ = nullptr;
  bool closed_ = false;
};
