// The network view's two mouse modes: the format brush, which copies the style of the selected
// text annotation or work onto the ones the planner clicks next, and the zoom rectangle, which
// zooms so that a dragged rectangle fills the window. A mode holds only the view's left button;
// menus, toolbars and the other windows keep working while it lasts.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "base/IntMath.h"
#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/TextAnnotation.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "views/network/PertView.h"
#include "views/tools/EditTool.h"

namespace {

// Cursor numbers of the modes, beside the tools' cursor resources.
constexpr int kBrushCursor = 469;
constexpr int kZoomRectCursor = -CPertView::kZoomRectCommand;

qint64 NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A paint brush leaning right, its bristles' tip the hot spot; a white halo keeps it seen on the
// dark plan backgrounds as well as on light ones.
QCursor BrushCursor() {
  const QPolygonF handle({QPointF(24, 2), QPointF(29, 7), QPointF(16, 20), QPointF(11, 15)});
  const QPolygonF ferrule({QPointF(11, 15), QPointF(16, 20), QPointF(13, 23), QPointF(8, 18)});
  QPainterPath bristles;
  bristles.moveTo(8, 18);
  bristles.lineTo(13, 23);
  bristles.quadTo(9, 29, 2, 30);
  bristles.quadTo(3, 22, 8, 18);
  QPainterPath whole;
  whole.addPolygon(handle);
  whole.addPolygon(ferrule);
  whole.addPath(bristles);

  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPath(whole.simplified());
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(170, 110, 40));
  p.drawPolygon(handle);
  p.setBrush(QColor(200, 200, 200));
  p.drawPolygon(ferrule);
  p.setBrush(QColor(40, 40, 40));
  p.drawPath(bristles);
  p.end();
  return QCursor(pixmap, 2, 30);
}

// What the brush would style under a point, and where from.
struct BrushHit {
  const CTextAnnotation* source_annotation = nullptr;
  CTextAnnotation* annotation = nullptr;
  const CPertWork* source_work = nullptr;
  CPertJob* work = nullptr;
};

BrushHit FindBrushHit(CPertDoc& doc, CPertView& view, const std::vector<CPertWork*>& selection,
                      const std::vector<CAnnotation*>& annotations, POINT client) {
  BrushHit found;
  POINT at = client;
  view.ClientToDoc(at);
  const HitResult hit = doc.HitTest(at.x, at.y, &view);
  if (hit.kind == HitKind::kAnnotation) {
    if (annotations.size() != 1) return found;
    const auto* source = dynamic_cast<const CTextAnnotation*>(annotations.front());
    auto* target = dynamic_cast<CTextAnnotation*>(doc.annotations[static_cast<size_t>(hit.index)]);
    if (source && target) {
      found.source_annotation = source;
      found.annotation = target;
    }
    return found;
  }
  if (hit.kind == HitKind::kWork && hit.region == 2 && hit.index >= 1 && !selection.empty()) {
    found.source_work = selection.front();
    found.work = doc.GetWork(hit.index);
  }
  return found;
}

}  // namespace

// ---- the modes ----

void CPertView::StartMouseMode(MouseMode mode) {
  EndMouseMode();
  mode_ = ModeState{};
  mode_.mode = mode;
  mode_.started_ms = NowMs();
  viewport()->installEventFilter(this);
  installEventFilter(this);
  // Esc must reach the view that holds the mode.
  setFocus(Qt::OtherFocusReason);
  if (mode == MouseMode::kZoomRect) {
    tool_cursor_ = kZoomRectCursor;
    viewport()->setCursor(Qt::CrossCursor);
  } else {
    tool_cursor_ = kBrushCursor;
    viewport()->setCursor(BrushCursor());
  }
}

void CPertView::EndMouseMode() {
  if (mode_.mode == MouseMode::kNone) return;
  mode_ = ModeState{};
  viewport()->removeEventFilter(this);
  removeEventFilter(this);
  ClearFeedback();
  SetToolCursor(toolcursor::kArrow);
}

bool CPertView::eventFilter(QObject* watched, QEvent* event) {
  if (mode_.mode == MouseMode::kNone) return QAbstractScrollArea::eventFilter(watched, event);
  if (watched == this && event->type() == QEvent::KeyPress)
    return HandleModeKey(static_cast<QKeyEvent*>(event));
  if (watched != viewport()) return QAbstractScrollArea::eventFilter(watched, event);
  QMouseEvent* mouse = MouseEventOf(event);
  // The middle button pans as ever.
  if (mouse && mouse->button() != Qt::MiddleButton && !(mouse->buttons() & Qt::MiddleButton))
    return HandleModeMouse(mouse);
  return QAbstractScrollArea::eventFilter(watched, event);
}

bool CPertView::HandleModeKey(QKeyEvent* event) {
  if (mode_.mode == MouseMode::kNone) return false;
  // Any key ends the mode and is spent on it.
  EndMouseMode();
  event->accept();
  return true;
}

bool CPertView::HandleModeMouse(QMouseEvent* event) {
  if (mode_.mode == MouseMode::kNone) return false;
  const bool brush = mode_.mode == MouseMode::kFormatBrush;
  const QPoint at = event->position().toPoint();
  const POINT client{at.x(), at.y()};
  const Qt::MouseButton button = event->button();
  event->accept();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (button == Qt::RightButton) {
        EndMouseMode();
      } else if (button == Qt::LeftButton && !brush) {
        mode_.dragging = true;
        mode_.anchor = at;
      }
      return true;  // the brush acts on the release; its double clicks are ignored
    case QEvent::MouseMove:
      if (brush) {
        if (IsFormatBrushTarget(client)) {
          if (tool_cursor_ != kBrushCursor) {
            tool_cursor_ = kBrushCursor;
            viewport()->setCursor(BrushCursor());
          }
        } else {
          SetToolCursor(toolcursor::kArrow);
        }
      } else if (mode_.dragging) {
        SetFeedbackRect(RECT{mode_.anchor.x(), mode_.anchor.y(), at.x(), at.y()});
      }
      return true;
    case QEvent::MouseButtonRelease:
      if (button != Qt::LeftButton) return true;
      if (brush) {
        ApplyFormatBrush(client);
        if (!mode_.keep) EndMouseMode();
      } else if (mode_.dragging) {
        const QPoint anchor = mode_.anchor;
        EndMouseMode();
        ZoomToClientRect(RECT{anchor.x(), anchor.y(), at.x(), at.y()});
      }
      return true;
    default:
      return false;
  }
}

// ---- the format brush ----

bool CPertView::CanFormatBrush() const {
  // A plan opened for reading only keeps its styles.
  if (!doc_ || doc_->read_only) return false;
  if (selection_.size() == 1 && KindOf(selection_.front()->job_type) != WorkKind::kRegionDivider)
    return true;
  const std::vector<CAnnotation*>& annotations = tracker_.Selection();
  if (annotations.size() == 1 && dynamic_cast<const CTextAnnotation*>(annotations.front()))
    return true;
  if (selection_.size() < 2) return false;
  // Two or more: all of one group, or all of none.
  const CPertGroup* group = selection_.front()->group;
  return std::all_of(selection_.begin(), selection_.end(),
                     [group](const CPertWork* w) { return w->group == group; });
}

void CPertView::OnFormatBrush() {
  LogUsageEvent(QByteArrayLiteral("格式刷"), QByteArray());
  if (mode_.mode == MouseMode::kFormatBrush) {
    // The second click of a double click on the button keeps the brush; a later click puts it
    // away.
    if (NowMs() - mode_.started_ms < QApplication::doubleClickInterval())
      mode_.keep = true;
    else
      EndMouseMode();
    return;
  }
  if (HasCapture() || tracker_.IsTracking() || QWidget::mouseGrabber() || !CanFormatBrush()) return;
  StartMouseMode(MouseMode::kFormatBrush);
}

bool CPertView::IsFormatBrushTarget(POINT client) {
  if (!doc_) return false;
  const BrushHit hit = FindBrushHit(*doc_, *this, selection_, tracker_.Selection(), client);
  return hit.annotation || hit.work;
}

bool CPertView::ApplyFormatBrush(POINT client) {
  if (!doc_) return false;
  const BrushHit hit = FindBrushHit(*doc_, *this, selection_, tracker_.Selection(), client);
  if (hit.annotation) {
    return ApplyEdit(
        [&hit] { return planedit::CopyAnnotationStyle(*hit.source_annotation, *hit.annotation); });
  }
  if (!hit.work) return false;
  return ApplyEdit(
      [this, &hit] { return planedit::CopyWorkStyle(*doc_, *hit.source_work, *hit.work); });
}

// ---- the zoom rectangle ----

void CPertView::OnZoomToRectangle() {
  LogUsageEvent(QByteArrayLiteral("窗口缩放"), QByteArray());
  if (mode_.mode == MouseMode::kZoomRect) {
    EndMouseMode();
    return;
  }
  if (HasCapture() || tracker_.IsTracking() || QWidget::mouseGrabber()) return;
  StartMouseMode(MouseMode::kZoomRect);
}

bool CPertView::ZoomToClientRect(const RECT& clientRect) {
  if (!doc_) return false;
  POINT a{std::min(clientRect.left, clientRect.right), std::min(clientRect.top, clientRect.bottom)};
  POINT b{std::max(clientRect.left, clientRect.right), std::max(clientRect.top, clientRect.bottom)};
  ClientRectToDoc(a, b);
  RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (r.right <= r.left || r.bottom <= r.top) return false;
  // With the ruler and the region column frozen at the window's edges, the rectangle grows by
  // what they cover, so the part dragged over stays in sight beside them.
  if (doc_->pert_prop && doc_->pert_prop->frozen_timeruler_and_partition) {
    const RECT& column = doc_->page.table_rect;
    if (r.left > column.right) r.left -= column.right - column.left;
    const int ruler = doc_->pert_prop->time_height;
    if (r.top > doc_->page.ruler_frame_rect.top + ruler) r.top -= ruler;
  }
  const std::int64_t width = std::int64_t{r.right} - r.left;
  const std::int64_t height = std::int64_t{r.bottom} - r.top;
  const QSize client = viewport()->size();
  const std::int64_t zx = std::int64_t{client.width()} * transform_.extent_x / width;
  const std::int64_t zy = std::int64_t{client.height()} * transform_.extent_y / height;
  const int zoom = Sat(std::min(zx, zy));
  const POINT centre{Sat((std::int64_t{r.left} + r.right) / 2),
                     Sat((std::int64_t{r.top} + r.bottom) / 2)};
  preset_ = kCustomRatio;
  // SetZoom keeps the zoom between 1 % and the view's cap.
  SetZoom(zoom, zoom, transform_.extent_x, transform_.extent_y);
  KeepPointAfterZoom(POINT{client.width() / 2, client.height() / 2}, centre);
  return true;
}
