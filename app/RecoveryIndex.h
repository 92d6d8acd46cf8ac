// The recovery check of the start-up and of the Recover command, over the recovery index
// "backup.sav" in the per-user data folder: 260 slot flags of 16 bits at offset 0, then 260 path
// slots of 260 UTF-16 characters at offset 520 + 520 × slot. A set flag marks a plan whose
// automatic copy (its path with ".temp" appended) was never cleaned up, because the program did
// not end normally.
#pragma once

#include <QString>
#include <QStringList>

struct RecoveryCheck {
  bool created = false;  // there was no index; an empty one was written
  bool dropped = false;  // a flag was set: the index was deleted
  QStringList copies;    // the recovery copies of the set slots that exist, in slot order
};

// Opens the index in `dataFolder` (ending with a separator), creating it with 260 zero flags when
// missing. When a flag is set, the existing recovery copies of the set slots are listed and the
// index is deleted; the copies themselves are never touched. Failures to open, create or delete
// are ignored.
RecoveryCheck CheckRecoveryIndex(const QString& dataFolder);
