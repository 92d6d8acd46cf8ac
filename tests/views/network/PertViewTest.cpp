// The network view's zoom and coordinates: the step table, the conversions, the wheel keeping
// the point under the cursor, middle-button panning, the preset check marks and the cap.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProp.h"
#include "views/network/PertView.h"
#include "views/network/ViewTransform.h"

namespace {

TEST(ViewTransform, RoundTripsAtZoomAndScrollPairs) {
  struct Case {
    int zoom, scrollX, scrollY;
  };
  const Case cases[] = {{100, 0, 0},       {100, 37, 11}, {150, 120, 7},     {30, 5, 900},
                        {675, 3000, 2000}, {1, 0, 0},     {3200, 64000, 100}};
  for (const Case& c : cases) {
    ViewTransform t;
    t.zoom_x = t.zoom_y = c.zoom;
    t.scroll_x = c.scrollX;
    t.scroll_y = c.scrollY;
    for (const POINT d : {POINT{0, 0}, POINT{123, 456}, POINT{-40, 7}, POINT{20000, 900}}) {
      const POINT client = t.DocToClient(d);
      // client = diagram × zoom / 100 − scroll, rounded.
      EXPECT_EQ(client.x, static_cast<int>(std::lround(d.x * c.zoom / 100.0)) - c.scrollX);
      const POINT back = t.ClientToDoc(client);
      // At a zoom of 100 % and above a diagram point comes back exactly.
      if (c.zoom >= 100) {
        EXPECT_EQ(back, d) << c.zoom;
      }
      // Below it, within the diagram units one pixel spans.
      EXPECT_LE(std::abs(back.x - d.x), 100 / c.zoom + 1) << c.zoom;
    }
    // A client point comes back within the pixels one diagram unit spans.
    const POINT client{333, 222};
    const POINT again = t.DocToClient(t.ClientToDoc(client));
    EXPECT_LE(std::abs(again.x - client.x), c.zoom / 200 + 1) << c.zoom;
    EXPECT_LE(std::abs(again.y - client.y), c.zoom / 200 + 1) << c.zoom;
  }
  ViewTransform t;
  t.zoom_x = 200;
  t.zoom_y = 50;
  EXPECT_EQ(t.DocSizeToClient(SIZE{300, 300}).cx, 600);
  EXPECT_EQ(t.DocSizeToClient(SIZE{300, 300}).cy, 150);
  const RECT r = t.DocRectToClient(RECT{100, 100, 0, 0});
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 200);  // normalised
  const QPointF mapped = t.ToQTransform().map(QPointF(100, 100));
  EXPECT_EQ(mapped, QPointF(200, 50));
}

class ViewFixture : public ::testing::Test {
 protected:
  ViewFixture() {
    testsupport::BuildSampleBridge(doc);
    view = std::make_unique<CPertView>(&doc);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->resize(600, 400);
    QCoreApplication::processEvents();
    view->UpdateScrollSizes();
  }
  // 200 %: room to scroll both ways.
  void ZoomForScrolling() {
    view->SetZoomPreset(32920);
    view->UpdateScrollSizes();
  }
  POINT DocAt(POINT client) const {
    view->ClientToDoc(client);
    return client;
  }
  void Wheel(QPoint at, QPoint delta) {
    QWheelEvent event(QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), QPoint(), delta,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
  }

  CPertDoc doc;
  std::unique_ptr<CPertView> view;
};

TEST_F(ViewFixture, ZoomStepTable) {
  struct Step {
    int direction;
    int zoom;
    int preset;
  };
  auto run = [&](const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (s.direction > 0)
        view->ZoomInStep();
      else
        view->ZoomOutStep();
      EXPECT_EQ(view->zoom_x(), s.zoom);
      EXPECT_EQ(view->zoom_y(), s.zoom);
      EXPECT_EQ(view->current_preset(), s.preset);
    }
  };
  // From 100 % in through the presets to 300 %, then free steps of one and a half; out again
  // from the custom ratio in steps of two thirds.
  run({{+1, 150, 32919},
       {+1, 200, 32920},
       {+1, 250, 32921},
       {+1, 300, 32922},
       {+1, 450, 32923},
       {+1, 675, 32923},
       {-1, 450, 32923},
       {-1, 300, 32923}});
  // From 100 % out through the presets to 10 %, then down to 1 %, which stays.
  view->SetZoomPreset(32918);
  run({{-1, 90, 32917},
       {-1, 80, 32916},
       {-1, 70, 32915},
       {-1, 60, 32914},
       {-1, 50, 32913},
       {-1, 40, 32912},
       {-1, 30, 32911},
       {-1, 20, 32910},
       {-1, 15, 32909},
       {-1, 10, 32908},
       {-1, 6, 32923},
       {-1, 4, 32923},
       {-1, 2, 32923},
       {-1, 1, 32923},
       {-1, 1, 32923},
       {+1, 2, 32923}});
  // A preset chosen from the menu other than 100 % applies its zoom but does not become the
  // current preset.
  view->SetZoomPreset(32918);
  view->OnZoomRatio(32913);
  EXPECT_EQ(view->zoom_x(), 50);
  EXPECT_EQ(view->current_preset(), 32918);
}

TEST_F(ViewFixture, ZoomIsCapped) {
  view->SetZoomPreset(32922);
  for (int i = 0; i < 40; ++i) view->ZoomInStep();
  EXPECT_LE(view->zoom_x(), CPertView::kMaxZoom);
  EXPECT_GE(view->zoom_x(), 3000);
  const SIZE extent = view->ScrollExtent();
  EXPECT_LT(extent.cx, 1 << 30);
  EXPECT_FALSE(view->SetZoom(view->zoom_x() + 1000, view->zoom_y() + 1000));
}

TEST_F(ViewFixture, PresetCheckMarks) {
  view->SetZoomPreset(32913);  // 50 %
  EXPECT_TRUE(view->IsZoomChecked(32913));
  EXPECT_FALSE(view->IsZoomChecked(32918));
  EXPECT_FALSE(view->IsZoomChecked(32923));
  view->SetZoom(50, 60);
  EXPECT_FALSE(view->IsZoomChecked(32913));  // both axes must match
  view->SetZoom(50, 50, 100, 200);
  EXPECT_FALSE(view->IsZoomChecked(32913));  // and both extents be 100
  view->ZoomOutStep();
  view->ZoomOutStep();  // custom
  EXPECT_FALSE(view->IsZoomChecked(32923));
}

TEST_F(ViewFixture, WheelKeepsThePointUnderTheCursor) {
  const QPoint at(250, 180);
  const POINT before = DocAt(POINT{at.x(), at.y()});
  Wheel(at, QPoint(0, 120));
  EXPECT_EQ(view->zoom_x(), 150);
  const POINT after = DocAt(POINT{at.x(), at.y()});
  EXPECT_LE(std::abs(after.x - before.x), 1);
  EXPECT_LE(std::abs(after.y - before.y), 1);
  Wheel(at, QPoint(0, -120));
  EXPECT_EQ(view->zoom_x(), 100);
  // At the left edge the scroll position is clamped to 0.
  view->horizontalScrollBar()->setValue(0);
  Wheel(QPoint(0, 100), QPoint(0, -120));
  EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
}

TEST_F(ViewFixture, WheelStepsOncePer120UnitsAndIgnoresSidewaysTurns) {
  const QPoint at(100, 100);
  Wheel(at, QPoint(120, 0));
  EXPECT_EQ(view->zoom_x(), 100);
  Wheel(at, QPoint(0, 60));
  EXPECT_EQ(view->zoom_x(), 100);
  Wheel(at, QPoint(0, 60));
  EXPECT_EQ(view->zoom_x(), 150);
  Wheel(at, QPoint(0, 240));
  EXPECT_EQ(view->zoom_x(), 250);
}

TEST_F(ViewFixture, MiddleButtonPans) {
  ZoomForScrolling();
  QScrollBar* h = view->horizontalScrollBar();
  QScrollBar* v = view->verticalScrollBar();
  ASSERT_GT(h->maximum(), 100);
  ASSERT_GT(v->maximum(), 50);
  h->setValue(100);
  v->setValue(50);
  Mouse(QEvent::MouseButtonPress, QPoint(300, 200), Qt::MiddleButton, Qt::MiddleButton);
  Mouse(QEvent::MouseMove, QPoint(260, 180), Qt::NoButton, Qt::MiddleButton);
  EXPECT_EQ(h->value(), 140);
  EXPECT_EQ(v->value(), 70);
  Mouse(QEvent::MouseMove, QPoint(280, 190), Qt::NoButton, Qt::MiddleButton);
  EXPECT_EQ(h->value(), 120);
  Mouse(QEvent::MouseButtonRelease, QPoint(280, 190), Qt::MiddleButton, Qt::NoButton);
  // Without the button held the view does not move.
  Mouse(QEvent::MouseMove, QPoint(0, 0), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(h->value(), 120);
}

TEST_F(ViewFixture, DragNearAnEdgeScrollsOneStepTowardIt) {
  ZoomForScrolling();
  QScrollBar* h = view->horizontalScrollBar();
  QScrollBar* v = view->verticalScrollBar();
  const QRect r = view->viewport()->rect();
  const QPoint mid = r.center();
  // The client point, the units answered, and the steps each scroll bar takes.
  const struct {
    QPoint client;
    POINT moved;
    int h_steps, v_steps;
  } cases[] = {{mid, {0, 0}, 0, 0},
               {QPoint(r.right() - 1, mid.y()), {10, 0}, 1, 0},
               {QPoint(r.left() + 1, mid.y()), {-10, 0}, -1, 0},
               {QPoint(mid.x(), r.bottom() - 1), {0, 10}, 0, 1},
               {QPoint(r.left() + 1, r.top() + 1), {-10, -10}, -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.client.x() << "," << c.client.y());
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    const int h0 = h->value(), v0 = v->value();
    const POINT moved = view->AutoScrollOnDrag(DocAt(POINT{c.client.x(), c.client.y()}));
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(h->value() - h0, c.h_steps * h->singleStep());
    EXPECT_EQ(v->value() - v0, c.v_steps * v->singleStep());
  }
}

TEST_F(ViewFixture, FitToWindowShowsTheWholeDiagram) {
  view->FitToWindow();
  const SIZE extent = view->ScrollExtent();
  EXPECT_LE(extent.cx, view->viewport()->width());
  EXPECT_LE(extent.cy, view->viewport()->height());
  // A plan without works keeps its zoom.
  CPertDoc empty;
  CPertView other(&empty);
  other.resize(300, 200);
  other.FitToWindow();
  EXPECT_EQ(other.zoom_x(), 100);
}

// With the forecast overlay on, the project-end box stands in the window's top-right corner over
// the plan, whatever the scroll position.
// Once the plan is shown, the view prepares the storage of its first undo snapshot, once; it is
// no undo step.
TEST_F(ViewFixture, TheFirstPaintPreparesTheUndoStorageOnce) {
  view->viewport()->repaint();
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->undo_stack().has_storage());
  EXPECT_FALSE(view->undo_stack().CanUndo());
  EXPECT_FALSE(view->undo_stack().CanRedo());
}

// After a paint, and once the storage is kept, the view copies the plan into it: the next edit
// takes that copy as its snapshot, and its undo gives back the plan as it was. The paint after
// the undo has the plan copied again.
TEST_F(ViewFixture, ThePlanCopiedAfterAPaintIsTheNextEditsSnapshot) {
  const auto paintAndWait = [this] {
    view->viewport()->repaint();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  };
  paintAndWait();
  // The works' places as a relayout gives them on the page the paint set out.
  doc.Relayout();
  EXPECT_FALSE(view->undo_stack().HasSnapshotOf(doc)) << "a relayout moves the moment on";
  paintAndWait();
  ASSERT_TRUE(view->undo_stack().HasSnapshotOf(doc));
  const QByteArray before = doc.WriteJson();
  ASSERT_TRUE(view->ApplyEdit([this] {
    doc.tasks[1]->duration += 1440;
    doc.tasks[2]->name = QStringLiteral("改过");
    return true;
  }));
  EXPECT_FALSE(view->undo_stack().has_storage()) << "the edit took the copy";
  doc.ComputeSchedule();
  doc.Relayout();
  ASSERT_NE(doc.WriteJson(), before);
  view->OnUndo();
  EXPECT_EQ(doc.WriteJson(), before);
  paintAndWait();
  EXPECT_TRUE(view->undo_stack().HasSnapshotOf(doc));
}

TEST_F(ViewFixture, ProjectEndBoxInTheTopRightCorner) {
  const auto fillAt = [this](int fromRight, int y) {
    const QImage shot = view->viewport()->grab().toImage();
    return shot.pixelColor(shot.width() - fromRight, y);
  };
  const QColor boxFill(0, 0, 64);
  doc.pert_prop->date_gap = 1;
  view->viewport()->repaint();
  EXPECT_EQ(fillAt(148, 93), boxFill);
  view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
  EXPECT_EQ(fillAt(148, 93), boxFill);
  doc.pert_prop->date_gap = 0;
  EXPECT_NE(fillAt(148, 93), boxFill);
}

}  // namespace
