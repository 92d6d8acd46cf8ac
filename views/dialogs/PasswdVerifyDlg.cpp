/*
 * Builds the password prompt and runs each entry through the check's evaluate function on a
 * QThread, with the controls disabled while worker_ is set. When the worker finishes, a queued
 * slot deletes it and hands the answer to OnChecked. OnChecked reports the answer and then either
 * closes the dialog with the access granted or starts retry_timer_, which keeps OK disabled for a
 * growing wait.
 */
#include "views/dialogs/PasswdVerifyDlg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "model/ModelTexts.h"
#include "views/ViewTexts.h"

CPasswdVerifyDlg::CPasswdVerifyDlg(PasswordCheck check, QWidget* parent)
    : QDialog(parent), check_(std::move(check)) {
  setWindowTitle(QString::fromUtf8(kPasswordPromptText));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  QFont dialogFont(QString::fromUtf8("宋体"));
  dialogFont.setPointSize(9);
  setFont(dialogFont);

  auto* label = new QLabel(QString::fromUtf8(kPasswordLabel), this);
  edit_ = new QLineEdit(this);
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setMaxLength(kMaxLength);
  label->setBuddy(edit_);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  ok_ = new QPushButton(QString::fromUtf8(kOkButtonText), this);
  // OK is the default button and Cancel is not auto-default, so Enter in the edit submits the
  // entry.
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  cancel_ = new QPushButton(QString::fromUtf8(kCancelButtonText), this);
  cancel_->setAutoDefault(false);

  auto* entry = new QHBoxLayout;
  entry->addWidget(label);
  entry->addWidget(edit_, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(entry, 1);
  layout->addWidget(separator);
  layout->addLayout(buttons);
  setMinimumWidth(300);

  connect(ok_, &QPushButton::clicked, this, &CPasswdVerifyDlg::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &CPasswdVerifyDlg::reject);
  retry_timer_.setSingleShot(true);
  connect(&retry_timer_, &QTimer::timeout, this, [this] { ok_->setEnabled(true); });
}

// Waits for a running check before deleting the thread, because the thread's function writes
// worker_answer_ in this dialog.
CPasswdVerifyDlg::~CPasswdVerifyDlg() {
  if (worker_) {
    worker_->wait();
    delete worker_;
  }
}

int CPasswdVerifyDlg::RetryDelayMs(int wrongEntries, int unitMs) {
  if (wrongEntries <= 0) return 0;
  // Units double with each wrong entry: 1 gives 1, 3 gives 4, 5 gives 16, and 6 or more gives 30.
  // With 1000 ms units, the third wrong entry waits 4000 ms.
  const int units = wrongEntries > 5 ? 30 : std::min(30, 1 << (wrongEntries - 1));
  return units * unitMs;
}

void CPasswdVerifyDlg::reject() {
  // Keeps Cancel, Escape and closing from ending the dialog while the worker still refers to it.
  if (IsChecking()) return;
  QDialog::reject();
}

PasswordAccess CPasswdVerifyDlg::Run() {
  // Reset so that an earlier run's answer does not carry over; a cancelled run returns kRefused
  // whatever access holds.
  access = PasswordAccess::kRefused;
  read_only = false;
  return exec() == QDialog::Accepted ? access : PasswordAccess::kRefused;
}

void CPasswdVerifyDlg::showEvent(QShowEvent* event) {
  LogUsageEvent(QByteArray(kPasswordPromptText), QByteArray());
  QDialog::showEvent(event);
  // Centred on its owner (or the screen), and brought to the front.
  const QWidget* owner = parentWidget();
  const QRect area =
      owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
  // Puts the dialog's centre on the area's centre; with neither an owner nor a screen, the dialog
  // does not move.
  if (area.isValid()) move(area.center() - rect().center());
  raise();
  activateWindow();
  edit_->setFocus();
}

void CPasswdVerifyDlg::OnOK() {
  // Also ignores Enter while OK is waiting out the retry delay.
  if (IsChecking() || !ok_->isEnabled()) return;
  password = edit_->text().left(kMaxLength);
  // Without an evaluate function the entry is refused at once and counts as a wrong entry.
  if (!check_.evaluate) {
    OnChecked(PasswordAccess::kRefused);
    return;
  }
  SetChecking(true);
  // The function and the entry are captured by value, so the worker reads neither check_ nor
  // password.
  worker_ = QThread::create([this, evaluate = check_.evaluate, typed = password] {
    worker_answer_ = evaluate(typed);
  });
  // Queued to this dialog's thread: the answer is read after the worker has ended.
  connect(worker_, &QThread::finished, this, [this] {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    // Re-enabled before OnChecked, so that a refusal's disabling of OK is the state that lasts
    // until the timer fires.
    SetChecking(false);
    OnChecked(worker_answer_);
  });
  worker_->start();
}

void CPasswdVerifyDlg::SetChecking(bool checking) {
  edit_->setEnabled(!checking);
  ok_->setEnabled(!checking);
  cancel_->setEnabled(!checking);
  if (checking)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

void CPasswdVerifyDlg::OnChecked(PasswordAccess answer) {
  if (check_.report) check_.report(answer);
  if (answer == PasswordAccess::kRefused) {
    // Another try after a wait: the entry stays, selected, for typing over.
    ++wrong_entries_;
    ok_->setEnabled(false);
    last_retry_delay_ms_ = RetryDelayMs(wrong_entries_, retry_delay_unit_ms);
    retry_timer_.start(last_retry_delay_ms_);
    edit_->selectAll();
    edit_->setFocus();
    return;
  }
  access = answer;
  read_only = answer == PasswordAccess::kReadOnly;
  accept();
}
