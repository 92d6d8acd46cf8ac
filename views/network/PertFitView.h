// The overview pane: the whole diagram scaled into a small window above the network view, with
// a frame around the part the network view shows. Dragging the frame scrolls the network view.
// It shares the network view's coordinate code (ViewTransform) and has no scrolling, tools or
// autosave of its own. The scaled picture is drawn once per change of the plan or of the pane's
// size and kept; a scroll of the network view only moves the frame over it.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "base/WinTypes.h"
#include "model/document/DocView.h"
#include "views/network/BandedPaint.h"
#include "views/network/ViewTransform.h"

class CPertDoc;
class CPertView;
struct DrawContext;

class QPainter;

class CPertFitView : public QWidget, public IDocView {
  Q_OBJECT

 public:
  CPertFitView(CPertDoc* doc, CPertView* view, QWidget* parent = nullptr);
  ~CPertFitView() override;

  // Zoom so the whole diagram fits the pane, never larger than the network view shows it;
  // with `keep_aspect` the same zoom on both axes.
  void FitToWindow();
  void set_keep_aspect(bool keep) { keep_aspect_ = keep; }
  const ViewTransform& transform() const { return transform_; }
  // The frame of the network view's visible area, in the pane's client coordinates; null when
  // nothing is shown.
  QRect FrameRect() const;
  // Draws the frame of the visible area in yellow, combined by exclusive-or so that it shows
  // over any colour of the plan, and keeps it as the last frame drawn.
  void DrawVisibleFrame(QPainter& painter);
  // Repaints the frame when the network view's visible area moved.
  void RefreshFrame();
  // The cached picture (rebuilt when stale); for tests.
  const QImage& Picture();
  // When the picture is painted in bands by several threads (BandedPaint.h): a picture of the
  // pane's usual size over a large plan is, at the zooms the network view paints in bands.
  void SetBandRules(const bandpaint::BandRules& rules) { band_rules_ = rules; }
  // The bands the last picture was painted in (1 when it was painted whole).
  int LastPictureBands() const { return last_bands_; }

  // ---- IDocView ----
  void OnUpdate(long hint) override;
  void ClearSelection() override {}
  void RemoveFromSelection(CPertWork*) override {}
  void SelectWork(CPertWork*, bool, bool) override {}
  void ClientToDoc(POINT& point) const override { point = transform_.ClientToDoc(point); }
  bool IsFitView() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  RECT VisibleRect() const;
  // The plan's pass of the picture painted in bands by several threads; false, with nothing
  // painted, where the picture is not painted so.
  bool PaintInBands(QPainter& painter, const DrawContext& ctx);
  // The program's band threads where it keeps them, else the pane's own.
  bandpaint::BandWorkers& BandThreads();

  CPertDoc* doc_ = nullptr;
  QPointer<CPertView> view_;  // either pane may be destroyed first
  ViewTransform transform_;
  bool keep_aspect_ = false;
  QImage picture_;
  bool picture_stale_ = true;
  QRect last_frame_;
  bool dragging_ = false;
  POINT press_{};
  POINT last_{};
  POINT drag_offset_{};  // diagram units the frame moved while dragging
  bandpaint::BandRules band_rules_ = OverviewBandRules();
  bandpaint::BandBalance band_balance_;
  int last_bands_ = 0;
  std::unique_ptr<bandpaint::BandWorkers> band_workers_;

  // A picture a few hundred pixels high is cut into bands of a few dozen rows: at the overview's
  // zoom a row holds the works of a hundred rows of the plan.
  static bandpaint::BandRules OverviewBandRules() {
    bandpaint::BandRules rules;
    rules.least_rows = 16;
    return rules;
  }
};
