// The byte roads between a native document file (.ndx) and its text.
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>

#include "base/ShellServices.h"
#include "base/TextPipe.h"
#include "base/WinTypes.h"
#include "storage/7zDocArchive.h"
#include "storage/ArchivePasswords.h"
#include "storage/DocumentFile.h"
#include "storage/SevenZipSupport.h"
#include "storage/StorageTexts.h"

namespace documentfile {

namespace {

// A refusal of the open road: the road's own first line and, below it, what is wrong with the
// file, under the warning icon.
bool Refuse(const QString& first, const char* cause) {
  AfxMessageBox(first + QLatin1Char('\n') + QString::fromUtf8(cause),
                win::MB_OK | win::MB_ICONWARNING);
  return false;
}

bool RefuseOpen(const char* cause) { return Refuse(QString::fromUtf8(kOpenFailedText), cause); }

// The cause of a failed open or read, by the system's error number.
const char* CauseOfError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return kCauseNoReadPermission;
    case ENOENT:
    case ENOTDIR:
      return kCauseMissing;
    case EISDIR:
      return kCauseFolder;
    default:
      return kCauseReadError;
  }
}

// The cause of refusing a file that is not a regular file, by its kind.
const char* CauseOfKind(mode_t mode) {
  if (S_ISDIR(mode)) return kCauseFolder;
  if (S_ISFIFO(mode)) return kCausePipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return kCauseDevice;
  return kCauseSpecialFile;
}

// The bytes of the file: the archive extracted with the current password, else the file as it
// stands (plain text). False, after the message, when the file cannot be read. Given `parsed`,
// what its parse of the text needs is made ready while the archive is unpacked.
bool ReadFileText(C7zDocArchive& archive, const QString& path, QByteArray& text,
                  JsonParsedText* parsed = nullptr) {
  const auto tooLarge = [] {
    AfxMessageBox(QString::fromUtf8(kFileTooLargeText).arg(kMaxDocumentFileBytes / (1024 * 1024)),
                  win::MB_OK | win::MB_ICONWARNING);
    return false;
  };
  const QByteArray name = QFile::encodeName(path);
  // A FIFO or a device may never end or never answer, a folder holds no plan, a file the user
  // may not read cannot be read, and a huge file would be read whole into memory: each is
  // refused, with its cause, before the archive or the plain read touches it.
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) return RefuseOpen(CauseOfError(errno));
  if (!S_ISREG(info.st_mode)) return RefuseOpen(CauseOfKind(info.st_mode));
  if (info.st_size > kMaxDocumentFileBytes) return tooLarge();
  if (::access(name.constData(), R_OK) != 0) return RefuseOpen(CauseOfError(errno));
  const auto prepare = [parsed](std::size_t size) { parsed->Prepare(size); };
  if (archive.ExtractFromFile(path, archivepasswords::CurrentArchivePassword(), text, false,
                              parsed ? std::function<void(std::size_t)>(prepare) : nullptr))
    return true;
  // The plain read checks again what it really opened, without waiting on a FIFO put in the
  // file's place meanwhile, and reads no more than the bound allows.
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return RefuseOpen(CauseOfError(errno));
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    const int error = errno;
    ::close(fd);
    return RefuseOpen(CauseOfError(error));
  }
  if (!S_ISREG(opened.st_mode)) {
    ::close(fd);
    return RefuseOpen(CauseOfKind(opened.st_mode));
  }
  if (opened.st_size > kMaxDocumentFileBytes) {
    ::close(fd);
    return tooLarge();
  }
  text.clear();
  text.reserve(static_cast<qsizetype>(opened.st_size));
  char chunk[64 * 1024];
  bool failed = false;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    if (text.size() + n > kMaxDocumentFileBytes) {
      ::close(fd);
      text.clear();
      return tooLarge();
    }
    text.append(chunk, static_cast<qsizetype>(n));
  }
  const int error = errno;
  ::close(fd);
  if (failed) {
    text.clear();
    return RefuseOpen(CauseOfError(error));
  }
  return true;
}

// Makes the new archive keep the permissions of the file it replaces.
void KeepPermissions(const QByteArray& target, const QByteArray& temp) {
  struct stat info {};
  if (::stat(target.constData(), &info) == 0) ::chmod(temp.constData(), info.st_mode & 07777);
}

// Flushes the folder entry of a renamed file to the disk.
void SyncFolderOf(const QString& path) {
  const QByteArray folder = QFile::encodeName(path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
  const int fd =
      ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The safe-save road around `compress`, which writes the archive at the temporary path it is
// given and answers whether it was written and tested.
bool SaveSafely(C7zDocArchive& archive, const QString& path,
                const std::function<bool(const QString&)>& compress) {
  // The rename would replace a read-only file as readily as any other: the mark is honoured
  // here, before anything is written.
  if (IsReadOnlyFile(path)) {
    AfxMessageBox(QString::fromUtf8(kReadOnlyTargetText), win::MB_OK | win::MB_ICONWARNING);
    return false;
  }
  if (!archive.IsUsable()) {
    sevenzip::ShowArchiveMessage(C7zDocArchive::SaveFailedText());
    return false;
  }
  const QString temp = path + QLatin1String(kTempSuffix);
  // A temporary left behind by an earlier save is removed, not truncated: were it a link to
  // the target (symbolic or hard), writing through it would change the target before the
  // new archive is complete and tested.
  QFile::remove(temp);
  bool compressed = false;
  try {
    compressed = compress(temp);
  } catch (...) {
    QFile::remove(temp);  // a writer that failed on the way leaves no partial archive behind
    throw;
  }
  if (!compressed) {
    QFile::remove(temp);
    return false;
  }
  const QByteArray from = QFile::encodeName(temp);
  const QByteArray to = QFile::encodeName(path);
  KeepPermissions(to, from);
  // rename() replaces the target in one step: readers see the old or the new archive, never
  // a mixture, and the temporary file lies in the target's folder, so no copy is involved.
  if (archive.test_faults.rename || std::rename(from.constData(), to.constData()) != 0) {
    QFile::remove(temp);
    sevenzip::ShowArchiveMessage(C7zDocArchive::SaveFailedText());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

}  // namespace

bool ReadDocumentJson(C7zDocArchive& archive, const QString& path, JsonParsedText& parsed) {
  QByteArray text;
  if (!ReadFileText(archive, path, text, &parsed)) return false;
  if (parsed.ParseInPlace(std::move(text))) return true;

  // The fast parse refused the text and spoilt it on the way: the file is read again for the
  // checked parse, which takes any depth and gives the verdict reported.
  if (!ReadFileText(archive, path, text)) return false;
  const JsonParseOutcome first = parsed.ParseChecked(text);
  if (first.ok) return true;

  // An archive written with the older password reads as bytes that do not parse.
  QByteArray older;
  if (archive.ExtractFromFile(path, archivepasswords::OldArchivePassword(), older) &&
      parsed.ParseChecked(older).ok)
    return true;
  // A text with nothing in it is an empty file to the planner; any other text that does not
  // parse is not a plan of this program.
  const bool empty = first.code == rapidjson::kParseErrorDocumentEmpty;
  return Refuse(QString::fromUtf8(kFormatErrorText)
                    .arg(first.code)
                    .arg(static_cast<qulonglong>(first.offset)),
                empty ? kCauseEmpty : kCauseNotPlanText);
}

bool SaveTextSafely(C7zDocArchive& archive, const QByteArray& text, const QString& path) {
  return SaveSafely(archive, path, [&](const QString& temp) {
    return archive.CompressToFile(temp, text, archivepasswords::CurrentArchivePassword());
  });
}

bool SaveWrittenSafely(C7zDocArchive& archive, const QString& path, std::size_t sizeHint,
                       const std::function<QByteArray(TextPipe*)>& write) {
  QByteArray text;
  bool written = false;
  const auto writeOnce = [&](TextPipe* pipe) {
    if (written) return;
    written = true;
    text = write(pipe);
  };
  return SaveSafely(archive, path, [&](const QString& temp) {
    const QString password = archivepasswords::CurrentArchivePassword();
    TextPipe pipe;
    if (archive.CompressToFileAlong(temp, pipe, sizeHint, password, [&] {
          writeOnce(&pipe);
          pipe.Finish(text);
        }))
      return true;
    // A text the pipe could not carry whole (the writer refused a value) is packed as it came
    // out, as it would have been without the pipe.
    if (!pipe.GivenUp()) return false;
    QFile::remove(temp);
    writeOnce(nullptr);
    return archive.CompressToFile(temp, text, password);
  });
}

bool IsReadOnlyFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) return false;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
         ::access(name.constData(), W_OK) != 0;
}

bool CanSaveOver(const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  if (IsReadOnlyFile(path)) return false;
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  return ::access(folder.constData(), W_OK | X_OK) == 0;
}

bool ReplaceFile(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (std::rename(source.constData(), target.constData()) != 0) return false;
  SyncFolderOf(to);
  return true;
}

bool IsLegacyName(const QString& path) {
  return path.endsWith(QStringLiteral(".pet"), Qt::CaseInsensitive);
}

}  // namespace documentfile
