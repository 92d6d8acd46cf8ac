/*
 * Reads the two archive passwords from the application's QSettings profile; each falls back to its
 * built-in value when the stored entry is missing or empty.
 */
#include "storage/ArchivePasswords.h"

#include <QCoreApplication>
#include <QSettings>

namespace archivepasswords {

namespace {

QString ReadPassword(const char* key, const QString& builtIn) {
  const QSettings settings(QStringLiteral("KorvaneTech"), QCoreApplication::applicationName());
  // A missing key gives an invalid QVariant, whose string is empty, so it is treated like an empty
  // entry.
  const QString stored = settings.value(QLatin1String(key)).toString();
  return stored.isEmpty() ? builtIn : stored;
}

}  // namespace

QString CurrentArchivePassword() {
  return ReadPassword(kSettingsKeyCurrent, QString::fromUtf8("青山绿水长流远，白云自在飘!"));
}

QString OldArchivePassword() {
  return ReadPassword(kSettingsKeyOld,
                      QStringLiteral("7d3b90e15c48f2a6b0d9e71c54a38f06b2d7c91e4a5"));
}

}  // namespace archivepasswords
