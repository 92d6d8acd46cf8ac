// The recovery check of the start-up and of the Recover command, over the recovery index
// "backup.sav" in the per-user data folder: 260 slot flags of 16 bits at offset 0, then 260 path
// slots of 260 UTF-16 characters at offset 520 + 520 × slot. A set flag marks a plan whose
// automatic copy (its path with ".temp" appended) was never cleaned up, because the program did
// not end normally, or whose copy was offered and not taken up yet.
//
// A copy is only ever taken out of the index, never deleted, here: the index keeps listing every
// copy still on disk until the user has opened it and saved the plan under a name of its own, so
// that a copy the user does not open now is offered again at the next start.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct RecoveryCheck {
  bool created = false;  // there was no index; an empty one was written
  int freed = 0;         // slots freed because their copy is gone
  QStringList copies;    // the recovery copies to offer, in slot order
};

// Opens the index in `dataFolder` (ending with a separator), creating it with 260 zero flags when
// missing. Lists the existing copies of the set slots, except those for which `inSession`
// answers true (a copy this session writes, or one already open as a plan: they are left listed
// as they are); slots whose copy no longer exists are freed. Failures to open or create the index
// are ignored.
RecoveryCheck CheckRecoveryIndex(const QString& dataFolder,
                                 const std::function<bool(const QString& copy)>& inSession = {});

// Takes the slots whose copy is `copy` out of the index; the copy itself stays on disk.
void ForgetRecoveryCopy(const QString& dataFolder, const QString& copy);
