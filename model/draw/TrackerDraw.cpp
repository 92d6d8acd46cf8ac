// The annotation tracker on the view: a cyan frame with red handles around each selected
// annotation, a yellow mark on each leader end, and the outlines of the drag under way. Painted
// from the tracker's state at the end of the view's paint pass, in client pixels.
#include <QPainter>
#include <algorithm>

#include "base/gdi/DC.h"
#include "model/document/DocView.h"
#include "model/elements/Annotation.h"
#include "model/tracker/MultiRectTracker.h"

namespace {

// A diagram point in client pixels of the view; as it is without one.
POINT ToClient(const IDocView* view, POINT point) {
  if (view) view->DocToClient(point);
  return point;
}

// The annotation's box in client pixels of the view, normalised.
RECT ClientBox(const IDocView* view, const CAnnotation& annotation) {
  const RECT r = annotation.GetViewRect();
  const POINT a = ToClient(view, POINT{r.left, r.top});
  const POINT b = ToClient(view, POINT{r.right, r.bottom});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

void CMultiRectTracker::Draw(CDC* dc, const IDocView* view) const {
  if (!dc) return;
  const int saved = dc->SaveDC();
  if (QPainter* painter = dc->Painter()) painter->resetTransform();

  for (const CAnnotation* annotation : selection_) {
    RECT frame = ClientBox(view, *annotation);
    if (style & (kSolidLine | kDottedLine)) {
      LOGPEN pen{(style & kDottedLine) ? win::PS_DOT : win::PS_SOLID, POINT{1, 1}, kFrameColor};
      dc->SelectPen(pen);
      dc->SelectBrush(HollowBrush());
      dc->SetROP2(win::R2_COPYPEN);
      dc->Rectangle(frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1);
    }
    if (style & (kResizeInside | kResizeOutside)) {
      const unsigned mask = HandleMask(frame);
      for (int h = 0; h < 8; ++h)
        if (mask & (1u << h)) dc->FillSolidRect(HandleRect(frame, h), kHandleColor);
    }
    POINT end{};
    if (annotation->GetLeaderEndPoint(end)) {
      end = ToClient(view, end);
      dc->FillSolidRect(RECT{end.x - 4, end.y - 4, end.x + 4, end.y + 4}, kLeaderMarkColor);
    }
  }

  // The drag under way.
  if (mode_ == Mode::kMove && moved_) {
    for (const RECT& r : drag_rects_) dc->DrawFocusRect(r);
  } else if (mode_ == Mode::kResize && moved_) {
    RECT r = tracked_;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    dc->DrawFocusRect(r);
  }
  POINT from{};
  POINT to{};
  if (RubberBand(from, to)) {
    dc->SetROP2(win::R2_NOT);
    dc->SelectPen(MakeGdiPen(win::PS_DOT, 1, kRubberBandColor));
    dc->SelectBrush(HollowBrush());
    dc->MoveTo(from);
    dc->LineTo(to);
  }
  dc->RestoreDC(saved);
}
