#include "app/RecoveryIndex.h"

#include <QFile>

#include "storage/BackupIndex.h"

RecoveryCheck CheckRecoveryIndex(const QString& dataFolder,
                                 const std::function<bool(const QString& copy)>& inSession) {
  RecoveryCheck result;
  if (dataFolder.isEmpty()) return result;
  QFile file(backupindex::IndexPath(dataFolder));
  if (!file.exists()) {
    if (!file.open(QIODevice::WriteOnly)) return result;
    result.created =
        file.write(QByteArray(backupindex::kFlagBytes, '\0')) == backupindex::kFlagBytes;
    return result;
  }
  // A slot without a path, or whose copy is gone, has nothing left to recover; a slot of this
  // session stays as it is, also before its first copy is finished.
  const auto ours = [&inSession](const QString& path) {
    return !path.isEmpty() && inSession && inSession(backupindex::CopyPathOf(path));
  };
  const auto gone = [&ours](const QString& path) {
    return !ours(path) && (path.isEmpty() || !QFile::exists(backupindex::CopyPathOf(path)));
  };
  if (!file.open(QIODevice::ReadOnly)) return result;
  const QByteArray index = file.readAll();
  file.close();
  for (int slot = 0; slot < backupindex::kSlots; ++slot) {
    if (!backupindex::SlotInUse(index, slot)) continue;
    const QString path = backupindex::SlotPath(index, slot);
    if (ours(path)) continue;
    if (gone(path)) {
      ++result.freed;
      continue;
    }
    const QString copy = backupindex::CopyPathOf(path);
    if (!result.copies.contains(copy)) result.copies << copy;
  }
  if (result.freed > 0) backupindex::FreeSlots(dataFolder, gone);
  return result;
}

void ForgetRecoveryCopy(const QString& dataFolder, const QString& copy) {
  backupindex::FreeSlots(dataFolder, [&copy](const QString& path) {
    return !path.isEmpty() && backupindex::CopyPathOf(path) == copy;
  });
}
