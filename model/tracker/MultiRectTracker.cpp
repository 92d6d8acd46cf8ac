/*
 * Runs the annotation selection frame as a state machine fed by the view's mouse events. Track
 * picks the drag from a hit test. OnMouseMove changes only the tracker's own rectangles and
 * points, and OnLButtonUp writes the result into the annotations through the view's mapping.
 * Cancel and RemoveAll drop the drag state without touching any annotation. HitTest and CursorAt
 * share Locate, but only HitTest moves current_; mode_ must leave kIdle through Track before moves
 * or a release have any effect.
 */
#include "model/tracker/MultiRectTracker.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/IntMath.h"
#include "model/document/DocView.h"
#include "model/elements/Annotation.h"
#include "model/elements/PlanContext.h"
#include "model/elements/TextAnnotation.h"

namespace {

// A resize can drag an edge past the opposite one, so frames are swapped into left <= right and
// top <= bottom before any test or write.
RECT Normalized(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Half-open: {0,0,10,10} holds x = 9 but not x = 10, so an empty rectangle holds no point.
bool Holds(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Moves and leader drags see negative coordinates as 0.
POINT Clamped(int x, int y) { return POINT{std::max(0, x), std::max(0, y)}; }

// The annotation's rectangle in client pixels of the view.
RECT ClientRect(const CAnnotation& annotation, const IDocView* view) {
  return annotation.GetDeviceRect(MappingOf(view));
}

// The leader end of an annotation in client pixels of the view; false for one without a leader.
bool LeaderEnd(const CAnnotation& annotation, const IDocView* view, POINT& end) {
  if (!annotation.GetLeaderEndPoint(end)) return false;
  end = MappingOf(view).ToClient(end);
  return true;
}

}  // namespace

void CMultiRectTracker::Add(CAnnotation* annotation) {
  if (!annotation) return;
  selection_.push_back(annotation);
  current_ = annotation;
}

void CMultiRectTracker::RemoveAll() {
  selection_.clear();
  current_ = nullptr;
  tracked_ = RECT{};
  mode_ = Mode::kIdle;
  moved_ = false;
  ClearRects();
}

// ---- hit tests ----

RECT CMultiRectTracker::HandleRect(const RECT& frame, int handle) const {
  // The anchor of the frame each handle stands on: the corners, then the middles of the top,
  // right, bottom and left sides.
  static constexpr int kAnchorOfHandle[8] = {0, 2, 4, 6, 1, 3, 5, 7};
  // Out of range gives an empty rectangle, which Holds never matches.
  if (handle < 0 || handle > 7) return RECT{};
  const RECT r = Normalized(frame);
  const POINT a = GetAnchorPoint(kAnchorOfHandle[handle], r);
  const int s = handle_size;
  // A handle on a side lies just beyond it (outside) or just within it, and centred along it.
  const bool outside = (style & kResizeOutside) != 0;
  // In 64 bits: a frame may reach the edges of the range.
  const auto start = [&](int at, int low, int high) {
    // Worked numbers, outside style, s = 7, frame left 10 and right 50: the anchor at 10 starts at
    // 3 (3..10), the anchor at 50 starts at 50 (50..57), and a middle anchor at 30 starts at 27
    // (27..34).
    if (at == low) return Sat(outside ? std::int64_t{at} - s : at);
    if (at == high) return Sat(outside ? at : std::int64_t{at} - s);
    return Sat(std::int64_t{at} - s / 2);
  };
  const int left = start(a.x, r.left, r.right);
  const int top = start(a.y, r.top, r.bottom);
  return RECT{left, top, Sat(std::int64_t{left} + s), Sat(std::int64_t{top} + s)};
}

unsigned CMultiRectTracker::HandleMask(const RECT& frame) const {
  const RECT r = Normalized(frame);
  // Bits 0-3 are the corner handles, matching the hit codes.
  unsigned mask = 0x0F;  // the four corners
  const int room = handle_size * 3;
  // With handle_size 7 the room is 21, so a width of 26 (26-21 = 5 > 4) shows the top and bottom
  // middles, and a width of 25 does not.
  if (std::int64_t{r.right} - r.left - room > 4) mask |= (1u << kHitTop) | (1u << kHitBottom);
  if (std::int64_t{r.bottom} - r.top - room > 4) mask |= (1u << kHitRight) | (1u << kHitLeft);
  return mask;
}

int CMultiRectTracker::FrameHit(const RECT& frame, int x, int y) const {
  // Handles are tried only with a resize style bit set, before the frame's inside. Where handles
  // overlap, the lowest code wins.
  if (style & (kResizeInside | kResizeOutside)) {
    const unsigned mask = HandleMask(frame);
    for (int h = 0; h < 8; ++h)
      if ((mask & (1u << h)) && Holds(HandleRect(frame, h), x, y)) return h;
  }
  return Holds(Normalized(frame), x, y) ? kHitMiddle : kHitNothing;
}

int CMultiRectTracker::Locate(int x, int y, CAnnotation** hit) const {
  // The first selected annotation hit wins. Each one's leader end is tried before its own frame,
  // but after the frames of earlier annotations.
  for (CAnnotation* annotation : selection_) {
    POINT end{};
    // The reach is inclusive on both axes: a 13 by 13 pixel square around the end.
    if (LeaderEnd(*annotation, view_, end) && std::llabs(std::int64_t{end.x} - x) <= kLeaderReach &&
        std::llabs(std::int64_t{end.y} - y) <= kLeaderReach) {
      *hit = annotation;
      return kHitLeader;
    }
    const int code = FrameHit(ClientRect(*annotation, view_), x, y);
    if (code != kHitNothing) {
      *hit = annotation;
      return code;
    }
  }
  return kHitNothing;
}

int CMultiRectTracker::HitTest(int x, int y) {
  CAnnotation* hit = nullptr;
  const int code = Locate(x, y, &hit);
  // A miss keeps the current annotation as it was.
  if (hit) current_ = hit;
  return code;
}

int CMultiRectTracker::HitTestHandles(int x, int y) { return HitTest(x, y); }

CMultiRectTracker::Cursor CMultiRectTracker::CursorFor(int hit) {
  // By hit code from -1 (nothing) to 9 (a leader end).
  static constexpr Cursor kCursors[11] = {Cursor::kNone,     Cursor::kSizeNWSE, Cursor::kSizeNESW,
                                          Cursor::kSizeNWSE, Cursor::kSizeNESW, Cursor::kSizeNS,
                                          Cursor::kSizeWE,   Cursor::kSizeNS,   Cursor::kSizeWE,
                                          Cursor::kSizeAll,  Cursor::kLeader};
  // The table is indexed by code + 1: code 9 gives index 10, a leader cursor. Unknown codes show
  // nothing.
  return hit >= kHitNothing && hit <= kHitLeader ? kCursors[hit + 1] : Cursor::kNone;
}

CMultiRectTracker::Cursor CMultiRectTracker::CursorAt(int x, int y) const {
  CAnnotation* hit = nullptr;
  return CursorFor(Locate(x, y, &hit));
}

bool CMultiRectTracker::SetCursor(int x, int y, const std::function<void(Cursor)>& show) const {
  const Cursor cursor = CursorAt(x, y);
  if (cursor == Cursor::kNone) return false;
  if (show) show(cursor);
  return true;
}

// ---- dragging ----

bool CMultiRectTracker::Track(int x, int y) {
  // A second press during a drag, or one with nothing selected, changes no state.
  if (selection_.empty() || IsTracking()) return false;
  const int hit = HitTestHandles(x, y);
  moved_ = false;
  // The resize measures from the raw press point; the move steps from the clamped last point.
  press_ = POINT{x, y};
  last_ = Clamped(x, y);
  if (hit == kHitNothing) return false;
  if (hit == kHitMiddle) return TrackMove();
  if (hit == kHitLeader) return TrackRubberBand();
  // A handle resizes the current annotation alone.
  selection_.assign(1, current_);
  handle_ = hit;
  original_ = ClientRect(*current_, view_);
  // Both start equal, so a release without motion finds nothing changed.
  tracked_ = original_;
  mode_ = Mode::kResize;
  return true;
}

bool CMultiRectTracker::TrackMove() {
  drag_rects_.clear();
  for (const CAnnotation* annotation : selection_)
    drag_rects_.push_back(ClientRect(*annotation, view_));
  mode_ = Mode::kMove;
  return true;
}

bool CMultiRectTracker::TrackRubberBand() {
  // The leader end belongs to the annotation just made current; only a text annotation can have
  // its leader dragged.
  if (!dynamic_cast<CTextAnnotation*>(current_)) return false;
  mode_ = Mode::kLeader;
  return true;
}

void CMultiRectTracker::OnMouseMove(int x, int y) {
  const POINT p = Clamped(x, y);
  switch (mode_) {
    case Mode::kMove: {
      // Deltas run from the previous event, so the outlines accumulate the whole path.
      const int dx = p.x - last_.x;
      const int dy = p.y - last_.y;
      last_ = p;
      if (dx == 0 && dy == 0) return;
      for (RECT& r : drag_rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
      }
      moved_ = true;
      return;
    }
    case Mode::kResize: {
      // The edges the handle holds follow the mouse by its way from the press.
      const int dx = x - press_.x;
      const int dy = y - press_.y;
      // Rebuilt from original_ on every event, so repeated moves do not drift.
      RECT r = original_;
      if (handle_ == kHitTopLeft || handle_ == kHitBottomLeft || handle_ == kHitLeft) r.left += dx;
      if (handle_ == kHitTopRight || handle_ == kHitBottomRight || handle_ == kHitRight)
        r.right += dx;
      if (handle_ == kHitTopLeft || handle_ == kHitTopRight || handle_ == kHitTop) r.top += dy;
      if (handle_ == kHitBottomLeft || handle_ == kHitBottomRight || handle_ == kHitBottom)
        r.bottom += dy;
      AdjustRect(handle_, r);
      tracked_ = r;
      moved_ = true;
      return;
    }
    case Mode::kLeader:
      if (!current_) return;
      point_ = p;
      // The nearest anchor is chosen again at each move, so the band follows the closest side.
      anchor_ = FindNearestAnchor(ClientRect(*current_, view_), p.x, p.y);
      moved_ = true;
      return;
    case Mode::kIdle:
      return;
  }
}

bool CMultiRectTracker::OnLButtonUp(int x, int y, bool ctrl) {
  if (!IsTracking()) return false;
  // The release point counts as a last move before mode_ is reset.
  OnMouseMove(x, y);
  const Mode mode = mode_;
  mode_ = Mode::kIdle;
  bool changed = false;
  switch (mode) {
    case Mode::kMove:
      if (!moved_) break;
      if (ctrl) {
        // The copies stay at the old places, after the document's other annotations.
        for (const CAnnotation* annotation : selection_)
          if (annotation->doc) annotation->doc->annotations.push_back(annotation->Clone());
      }
      // drag_rects_ was built by TrackMove in selection order, index for index.
      for (size_t i = 0; i < selection_.size() && i < drag_rects_.size(); ++i)
        selection_[i]->SetViewRect(drag_rects_[i], MappingOf(view_));
      changed = true;
      break;
    case Mode::kResize: {
      const RECT r = Normalized(tracked_);
      // A rectangle equal to the start, after normalising, is not written back.
      if (moved_ && current_ && !SameRect(r, Normalized(original_))) {
        current_->SetViewRect(r, MappingOf(view_));
        changed = true;
      }
      break;
    }
    case Mode::kLeader:
      if (auto* text = dynamic_cast<CTextAnnotation*>(current_); text && moved_) {
        const POINT end = MappingOf(view_).FromClient(point_);
        const POINT a = GetAnchorPoint(anchor_, text->GetViewRect());
        text->anchor_type = anchor_;
        // The offset is in diagram coordinates from the anchor point. Example: an end at (120,80)
        // with the anchor at (100,60) stores (20,20).
        text->anchor_offset = POINT{end.x - a.x, end.y - a.y};
        changed = true;
      }
      break;
    case Mode::kIdle:
      break;
  }
  ClearRects();
  moved_ = false;
  return changed;
}

void CMultiRectTracker::Cancel() {
  mode_ = Mode::kIdle;
  moved_ = false;
  tracked_ = RECT{};
  ClearRects();
}

bool CMultiRectTracker::RubberBand(POINT& from, POINT& to) const {
  // Nothing is drawn before the first move of a leader drag.
  if (mode_ != Mode::kLeader || !moved_ || !current_) return false;
  from = GetAnchorPoint(anchor_, ClientRect(*current_, view_));
  to = point_;
  return true;
}

void CMultiRectTracker::AdjustRect(int handle, RECT& r) const {
  if (handle < kHitTopLeft || handle > kHitBottomLeft || !current_) return;
  // Only the ratio of the stored rectangle matters, so its units need not be client pixels.
  const double w0 = static_cast<double>(current_->rect.right) - current_->rect.left;
  const double h0 = static_cast<double>(current_->rect.bottom) - current_->rect.top;
  // Without a size there are no proportions to keep.
  if (w0 <= 0 || h0 <= 0) return;
  // Example: 100 by 50 dragged to 80 by 60 gives the scales 0.8 and 1.2; 1.2 wins, giving 120 by
  // 60. Sizes are truncated toward zero.
  const double s = std::max((static_cast<double>(r.right) - r.left) / w0,
                            (static_cast<double>(r.bottom) - r.top) / h0);
  const int width = static_cast<int>(w0 * s);
  const int height = static_cast<int>(h0 * s);
  switch (handle) {
    case kHitTopLeft:
      r.left = r.right - width;
      r.top = r.bottom - height;
      break;
    case kHitTopRight:
      r.right = r.left + width;
      r.top = r.bottom - height;
      break;
    case kHitBottomRight:
      r.right = r.left + width;
      r.bottom = r.top + height;
      break;
    case kHitBottomLeft:
      r.left = r.right - width;
      r.bottom = r.top + height;
      break;
    default:
      break;
  }
}
