// The password dialog of a protected document ("请输入您的密码"): one password edit of at most
// 16 characters, OK and Cancel. OK hands the entry to the document's check, which runs on a
// worker thread (a hash of many iterations takes a noticeable time) while the dialog waits with
// its controls disabled; the check's report then shows its message. A refused entry leaves the
// dialog open for another try after a wait that doubles with each wrong entry; any other answer
// closes it.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include "base/ShellServices.h"

class QLineEdit;
class QPushButton;
class QThread;

class CPasswdVerifyDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 16;

  explicit CPasswdVerifyDlg(PasswordCheck check, QWidget* parent = nullptr);
  ~CPasswdVerifyDlg() override;

  // The wait before another entry is taken after `wrongEntries` wrong ones: `unitMs`, doubling
  // with each further wrong entry, at most 30 units.
  static int RetryDelayMs(int wrongEntries, int unitMs);

  // Runs the dialog; kRefused when it was cancelled.
  PasswordAccess Run();

  QLineEdit* PasswordEdit() const { return edit_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  QString password;        // the last entry
  bool read_only = false;  // the entry opened the document read-only
  PasswordAccess access = PasswordAccess::kRefused;
  int retry_delay_unit_ms = 1000;  // the first wait after a wrong entry

  // Whether an entry is being checked.
  bool IsChecking() const { return worker_ != nullptr; }
  // The wait chosen after the last wrong entry (0 before any).
  int LastRetryDelayMs() const { return last_retry_delay_ms_; }

 public slots:
  // Ignored while an entry is being checked.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnOK();
  void OnChecked(PasswordAccess answer);
  void SetChecking(bool checking);

  PasswordCheck check_;
  QLineEdit* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QThread* worker_ = nullptr;
  PasswordAccess worker_answer_ = PasswordAccess::kRefused;  // written by the worker
  int wrong_entries_ = 0;
  int last_retry_delay_ms_ = 0;
  QTimer retry_timer_;
};
