// What the model needs of the shell: message boxes, the status bar and the main window's
// visibility. The application installs its own implementations; without them the model runs
// quietly (prompts answer their default button, status text goes nowhere), as it does when
// driven by another program or by the tests.
#pragma once

#include <QString>
#include <functional>

// What a password typed to open a protected document gives.
enum class PasswordAccess { kRefused, kEditing, kReadOnly };
// The check of an entry in the password dialog. `evaluate` compares the entry with the document's
// password records and may run on a worker thread (it holds copies of what it reads and touches
// nothing else); `report` then shows the answer's messages on the GUI thread.
struct PasswordCheck {
  std::function<PasswordAccess(const QString& typed)> evaluate;
  std::function<void(PasswordAccess answer)> report;
};

// Message boxes with the program's exact texts, buttons (MB_* of WinTypes.h) and answers (ID*).
class IUserPrompt {
 public:
  virtual ~IUserPrompt() = default;
  virtual int MessageBox(const QString& text, unsigned type) = 0;
  // A message box with a caption of its own instead of the program's name; a prompt that shows
  // no captions answers it as MessageBox.
  virtual int MessageBoxWithCaption(const QString& text, const QString& caption, unsigned type) {
    static_cast<void>(caption);
    return MessageBox(text, type);
  }
  // Asks for a file name to save under; the empty text when the user cancels.
  virtual QString AskSaveFileName(const QString& suggested) = 0;
  // A file dialog: with `open` an existing file to read, else a name to save under; `filter`
  // in the "description|pattern|...||" form. The empty text when the user cancels; a prompt
  // that shows no dialogs cancels.
  virtual QString AskFileName(bool open, const QString& title, const QString& filter,
                              const QString& defaultExtension, const QString& initialName) {
    static_cast<void>(open), static_cast<void>(title), static_cast<void>(filter);
    static_cast<void>(defaultExtension), static_cast<void>(initialName);
    return QString();
  }
  virtual bool IsMainWindowVisible() const = 0;
  // The password dialog of a protected document: each entry (at most maxLength characters)
  // goes to the check's `evaluate`, then its answer to `report`; the dialog stays open while the
  // answer is kRefused and closes with the first other answer, which it returns. Cancel answers
  // kRefused.
  virtual PasswordAccess AskPassword(int maxLength, const PasswordCheck& check) = 0;
};

class QObject;

// Text of the panes of the main frame's status bar.
class IStatusText {
 public:
  virtual ~IStatusText() = default;
  virtual void SetStatusPaneText(int pane, const QString& text) = 0;
  // A pane that shows a figure of one plan (its number of works, its duration, the day under
  // the cursor). Every plan open, the clipboard's among them, reports its figures as they
  // change; a status bar that follows the active document window shows only those of that
  // window's plan. By default every report is shown.
  virtual void SetPlanPaneText(const QObject* plan, int pane, const QString& text) {
    static_cast<void>(plan);
    SetStatusPaneText(pane, text);
  }
};

namespace ShellServices {

// The installed prompt (never null: a quiet default stands in when none is installed).
IUserPrompt& Prompt();
IStatusText& Status();

// Installs implementations; null restores the quiet defaults. The caller keeps ownership.
void SetPrompt(IUserPrompt* prompt);
void SetStatus(IStatusText* status);

}  // namespace ShellServices

// Shorthand used by the model for its message boxes.
inline int AfxMessageBox(const QString& text, unsigned type = 0) {
  return ShellServices::Prompt().MessageBox(text, type);
}

// The usage-event hook that every user command calls first with an action name (UTF-8) and an
// options JSON text. It keeps and sends nothing; it is the one place where a usage-statistics
// back end would attach, and the tests attach a listener there to see which commands reported.
void LogUsageEvent(const QByteArray& action, const QByteArray& options);

class IUsageListener {
 public:
  virtual ~IUsageListener() = default;
  virtual void OnUsageEvent(const QByteArray& action, const QByteArray& options) = 0;
};

namespace ShellServices {
// Installs the listener of the usage hook; null removes it. The caller keeps ownership.
void SetUsageListener(IUsageListener* listener);
}  // namespace ShellServices
