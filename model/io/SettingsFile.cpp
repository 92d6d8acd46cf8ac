// The settings file: the folders record written whole or not at all, and read back without
// ever applying half of it.
#include "model/io/SettingsFile.h"

#include <QFile>
#include <QSaveFile>

#include "base/Folders.h"
#include "model/io/LegacyRecords.h"
#include "model/settings/PertProp.h"

namespace settingsfile {

namespace {

// A settings file holds six folder paths; anything much larger is not one of ours.
constexpr qint64 kMaxFileBytes = 1 << 20;

}  // namespace

QString Path() {
  const QString folder = GetAppDataFolder();
  if (folder.isEmpty()) return QString();
  return folder + QString::fromLatin1(kFileName);
}

SaveResult Save(const QString& path, CPertProp& prop) {
  QByteArray bytes;
  {
    legacy::CFrameworkArchive ar(&bytes, &legacy::ModelClasses());
    legacy::SerializeFolders(prop, ar);
  }
  // Unbuffered, so a write the file system cuts short (a full disk, a size limit) shows in
  // write's answer and the temporary file is dropped instead of renamed over the older file.
  QSaveFile out(path);
  if (path.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return SaveResult::kCannotCreate;
  if (out.write(bytes) != bytes.size() || !out.commit()) return SaveResult::kWriteFailed;
  return SaveResult::kSaved;
}

RestoreResult Restore(const QString& path, CPertProp& prop) {
  QFile in(path);
  if (path.isEmpty() || !in.open(QIODevice::ReadOnly)) return RestoreResult::kNoFile;
  if (in.size() > kMaxFileBytes) return RestoreResult::kFailed;
  const QByteArray bytes = in.read(kMaxFileBytes);
  in.close();
  legacy::CFrameworkArchive ar(QByteArrayView(bytes), &legacy::ModelClasses());
  try {
    legacy::SerializeFolders(prop, ar);
  } catch (const legacy::ArchiveError&) {
    return RestoreResult::kFailed;
  }
  return RestoreResult::kRead;
}

}  // namespace settingsfile
