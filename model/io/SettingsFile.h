// The settings file ("Orvalis.sys" in the per-user data folder): the six data folders of the
// display settings, kept across plans. It is a framework archive holding the folders record
// (legacy::SerializeFolders). Saving goes through a temporary file and a rename, so a failed
// save leaves the older file whole; restoring applies the folders only when all six were read.
#pragma once

#include <QString>

class CPertProp;

namespace settingsfile {

inline constexpr char kFileName[] = "Orvalis.sys";

// The file's path: the per-user data folder and the file name; the empty text when the data
// folder cannot be had.
QString Path();

enum class SaveResult { kSaved, kCannotCreate, kWriteFailed };
SaveResult Save(const QString& path, CPertProp& prop);

enum class RestoreResult {
  kNoFile,  // the file cannot be opened (never saved): nothing read
  kRead,    // read through; the folders applied when the record was the settings file's
  kFailed,  // the file ended or was damaged before the folders were whole: nothing applied
};
RestoreResult Restore(const QString& path, CPertProp& prop);

}  // namespace settingsfile
