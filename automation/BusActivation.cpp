#include "automation/BusActivation.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString ServiceFile(const QString& folder, const QString& busName) {
  return QDir(folder).filePath(busName + QStringLiteral(".service"));
}

// Double quotes, with the characters the reader treats specially inside them escaped.
QString Quoted(const QString& text) {
  QString quoted = QStringLiteral("\"");
  for (QChar c : text) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('$') ||
        c == QLatin1Char('`'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  return quoted + QLatin1Char('"');
}

}  // namespace

QString ActivationFileText(const QString& busName, const QString& programPath) {
  return QStringLiteral("[D-BUS Service]\nName=") + busName + QStringLiteral("\nExec=") +
         Quoted(programPath) + QStringLiteral(" -Embedding\n");
}

bool WriteActivationFile(const QString& folder, const QString& busName,
                         const QString& programPath) {
  if (!QDir().mkpath(folder)) return false;
  QSaveFile file(ServiceFile(folder, busName));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(ActivationFileText(busName, programPath).toUtf8());
  return file.commit();
}

bool RemoveActivationFile(const QString& folder, const QString& busName) {
  const QString path = ServiceFile(folder, busName);
  return !QFile::exists(path) || QFile::remove(path);
}
