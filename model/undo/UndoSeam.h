// What the edit door needs of an undo list: a snapshot of the plan before a change, withdrawn
// again when the change proves to be none. The network view's undo stack answers it; the model
// keeps no undo list of its own, and tests count the calls.
#pragma once

class CPertDoc;

class IUndoSeam {
 public:
  virtual ~IUndoSeam() = default;

  // Takes a snapshot of `doc` as the newest undo step.
  virtual void Push(CPertDoc& doc) = 0;
  // Withdraws the newest snapshot: the change it was taken for changed nothing.
  virtual void DiscardLast() = 0;
};
