// The recovery index "backup.sav" in the per-user data folder and the autosave copies it lists.
// The index is a little-endian file of fixed records: 260 slot flags of 16 bits at offset 0
// (0 free, 0xFFFF in use), then slot i at offset 520 + 520 × i: a project file path of at most
// 259 UTF-16 characters, ended by a zero character, the rest zero. A new index holds the flags
// only; a slot's record is written the first time the slot is used.
//
// The autosave copy of a project file path is that path with ".temp" appended (nothing appended
// when it already ends with ".temp"). The copy is written through path + ".tmp" and renamed over
// the copy, so a crash leaves the previous copy or the new one, never a partial file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>

namespace backupindex {

inline constexpr int kSlots = 260;
inline constexpr int kPathChars = 260;
inline constexpr int kFlagBytes = kSlots * 2;
inline constexpr int kSlotBytes = kPathChars * 2;
inline constexpr char kFileName[] = "backup.sav";
inline constexpr char kCopySuffix[] = ".temp";
inline constexpr char kWriteSuffix[] = ".tmp";

// The index file of a data folder (with or without a trailing separator).
QString IndexPath(const QString& dataFolder);
// The size of a complete index: the flags and every slot's record.
inline constexpr int kIndexBytes = kFlagBytes + kSlots * kSlotBytes;

// Opens the file at `path` in `mode` without following a symbolic link at that path, and only
// when it is a regular file; a file it creates is readable and writable by the user alone
// (0600). False, with `file` closed, otherwise. The index and the files written into the data
// folder are opened this way, so that a link planted there cannot redirect them elsewhere.
bool OpenOwnFile(QFile& file, const QString& path, QIODevice::OpenMode mode);
// Whether `projectPath` is an absolute path inside `dataFolder`: the only places the index
// lists. An entry elsewhere was not written by the program and is never offered or opened.
bool IsInDataFolder(const QString& dataFolder, const QString& projectPath);
// Whether slot `slot` is in use in the index bytes (a short index has no slot in use).
bool SlotInUse(const QByteArray& index, int slot);
// The path of slot `slot` in the index bytes; empty when the record is missing or short.
QString SlotPath(const QByteArray& index, int slot);

// The autosave copy of a project file path.
QString CopyPathOf(const QString& projectPath);

// Whether the path has an autosave copy on disk, finished or still being written.
bool HasCopy(const QString& projectPath);

// Deletes the autosave copy of the path and an unfinished write of it; a copy that is the path
// itself (a plan opened from its recovery copy) stays.
void RemoveCopyOf(const QString& projectPath);

// Puts the project file path into the index of the folder, creating the index when missing:
// a used slot holding the same path (compared exactly) ends the scan, else the first free slot
// takes it. False when the path was not registered: the index cannot be opened or created, all
// slots are in use, or the path does not fit a slot (260 characters or more).
bool Register(const QString& dataFolder, const QString& projectPath);
// Frees the first used slot holding the path and deletes that path's autosave copy
// (RemoveCopyOf). Missing index, missing entry and failed deletions are ignored.
void Unregister(const QString& dataFolder, const QString& projectPath);

// Frees every used slot of the folder's index for whose path `drop` answers true (a slot whose
// record is missing is asked with an empty path); deletes no file. Answers the number of slots
// still in use afterwards, or -1 when there is no index or it cannot be opened.
int FreeSlots(const QString& dataFolder, const std::function<bool(const QString&)>& drop);

// Writes the text as the encrypted archive of the autosave copy `copyPath` through the
// calling thread's archive container: first to copyPath + ".tmp" (which the safe-save road
// writes, flushes and tests), then renamed over the copy and the folder flushed. False leaves
// any previous copy as it was. The container's messages are queued to the GUI thread.
bool WriteCopy(const QByteArray& text, const QString& copyPath);

}  // namespace backupindex
