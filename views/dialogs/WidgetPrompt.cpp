#include "views/dialogs/WidgetPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "base/WinTypes.h"
#include "views/dialogs/PasswdVerifyDlg.h"

int CWidgetPrompt::MessageBox(const QString& text, unsigned type) {
  return MessageBoxWithCaption(text, QApplication::applicationDisplayName(), type);
}

namespace {

QMessageBox::Icon IconOf(unsigned type) {
  switch (type & 0xF0) {
    case win::MB_ICONERROR:
      return QMessageBox::Critical;
    case win::MB_ICONQUESTION:
      return QMessageBox::Question;
    case win::MB_ICONWARNING:
      return QMessageBox::Warning;
    case win::MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButtons ButtonsOf(unsigned type) {
  switch (type & 0xF) {
    case win::MB_OKCANCEL:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case win::MB_YESNOCANCEL:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case win::MB_YESNO:
      return QMessageBox::Yes | QMessageBox::No;
    default:
      return QMessageBox::Ok;
  }
}

// The answer as the model counts answers.
int AnswerOf(int button) {
  if (button == QMessageBox::Yes) return win::IDYES;
  if (button == QMessageBox::No) return win::IDNO;
  return button == QMessageBox::Cancel ? win::IDCANCEL : win::IDOK;
}

}  // namespace

int CWidgetPrompt::MessageBoxWithCaption(const QString& text, const QString& caption,
                                         unsigned type) {
  QMessageBox box(IconOf(type), caption, text, ButtonsOf(type), owner_);
  return AnswerOf(box.exec());
}

QString CWidgetPrompt::AskSaveFileName(const QString& suggested) {
  return QFileDialog::getSaveFileName(owner_, QString(), suggested);
}

bool CWidgetPrompt::IsMainWindowVisible() const {
  const QWidget* main = owner_ ? owner_->window() : nullptr;
  return main && main->isVisible();
}

PasswordAccess CWidgetPrompt::AskPassword(int maxLength, const PasswordCheck& check) {
  CPasswdVerifyDlg dialog(check, owner_);
  dialog.PasswordEdit()->setMaxLength(maxLength);
  return dialog.Run();
}
