// What an edit tool needs of the view it works in: the document and the view's tool state, the
// edit door, the selection, the mouse hold, the cursor, the mapping between client pixels and
// the diagram, the scrolling while dragging, the feedback figures drawn between repaints and
// the redraw. The network view implements it; the tools know the view only through it, so the
// tools' folder includes nothing of the view's.
//
// A host is a view of the document (IDocView): the tools hand it to the document's hit tests
// and to the elements' moves as the view whose mapping they use.
#pragma once

#include <functional>
#include <vector>

#include "base/WinTypes.h"
#include "model/document/DocView.h"

class CMultiRectTracker;
class CPertDoc;
class CPertWork;
class QWidget;
struct ToolState;

class IToolHost : public IDocView {
 public:
  // ---- the document and the tools' record ----
  virtual CPertDoc* GetDocument() const = 0;
  virtual ToolState& interaction() = 0;
  virtual const ToolState& interaction() const = 0;
  // Makes the tool with the id current after cancelling the current tool's gesture.
  virtual void SelectTool(int id) = 0;
  // Hands the mouse to the tool with the id; a gesture under way is the caller's.
  virtual void SwitchTool(int id) = 0;

  // ---- the edit door (model/undo/EditDoor.h) with the view's undo lists ----
  // The change runs after the undo snapshot; the snapshot goes again when it answers false.
  // Answers the change's answer.
  virtual bool ApplyEdit(const std::function<bool()>& change) = 0;
  // The door for the property step of one element: a change only when the step answers true
  // and the element's stored values differ afterwards; `after` runs inside the door then.
  virtual bool ApplyPropertyEdit(const CPertWork& element, const std::function<bool()>& step,
                                 const std::function<void()>& after = {}) = 0;
  // The snapshot of the door taken ahead of a change that the caller makes itself.
  virtual void PushUndo() = 0;
  // The door of an edit spanning several mouse messages (an annotation drag): the snapshot,
  // then, at its end, whether it changed anything.
  virtual void BeginEdit() = 0;
  virtual void EndEdit(bool changed) = 0;

  // ---- the selection (the list itself is IDocView's) ----
  virtual const std::vector<CPertWork*>& selection() const = 0;
  virtual bool IsSelected(const CPertWork* work) const = 0;
  // Selects the works whose line band the client rectangle holds or touches.
  virtual void HitSelectAt(const RECT& clientRect) = 0;
  // The annotations' selection and drag.
  virtual CMultiRectTracker& tracker() = 0;

  // ---- the mouse, the keyboard and the cursor ----
  // The tools' hold on the mouse between a press and its release.
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;
  // A cursor resource of the tools (toolcursor ids, EditTool.h).
  virtual void SetToolCursor(int resource) = 0;
  // The view takes the keyboard.
  virtual void TakeFocus() = 0;
  // The window a dialog a tool opens belongs to.
  virtual QWidget* DialogParent() = 0;

  // ---- mapping and scrolling (client <-> diagram is IDocView's) ----
  virtual void ClientRectToDoc(POINT& first, POINT& second) const = 0;
  // The diagram's extent in diagram units.
  virtual SIZE DiagramExtent() const = 0;
  // Scrolls one line when the diagram point lies near an edge; the amount.
  virtual POINT AutoScrollOnDrag(POINT diagram) = 0;
  // Scrolls sideways so that the element shows with a margin.
  virtual void ScrollRectIntoView(const CPertWork* element) = 0;

  // ---- feedback drawn between repaints, and the redraw ----
  virtual void DrawDragRect(bool erase) = 0;
  virtual void ClearFeedback() = 0;
  virtual void ClearFeedbackLink() = 0;
  virtual bool HasFeedbackLink() const = 0;
  // The straight re-link band from the press to the drag point.
  virtual void TrackLinkRubberBand() = 0;
  // The routed band of a work or link being drawn.
  virtual void TrackLinkRubberBandRouted() = 0;
  // Asks for a repaint of the whole client area.
  virtual void Invalidate() = 0;
};
