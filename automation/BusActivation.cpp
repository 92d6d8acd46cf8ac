/*
 * Builds and writes the bus activation file and the interface description file, and removes either
 * one only when its text carries the program's bus name. Both writers make the folder first and
 * write through QSaveFile, so a failed write leaves any earlier file as it was. Both removers
 * share RemoveFileMarked, which searches the start of the file for a mark built from the bus name.
 */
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
    // For example, the path /opt/a$b comes out as "/opt/a\$b", so the bus's reader takes the
    // dollar sign literally.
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
  // mkpath also answers true when the folder is already there.
  if (!QDir().mkpath(folder)) return false;
  QSaveFile file(ServiceFile(folder, busName));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(ActivationFileText(busName, programPath).toUtf8());
  return file.commit();
}

namespace {

// Removes the file when it holds `mark`; true when no such file is left.
bool RemoveFileMarked(const QString& path, const QByteArray& mark) {
  QFile file(path);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Only the first 1 << 20 bytes are searched, so a mark that lies beyond them counts as absent
  // and the file stays.
  const bool ours = file.read(1 << 20).contains(mark);
  file.close();
  // A file without the mark belongs to someone else: it is left in place and the call still
  // reports success.
  return !ours || file.remove();
}

}  // namespace

bool RemoveActivationFile(const QString& folder, const QString& busName) {
  // The mark spans a whole line, so a file for a longer name that only begins with busName does
  // not match.
  return RemoveFileMarked(ServiceFile(folder, busName),
                          QByteArray("\nName=") + busName.toUtf8() + '\n');
}

QString InterfacesFolderBeside(const QString& servicesFolder) {
  // For example, ".../dbus-1/services" gives ".../dbus-1/interfaces/"; cleanPath resolves the
  // "..", and the trailing slash is there because the callers append the file name directly.
  return QDir::cleanPath(servicesFolder + QStringLiteral("/../interfaces")) + QLatin1Char('/');
}

bool WriteInterfaceFile(const QString& servicesFolder, const QString& busName, const QString& xml) {
  const QString folder = InterfacesFolderBeside(servicesFolder);
  if (!QDir().mkpath(folder)) return false;
  QSaveFile file(folder + busName + QStringLiteral(".xml"));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(xml.toUtf8());
  return file.commit();
}

bool RemoveInterfaceFile(const QString& servicesFolder, const QString& busName) {
  // The mark needs busName followed by a dot, so it matches only interfaces named below the bus
  // name.
  return RemoveFileMarked(InterfacesFolderBeside(servicesFolder) + busName + QStringLiteral(".xml"),
                          QByteArray("<interface name=\"") + busName.toUtf8() + '.');
}
