// The bar chart painted into an image: a hung work's bar is hollow, a key work's bar is solid
// even with a hatched bar type, a stored hatch that names no hatch fills solid, and the actual
// bar takes its two colours on either side of the status date.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "base/gdi/DC.h"
#include "common/LayoutTestSupport.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/GanttState.h"
#include "model/layout/DrawContext.h"
#include "model/layout/PassPreparation.h"
#include "model/settings/PertColorSet.h"

namespace {

class BarChartPixels : public ::testing::Test {
 protected:
  BarChartPixels() {
    // Three works side by side, each on its own row: hung, key (hatched bar type), plain.
    hung = p.Add(1, 2, 6, 1, 5);
    key = p.Add(1, 3, 6, 2);
    plain = p.Add(1, 4, 6, 3);
    p.ComputeAndLayout();
    prop().pert_mode = 6;
    prop().is_show_src = 0;
    prop().is_show_line = 0;
    prop().scale_numer = 60;  // wide bars: 60 units a day
    doc().Gantt().bar_rows = {1, 2, 3};
    // Lines of their own colour on the white picture: plain, key and hung works.
    doc().color_set.colors[CPertColorSet::kUnoverJob] = RGB(0, 0, 200);
    doc().color_set.colors[CPertColorSet::kUnoverKeyJob] = RGB(200, 0, 0);
    doc().color_set.colors[CPertColorSet::kHungJob] = RGB(0, 150, 0);
  }
  CPertDoc& doc() { return p.doc; }
  CPertProp& prop() { return *p.doc.pert_prop; }

  QImage Paint() {
    passprep::PreparePass(doc(), nullptr, DrawContext{});
    const RECT page = doc().page.page_rect;
    QImage image(page.right + 40, page.bottom + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    DrawContext ctx;
    ctx.clip = RECT{0, 0, image.width(), image.height()};
    doc().Draw(&dc, ctx);
    if (qEnvironmentVariableIsSet("BAR_PNG")) image.save(qEnvironmentVariable("BAR_PNG"));
    return image;
  }
  // The colour at the middle of a part of a rectangle (fractions of its width).
  static QColor At(const QImage& image, const RECT& r, double fx) {
    const int x = r.left + static_cast<int>((r.right - r.left) * fx);
    return image.pixelColor(x, (r.top + r.bottom) / 2);
  }

  layouttest::PlanDoc p;
  CPertJob* hung = nullptr;
  CPertJob* key = nullptr;
  CPertJob* plain = nullptr;
};

TEST_F(BarChartPixels, HungHollowKeySolidDespiteHatch) {
  key->is_keywork = 1;
  key->bar_type.brush = LOGBRUSH{win::BS_HATCHED, RGB(0, 0, 255), win::HS_CROSS};
  plain->is_keywork = 0;
  plain->bar_type.brush = LOGBRUSH{win::BS_HATCHED, RGB(0, 0, 255), 6};  // names no hatch
  const QImage image = Paint();
  const RECT h =
      gantt::BarChart(doc()).GetBarRect(hung->compute_start_time, hung->compute_stop_time, 1);
  const RECT k =
      gantt::BarChart(doc()).GetBarRect(key->compute_start_time, key->compute_stop_time, 2);
  const RECT s =
      gantt::BarChart(doc()).GetBarRect(plain->compute_start_time, plain->compute_stop_time, 3);
  ASSERT_GT(h.right - h.left, 100);
  // Points between the day lines of the grid, which run through a hollow bar.
  for (double fx : {0.25, 0.42, 0.58, 0.75}) {
    SCOPED_TRACE(fx);
    // Hollow: inside, what lies above the bar in the same column.
    const int x = h.left + static_cast<int>((h.right - h.left) * fx);
    EXPECT_EQ(At(image, h, fx), image.pixelColor(x, h.top - 2));
    EXPECT_NE(At(image, h, fx), QColor(0, 150, 0));
    // Solid: every point inside in the line colour.
    for (double dx : {0.0, 0.013, 0.021}) {
      EXPECT_EQ(At(image, k, fx + dx), QColor(200, 0, 0));
      EXPECT_EQ(At(image, s, fx + dx), QColor(0, 0, 200));
    }
  }
}

TEST_F(BarChartPixels, ActualBarTakesTwoColoursAtTheStatusDate) {
  // The plain work started on its first day and has three days left at the status date of day
  // 2: its actual bar runs to day 5, split at day 2.
  doc().current_time = doc().time_base().gczero_time + 2 * 86400;
  plain->real_start_time = 0;
  plain->leave_time = 3 * 1440;
  const QImage image = Paint();
  RECT actual = gantt::BarChart(doc()).GetBarRect(0, 5 * 1440, 3);
  const int statusX = gantt::BarChart(doc()).GetBarRect(0, 2 * 1440, 3).right;
  const int y = (actual.top + actual.bottom) / 2;
  EXPECT_EQ(image.pixelColor(statusX - 10, y),
            QColorFromRef(doc().color_set[CPertColorSet::kNodeBar]));
  EXPECT_EQ(image.pixelColor(statusX + 10, y), QColor(0xC8, 0xC8, 0xC8));
  EXPECT_EQ(image.pixelColor(actual.right - 10, y), QColor(0xC8, 0xC8, 0xC8));
}

}  // namespace
