// What the main window removes from the per-user data folder when it closes for good: the
// autosave recovery copies this session wrote, the recovery index once it lists nothing else,
// and the clipboard document file. Only the instance that owns these files (the first one started)
// removes them; an instance that handed its file over, or one started by another program, leaves
// them be.
#pragma once

#include <QString>
#include <functional>

namespace cleanup {

// Reads "backup.sav" of the folder and frees the slots of this session's own copies (those for
// which `ownCopy` answers true, given the slot's path with ".temp" appended), deleting each such
// copy when it exists and lies inside the folder, and the slots whose copy is gone. The copies
// of every other slot were left by an earlier run: they and their slots stay, so that the next
// start offers them. The index is deleted when no slot is left in use. Failures are ignored.
void RemoveRecoveryCopies(const QString& dataFolder,
                          const std::function<bool(const QString& copy)>& ownCopy);

// Deletes "Clipbd.ndx" of the folder when it exists.
void RemoveClipboardFile(const QString& dataFolder);

}  // namespace cleanup
