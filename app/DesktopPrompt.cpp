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

namespace {

// The icon of a message box type, and its buttons.
QMessageBox::Icon IconOf(unsigned type) {
  const std::pair<unsigned, QMessageBox::Icon> icons[] = {
      {win::MB_ICONERROR, QMessageBox::Critical},
      {win::MB_ICONQUESTION, QMessageBox::Question},
      {win::MB_ICONWARNING, QMessageBox::Warning},
      {win::MB_ICONINFORMATION, QMessageBox::Information}};
  for (const auto& [flag, icon] : icons)
    if ((type & 0xF0) == flag) return icon;
  return QMessageBox::NoIcon;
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

// The answer of a pressed button as the program's ID value.
int AnswerOf(int button) {
  const std::pair<int, int> answers[] = {{QMessageBox::Yes, win::IDYES},
                                         {QMessageBox::No, win::IDNO},
                                         {QMessageBox::Cancel, win::IDCANCEL}};
  for (const auto& [pressed, answer] : answers)
    if (button == pressed) return answer;
  return win::IDOK;
}

}  // namespace

int CDesktopPrompt::MessageBoxWithCaption(const QString& text, const QString& caption,
                                          unsigned type) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(text);
  box.setIcon(IconOf(type));
  box.setStandardButtons(ButtonsOf(type));
  return AnswerOf(box.exec());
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
