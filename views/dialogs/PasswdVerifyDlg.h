// The password dialog of a protected document ("请输入您的密码"): one password edit of at most
// 16 characters, OK and Cancel. OK hands the entry to the document's check, which shows its own
// message; a refused entry leaves the dialog open for another try, any other answer closes it.
#pragma once

#include <QDialog>
#include <QString>

#include "base/ShellServices.h"

class QLineEdit;
class QPushButton;

class CPasswdVerifyDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 16;

  explicit CPasswdVerifyDlg(PasswordCheck check, QWidget* parent = nullptr);

  // Runs the dialog; kRefused when it was cancelled.
  PasswordAccess Run();

  QLineEdit* PasswordEdit() const { return edit_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  QString password;        // the last entry
  bool read_only = false;  // the entry opened the document read-only
  PasswordAccess access = PasswordAccess::kRefused;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnOK();

  PasswordCheck check_;
  QLineEdit* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
