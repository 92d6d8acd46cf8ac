// The one door of every change to a plan, shared by the edit tools, the view's commands and the
// document's own commands. A change runs between the undo snapshot and one notice: a change that
// answers true leaves one undo step, marks the plan modified once and redraws every view once,
// after everything it did; one that answers false changed nothing and its snapshot is withdrawn.
// While the change runs, the document holds back the modified marks and redraws that the
// operations inside ask for (CDocument::HoldNotices), so a change made of several operations
// tells the views once. The same operations called outside the door (opening a file, tests)
// mark and redraw as before.
#pragma once

#include <functional>

class CPertDoc;
class CPertWork;
class IUndoSeam;

class CEditDoor {
 public:
  // `undo` takes the snapshots; without one (a plan with no network view) no step is kept.
  CEditDoor(CPertDoc& doc, IUndoSeam* undo) : doc_(doc), undo_(undo) {}

  // Runs one change as described above and answers the change's answer. A change that answers
  // false but asked for a mark or a redraw all the same gets them, once each.
  bool Apply(const std::function<bool()>& change);
  // The door for the property step of one element: the step counts as a change only when it
  // answers true and the element's stored values (what the plan file holds of it) differ
  // afterwards. Then `after` runs (the schedule and the layout that follow from the new
  // values), still before the one notice.
  bool ApplyPropertyEdit(const CPertWork& element, const std::function<bool()>& step,
                         const std::function<void()>& after = {});

  // The two halves of the door for an edit that spans several mouse messages (an annotation
  // drag): Begin takes the snapshot; End withdraws it when nothing changed, or marks the plan
  // modified and redraws every view once. The views are not held back in between: the drag
  // shows itself as it goes.
  void Begin();
  void End(bool changed);

 private:
  CPertDoc& doc_;
  IUndoSeam* undo_;
};
