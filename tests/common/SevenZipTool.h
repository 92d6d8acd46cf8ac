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

// What the tool makes of an archive, and an archive it packs itself.
struct SevenZipTool {
  // True when the tool tests every item of the archive sound with the password.
  static bool TestsSound(const QString& archive, const QString& password) {
    return Run7z({QStringLiteral("t"), PasswordSwitch(password), archive}).exit_code == 0;
  }
  // The bytes of the archive's items as the tool extracts them to its output.
  static ToolRun Extract(const QString& archive, const QString& password) {
    return Run7z({QStringLiteral("x"), QStringLiteral("-so"), PasswordSwitch(password), archive});
  }
  // The tool's technical listing of the archive ("Path = ", "Method = ", ... lines).
  static ToolRun Listing(const QString& archive) {
    return Run7z({QStringLiteral("l"), QStringLiteral("-slt"), archive});
  }
  // Packs the files, in that order, into the archive `target` with the password and the
  // further switches; true when the tool succeeded.
  static bool Pack(const QString& target, const QString& password, const QStringList& files,
                   const QStringList& switches = {}) {
    QStringList arguments{QStringLiteral("a"), QStringLiteral("-y"), PasswordSwitch(password)};
    arguments << switches << target << files;
    return Run7z(arguments).exit_code == 0;
  }
};

}  // namespace testsupport
