// The overview pane: it fits the whole diagram without enlarging it, keeps the aspect ratio when
// asked, frames the network view's visible area, scrolls the view when the frame is dragged and
// does not zoom on the wheel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QWheelEvent>
#include <memory>

#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"
#include "views/network/InputLatency.h"
#include "views/network/PertFitView.h"
#include "views/network/PertView.h"

namespace {

class FitFixture : public ::testing::Test {
 protected:
  FitFixture() {
    testsupport::BuildSampleBridge(doc);
    view = std::make_unique<CPertView>(&doc);
    fit = std::make_unique<CPertFitView>(&doc, view.get());
    for (QWidget* w : {static_cast<QWidget*>(view.get()), static_cast<QWidget*>(fit.get())}) {
      w->setAttribute(Qt::WA_DontShowOnScreen);
      w->show();
    }
    view->resize(600, 400);
    fit->resize(300, 120);
    QCoreApplication::processEvents();
    view->PreparePage();
    fit->FitToWindow();
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(fit->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(fit.get(), &event);
  }

  CPertDoc doc;
  std::unique_ptr<CPertView> view;
  std::unique_ptr<CPertFitView> fit;
};

TEST_F(FitFixture, FitsTheWholeDiagramAndFramesTheVisibleArea) {
  const SIZE extent = view->ScrollExtent();
  const ViewTransform& t = fit->transform();
  // The whole diagram fits the pane.
  EXPECT_LE(static_cast<std::int64_t>(extent.cx) * t.zoom_x / 100, fit->width());
  EXPECT_LE(static_cast<std::int64_t>(extent.cy) * t.zoom_y / 100, fit->height());
  EXPECT_LT(t.zoom_x, 100);
  // The frame starts at the top-left corner and is as large as the view's client area scaled.
  const QRect frame = fit->FrameRect();
  ASSERT_FALSE(frame.isNull());
  EXPECT_LE(std::abs(frame.left()), 1);
  EXPECT_NEAR(frame.width(), view->viewport()->width() * t.zoom_x / 100.0, 2);
  // The picture shows the plan: not every pixel is the background.
  const QImage& picture = fit->Picture();
  const QRgb background = picture.pixel(0, 0);
  int other = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != background) ++other;
  EXPECT_GT(other, 200);

  // With the aspect ratio kept both axes take the smaller zoom.
  fit->set_keep_aspect(true);
  fit->FitToWindow();
  EXPECT_EQ(fit->transform().zoom_x, fit->transform().zoom_y);
}

TEST_F(FitFixture, ASmallDiagramIsNotEnlarged) {
  fit->resize(20000, 8000);
  QCoreApplication::processEvents();
  fit->FitToWindow();
  EXPECT_EQ(fit->transform().zoom_x, view->zoom_x());
  EXPECT_EQ(fit->transform().zoom_y, view->zoom_y());
}

TEST_F(FitFixture, DraggingTheFrameScrollsTheView) {
  view->SetZoomPreset(32920);  // 200 %
  view->PreparePage();
  fit->FitToWindow();
  QScrollBar* h = view->horizontalScrollBar();
  ASSERT_GT(h->maximum(), 400);
  const int before = h->value();
  const QRect frame = fit->FrameRect();
  const QPoint press = frame.center();
  // 100 diagram units to the right in the pane's client pixels.
  const int dx = 100 * fit->transform().zoom_x / 100;
  Mouse(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, press + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, press + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
  // 100 diagram units at 200 % move the view by 200 pixels, within the pane's rounding.
  const int unit = 100 / std::max(fit->transform().zoom_x, 1) + 1;
  EXPECT_NEAR(h->value() - before, 200, 2 * unit * 2);

  // A press outside the frame starts no drag.
  const int now = h->value();
  const QPoint outside(fit->width() - 2, fit->height() - 2);
  ASSERT_FALSE(fit->FrameRect().contains(outside));
  Mouse(QEvent::MouseButtonPress, outside, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, outside - QPoint(50, 0), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(h->value(), now);
}

TEST_F(FitFixture, TheWheelDoesNotZoom) {
  const int zoom = fit->transform().zoom_x;
  QWheelEvent event(QPointF(10, 10), QPointF(fit->mapToGlobal(QPoint(10, 10))), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(fit.get(), &event);
  EXPECT_EQ(fit->transform().zoom_x, zoom);
  EXPECT_EQ(view->zoom_x(), 100);
}

// With the timing log on, the wheel in the view and a drag of the overview's frame are each
// reported once their repaint is done.
TEST_F(FitFixture, TheWheelAndTheOverviewDragAreTimedToTheirRepaint) {
  QStringList lines;
  CInputLatency::SetSink([&lines](const QString& line) { lines << line; });
  struct SinkReset {
    ~SinkReset() { CInputLatency::SetSink(nullptr); }
  } reset;
  view->latency() = CInputLatency(true);
  const QPointF at(100, 100);
  QWheelEvent wheel(at, QPointF(view->viewport()->mapToGlobal(at.toPoint())), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &wheel);
  EXPECT_TRUE(lines.isEmpty());  // nothing until the paint has ended
  view->viewport()->repaint();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("nodrix timing: wheel to repaint ")));

  const QPoint press = fit->FrameRect().center();
  Mouse(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, press + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
  view->viewport()->repaint();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("nodrix timing: overview drag to repaint ")));

  // A page step of either scroll bar, as a click in its groove makes.
  for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
    ASSERT_GT(bar->maximum(), bar->value());
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    view->viewport()->repaint();
  }
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("nodrix timing: scroll bar to repaint ")));
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("nodrix timing: scroll bar to repaint ")));

  // A step that moves nothing (the bar at its end) is not timed: a later paint for something
  // else is not put down to it.
  for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
    bar->setValue(bar->maximum());
    view->viewport()->repaint();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    view->viewport()->repaint();
  }
  EXPECT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
}

TEST(FitViewEmpty, APlanWithoutWorksShowsOnlyTheBackgroundAndNoFrame) {
  CPertDoc doc;
  CPertView view(&doc);
  CPertFitView fit(&doc, &view);
  fit.resize(200, 100);
  fit.FitToWindow();
  EXPECT_TRUE(fit.FrameRect().isNull());
  const QImage& picture = fit.Picture();
  EXPECT_EQ(picture.pixel(50, 50), picture.pixel(0, 0));
}

}  // namespace
