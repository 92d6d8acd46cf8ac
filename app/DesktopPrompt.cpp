/*
 * Carries out the user prompts with Qt dialogs while keeping the message box codes the rest of the
 * program uses: a type is split into an icon group and a button group, and the pressed button maps
 * back to an ID value. File name questions turn the pipe-separated filter into Qt's ";;" list and
 * add a default extension to saved names. Each dialog is parented to the window active at the
 * moment of asking.
 */
#include "app/DesktopPrompt.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "app/DocTemplate.h"
#include "app/config/AppConfig.h"
#include "base/WinTypes.h"
#include "views/dialogs/FileDialog.h"
#include "views/dialogs/PasswdVerifyDlg.h"

int CDesktopPrompt::MessageBox(const QString& text, unsigned type) {
  return MessageBoxWithCaption(text, QString::fromUtf8(appconfig::kDisplayName), type);
}

namespace {

// The icon of a message box type, and its buttons.
QMessageBox::Icon IconOf(unsigned type) {
  // The icon group sits in bits 4 to 7 of the type; a value not listed shows no icon.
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
  // The low four bits pick the buttons; MB_OK and any unlisted value give a single OK.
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
  // Ok and any button not listed answer IDOK.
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
  // Without a template the dialog offers no filter.
  const QString filter = template_ ? template_->FileDialogFilter() : QString();
  return filedialog::SaveFileName(QApplication::activeWindow(), QString(), suggested, filter);
}

QString CDesktopPrompt::AskFileName(bool open, const QString& title, const QString& filter,
                                    const QString& defaultExtension, const QString& initialName) {
  // "description|pattern|description|pattern||" as "description (pattern);;...".
  QStringList types;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // Parts are read in pairs; an empty description, as at the trailing "||", ends the list and a
  // lone last part is dropped. Example: "Plans|*.ndx|All|*.*||" gives "Plans (*.ndx);;All (*.*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    // A description that already shows its pattern in parentheses is kept as it stands.
    types << (parts[i].contains(QLatin1Char('('))
                  ? parts[i]
                  : parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')'));
  }
  const QString joined = types.join(QStringLiteral(";;"));
  QWidget* parent = QApplication::activeWindow();
  // A pattern as the initial name only sets the type.
  const QString start = initialName.contains(QLatin1Char('*')) ? QString() : initialName;
  if (open) return filedialog::OpenFileName(parent, title, start, joined);
  QString name = filedialog::SaveFileName(parent, title, start, joined);
  // Only a saved name without a suffix is extended; a default of "*.ndx" or "ndx" both turn "plan"
  // into "plan.ndx".
  if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) {
    QString extension = defaultExtension;
    if (extension.startsWith(QLatin1Char('*'))) extension.remove(0, 1);
    if (!extension.isEmpty() && !extension.startsWith(QLatin1Char('.')))
      extension.prepend(QLatin1Char('.'));
    name += extension;
  }
  return name;
}

bool CDesktopPrompt::IsMainWindowVisible() const {
  // Any visible top-level window that inherits QMainWindow counts.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->inherits("QMainWindow")) return true;
  return false;
}

PasswordAccess CDesktopPrompt::AskPassword(int maxLength, const PasswordCheck& check) {
  CPasswdVerifyDlg dialog(check, QApplication::activeWindow());
  // The length limit goes onto the dialog's edit before it runs.
  dialog.PasswordEdit()->setMaxLength(maxLength);
  return dialog.Run();
}
