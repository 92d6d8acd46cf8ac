// The selection frame of the annotations. The planner selects several notes and pictures, moves
// them together (Ctrl+drag leaves copies behind), resizes one by a corner with its proportions
// kept, or drags the end of a note's leader to a new place.
//
// The tracker is a state machine: the network view feeds it the press, move and release of the
// left button and the cancelling events (Esc, the right button, a lost grab), and paints the
// frames, handles, drag outlines and the leader's rubber band from its state at the end of its
// paint pass. Nothing runs a loop of its own, and nothing changes the annotations before the
// release: a cancelled drag leaves every rectangle and leader as it was. The tracker works in
// client pixels of its view; the annotations keep diagram coordinates and convert through that
// view's mapping.
#pragma once

#include <functional>
#include <vector>

#include "base/WinTypes.h"

class CAnnotation;
class CDC;
class IDocView;

class CMultiRectTracker {
 public:
  // Hit codes: -1 nothing, 0-7 a resize handle (the corners clockwise from the left-top, then
  // the middles of the top, right, bottom and left sides), 8 inside a frame, 9 a leader end.
  static constexpr int kHitNothing = -1, kHitTopLeft = 0, kHitTopRight = 1, kHitBottomRight = 2,
                       kHitBottomLeft = 3, kHitTop = 4, kHitRight = 5, kHitBottom = 6, kHitLeft = 7,
                       kHitMiddle = 8, kHitLeader = 9;
  // Style bits: a solid frame line and resize handles outside the frame.
  enum : int { kSolidLine = 1, kDottedLine = 2, kResizeInside = 8, kResizeOutside = 16 };
  // What a drag is doing.
  enum class Mode { kIdle, kMove, kResize, kLeader };
  // The cursor shape over a hit code.
  enum class Cursor { kNone, kSizeNWSE, kSizeNESW, kSizeNS, kSizeWE, kSizeAll, kLeader };

  static constexpr COLORREF kHandleColor = 0x000000FF;      // red
  static constexpr COLORREF kFrameColor = 0x00FFFF00;       // cyan
  static constexpr COLORREF kLeaderMarkColor = 0x0000FFFF;  // yellow
  static constexpr COLORREF kRubberBandColor = 0x00C0C0C0;
  static constexpr int kLeaderReach = 6;  // pixels around a leader end that still hit it

  // The view whose client pixels the tracker works in; none maps diagram points as they are.
  explicit CMultiRectTracker(const IDocView* view = nullptr) : view_(view) {}
  CMultiRectTracker(const CMultiRectTracker&) = delete;
  CMultiRectTracker& operator=(const CMultiRectTracker&) = delete;

  // ---- selection ----
  // Appends the annotation to the selection; it becomes the current one.
  void Add(CAnnotation* annotation);
  // Empties the selection (and ends any drag): for whenever annotations may be deleted or
  // replaced.
  void RemoveAll();
  const std::vector<CAnnotation*>& Selection() const { return selection_; }
  CAnnotation* Current() const { return current_; }

  // ---- hit tests (client pixels) ----
  // The leader ends first, then the handles and frames, in selection order; the annotation hit
  // becomes the current one.
  int HitTest(int x, int y);
  int HitTestHandles(int x, int y);
  // The cursor for the point, without changing the current annotation.
  Cursor CursorAt(int x, int y) const;
  static Cursor CursorFor(int hit);
  // Over a selected annotation, one of its handles or a leader end: hands the cursor of the
  // point to `show` and answers true; elsewhere shows nothing and answers false.
  bool SetCursor(int x, int y, const std::function<void(Cursor)>& show) const;

  // ---- dragging ----
  // A left press at (x, y): starts the drag that fits the point and answers whether one
  // started. Inside a frame all selected annotations move; on a handle the selection is reduced
  // to the current annotation, which is resized; on a leader end that leader's end is dragged.
  bool Track(int x, int y);
  // The mouse moved while the button is held (negative coordinates count as 0).
  void OnMouseMove(int x, int y);
  // The left button came up: the drag is applied. With Ctrl a move first leaves a copy of each
  // selected annotation at its old place. Answers whether an annotation changed.
  bool OnLButtonUp(int x, int y, bool ctrl);
  // Esc, the right button or a lost grab: the drag ends and everything stays as it was.
  void Cancel();
  Mode mode() const { return mode_; }
  bool IsTracking() const { return mode_ != Mode::kIdle; }

  // ---- state the paint pass draws ----
  // The outlines of a move, one per selected annotation.
  const std::vector<RECT>& DragRects() const { return drag_rects_; }
  // The outline of a resize.
  const RECT& TrackedRect() const { return tracked_; }
  // The rubber band of a leader drag: from the nearest anchor of the box to the point; false
  // while nothing moved.
  bool RubberBand(POINT& from, POINT& to) const;
  // Frames, handles and leader marks of the selection and the outlines of the drag under way,
  // in client pixels of the view that paints them whatever the context's mapping (diagram and
  // client coordinates alike without a view).
  void Draw(CDC* dc, const IDocView* view) const;

  // The proportions of the current annotation kept on the corner handles (0-3): the larger of
  // the two scales wins and the corner opposite the handle stays. Edge handles and an
  // annotation without a size leave the rectangle alone.
  void AdjustRect(int handle, RECT& rect) const;
  // Frees the outlines of a move.
  void ClearRects() { drag_rects_.clear(); }

  // The handle rectangles of a frame (outside it, `handle_size` square) and which of them the
  // frame shows: the corners always, the middles of the sides when the side is long enough.
  RECT HandleRect(const RECT& frame, int handle) const;
  unsigned HandleMask(const RECT& frame) const;

  int style = kSolidLine | kResizeOutside;
  int handle_size = 7;

 private:
  // The drags a press starts: inside a frame all selected annotations move; on a leader end the
  // current text annotation's leader is dragged (false for a picture, which has none).
  bool TrackMove();
  bool TrackRubberBand();
  int Locate(int x, int y, CAnnotation** hit) const;
  int FrameHit(const RECT& frame, int x, int y) const;

  const IDocView* view_ = nullptr;       // not owned
  std::vector<CAnnotation*> selection_;  // not owned, in selection order
  CAnnotation* current_ = nullptr;
  Mode mode_ = Mode::kIdle;
  std::vector<RECT> drag_rects_;  // client rectangles of the selection during a move
  POINT last_{};                  // the point of the last event of a move
  bool moved_ = false;
  int handle_ = kHitNothing;  // the handle of a resize
  POINT press_{};
  RECT original_{};  // the client rectangle a resize started from
  RECT tracked_{};   // the rectangle a resize proposes
  int anchor_ = 0;   // the nearest anchor of a leader drag
  POINT point_{};    // the end of the rubber band
};
