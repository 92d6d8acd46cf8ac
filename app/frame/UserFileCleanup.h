// What the main window removes from the per-user data folder when it closes for good: the
// autosave recovery copies that the recovery index lists, the index itself and the clipboard
// document file. Only the instance that owns these files (the first one started) removes them;
// an instance that handed its file over, or one started by another program, leaves them be.
#pragma once

#include <QString>

namespace cleanup {

// Reads "backup.sav" of the folder; for every slot in use deletes its path with ".temp"
// appended when that file exists and lies inside the folder; then deletes the index. Failures
// are ignored. A missing or short index deletes no copy.
void RemoveRecoveryCopies(const QString& dataFolder);

// Deletes "Clipbd.ndx" of the folder when it exists.
void RemoveClipboardFile(const QString& dataFolder);

}  // namespace cleanup
