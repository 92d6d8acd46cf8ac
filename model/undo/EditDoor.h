// The one door of every change to a plan, shared by the edit tools, the view's commands and the
// document's own commands. A change runs after the undo snapshot: a change that answers true
// leaves one undo step and marks the plan modified; one that answers false changed nothing and
// its snapshot is withdrawn.
#pragma once

#include <functional>

class CPertDoc;
class CPertWork;
class IUndoSeam;

class CEditDoor {
 public:
  // `undo` takes the snapshots; without one (a plan with no network view) no step is kept.
  CEditDoor(CPertDoc& doc, IUndoSeam* undo) : doc_(doc), undo_(undo) {}

  // Runs one change as described above and answers the change's answer.
  bool Apply(const std::function<bool()>& change);
  // The door for the property step of one element: the step counts as a change only when it
  // answers true and the element's stored values (what the plan file holds of it) differ
  // afterwards.
  bool ApplyPropertyEdit(const CPertWork& element, const std::function<bool()>& step);

  // The two halves of the door for an edit that spans several mouse messages (an annotation
  // drag): Begin takes the snapshot; End withdraws it when nothing changed, or marks the plan
  // modified.
  void Begin();
  void End(bool changed);

 private:
  CPertDoc& doc_;
  IUndoSeam* undo_;
};
