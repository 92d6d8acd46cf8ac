#include "views/dialogs/PasswdVerifyDlg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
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
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

PasswordAccess CPasswdVerifyDlg::Run() {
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
  if (area.isValid()) move(area.center() - rect().center());
  raise();
  activateWindow();
  edit_->setFocus();
}

void CPasswdVerifyDlg::OnOK() {
  password = edit_->text().left(kMaxLength);
  const PasswordAccess answer = check_ ? check_(password) : PasswordAccess::kRefused;
  if (answer == PasswordAccess::kRefused) {
    // Another try: the entry stays, selected, for typing over.
    edit_->selectAll();
    edit_->setFocus();
    return;
  }
  access = answer;
  read_only = answer == PasswordAccess::kReadOnly;
  accept();
}
