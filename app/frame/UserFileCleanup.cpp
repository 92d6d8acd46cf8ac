#include "app/frame/UserFileCleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "storage/BackupIndex.h"

namespace cleanup {
namespace {

// A recovery copy is only ever written into the data folder; a slot that names a file
// anywhere else (a damaged or planted index) must not steer a deletion there.
bool LiesInside(const QString& file, const QString& folder) {
  const QString dir = QFileInfo(folder).canonicalFilePath();
  const QString parent = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
  return !dir.isEmpty() && !parent.isEmpty() &&
         (parent == dir || parent.startsWith(dir + QLatin1Char('/')));
}

}  // namespace

void RemoveRecoveryCopies(const QString& dataFolder) {
  if (dataFolder.isEmpty()) return;
  const QString indexPath = backupindex::IndexPath(dataFolder);
  QFile file(indexPath);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray index = file.readAll();
    file.close();
    for (int slot = 0; slot < backupindex::kSlots; ++slot) {
      if (!backupindex::SlotInUse(index, slot)) continue;
      const QString path = backupindex::SlotPath(index, slot);
      if (path.isEmpty()) continue;
      const QString copy = backupindex::CopyPathOf(path);
      // A plan opened from its recovery copy autosaves onto that copy: it is the user's work.
      if (copy == path) continue;
      if (QFileInfo(copy).isFile() && LiesInside(copy, dataFolder)) QFile::remove(copy);
    }
  }
  if (QFileInfo::exists(indexPath)) QFile::remove(indexPath);
}

void RemoveClipboardFile(const QString& dataFolder) {
  if (dataFolder.isEmpty()) return;
  const QString path = QDir(dataFolder).filePath(QStringLiteral("Clipbd.ndx"));
  if (QFileInfo::exists(path)) QFile::remove(path);
}

}  // namespace cleanup
