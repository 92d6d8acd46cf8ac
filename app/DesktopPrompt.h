// Message boxes, file dialogs and the password box of the program on the desktop, parented to
// the active window and captioned with the program's name.
#pragma once

#include "base/ShellServices.h"

class CDocTemplate;

class CDesktopPrompt : public IUserPrompt {
 public:
  int MessageBox(const QString& text, unsigned type) override;
  int MessageBoxWithCaption(const QString& text, const QString& caption, unsigned type) override;
  QString AskSaveFileName(const QString& suggested) override;
  // The file dialog of the program, its "description|pattern|...||" filter as the dialog's
  // list of types; a saved name without a suffix gets the default extension.
  QString AskFileName(bool open, const QString& title, const QString& filter,
                      const QString& defaultExtension, const QString& initialName) override;
  bool IsMainWindowVisible() const override;
  // The password dialog of a protected document (CPasswdVerifyDlg).
  PasswordAccess AskPassword(int maxLength, const PasswordCheck& check) override;

  // The template whose current strings give the save dialog's filter.
  void SetTemplate(const CDocTemplate* docTemplate) { template_ = docTemplate; }

 private:
  const CDocTemplate* template_ = nullptr;
};
