#include "app/RecoveryIndex.h"

#include <QFile>
#include <QFileInfo>

#include "storage/BackupIndex.h"

RecoveryCheck CheckRecoveryIndex(const QString& dataFolder,
                                 const std::function<bool(const QString& copy)>& inSession) {
  RecoveryCheck result;
  if (dataFolder.isEmpty()) return result;
  const QString indexPath = backupindex::IndexPath(dataFolder);
  QFile file;
  // A dangling link counts as an index that is there: it is never followed to create a file.
  const QFileInfo found(indexPath);
  if (!found.exists() && !found.isSymLink()) {
    if (!backupindex::OpenOwnFile(file, indexPath, QIODevice::WriteOnly)) return result;
    result.created =
        file.write(QByteArray(backupindex::kFlagBytes, '\0')) == backupindex::kFlagBytes;
    return result;
  }
  // A slot without a path, or whose copy is gone, has nothing left to recover; a slot of this
  // session stays as it is, also before its first copy is finished.
  const auto ours = [&inSession](const QString& path) {
    return !path.isEmpty() && inSession && inSession(backupindex::CopyPathOf(path));
  };
  // An entry outside the data folder was not written by the program: it is freed, never offered.
  const auto gone = [&ours, &dataFolder](const QString& path) {
    return !ours(path) &&
           (!backupindex::IsInDataFolder(dataFolder, path) ||
            !QFile::exists(backupindex::CopyPathOf(path)));
  };
  if (!backupindex::OpenOwnFile(file, indexPath, QIODevice::ReadOnly)) return result;
  const QByteArray index = file.read(backupindex::kIndexBytes);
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
