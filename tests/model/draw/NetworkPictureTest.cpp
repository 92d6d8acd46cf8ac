// A small time-scaled network laid out and drawn by its works onto a picture, as the network
// drawing will draw it: every work whose band meets the picture, pass 0 and then pass 1. The
// picture is kept as a PNG (in the test's home and as /tmp/nodrix-network.png) to be looked at.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "base/gdi/DC.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/layout/DrawContext.h"
#include "model/settings/PertProp.h"

namespace {

using testsupport::kDay;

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

}  // namespace
