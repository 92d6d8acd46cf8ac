#include "base/Folders.h"
#include "base/BaseTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include "base/ShellServices.h"
#include "base/WinTypes.h"

namespace {

QString WithSeparator(const QString& folder) {
  return folder.endsWith('/') ? folder : folder + '/';
}

// Creates the last level of a folder when missing; the empty text when that fails.
// The program's own folders are the user's alone (0700): they hold the plans' automatic copies,
// the recovery index and the clipboard file. A folder made by an earlier version with wider
// permissions is narrowed.
QString MakeFolderQuietly(const QString& folder) {
  const QByteArray name = QFile::encodeName(folder);
  QFileInfo info(folder);
  if (info.isDir()) {
    struct stat status {};
    if (::stat(name.constData(), &status) == 0 && status.st_uid == ::geteuid() &&
        (status.st_mode & 077) != 0)
      ::chmod(name.constData(), status.st_mode & 0700);
    return folder;
  }
  if (!info.exists() && ::mkdir(name.constData(), 0700) == 0) return folder;
  return {};
}

// Creates the last level of a folder when missing; tells the user when that fails.
QString MakeFolderOrTell(const QString& folder) {
  if (!MakeFolderQuietly(folder).isEmpty()) return folder;
  AfxMessageBox(QString::fromUtf8(kCreateFolderFailedText).arg(QDir::toNativeSeparators(folder)),
                win::MB_OK);
  return {};
}

QString UserDataRoot() {
  QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (root.isEmpty()) root = QDir::homePath() + "/.local/share";
  QDir().mkpath(root);
  return WithSeparator(root);
}

}  // namespace

QString GetModuleFolder() {
  QString dir;
  if (QCoreApplication::instance()) {
    dir = QCoreApplication::applicationDirPath();
  } else {
    dir = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
  }
  return WithSeparator(dir);
}

QString GetAppDataFolder() { return MakeFolderOrTell(UserDataRoot() + "Nodrix3/"); }

QString GetAppDataFolderSilent() { return MakeFolderQuietly(UserDataRoot() + "Nodrix3/"); }

QString GetTempFileFolder() {
  // The temporary folder lives inside the data folder; make sure that exists, so the first use
  // of the temporary folder does not fail only because the data folder was never made.
  MakeFolderQuietly(UserDataRoot() + "Nodrix3/");
  return MakeFolderOrTell(UserDataRoot() + "Nodrix3/temp_file/");
}

bool EnsureFolder(const QString& path) {
  QString p = path;
  while (p.size() > 1 && p.endsWith('/')) p.chop(1);
  QFileInfo info(p);
  if (!info.exists()) return QDir().mkdir(p);
  return info.isDir();
}

bool FolderOrDriveExists(const QString& path) { return QFileInfo(path).isDir(); }

bool HasNoSubfolders(const QString& folder) {
  // Without QDir::Hidden and QDir::System the listing leaves out hidden and system entries.
  return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}
