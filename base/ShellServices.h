// What the model needs of the shell: message boxes, the status bar and the main window's
// visibility. The application installs its own implementations; without them the model runs
// quietly (prompts answer their default button, status text goes nowhere), as it does when
// driven by another program or by the tests.
#pragma once

#include <QString>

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
  virtual bool IsMainWindowVisible() const = 0;
  // Asks for a password of at most maxLength characters; false when the user cancels.
  virtual bool AskPassword(const QString& caption, int maxLength, QString& password) = 0;
};

// Text of the panes of the main frame's status bar.
class IStatusText {
 public:
  virtual ~IStatusText() = default;
  virtual void SetStatusPaneText(int pane, const QString& text) = 0;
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
