/*
 * Answers the user prompts with Qt widgets owned by owner_. MessageBoxWithCaption turns Win32
 * message-box flags into a QMessageBox and turns the clicked button back into a Win32 result id.
 * The other prompts open a save dialog or a CPasswdVerifyDlg.
 */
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

int CWidgetPrompt::MessageBoxWithCaption(const QString& text, const QString& caption,
                                         unsigned type) {
  QMessageBox box(owner_);
  box.setWindowTitle(caption);
  box.setText(text);
  // The icon sits in the 0xF0 bits of type and the button set in the 0x0F bits; MB_YESNO |
  // MB_ICONQUESTION shows Yes and No with a question icon.
  switch (type & 0xF0) {
    case win::MB_ICONERROR:
      box.setIcon(QMessageBox::Critical);
      break;
    case win::MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case win::MB_ICONWARNING:
      box.setIcon(QMessageBox::Warning);
      break;
    case win::MB_ICONINFORMATION:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  switch (type & 0xF) {
    case win::MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case win::MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case win::MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    // An unrecognised button set falls back to OK alone.
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes:
      return win::IDYES;
    case QMessageBox::No:
      return win::IDNO;
    case QMessageBox::Cancel:
      return win::IDCANCEL;
    // Ok, and any other button, maps to IDOK.
    default:
      return win::IDOK;
  }
}

QString CWidgetPrompt::AskSaveFileName(const QString& suggested) {
  return QFileDialog::getSaveFileName(owner_, QString(), suggested);
}

bool CWidgetPrompt::IsMainWindowVisible() const {
  // Checks the owner's top-level window, so a child widget as owner still answers for the main
  // window.
  const QWidget* main = owner_ ? owner_->window() : nullptr;
  return main && main->isVisible();
}

PasswordAccess CWidgetPrompt::AskPassword(int maxLength, const PasswordCheck& check) {
  CPasswdVerifyDlg dialog(check, owner_);
  // Replaces the limit the dialog set on the edit; OnOK still passes at most kMaxLength characters
  // to the check.
  dialog.PasswordEdit()->setMaxLength(maxLength);
  return dialog.Run();
}
