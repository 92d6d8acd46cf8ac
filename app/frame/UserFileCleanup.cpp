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

void RemoveRecoveryCopies(const QString& dataFolder,
                          const std::function<bool(const QString& copy)>& ownCopy) {
  if (dataFolder.isEmpty()) return;
  const int left = backupindex::FreeSlots(dataFolder, [&](const QString& path) {
    if (path.isEmpty()) return true;
    const QString copy = backupindex::CopyPathOf(path);
    if (!ownCopy || !ownCopy(copy)) return !QFileInfo::exists(copy);
    // A plan opened from its recovery copy autosaves onto that copy: it is the user's work.
    if (copy != path && QFileInfo(copy).isFile() && LiesInside(copy, dataFolder))
      QFile::remove(copy);
    return true;
  });
  const QString indexPath = backupindex::IndexPath(dataFolder);
  if (left == 0 && QFileInfo::exists(indexPath)) QFile::remove(indexPath);
}

void RemoveClipboardFile(const QString& dataFolder) {
  if (dataFolder.isEmpty()) return;
  const QString path = QDir(dataFolder).filePath(QStringLiteral("Clipbd.ndx"));
  if (QFileInfo::exists(path)) QFile::remove(path);
}

}  // namespace cleanup
