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
  bool IsMainWindowVisible() const override;
  bool AskPassword(const QString& caption, int maxLength, QString& password) override;

  // The template whose current strings give the save dialog's filter.
  void SetTemplate(const CDocTemplate* docTemplate) { template_ = docTemplate; }

 private:
  const CDocTemplate* template_ = nullptr;
};
