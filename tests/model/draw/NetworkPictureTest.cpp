// A small time-scaled network laid out and drawn by its works onto a picture, as the network
// drawing will draw it: every work whose band meets the picture, pass 0 and then pass 1. The
// picture is kept as a PNG (in the test's home and as /tmp/nodrix-network.png) to be looked at.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/gdi/DC.h"
#include "bench/ViewPlan.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/layout/DrawContext.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

// Pixels in the rectangle whose colour passes the test.
template <typename Test>
int CountPixels(const QImage& image, const QRect& area, Test test) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.rect().contains(x, y) && test(image.pixelColor(x, y))) ++count;
  return count;
}

TEST(NetworkPicture, SmallTimeScaledNetwork) {
  CPertDoc doc;
  doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
  testsupport::PlanBuilder plan(doc);
  CPertJob* dig = plan.Add(1, 2, 3 * kDay, 0, 1);
  CPertJob* pour = plan.Add(2, 4, 4 * kDay, 0, 1);
  CPertJob* form = plan.Add(1, 3, 2 * kDay, 0, 2);
  CPertJob* tie = plan.Add(3, 4, 1 * kDay, 0, 2);
  dig->name = QString::fromUtf8("挖土方");
  pour->name = QString::fromUtf8("浇筑基础");
  form->name = QString::fromUtf8("支模板");
  tie->name = QString::fromUtf8("绑钢筋");
  CPertProp& prop = *doc.pert_prop;
  prop.pert_mode = 1;
  prop.denominator = 360;  // 68 units a day
  doc.page.draw_origin = POINT{40, 50};
  doc.detail_flag = 1;
  doc.ComputeSchedule();
  doc.Relayout();

  QImage image(620, 170, QImage::Format_RGB32);
  image.fill(QColorFromRef(doc.color_set[CPertColorSet::kBackground]));
  const RECT clip{0, 0, image.width(), image.height()};
  {
    QPainter painter(&image);
    CDC dc(&painter);
    DrawContext ctx;
    ctx.clip = clip;
    doc.DrawNetwork(&dc, ctx);
  }
  const QString kept = testsupport::TestHome() + QStringLiteral("/nodrix-network.png");
  ASSERT_TRUE(image.save(kept));
  ASSERT_TRUE(image.save(QStringLiteral("/tmp/nodrix-network.png")));

  const int pitch = prop.row_pitch;
  auto x = [&](int node) { return 40 + doc.dots[static_cast<size_t>(node)]->x; };
  auto lineY = [&](int row) { return 50 + pitch * (row - 1); };

  // The critical work's line in the colour of key works.
  ASSERT_EQ(dig->is_keywork, 1);
  ASSERT_EQ(form->is_keywork, 0);
  const QColor key = QColorFromRef(doc.color_set[CPertColorSet::kUnoverKeyJob]);
  EXPECT_EQ(image.pixelColor((x(1) + x(2)) / 2, lineY(1)), key);
  EXPECT_EQ(image.pixelColor((x(1) + x(3)) / 2, lineY(2)),
            QColorFromRef(doc.color_set[CPertColorSet::kUnoverJob]));

  // The circle of the critical start node: its ring in the colour of key works, the background
  // inside (the line it ends is covered).
  const CPertDot* start = doc.dots[1];
  const int cy = lineY(start->row > 0 ? start->row : 1);
  const int ry = prop.cr_y;
  const int rx = prop.cr_x;
  EXPECT_GT(CountPixels(image, QRect(x(1) - 1, cy - ry - 1, 3, 3),
                        [&](const QColor& c) { return c == key; }),
            0);
  EXPECT_EQ(image.pixelColor(x(1) - rx + 3, cy),
            QColorFromRef(doc.color_set[CPertColorSet::kBackground]));

  // The name above the critical work's line, in the colour of work texts.
  const QColor text = QColorFromRef(doc.color_set[CPertColorSet::kWorkFont]);
  auto near = [&](const QColor& c) {
    return std::abs(c.red() - text.red()) + std::abs(c.green() - text.green()) +
               std::abs(c.blue() - text.blue()) <
           60;
  };
  EXPECT_GT(
      CountPixels(image, QRect(x(1) + 10, lineY(1) - pitch / 2, x(2) - x(1) - 20, pitch / 2), near),
      10);
  // No text strays below the other row's duration.
  EXPECT_EQ(CountPixels(image, QRect(0, lineY(2) + pitch, image.width(), 10), near), 0);

  // The free float of the short chain: the zigzag in the colour of free float up to node 4.
  const QColor freeFloat = QColorFromRef(doc.color_set[CPertColorSet::kFreeTime]);
  const int tieEnd = 40 + tie->rec_stop_time;
  EXPECT_GT(CountPixels(image, QRect(tieEnd + 5, lineY(2) - 2, x(4) - tieEnd - 20, 5),
                        [&](const QColor& c) { return c == freeFloat; }),
            20);
}

// The two passes of the time-scaled forms over a generated plan with crossings (every work ends
// in an arrowhead into its node's bar), drawn into a picture as the network drawing draws them:
// the works on the working calendar, then layers over them, then every work. `marksTwice` draws
// every work's end marks in the first pass as well, as the first pass once did; `firstOnly`
// stops after the first pass.
struct TwoPassPicture {
  int arrow_style = 0;
  int graph_draw = 1;
  double scale = 1;
  bool antialiased = false;
  QPoint origin;  // where the diagram's corner lies on the picture
};

QImage DrawTwoPasses(CPertDoc& doc, const TwoPassPicture& look, bool marksTwice,
                     bool firstOnly = false) {
  doc.pert_prop->arrow_style = look.arrow_style;
  doc.pert_prop->graph_draw = look.graph_draw;
  QImage image(700, 420, QImage::Format_RGB32);
  image.fill(QColorFromRef(doc.color_set[CPertColorSet::kBackground]));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, look.antialiased);
  painter.translate(look.origin);
  painter.scale(look.scale, look.scale);
  const RECT clip{-1000, -1000, 100000, 100000};
  CDC dc(&painter);
  std::vector<CPertJob*> works;
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (CPertJob* work = doc.tasks[i]) {
      work->CalcRect();
      if (work->HitsRect(clip, false)) works.push_back(work);
    }
  for (CPertJob* work : works) {
    work->Draw(&dc, clip, 0, 0);
    if (marksTwice && !work->group && KindOf(work->job_type) != WorkKind::kMilestone)
      doc.DrawWorkEndNodes(&dc, *work, 0, clip);
  }
  if (firstOnly) return image;
  // What the layers between lay over the works: lines of every colour through the arrowheads
  // and a translucent shade over everything.
  for (int k = 0; k < 60; ++k) {
    painter.setPen(QColor::fromHsv(k * 37 % 360, 200, 230));
    painter.drawLine(k * 23, 0, k * 23 + 40, 2000);
    painter.drawLine(0, k * 17, 4000, k * 17 + 3);
  }
  painter.fillRect(QRect(0, 0, 4000, 2000), QColor(40, 90, 200, 70));
  for (CPertJob* work : works) work->Draw(&dc, clip, 0, 1);
  return image;
}

// The first pass leaves a work's end marks to the second where those are arrowheads set as
// whole opaque pixels: whatever lies over them between the passes, the picture is the one the
// marks drawn in both passes make, wherever the picture's corner lies. Where the
// second pass could not set the same pixels again (a scaled or antialiased painter) or the marks
// are node circles with their numbers, the first pass still draws them.
TEST(NetworkPicture, FirstPassEndMarksNeverShowThrough) {
  std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(120);
  doc->page.draw_origin = POINT{20, 10};
  // Some works follow the working calendar (drawn in the first pass), some do not.
  for (size_t i = 1; i < doc->tasks.size(); ++i)
    if (CPertJob* work = doc->tasks[i]) work->is_valid_vaction = i % 3 == 0 ? 0 : 1;
  doc->detail_flag = 1;
  doc->pert_prop->show_diff = 0;
  doc->Relayout();

  const TwoPassPicture leftToSecond[] = {
      {0, 1, 1, false, {}},
      {1, 1, 1, false, {3, -5}},
      {2, 1, 1, false, {-7, 4}},
  };
  for (const TwoPassPicture& look : leftToSecond) {
    SCOPED_TRACE(testing::Message() << "arrow style " << look.arrow_style << " at "
                                    << look.origin.x() << "," << look.origin.y());
    const QImage once = DrawTwoPasses(*doc, look, false);
    const QImage twice = DrawTwoPasses(*doc, look, true);
    EXPECT_TRUE(once == twice);
    // The first pass's marks are there to be covered: the first pass alone shows them.
    EXPECT_FALSE(DrawTwoPasses(*doc, look, false, true) == DrawTwoPasses(*doc, look, true, true))
        << "no end marks drawn";
  }

  // Drawn in the first pass: with the works that follow the working calendar drawing nothing in
  // it, the first pass's own marks show where the works' lines would be hidden.
  for (size_t i = 1; i < doc->tasks.size(); ++i)
    if (CPertJob* work = doc->tasks[i]) work->is_valid_vaction = 0;
  const TwoPassPicture keptInFirst[] = {
      {0, 1, 0.5, false, {}},
      {1, 1, 1, true, {}},
      {0, 0, 1, false, {}},
  };
  for (const TwoPassPicture& look : keptInFirst) {
    SCOPED_TRACE(testing::Message() << "scale " << look.scale << " antialiased " << look.antialiased
                                    << " node bars " << look.graph_draw);
    doc->pert_prop->arrow_style = look.arrow_style;
    doc->pert_prop->graph_draw = look.graph_draw;
    QImage image(700, 420, QImage::Format_RGB32);
    const QColor background = QColorFromRef(doc->color_set[CPertColorSet::kBackground]);
    image.fill(background);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, look.antialiased);
      painter.scale(look.scale, look.scale);
      CDC dc(&painter);
      const RECT all{-1000, -1000, 100000, 100000};
      for (size_t i = 1; i < doc->tasks.size(); ++i)
        if (CPertJob* work = doc->tasks[i]) work->Draw(&dc, all, 0, 0);
    }
    EXPECT_GT(CountPixels(image, image.rect(), [&](const QColor& c) { return c != background; }),
              0);
  }
}

}  // namespace
