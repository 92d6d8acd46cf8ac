// What the application's start-up, shut-down and commands reach outside the program: the
// clock, the profile, the per-user data folder, the session bus, the web browser, the user's
// answers and the program file. The desktop has its own (DesktopEnvironment.h); the tests put in
// a recording one and see which steps ran.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include "automation/OutsideComponents.h"

class CAutomationBus;
class CProfile;
class IUserPrompt;

class IAppEnvironment {
 public:
  virtual ~IAppEnvironment() = default;

  virtual QDateTime Now() const = 0;
  // The user's profile of the program.
  virtual CProfile& Profile() = 0;
  // The profile where the program path is written at exit for other programs to find.
  virtual CProfile& ProgramPathProfile() = 0;
  // The per-user data folder with a trailing separator; the empty text when it cannot be made.
  virtual QString DataFolder() = 0;
  virtual QString ProgramPath() const = 0;

  // Owns the name on the session bus; false with the reason when there is no bus or another
  // program owns the name.
  virtual bool RegisterBusName(const QString& name, QString& error) = 0;
  virtual void UnregisterBusName(const QString& name) = 0;
  // The folder of the user's D-Bus activation files (with a trailing separator).
  virtual QString BusServicesFolder() const = 0;
  // Puts the automation objects on the session bus (before the name is owned); false when there
  // is no bus. An environment without a bus serves nothing.
  virtual bool ServeAutomation(CAutomationBus& objects) {
    static_cast<void>(objects);
    return false;
  }
  // How long a start by the bus waits, hidden, for a client's first automation object before it
  // ends.
  virtual int AutomationIdleLimitMs() const { return 30000; }
  // The maker's outside components as installed here: none.
  virtual IComponentFactory& Components() {
    static CNoOutsideComponents none;
    return none;
  }

  // Opens a web page in the user's browser.
  virtual void OpenUrl(const QUrl& url) = 0;
  virtual IUserPrompt& Prompt() = 0;
  // The file the user picks in the open dialog; the empty text when cancelled.
  virtual QString AskOpenFileName(const QString& filter) = 0;
  // Lets the splash stand until it has shown for at least its time (keeps events flowing).
  virtual void WaitForSplash(qint64 shownMs) = 0;
};
