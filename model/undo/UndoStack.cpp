#include "model/undo/UndoStack.h"

#include <utility>

#include "model/document/PertDoc.h"
#include "model/undo/PertUndo.h"

CUndoStack::CUndoStack() = default;
CUndoStack::~CUndoStack() = default;

void CUndoStack::Push(CPertDoc& doc) {
  doc.NormalizeGanttOrder();
  auto snapshot = std::make_unique<CPertUndo>();
  doc.SaveOrRestoreUndo(*snapshot, false);
  undo_.push_front(std::move(snapshot));
  if (static_cast<int>(undo_.size()) > kLimit) {
    spare_ = std::move(undo_.back());
    undo_.pop_back();
  }
  redo_.clear();
}

void CUndoStack::DiscardLast() {
  if (undo_.empty()) return;
  undo_.pop_front();
  if (spare_) undo_.push_back(std::move(spare_));
}

namespace {

// The head of `from` takes the plan's state and goes to the head of `to`.
bool ExchangeHead(CPertDoc& doc, std::deque<std::unique_ptr<CPertUndo>>& from,
                  std::deque<std::unique_ptr<CPertUndo>>& to) {
  if (from.empty()) return false;
  std::unique_ptr<CPertUndo> snapshot = std::move(from.front());
  from.pop_front();
  doc.ExchangeUndo(*snapshot);
  to.push_front(std::move(snapshot));
  if (static_cast<int>(to.size()) > CUndoStack::kLimit) to.pop_back();
  return true;
}

}  // namespace

bool CUndoStack::Undo(CPertDoc& doc) { return ExchangeHead(doc, undo_, redo_); }

bool CUndoStack::Redo(CPertDoc& doc) { return ExchangeHead(doc, redo_, undo_); }

void CUndoStack::Clear() {
  undo_.clear();
  redo_.clear();
  spare_.reset();
}
