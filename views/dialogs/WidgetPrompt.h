// The prompt seam of the model answered with real windows: message boxes with the program's
// name as caption, the save-file dialog and the password dialog of a protected document.
#pragma once

#include "base/ShellServices.h"

class QWidget;

class CWidgetPrompt : public IUserPrompt {
 public:
  // `owner` (may be null): the main window, which owns the windows shown.
  explicit CWidgetPrompt(QWidget* owner = nullptr) : owner_(owner) {}

  int MessageBox(const QString& text, unsigned type) override;
  int MessageBoxWithCaption(const QString& text, const QString& caption, unsigned type) override;
  QString AskSaveFileName(const QString& suggested) override;
  bool IsMainWindowVisible() const override;
  PasswordAccess AskPassword(int maxLength, const PasswordCheck& check) override;

 private:
  QWidget* owner_;
};
