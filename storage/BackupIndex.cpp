/*
 * Keeps the fixed-layout recovery index and the autosave copies it lists. Every index operation
 * opens the file through OpenIndex, which pads a new or short file with zero flags. It then works
 * on the flag block in memory and reads slot records from disk one at a time. Register, Unregister
 * and FreeSlots change flags in that buffer and write the whole block back at offset 0. Register
 * writes the slot's record before its flag, so a crash between the two leaves the slot free.
 */
#include "storage/BackupIndex.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/7zDocArchive.h"
#include "storage/DocumentFile.h"

namespace backupindex {
namespace {

// SlotInUse counts any nonzero flag as used; this is the value written when a slot is taken.
constexpr quint16 kInUse = 0xFFFF;

// Records follow the flag block: slot 0 is at 520, and slot 3 is at 520 + 3 × 520 = 2080.
qint64 SlotOffset(int slot) { return kFlagBytes + static_cast<qint64>(kSlotBytes) * slot; }

// The index opened for reading and writing, created with its zero flags when missing; its flags
// in `flags` (short flags read as free). False when it can be neither opened nor created.
bool OpenIndex(QFile& file, QByteArray& flags) {
  // ReadWrite includes WriteOnly, so OpenOwnFile adds O_CREAT and a missing index is created with
  // mode 0600.
  if (!OpenOwnFile(file, file.fileName(), QIODevice::ReadWrite)) return false;
  flags = file.read(kFlagBytes);
  // A new file reads 0 bytes and a cut one reads fewer than 520. The bytes that were read are
  // kept, the rest are zero-filled, and the full block is written at once.
  if (flags.size() < kFlagBytes) {
    flags.append(QByteArray(kFlagBytes - flags.size(), '\0'));
    if (!file.seek(0) || file.write(flags) != kFlagBytes) return false;
  }
  return true;
}

// Changes only the in-memory flags; callers write the block back. The slot must be below kSlots,
// which OpenIndex's full-length flags allow.
void SetFlag(QByteArray& flags, int slot, quint16 value) {
  qToLittleEndian<quint16>(value, flags.data() + 2 * slot);
}

// The zero-ended UTF-16LE path of one whole record.
QString PathOfRecord(const char* record) {
  QString path;
  // Stops at the first zero, or after all 260 characters when there is no terminator.
  for (int i = 0; i < kPathChars; ++i) {
    const char16_t ch = qFromLittleEndian<quint16>(record + 2 * i);
    if (ch == 0) break;
    path.append(QChar(ch));
  }
  return path;
}

QString ReadRecord(QFile& file, int slot) {
  // A record never written gives a short read and therefore an empty path.
  if (!file.seek(SlotOffset(slot))) return {};
  const QByteArray record = file.read(kSlotBytes);
  return record.size() == kSlotBytes ? PathOfRecord(record.constData()) : QString();
}

// Register keeps paths under 260 code units, so at least the last character stays zero as the
// terminator.
QByteArray Record(const QString& path) {
  QByteArray record(kSlotBytes, '\0');
  for (qsizetype i = 0; i < path.size(); ++i)
    qToLittleEndian<quint16>(path.at(i).unicode(), record.data() + 2 * i);
  return record;
}

}  // namespace

bool OpenOwnFile(QFile& file, const QString& path, QIODevice::OpenMode mode) {
  file.close();
  file.setFileName(path);
  // With O_NONBLOCK, opening a FIFO found at the path returns at once instead of waiting for a
  // writer. The flag is cleared once the file is known to be regular. O_NOFOLLOW makes the open
  // fail when the last component is a symbolic link.
  int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  // ReadWrite must be tested first, because it also sets the WriteOnly bit.
  if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
    flags |= O_RDWR;
  else if (mode & QIODevice::WriteOnly)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  if (mode & QIODevice::WriteOnly) flags |= O_CREAT;
  if (mode & QIODevice::Truncate) flags |= O_TRUNC;
  const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
  if (fd < 0) return false;
  struct stat info {};
  // fstat checks the descriptor already opened, so the file that was checked is the one that gets
  // used.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  // AutoCloseHandle gives the descriptor to QFile; only on failure is it closed here.
  if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

bool IsInDataFolder(const QString& dataFolder, const QString& projectPath) {
  if (dataFolder.isEmpty() || !QDir::isAbsolutePath(projectPath)) return false;
  // cleanPath resolves "..", so "/data/../etc/x" becomes "/etc/x" and is refused. The folder
  // itself is refused too, because the path must be strictly longer than "/data/".
  QString folder = QDir::cleanPath(QDir(dataFolder).absolutePath());
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString path = QDir::cleanPath(projectPath);
  return path.size() > folder.size() && path.startsWith(folder);
}

QString IndexPath(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QString::fromUtf8(kFileName));
}

bool SlotInUse(const QByteArray& index, int slot) {
  if (slot < 0 || slot >= kSlots || index.size() < 2 * (slot + 1)) return false;
  return qFromLittleEndian<quint16>(index.constData() + 2 * slot) != 0;
}

QString SlotPath(const QByteArray& index, int slot) {
  const qint64 offset = SlotOffset(slot);
  if (slot < 0 || slot >= kSlots || index.size() < offset + kSlotBytes) return {};
  return PathOfRecord(index.constData() + offset);
}

QString CopyPathOf(const QString& projectPath) {
  const QString suffix = QString::fromUtf8(kCopySuffix);
  // "a.plan" becomes "a.plan.temp"; "a.plan.temp" stays as it is.
  return projectPath.endsWith(suffix) ? projectPath : projectPath + suffix;
}

bool HasCopy(const QString& projectPath) {
  const QString copy = CopyPathOf(projectPath);
  return QFile::exists(copy) || QFile::exists(copy + QString::fromUtf8(kWriteSuffix));
}

void RemoveCopyOf(const QString& projectPath) {
  const QString copy = CopyPathOf(projectPath);
  // A plan opened from its recovery copy has the copy as its own path: that file is the
  // user's work and stays.
  if (copy != projectPath && QFile::exists(copy)) QFile::remove(copy);
  // An unfinished ".tmp" write is deleted even when the copy is the project file itself.
  QFile::remove(copy + QString::fromUtf8(kWriteSuffix));
}

bool Register(const QString& dataFolder, const QString& projectPath) {
  // A slot holds 259 characters and the ending zero; a longer path would be cut into the name
  // of another file.
  if (dataFolder.isEmpty() || projectPath.isEmpty() || projectPath.size() >= kPathChars)
    return false;
  QFile file(IndexPath(dataFolder));
  QByteArray flags;
  if (!OpenIndex(file, flags)) return false;
  // Only the used slots before the first free one are compared with the path.
  for (int slot = 0; slot < kSlots; ++slot) {
    if (SlotInUse(flags, slot)) {
      if (ReadRecord(file, slot) == projectPath) return true;
      continue;
    }
    SetFlag(flags, slot, kInUse);
    // The record goes first and the flags after it, then everything is flushed.
    return file.seek(SlotOffset(slot)) && file.write(Record(projectPath)) == kSlotBytes &&
           file.seek(0) && file.write(flags) == kFlagBytes && file.flush();
  }
  return false;
}

void Unregister(const QString& dataFolder, const QString& projectPath) {
  if (dataFolder.isEmpty()) return;
  QFile file(IndexPath(dataFolder));
  if (!file.exists()) return;
  QByteArray flags;
  if (!OpenIndex(file, flags)) return;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!SlotInUse(flags, slot) || ReadRecord(file, slot) != projectPath) continue;
    SetFlag(flags, slot, 0);
    RemoveCopyOf(projectPath);
    break;
  }
  // The flags are rewritten whether or not a slot matched.
  if (file.seek(0)) file.write(flags);
}

int FreeSlots(const QString& dataFolder, const std::function<bool(const QString&)>& drop) {
  if (dataFolder.isEmpty()) return -1;
  QFile file(IndexPath(dataFolder));
  if (!file.exists()) return -1;
  QByteArray flags;
  if (!OpenIndex(file, flags)) return -1;
  int used = 0;
  bool changed = false;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!SlotInUse(flags, slot)) continue;
    // The path is read from disk for each used slot, so a slot whose record is missing is passed
    // as an empty string.
    if (drop(ReadRecord(file, slot))) {
      SetFlag(flags, slot, 0);
      changed = true;
    } else {
      ++used;
    }
  }
  // The file is written only when a flag changed; a failed write answers -1.
  if (changed && !(file.seek(0) && file.write(flags) == kFlagBytes && file.flush())) return -1;
  return used;
}

bool WriteCopy(const QByteArray& text, const QString& copyPath) {
  const QString temp = copyPath + QString::fromUtf8(kWriteSuffix);
  if (!documentfile::SaveTextSafely(C7zDocArchive::GetForThread(), text, temp)) return false;
  // A copy holds the whole plan: only its user may read it, whatever the plan's own file allows.
  ::chmod(QFile::encodeName(temp).constData(), 0600);
  // When the rename fails, the temporary file is removed and any earlier copy stays as it was.
  if (documentfile::ReplaceFile(temp, copyPath)) return true;
  QFile::remove(temp);
  return false;
}

}  // namespace backupindex
