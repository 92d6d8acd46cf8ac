#include "model/undo/UndoStack.h"

#include <utility>

#include "model/document/PertDoc.h"
#include "model/undo/PertUndo.h"

CUndoStack::CUndoStack() = default;
CUndoStack::~CUndoStack() = default;

void CUndoStack::Recycle(std::unique_ptr<CPertUndo> snapshot) {
  if (!reusable_) reusable_ = std::move(snapshot);
}

void CUndoStack::Push(CPertDoc& doc) {
  doc.NormalizeGanttOrder();
  std::unique_ptr<CPertUndo> snapshot =
      reusable_ ? std::move(reusable_) : std::make_unique<CPertUndo>();
  doc.SaveOrRestoreUndo(*snapshot, false);
  undo_.push_front(std::move(snapshot));
  if (static_cast<int>(undo_.size()) > kLimit) {
    Recycle(std::move(spare_));
    spare_ = std::move(undo_.back());
    undo_.pop_back();
  }
  for (auto& undone : redo_) Recycle(std::move(undone));
  redo_.clear();
}

void CUndoStack::DiscardLast() {
  if (undo_.empty()) return;
  Recycle(std::move(undo_.front()));
  undo_.pop_front();
  if (spare_) undo_.push_back(std::move(spare_));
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
  Recycle(ExchangeHead(doc, undo_, redo_));
  return true;
}

bool CUndoStack::Redo(CPertDoc& doc) {
  if (redo_.empty()) return false;
  Recycle(ExchangeHead(doc, redo_, undo_));
  return true;
}

void CUndoStack::Clear() {
  undo_.clear();
  redo_.clear();
  spare_.reset();
  reusable_.reset();
}
