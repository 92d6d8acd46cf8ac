// The environment of the program on the user's desktop: the system clock, the user's profile,
// the session bus, the browser and the dialogs.
#pragma once

#include <memory>

#include "app/AppEnvironment.h"

class CDesktopPrompt;
class CDocTemplate;

class CDesktopEnvironment : public IAppEnvironment {
 public:
  CDesktopEnvironment();
  ~CDesktopEnvironment() override;

  QDateTime Now() const override;
  CProfile& Profile() override;
  CProfile& ProgramPathProfile() override;
  QString DataFolder() override;
  QString ProgramPath() const override;
  bool RegisterBusName(const QString& name, QString& error) override;
  void UnregisterBusName(const QString& name) override;
  QString BusServicesFolder() const override;
  bool ServeAutomation(CAutomationBus& objects) override;
  // NODRIX_AUTOMATION_IDLE_MS, when set, in place of the usual wait (scripts that check the
  // program's end).
  int AutomationIdleLimitMs() const override;
  void OpenUrl(const QUrl& url) override;
  IUserPrompt& Prompt() override;
  QString AskOpenFileName(const QString& filter) override;
  void WaitForSplash(qint64 shownMs) override;

  // The template whose filter the save dialogs offer.
  void SetTemplate(const CDocTemplate* docTemplate);

  // How long the splash stands at least, in milliseconds.
  static constexpr qint64 kSplashMinimumMs = 1200;

 private:
  std::unique_ptr<CProfile> profile_;
  std::unique_ptr<CProfile> program_path_profile_;
  std::unique_ptr<CDesktopPrompt> prompt_;
};
