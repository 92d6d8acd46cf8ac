// The `7z` command-line tool as an outside check of the archives the program writes and as a
// maker of archives the program must read.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ToolRun {
  int exit_code = -1;
  QByteArray out;
};

inline ToolRun Run7z(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  process.setProcessEnvironment(environment);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(QStringLiteral("7z"), arguments);
  ToolRun run;
  if (!process.waitForFinished(60000)) return run;
  run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  return run;
}

inline QString PasswordSwitch(const QString& password) { return QStringLiteral("-p") + password; }

}  // namespace testsupport
