#include "model/undo/UndoStack.h"

#include <utility>

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertUndo.h"

CUndoStack::CUndoStack() = default;
CUndoStack::~CUndoStack() = default;

void CUndoStack::Recycle(std::unique_ptr<CPertUndo> snapshot) {
  if (!reusable_) reusable_ = std::move(snapshot);
}

void CUndoStack::ReleaseWithheldRedo() {
  for (auto& undone : withheld_redo_) Recycle(std::move(undone));
  withheld_redo_.clear();
}

CUndoStack::Moment CUndoStack::MomentOf(const CPertDoc& doc) {
  return Moment{&doc, doc.ChangeCount(), doc.layout_generation, doc.tasks.size(), doc.dots.size()};
}

bool CUndoStack::HasSnapshotOf(const CPertDoc& doc) const {
  return reusable_ && prepared_ && *prepared_ == MomentOf(doc);
}

bool CUndoStack::PrepareSnapshot(CPertDoc& doc) {
  // With a withheld redo list the next push lets it go and copies over one of its snapshots.
  if (!reusable_ || !withheld_redo_.empty() || HasSnapshotOf(doc)) return false;
  prepared_.reset();
  doc.SaveOrRestoreUndo(*reusable_, false);
  prepared_ = MomentOf(doc);
  return true;
}

void CUndoStack::Push(CPertDoc& doc) {
  const bool prepared = HasSnapshotOf(doc);
  prepared_.reset();
  ReleaseWithheldRedo();
  std::unique_ptr<CPertUndo> snapshot =
      reusable_ ? std::move(reusable_) : std::make_unique<CPertUndo>();
  // The snapshot holds the plan exactly as it is and taking it changes nothing: the Gantt
  // orders are not renumbered here (that would close the gaps a deleted work left, so undo would
  // give back orders the plan never had, and a withdrawn snapshot would leave the plan changed).
  // The steps that need orders 1..n (the row list, the sorts, the record commands) renumber them.
  if (!prepared) doc.SaveOrRestoreUndo(*snapshot, false);
  undo_.push_front(std::move(snapshot));
  if (static_cast<int>(undo_.size()) > kLimit) {
    Recycle(std::move(spare_));
    spare_ = std::move(undo_.back());
    undo_.pop_back();
  }
  withheld_redo_ = std::move(redo_);
  redo_.clear();
}

bool CUndoStack::PrepareStorage(CPertDoc& doc) {
  if (spare_ || !undo_.empty() || !redo_.empty()) return false;
  return PrepareNextStorage(doc);
}

bool CUndoStack::PrepareNextStorage(CPertDoc& doc) {
  if (!NeedsStorage()) return false;
  prepared_.reset();
  reusable_ = std::make_unique<CPertUndo>();
  doc.MakeUndoStorage(*reusable_);
  return true;
}

std::unique_ptr<CPertUndo> CUndoStack::OfferStorage(std::unique_ptr<CPertUndo> storage) {
  if (!storage || !NeedsStorage()) return storage;
  prepared_.reset();
  reusable_ = std::move(storage);
  return nullptr;
}

void CUndoStack::DiscardLast() {
  if (undo_.empty()) return;
  prepared_.reset();
  Recycle(std::move(undo_.front()));
  undo_.pop_front();
  if (spare_) undo_.push_back(std::move(spare_));
  // The push changed nothing: the redo list it took off is the plan's again.
  if (redo_.empty()) redo_ = std::move(withheld_redo_);
  ReleaseWithheldRedo();
}

namespace {

// The head of `from` takes the plan's state and goes to the head of `to`; a snapshot that falls
// off the tail of `to` is answered.
std::unique_ptr<CPertUndo> ExchangeHead(CPertDoc& doc, std::deque<std::unique_ptr<CPertUndo>>& from,
                                        std::deque<std::unique_ptr<CPertUndo>>& to) {
  std::unique_ptr<CPertUndo> snapshot = std::move(from.front());
  from.pop_front();
  doc.ExchangeUndo(*snapshot);
  to.push_front(std::move(snapshot));
  if (static_cast<int>(to.size()) <= CUndoStack::kLimit) return nullptr;
  std::unique_ptr<CPertUndo> dropped = std::move(to.back());
  to.pop_back();
  return dropped;
}

}  // namespace

bool CUndoStack::Undo(CPertDoc& doc) {
  if (undo_.empty()) return false;
  prepared_.reset();
  ReleaseWithheldRedo();
  Recycle(ExchangeHead(doc, undo_, redo_));
  return true;
}

bool CUndoStack::Redo(CPertDoc& doc) {
  if (redo_.empty()) return false;
  prepared_.reset();
  ReleaseWithheldRedo();
  Recycle(ExchangeHead(doc, redo_, undo_));
  return true;
}

void CUndoStack::Clear() {
  undo_.clear();
  redo_.clear();
  withheld_redo_.clear();
  spare_.reset();
  reusable_.reset();
  prepared_.reset();
}

namespace {

bool SnapshotUses(const CPertUndo* snapshot, const QString& code) {
  if (!snapshot) return false;
  for (size_t i = 1; i < snapshot->tasks.size(); ++i)
    if (const CPertJob* work = snapshot->tasks[i]; work && work->UsesResourceKind(code))
      return true;
  return false;
}

}  // namespace

bool CUndoStack::UsesResource(const QString& code) const {
  const auto anyUses = [&code](const std::deque<std::unique_ptr<CPertUndo>>& list) {
    for (const auto& snapshot : list)
      if (SnapshotUses(snapshot.get(), code)) return true;
    return false;
  };
  return anyUses(undo_) || anyUses(redo_) || anyUses(withheld_redo_) ||
         SnapshotUses(spare_.get(), code);
}
