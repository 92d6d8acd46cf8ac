// A recording environment for the application: a profile, data folder and bus folder in a
// temporary folder, a scripted prompt, and a record of every bus call, web page and open dialog.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include "app/AppEnvironment.h"
#include "app/config/Profile.h"
#include "common/TestSupport.h"

namespace testsupport {

class RecordingEnvironment : public IAppEnvironment {
 public:
  // Both profiles are files in the temporary folder, so each environment starts with empty
  // settings and leaves nothing behind. The data folder is made at once, so it already exists when
  // the application asks for it.
  RecordingEnvironment()
      : profile(dir.filePath(QStringLiteral("profile.ini"))),
        path_profile(dir.filePath(QStringLiteral("program.ini"))) {
    QDir().mkpath(DataPath());
  }

  QDateTime Now() const override { return now; }
  CProfile& Profile() override { return profile; }
  CProfile& ProgramPathProfile() override { return path_profile; }
  QString DataFolder() override { return DataPath(); }
  QString ProgramPath() const override { return QStringLiteral("/opt/nodrix/bin/nodrix"); }
  // Every name asked for is recorded, even when registration fails; a test sets bus_available to
  // false to make the call fail with a message.
  bool RegisterBusName(const QString& name, QString& error) override {
    bus_names << name;
    if (!bus_available) error = QStringLiteral("no session bus");
    return bus_available;
  }
  void UnregisterBusName(const QString& name) override { released_names << name; }
  QString BusServicesFolder() const override { return dir.filePath(QStringLiteral("services/")); }
  void OpenUrl(const QUrl& url) override { urls << url.toString(); }
  IUserPrompt& Prompt() override { return prompt; }
  // Each filter asked for is recorded; the answer is open_answer, which stays empty unless a test
  // sets it.
  QString AskOpenFileName(const QString& filter) override {
    open_filters << filter;
    return open_answer;
  }
  void WaitForSplash(qint64) override { ++splash_waits; }

  QString DataPath() const { return dir.filePath(QStringLiteral("data/")); }
  QString Path(const QString& name) const { return dir.filePath(name); }

  // Declared first because members are built in declaration order: the folder must exist before
  // the profiles built from its paths.
  QTemporaryDir dir;
  CProfile profile;
  CProfile path_profile;
  ScriptedPrompt prompt;
  // A fixed clock makes every time the application stamps the same on each run; a test moves it by
  // assigning.
  QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
  bool bus_available = true;
  QStringList bus_names;
  QStringList released_names;
  QStringList urls;
  QStringList open_filters;
  QString open_answer;
  int splash_waits = 0;
};

}  // namespace testsupport
