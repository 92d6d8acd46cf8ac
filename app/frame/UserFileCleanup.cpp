#include "app/frame/UserFileCleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace cleanup {
namespace {

// The recovery index: 260 slot flags of 16 bits, then 260 paths of 260 UTF-16 characters.
constexpr int kSlots = 260;
constexpr int kFlagsBytes = kSlots * 2;
constexpr int kPathChars = 260;
constexpr int kPathBytes = kPathChars * 2;

QString SlotPath(const QByteArray& index, int slot) {
  const qsizetype offset = kFlagsBytes + static_cast<qsizetype>(kPathBytes) * slot;
  if (index.size() < offset + kPathBytes) return {};
  QString path;
  for (int i = 0; i < kPathChars; ++i) {
    const char16_t ch = qFromLittleEndian<quint16>(index.constData() + offset + 2 * i);
    if (ch == 0) break;
    path.append(QChar(ch));
  }
  return path;
}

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
  const QString indexPath = QDir(dataFolder).filePath(QStringLiteral("backup.sav"));
  QFile file(indexPath);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray index = file.readAll();
    file.close();
    for (int slot = 0; slot < kSlots && index.size() >= kFlagsBytes; ++slot) {
      if (qFromLittleEndian<quint16>(index.constData() + 2 * slot) == 0) continue;
      const QString path = SlotPath(index, slot);
      if (path.isEmpty()) continue;
      const QString copy = path + QStringLiteral(".temp");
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
