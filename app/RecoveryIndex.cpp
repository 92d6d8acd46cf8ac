#include "app/RecoveryIndex.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr qint64 kFlagBytes = kRecoverySlots * 2;
constexpr qint64 kSlotBytes = kRecoveryPathChars * 2;

// The zero-terminated UTF-16LE path of one slot; the empty text when the slot cannot be read.
QString ReadSlotPath(QFile& file, int slot) {
  if (!file.seek(kFlagBytes + kSlotBytes * slot)) return {};
  const QByteArray bytes = file.read(kSlotBytes);
  QString path;
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t c = qFromLittleEndian<quint16>(bytes.constData() + i);
    if (c == 0) break;
    path.append(QChar(c));
  }
  return path;
}

}  // namespace

RecoveryCheck CheckRecoveryIndex(const QString& dataFolder) {
  RecoveryCheck result;
  if (dataFolder.isEmpty()) return result;
  QFile file(dataFolder + QString::fromUtf8(kRecoveryIndexName));
  if (!file.exists()) {
    if (!file.open(QIODevice::WriteOnly)) return result;
    result.created = file.write(QByteArray(kFlagBytes, '\0')) == kFlagBytes;
    return result;
  }
  if (!file.open(QIODevice::ReadOnly)) return result;
  const QByteArray flags = file.read(kFlagBytes);
  bool anySet = false;
  for (int slot = 0; slot * 2 + 1 < flags.size(); ++slot) {
    if (qFromLittleEndian<quint16>(flags.constData() + slot * 2) == 0) continue;
    anySet = true;
    const QString path = ReadSlotPath(file, slot);
    if (!path.isEmpty() && QFile::exists(path + QStringLiteral(".temp")))
      result.copies << path + QStringLiteral(".temp");
  }
  file.close();
  if (anySet) {
    file.remove();
    result.dropped = true;
  }
  return result;
}
