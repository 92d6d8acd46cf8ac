// An undo snapshot: a whole copy of the network part of a plan. The document copies itself into
// one before every change and rebuilds itself from one on undo and redo
// (CPertDoc::SaveOrRestoreUndo); the network view keeps them in its undo and redo lists. The
// display settings, project information, calendar, resource catalogue, curve settings and
// refresh records are not part of a snapshot, so an undo leaves them as they are, except that
// the catalogue's use counts follow the works put in place, and an entry with its curve
// settings leaves or comes back with the last work that uses its resource.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/OwnerList.h"
#include "base/PertObject.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PlanContext.h"

class CAnnotation;
class CPertDot;
class CPertGroup;
class CPertGroupShow;
class CPertJob;
class CPertJobType;

// Whole copies of one work (with its resources and plan changes) and of one group (its values,
// no members) on `doc`: every value the plan file holds comes along, the group links do not.
// The work's resource counter is shared with `from` until one side changes it (base/CowPtr.h).
// Snapshots and the clipboard copy works with them.
std::unique_ptr<CPertJob> CopyWholeWork(CPlanContext* doc, const CPertJob& from);
std::unique_ptr<CPertGroup> CopyWholeGroup(CPlanContext* doc, const CPertGroup& from);

class CPertUndo;

// Storage for a later snapshot of a plan of `doc` with that many works and nodes (entries of
// its lists): elements that name `doc` as theirs and hold none of its values, so that a
// snapshot taken over them copies in place (CUndoStack). Made on the calling thread alone and
// reading nothing of `doc`, so that another thread can make it while the plan is edited.
std::unique_ptr<CPertUndo> MakeUndoStorage(CPlanContext* doc, std::size_t works, std::size_t nodes);

class CPertUndo : public CObject {
 public:
  // Both dates and the progress switch 0, every list empty.
  CPertUndo();
  CPertUndo(const CPertUndo&) = delete;
  CPertUndo& operator=(const CPertUndo&) = delete;
  // Deletes every copy the snapshot holds.
  ~CPertUndo() override;

  static std::unique_ptr<CObject> CreateObject();

  // Deletes every copy; the snapshot is empty again.
  void Clear();

  std::int64_t last_current_time = 0;       // the previous status date
  std::int64_t current_time = 0;            // the status date
  int refresh_sel = 0;                      // the progress switch
  std::vector<FrontLineRecord> progresses;  // the status-date history

  // The copies belong to the snapshot but name the document as theirs. Index 0 of the region
  // descriptions, works and nodes is copied like every other entry.
  OwnerList<CPertJobType> task_types;
  OwnerList<CPertJob> tasks;
  OwnerList<CPertDot> dots;
  OwnerList<CPertGroup> groups;  // their members are the snapshot's own works
  OwnerList<CAnnotation> annotations;
  OwnerList<CPertGroupShow> group_shows;  // their members are the snapshot's own works
};
