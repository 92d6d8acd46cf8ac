// The folders the program works in. Each is returned with a trailing separator.
#pragma once

#include <QString>

// Folder of the running program file.
QString GetModuleFolder();

// Per-user data folder ("Nodrix3" in the user's data folder), created when missing. When it
// can neither be found nor created the user is told and the empty text is returned.
QString GetAppDataFolder();

// The per-user data folder, created when missing, without telling anyone when that fails (the
// empty text then). For callers that have nobody to tell, such as the error log.
QString GetAppDataFolderSilent();

// Temporary-file folder inside the per-user data folder, created like it (the data folder
// itself is created first when missing).
QString GetTempFileFolder();

// Creates a missing folder (a trailing separator is ignored); for an existing path answers
// whether it is a folder.
bool EnsureFolder(const QString& path);

// True for an existing folder.
bool FolderOrDriveExists(const QString& path);

// True when the folder holds no sub-folder; files, hidden sub-folders (names starting with a
// dot) and system entries do not count.
bool HasNoSubfolders(const QString& folder);
