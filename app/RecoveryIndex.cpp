#include "app/RecoveryIndex.h"

#include <QFile>

#include "storage/BackupIndex.h"

RecoveryCheck CheckRecoveryIndex(const QString& dataFolder) {
  RecoveryCheck result;
  if (dataFolder.isEmpty()) return result;
  QFile file(backupindex::IndexPath(dataFolder));
  if (!file.exists()) {
    if (!file.open(QIODevice::WriteOnly)) return result;
    result.created =
        file.write(QByteArray(backupindex::kFlagBytes, '\0')) == backupindex::kFlagBytes;
    return result;
  }
  if (!file.open(QIODevice::ReadOnly)) return result;
  const QByteArray index = file.readAll();
  file.close();
  bool anySet = false;
  for (int slot = 0; slot < backupindex::kSlots; ++slot) {
    if (!backupindex::SlotInUse(index, slot)) continue;
    anySet = true;
    const QString path = backupindex::SlotPath(index, slot);
    const QString copy = backupindex::CopyPathOf(path);
    if (!path.isEmpty() && QFile::exists(copy)) result.copies << copy;
  }
  if (anySet) {
    file.remove();
    result.dropped = true;
  }
  return result;
}
