// The view keeps what it settled for its paint (the page, the rows, the places of the elements)
// while the plan, the zoom and the size stay as they were: a scroll settles only the frozen
// bands that follow it. After each change a planner makes (a scroll, a zoom, an edit through the
// edit door, its undo, a change of the plan's settings that only tells the views, another view
// laying the page out for itself), the view that kept its preparation paints the same picture and
// leaves the same page and plan (the places of the elements) as a view opened afresh at the same
// zoom and scroll position.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <vector>

#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/settings/PertProp.h"
#include "views/network/BandedPaint.h"
#include "views/network/PertView.h"

namespace {

// A view of the plan shown off screen, small enough for the plan to scroll under it, its scroll
// bars always shown (its client area the same whatever the zoom).
std::unique_ptr<CPertView> KeptPrepView(CPertDoc& doc, int zoom, QPoint scroll) {
  auto view = std::make_unique<CPertView>(&doc);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  bandpaint::BandRules rules;
  rules.bands = 3;
  rules.threads = 3;
  rules.least_pixels = 0;
  rules.least_rows = 1;
  rules.align = 1;
  view->SetBandRules(rules);
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->show();
  view->resize(420, 260);
  view->SetZoom(zoom, zoom);
  QCoreApplication::processEvents();
  view->PreparePaint();
  view->horizontalScrollBar()->setValue(scroll.x());
  view->verticalScrollBar()->setValue(scroll.y());
  return view;
}

QImage KeptPrepPaint(CPertView& view) {
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  view.PaintClient(painter, image.rect());
  return image;
}

QByteArray KeptPrepPage(const CPertDoc& doc) {
  return QByteArray(reinterpret_cast<const char*>(&doc.page), sizeof(PageGeometry));
}

struct KeptPrepStep {
  const char* what;
  std::function<void(CPertDoc&, CPertView&)> change;
};

TEST(KeptPreparation, PaintsAsAFreshViewAfterEveryChange) {
  CPertDoc doc;
  testsupport::BuildSampleBridge(doc);
  doc.pert_prop->frozen_timeruler_and_partition = 1;
  doc.ComputeSchedule();
  doc.Relayout();
  ASSERT_GT(doc.task_types.size(), 1u) << "regions, whose column follows the scroll";
  std::unique_ptr<CPertView> kept = KeptPrepView(doc, 100, QPoint(0, 0));
  ASSERT_GT(kept->horizontalScrollBar()->maximum(), 100);
  ASSERT_GT(kept->verticalScrollBar()->maximum(), 40);
  CPertJob* work = doc.tasks[3];
  ASSERT_NE(work, nullptr);

  const auto scrollTo = [](CPertView& view, int x, int y) {
    view.horizontalScrollBar()->setValue(x);
    view.verticalScrollBar()->setValue(y);
  };
  const std::vector<KeptPrepStep> steps = {
      {"a scroll across", [&](CPertDoc&, CPertView& v) { scrollTo(v, 100, 0); }},
      {"a scroll down and back",
       [&](CPertDoc&, CPertView& v) {
         scrollTo(v, v.horizontalScrollBar()->maximum() / 2, v.verticalScrollBar()->maximum());
       }},
      {"a zoom", [](CPertDoc&, CPertView& v) { v.SetZoom(130, 130); }},
      {"a scroll at that zoom", [&](CPertDoc&, CPertView& v) { scrollTo(v, 60, 50); }},
      {"an edit through the door",
       [work](CPertDoc& d, CPertView& v) {
         v.ApplyEdit([&] {
           work->duration += 3;
           d.ComputeSchedule();
           d.Relayout();
           return true;
         });
       }},
      {"its undo", [](CPertDoc&, CPertView& v) { v.OnUndo(); }},
      {"a wider notes box, the views told",
       [](CPertDoc& d, CPertView&) {
         d.pert_script->width += 120;
         d.UpdateAllViews(nullptr);
       }},
      {"the page laid out by another view",
       [](CPertDoc& d, CPertView& v) {
         std::unique_ptr<CPertView> other =
             KeptPrepView(d, 100, QPoint(v.horizontalScrollBar()->maximum(), 0));
         other->PreparePaint();
       }},
      {"a zoom back", [](CPertDoc&, CPertView& v) { v.SetZoom(100, 100); }},
  };
  for (const KeptPrepStep& step : steps) {
    SCOPED_TRACE(step.what);
    KeptPrepPaint(*kept);  // the preparation kept from the paint before the change
    step.change(doc, *kept);
    const QPoint scroll(kept->horizontalScrollBar()->value(), kept->verticalScrollBar()->value());
    const QImage kept_picture = KeptPrepPaint(*kept);
    const QByteArray kept_page = KeptPrepPage(doc);
    const QByteArray kept_plan = doc.WriteJson();
    std::unique_ptr<CPertView> fresh = KeptPrepView(doc, kept->zoom_x(), scroll);
    ASSERT_EQ(QPoint(fresh->horizontalScrollBar()->value(), fresh->verticalScrollBar()->value()),
              scroll);
    const QImage fresh_picture = KeptPrepPaint(*fresh);
    EXPECT_TRUE(kept_page == KeptPrepPage(doc)) << "the page geometry";
    EXPECT_TRUE(kept_plan == doc.WriteJson()) << "the places and boxes in the plan";
    EXPECT_TRUE(kept_picture == fresh_picture) << "the picture";
  }
}

}  // namespace
