/*
 * Shows the whole plan scaled into a cached image, with an exclusive-or frame over the part the
 * network view currently shows. FitToWindow derives the pane's zoom from the network view's scroll
 * extent and marks the image stale. The next paint rebuilds it through Picture, which tries a
 * multi-threaded banded pass and otherwise draws the overview whole. Picture borrows the
 * document's shared page layout and detail flag and restores both afterwards. A left drag inside
 * the frame moves only the frame until release, which then scrolls the network view by the
 * distance dragged.
 */
#include "views/network/PertFitView.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/layout/DrawContext.h"
#include "model/layout/FormForPass.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "views/network/InputLatency.h"
#include "views/network/NetworkPainter.h"
#include "views/network/PertView.h"

CPertFitView::CPertFitView(CPertDoc* doc, CPertView* view, QWidget* parent)
    : QWidget(parent), doc_(doc), view_(view) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Registers with the network view so that its paints can call RefreshFrame.
  if (view_) view_->SetFitView(this);
  if (doc_) doc_->AddView(this);
}

CPertFitView::~CPertFitView() {
  if (view_) view_->SetFitView(nullptr);
  if (doc_) doc_->RemoveView(this);
}

void CPertFitView::FitToWindow() {
  // With one work or none there is nothing to fit, and the transform stays as it was.
  if (!doc_ || !view_ || doc_->tasks.size() <= 1) return;
  // Lays the page out afresh so that ScrollExtent measures the current layout.
  view_->PreparePage();
  const SIZE extent = view_->ScrollExtent();
  const int cw = width();
  const int ch = height();
  // Dividing by at least the pane's own size keeps the zoom no larger than the network view's.
  // With zoom 100, an extent of 4000 and a pane 400 wide, zx is 100 × 400 / 4000 = 10. With an
  // extent of 200, w is 400 and zx stays 100.
  const std::int64_t w = std::max(extent.cx, cw);
  const std::int64_t h = std::max(extent.cy, ch);
  int zx = 1;
  int zy = 1;
  if (w >= 1 && h >= 1) {
    zx = Sat(std::int64_t{view_->zoom_x()} * cw / w);
    zy = Sat(std::int64_t{view_->zoom_y()} * ch / h);
  }
  // Takes the smaller zoom on both axes, so the whole diagram still fits.
  if (keep_aspect_) zx = zy = std::min(zx, zy);
  transform_.extent_x = transform_.extent_y = 100;
  transform_.zoom_x = std::max(zx, 1);
  transform_.zoom_y = std::max(zy, 1);
  // The pane never scrolls, so diagram origin maps to pixel origin.
  transform_.scroll_x = transform_.scroll_y = 0;
  // Only marks the image; it is repainted lazily by the next paintEvent.
  picture_stale_ = true;
  update();
}

RECT CPertFitView::VisibleRect() const {
  if (!view_) return RECT{};
  // The network view's client area in diagram coordinates, now.
  const QSize size = view_->viewport()->size();
  POINT a{0, 0};
  POINT b{size.width(), size.height()};
  // Uses the scroll bars' current values, so the frame follows every scroll.
  view_->ClientRectToDoc(a, b);
  // While a drag is in progress, the frame is shifted by the pointer's travel before the network
  // view moves.
  return RECT{a.x + drag_offset_.x, a.y + drag_offset_.y, b.x + drag_offset_.x,
              b.y + drag_offset_.y};
}

QRect CPertFitView::FrameRect() const {
  if (width() <= 0 || height() <= 0 || !doc_ || doc_->tasks.size() <= 1) return QRect();
  const RECT r = transform_.DocRectToClient(VisibleRect());
  // RECT's right and bottom edges are exclusive, while QRect built from two points is inclusive,
  // hence the −1.
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

void CPertFitView::RefreshFrame() {
  const QRect frame = FrameRect();
  if (frame == last_frame_) return;
  // Repaints the old frame's area to erase it: paintEvent redraws the picture there before the
  // frame is drawn again.
  if (!last_frame_.isNull()) update(last_frame_.adjusted(-1, -1, 1, 1));
  if (!frame.isNull()) update(frame.adjusted(-1, -1, 1, 1));
}

const QImage& CPertFitView::Picture() {
  // A change of size alone also forces a rebuild.
  if (!picture_stale_ && picture_.size() == size()) return picture_;
  // Never empty, so a pane of zero size still yields a valid image.
  picture_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  picture_stale_ = false;
  if (!doc_ || !doc_->pert_prop) {
    picture_.fill(Qt::white);
    return picture_;
  }
  picture_.fill(networkpaint::BackgroundColor(*doc_));
  if (doc_->tasks.size() <= 1) return picture_;
  QElapsedTimer clock;
  clock.start();
  QPainter painter(&picture_);
  FormForPass form(*doc_);
  DrawContext ctx;
  ctx.overview = true;
  ctx.zoom_x = transform_.zoom_x;
  ctx.zoom_y = transform_.zoom_y;
  // The thumbnail lays the page out for itself and leaves the network view's layout as it was.
  const PageGeometry kept = doc_->page;
  networkpaint::PreparePage(*doc_, ctx);
  const SIZE extent = networkpaint::DiagramExtent(*doc_);
  ctx.clip = RECT{0, 0, extent.cx, extent.cy};
  // Paints the overview with the detail flag at 0, and restores the flag below so the network
  // view's setting survives.
  const int detail = doc_->detail_flag;
  doc_->detail_flag = 0;
  // Falls back to a single pass on this thread when banding is refused or fails.
  if (!PaintInBands(painter, ctx)) {
    last_bands_ = 1;
    painter.setTransform(transform_.ToQTransform());
    CDC dc(&painter);
    networkpaint::DrawOverview(*doc_, dc, ctx);
  }
  doc_->detail_flag = detail;
  doc_->page = kept;
  // The whole plan is drawn again after every change of it: on a large plan the user waits for it.
  CInputLatency().Note("overview of the whole plan painted in", clock.nsecsElapsed());
  return picture_;
}

bandpaint::BandWorkers& CPertFitView::BandThreads() {
  return bandpaint::ProgramWorkersOr(band_workers_);
}

bool CPertFitView::PaintInBands(QPainter& painter, const DrawContext& ctx) {
  const QRect exposed = picture_.rect();
  const std::vector<QRect> bands = bandpaint::BandsOf(painter, exposed, band_rules_);
  // Fewer than two bands gain nothing, so the caller paints whole.
  if (bands.size() < 2) return false;
  const QTransform toClient = transform_.ToQTransform();
  if (!bandpaint::BandsHoldUnder(toClient)) return false;
  bandpaint::BandWorkers& workers = BandThreads();
  // No step of warming starts between the pass's jobs, as in the view's banded paint.
  const bandpaint::BandWorkers::PaintInProgress painting(workers);
  const int threads = band_rules_.Threads();
  // The thumbnail draws no texts of the works, which the band threads keep for the bands they
  // painted before: a thread done with its bands takes those not begun.
  const auto run = [&](int count, const std::function<void(int)>& job) {
    workers.Run(count, threads, job, bandpaint::BandWorkers::Share::kIdleThreadsHelp);
  };
  // Drawing on this thread over the whole picture, as the pass drawn whole draws: without a clip.
  const auto onWholePicture = [&](const std::function<void(CDC&)>& draw) {
    painter.save();
    painter.setTransform(toClient);
    CDC whole(&painter);
    draw(whole);
    painter.restore();
  };
  std::shared_ptr<SharedPass> pass;
  onWholePicture([&](CDC& whole) {
    // The shared pass is set up on this thread, before any band starts.
    pass = doc_->PrepareSharedPass(&whole, ctx, static_cast<int>(bands.size()), run);
  });
  // Returns false with nothing drawn, and Picture then paints the overview whole.
  if (!pass) return false;
  std::vector<int> load = doc_->SharedPassLoad(*pass);
  // Converts the load's row positions from diagram units to the picture's rows, so they can be
  // compared with the band edges.
  for (int& y : load) y = transform_.DocToClient(POINT{0, y}).y;
  const std::vector<QRect> balanced = band_balance_.Bands(bands, load, band_rules_.align);
  // Band k of `edges` with the given layers (DrawContext::SharedLayers), on every band's thread,
  // kept to its rows without a clip of its painter's own, as the picture painted whole has none.
  const auto paintBands = [&](const std::vector<QRect>& edges, int layers) {
    run(static_cast<int>(edges.size()), [&](int k) {
      const double started = bandpaint::ThreadSeconds();
      const QRect& rows = edges[static_cast<size_t>(k)];
      bandpaint::BandPainter band(painter, rows, bandpaint::BandPainter::Keep::kSystemClip);
      band.painter().setTransform(toClient);
      CDC dc(&band.painter());
      doc_->DrawSharedBand(&dc, networkpaint::SharedBandClip(transform_, exposed, rows), *pass, k,
                           layers);
      // Only the balanced bands are timed; band_balance_ uses the timings to place the next
      // picture's edges.
      if (&edges == &balanced) band_balance_.Measured(k, bandpaint::ThreadSeconds() - started);
    });
  };
  networkpaint::PaintSharedLayers(*doc_, *pass, bands, balanced, paintBands, onWholePicture);
  last_bands_ = static_cast<int>(bands.size());
  return true;
}

// Any change to the document refits the pane, which rebuilds the picture.
void CPertFitView::OnUpdate(long) { FitToWindow(); }

void CPertFitView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& picture = Picture();
  // Copies only the exposed part of the cached image.
  painter.drawImage(event->rect(), picture, event->rect());
  DrawVisibleFrame(painter);
}

void CPertFitView::DrawVisibleFrame(QPainter& painter) {
  const QRect frame = FrameRect();
  last_frame_ = frame;
  if (frame.isNull()) return;
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(QColor(255, 255, 0), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(frame);
}

void CPertFitView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitToWindow();
}

void CPertFitView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const POINT p = transform_.ClientToDoc(POINT{at.x(), at.y()});
  dragging_ = false;
  press_ = p;
  const RECT v = VisibleRect();
  // A drag starts only on a press inside the frame; the right and bottom edges are excluded.
  if (p.x >= v.left && p.x < v.right && p.y >= v.top && p.y < v.bottom) {
    last_ = p;
    dragging_ = true;
  }
}

void CPertFitView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint at = event->position().toPoint();
  const POINT p = transform_.ClientToDoc(POINT{at.x(), at.y()});
  // Offsets accumulate in diagram units, and each move is measured from the last point.
  drag_offset_.x += p.x - last_.x;
  drag_offset_.y += p.y - last_.y;
  last_ = p;
  RefreshFrame();
}

void CPertFitView::mouseReleaseEvent(QMouseEvent* event) {
  // A release of another button, or one with no drag in progress, just ends the gesture.
  if (!dragging_ || event->button() != Qt::LeftButton) {
    dragging_ = false;
    return;
  }
  dragging_ = false;
  const QPoint at = event->position().toPoint();
  const POINT p = transform_.ClientToDoc(POINT{at.x(), at.y()});
  // Cleared before scrolling, so the next frame comes from the real scroll position.
  drag_offset_ = POINT{};
  if (!view_) return;
  view_->latency().Input("overview drag");
  const std::int64_t dx = std::int64_t{p.x} - press_.x;
  const std::int64_t dy = std::int64_t{p.y} - press_.y;
  QScrollBar* h = view_->horizontalScrollBar();
  QScrollBar* v = view_->verticalScrollBar();
  // Turns the diagram distance into scroll pixels by the view's zoom: dx 500 at zoom 50 adds 250
  // to the bar, and setValue keeps the result within the bar's range.
  h->setValue(Sat(dx * view_->zoom_x() / 100 + h->value()));
  v->setValue(Sat(dy * view_->zoom_y() / 100 + v->value()));
  view_->viewport()->update();
  view_->latency().Handled();
  RefreshFrame();
}

// The wheel is swallowed, so it neither zooms the pane nor reaches its parent.
void CPertFitView::wheelEvent(QWheelEvent* event) { event->accept(); }
