// What the document needs of its views: redraw, the selection list, whether an undo step may
// bring a resource back, and which kind of view it is. The network view and the overview
// implement it; tests fake it. The undo snapshots are taken through the edit door's undo seam
// (model/undo/UndoSeam.h), which the caller hands over, never through a view.
#pragma once

#include <QString>

#include "base/WinTypes.h"
#include "model/elements/ClientMapping.h"

class CPertGroup;
class CPertWork;

class IDocView {
 public:
  virtual ~IDocView() = default;

  // Redraw from the model; hint 0 means everything.
  virtual void OnUpdate(long hint) = 0;
  // Asks for one redraw of the whole view after the current paint pass. Drawing code calls this
  // when it finds that something the views show has changed; the view schedules the redraw
  // (requests before it runs make one) and never paints from inside the call, so views that
  // paint cannot repaint each other without end.
  virtual void PostUpdate() {}

  // Selection list of the network view.
  virtual void ClearSelection() = 0;
  // Also sent for a work the document deletes, while it still lives: the view forgets it
  // wherever it names it.
  virtual void RemoveFromSelection(CPertWork* work) = 0;
  // Without `extend` the list is emptied first; an element already selected is removed again
  // when extending with `toggle`.
  virtual void SelectWork(CPertWork* work, bool extend, bool toggle) = 0;

  // Whether one of the view's undo or redo steps holds a work that uses the resource code (its
  // own resources and their sub-resources): undoing or redoing may bring that resource back.
  virtual bool UndoStepsUseResource(const QString& code) const {
    (void)code;
    return false;
  }

  // Converts a client point of the view to diagram logical coordinates in place (zoom, scroll
  // and print scale); a view without its own mapping leaves the point as it is.
  virtual void ClientToDoc(POINT& point) const { (void)point; }
  // The inverse: diagram logical coordinates to a client point.
  virtual void DocToClient(POINT& point) const { (void)point; }
  // The client area in client pixels; false for a view that has none (the point (0, 0) and
  // no size).
  virtual bool GetClientRect(RECT& rect) const {
    rect = RECT{};
    return false;
  }

  // The zoom in per cent per axis; 100 for a view that does not zoom.
  virtual void GetZoom(int& x, int& y) const {
    x = 100;
    y = 100;
  }

  // The group of the single selected work, or null.
  virtual CPertGroup* GetSelectedGroup() const { return nullptr; }

  // True for the overview (fit) view.
  virtual bool IsFitView() const { return false; }
};

// The view's diagram↔client conversions as the elements take them (the annotations); points
// stay as they are without a view.
inline ClientMapping MappingOf(const IDocView* view) {
  if (!view) return {};
  return ClientMapping{[view](POINT p) {
                         view->DocToClient(p);
                         return p;
                       },
                       [view](POINT p) {
                         view->ClientToDoc(p);
                         return p;
                       }};
}

// The area of the diagram a view shows: its client area in diagram coordinates with the drawing
// origin; empty without a view or for one without a client area.
inline RECT VisibleDiagramArea(const IDocView* view) {
  RECT client{};
  if (!view || !view->GetClientRect(client)) return RECT{0, 0, 0, 0};
  POINT a{client.left, client.top};
  POINT b{client.right, client.bottom};
  view->ClientToDoc(a);
  view->ClientToDoc(b);
  return RECT{a.x, a.y, b.x, b.y};
}
