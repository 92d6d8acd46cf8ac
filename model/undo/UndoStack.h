// The undo and redo lists of one network view. Every edit takes a whole-plan snapshot first
// (Push); an edit that changed nothing withdraws it again (DiscardLast). Each list holds at most
// ten snapshots, newest first; a push that overflows a full undo list keeps the oldest one aside
// as the spare, so that withdrawing that push puts it back and no state is lost. Undo and redo
// exchange the plan with the newest snapshot of one list, and the snapshot then holds the state
// the plan had, which goes to the head of the other list. Each view keeps its own lists, so
// Undo and Redo are enabled from the active view's lists alone.
//
// A push takes the redo list off at once, but keeps it aside until the edit proves to be one:
// withdrawing that push gives the redo list back, so an edit that changed nothing leaves Redo
// as it found it. Any later push, undo, redo or clear lets the kept list go.
//
// The stack is the undo seam of the edit door (model/undo/EditDoor.h): the door pushes before a
// change and withdraws the push when nothing changed.
//
// A snapshot that leaves the lists (the spare a push replaces, a withdrawn push, the redo list a
// push empties, the tail a full list drops) is kept as the next push's storage: that push copies
// the plan over it in place instead of making every element anew.
//
// The first push of a session has no such storage and makes a copy of every element on memory
// the program has not used before, which on a large plan costs many times what a copy in place
// does, and so does every push while the undo list is still filling up (nothing has left the
// lists yet). PrepareStorage makes that storage ahead of the first edit, and PrepareNextStorage
// ahead of any later one (the view asks for it once the plan or the edit is shown, while the
// planner looks at it), so that those edits copy in place too.
//
// PrepareSnapshot goes one step further at such a moment: it copies the plan into that storage
// at once, and notes the moment of the plan it copied (the document's change count and layout
// generation, the numbers of works and nodes). A push at the same moment of the plan takes that
// copy as its snapshot and copies nothing: nothing can have changed since, for every change says
// so through the change count (the edit door, the views' commands, a relayout) before the next
// push. A push at any other moment copies the plan as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "model/undo/UndoSeam.h"

class CPertDoc;
class CPertUndo;
class QString;

class CUndoStack : public IUndoSeam {
 public:
  static constexpr int kLimit = 10;

  CUndoStack();
  ~CUndoStack() override;
  CUndoStack(const CUndoStack&) = delete;
  CUndoStack& operator=(const CUndoStack&) = delete;

  // Snapshot of `doc` at the head of the undo list; the redo list is emptied.
  void Push(CPertDoc& doc) override;
  // Withdraws the newest snapshot; the spare, if any, goes back to the tail, and the redo list
  // that push emptied comes back.
  void DiscardLast() override;
  // Exchange the plan with the head of the undo (redo) list; false when that list is empty and
  // nothing changed. The caller recomputes the schedule and the layout.
  bool Undo(CPertDoc& doc);
  bool Redo(CPertDoc& doc);
  // Drops every snapshot.
  void Clear();
  // Makes the storage of the next push while the stack holds no snapshot and no storage: as
  // many works and nodes as `doc` has, holding none of its values, that are no undo step
  // (nothing can be undone or redone with them) and that the next push copies the plan into in
  // place (CPertDoc::MakeUndoStorage). Answers whether it made one.
  bool PrepareStorage(CPertDoc& doc);
  // The same while the lists hold steps, after an edit or an undo: makes the storage of the next
  // push when that push would otherwise copy the plan onto new memory (no storage is kept and
  // the push lets no withheld redo list go). The view asks for it after the paint that shows an
  // edit, so that the next edit copies in place and the planner does not wait for the memory.
  // The lists and what can be undone or redone stay as they are. Answers whether it made one.
  bool PrepareNextStorage(CPertDoc& doc);
  // Storage made elsewhere (MakeUndoStorage, on another thread): kept as the next push's when
  // the stack needs storage now (NeedsStorage); otherwise answered back, for the caller to let
  // go of.
  std::unique_ptr<CPertUndo> OfferStorage(std::unique_ptr<CPertUndo> storage);
  // Whether PrepareNextStorage would make storage now.
  bool NeedsStorage() const { return !reusable_ && withheld_redo_.empty(); }
  // Copies the plan into the storage of the next push, when the stack keeps storage (a push
  // lets no withheld redo list go) and holds no copy of the plan as it is now; the next push
  // takes it when the plan is still at this moment. Answers whether it copied.
  bool PrepareSnapshot(CPertDoc& doc);
  // Whether the storage holds a copy of the plan as it is now (the next push copies nothing).
  bool HasSnapshotOf(const CPertDoc& doc) const;

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  int undo_count() const { return static_cast<int>(undo_.size()); }
  int redo_count() const { return static_cast<int>(redo_.size()); }
  bool has_spare() const { return spare_ != nullptr; }
  bool has_storage() const { return reusable_ != nullptr; }

  // Whether a snapshot of the lists (or one a withdrawn push would give back) holds a work that
  // uses the resource code among its own resources or their sub-resources: undo or redo may
  // bring that resource back into the plan.
  bool UsesResource(const QString& code) const;

 private:
  std::deque<std::unique_ptr<CPertUndo>> undo_;  // newest at the front
  std::deque<std::unique_ptr<CPertUndo>> redo_;
  std::unique_ptr<CPertUndo> spare_;
  // The redo list the newest push emptied, given back if that push is withdrawn.
  std::deque<std::unique_ptr<CPertUndo>> withheld_redo_;
  std::unique_ptr<CPertUndo> reusable_;  // storage for the next push; no state of the plan
  // The moment of the plan `reusable_` holds a copy of (PrepareSnapshot), if it holds one.
  struct Moment {
    const CPertDoc* doc = nullptr;
    std::uint64_t changes = 0;
    int layout = 0;
    std::size_t works = 0;
    std::size_t nodes = 0;
    bool operator==(const Moment&) const = default;
  };
  static Moment MomentOf(const CPertDoc& doc);
  std::optional<Moment> prepared_;

  // Keeps a snapshot that left the lists for the next push, or deletes it when one is kept.
  void Recycle(std::unique_ptr<CPertUndo> snapshot);
  // Lets the redo list kept for a withdrawal go: the newest push stands.
  void ReleaseWithheldRedo();
};
