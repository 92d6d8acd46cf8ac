#include "app/DesktopPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "app/AppConfig.h"
#include "app/DocTemplate.h"
#include "base/WinTypes.h"

int CDesktopPrompt::MessageBox(const QString& text, unsigned type) {
  return MessageBoxWithCaption(text, QString::fromUtf8(appconfig::kDisplayName), type);
}

int CDesktopPrompt::MessageBoxWithCaption(const QString& text, const QString& caption,
                                          unsigned type) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(text);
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
    default:
      return win::IDOK;
  }
}

QString CDesktopPrompt::AskSaveFileName(const QString& suggested) {
  const QString filter = template_ ? template_->FileDialogFilter() : QString();
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), suggested, filter);
}

bool CDesktopPrompt::IsMainWindowVisible() const {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->inherits("QMainWindow")) return true;
  return false;
}

bool CDesktopPrompt::AskPassword(const QString& caption, int maxLength, QString& password) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(caption);
  dialog.setLabelText(caption);
  dialog.setTextEchoMode(QLineEdit::Password);
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(maxLength);
  if (dialog.exec() != QDialog::Accepted) return false;
  password = dialog.textValue().left(maxLength);
  return true;
}
