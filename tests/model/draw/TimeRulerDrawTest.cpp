// The time ruler and the time grid of a 400-day plan painted onto a picture as a time-scaled
// network's page lays them out. The picture is kept as a PNG (in the test's home and as
// /tmp/nodrix-ruler-400.png) to be looked at.
#include <gtest/gtest.h>

#include <QDate>
#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "base/gdi/DC.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "common/VectorPainter.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/layout/DrawContext.h"
#include "model/layout/RulerFigure.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"

namespace {

using testsupport::kDay;

// The share of pixels of the area whose every channel lies within [low, high].
double ShareWithin(const QImage& image, const QRect& area, int low, int high) {
  int inside = 0;
  int all = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      ++all;
      if (c.red() >= low && c.red() <= high && c.green() >= low && c.green() <= high &&
          c.blue() >= low && c.blue() <= high)
        ++inside;
    }
  return all ? static_cast<double>(inside) / all : 0.0;
}

// A time-scaled network of one work of `days` days from Monday 4 March 2024 with its weekends
// resting, laid out on a page with the ruler frame in the print colours, and its ruler and time
// grid painted onto a white picture kept as /tmp/nodrix-<name>.png.
struct RulerPicture {
  CPertDoc doc;
  testsupport::PlanBuilder plan{doc};
  QImage image;

  RulerPicture(int days, int denominator) {
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    plan.Add(1, 2, days * kDay, 0, 1);
    CPertProp& prop = *doc.pert_prop;
    prop.pert_mode = 1;
    prop.is_show_script = 1;
    prop.denominator = denominator;
    prop.color_setup = 1;
    doc.color_set = prop.p_colorset;
    doc.ComputeSchedule();
    doc.Relayout();
    std::vector<int> weekends;
    for (int d = 0; d < days + 20; ++d)
      if (d % 7 == 5 || d % 7 == 6) weekends.push_back(d);
    plan.SetRestDays(weekends);
  }

  void Paint(const char* name) {
    DrawContext ctx;
    doc.ComputeDrawOrigin(ctx);
    doc.ComputePageLayout(ctx);
    image = QImage(doc.page.page_extent.cx, doc.page.ruler_frame_rect.bottom + 20,
                   QImage::Format_RGB32);
    image.fill(Qt::white);
    const RECT clip{0, 0, image.width(), image.height()};
    {
      QPainter painter(&image);
      CDC dc(&painter);
      CTimeRuler& ruler = *doc.time_ruler;
      ruler.DrawGridLines(&dc, doc.time_base().gczero_time, doc.page.draw_origin, clip);
      ruler.Draw(&dc, doc.time_base().gczero_time, doc.page.draw_origin, clip);
    }
    const QString file = QStringLiteral("/nodrix-%1.png").arg(QString::fromUtf8(name));
    ASSERT_TRUE(image.save(testsupport::TestHome() + file));
    ASSERT_TRUE(image.save(QStringLiteral("/tmp") + file));
  }

  int X(int day) const { return doc.page.draw_origin.x + doc.DayToX(day); }
};

TEST(TimeRulerPicture, FourHundredDayPlan) {
  RulerPicture picture(400, 2880);
  CPertDoc& doc = picture.doc;
  const CPertProp& prop = *doc.pert_prop;
  ASSERT_EQ(doc.total_time, 400 * kDay);
  // Two status dates shown: day 60 and the current one, day 150.
  doc.progresses = {{true, 60 * kDay, {}}, {true, 150 * kDay, {}}};
  doc.current_time = doc.time_base().gczero_time + 150 * 86400;
  picture.Paint("ruler-400");
  const QImage& image = picture.image;
  const RECT frame = doc.page.ruler_frame_rect;
  ASSERT_GT(frame.right, 3400);

  const int h = prop.time_height;
  const auto x = [&](int day) { return picture.X(day); };
  const int top = frame.top + h + 10;
  const int bottom = frame.bottom - h - 10;

  // A weekend (days 40 and 41) inside the grid: 0xD2D2D2 at alpha 178 over white gives 224.
  const QRect weekend(x(40) + 2, top, x(42) - x(40) - 4, bottom - top);
  EXPECT_GT(ShareWithin(image, weekend, 221, 227), 0.8);
  // A working day beside it stays white.
  const QRect workday(x(37) + 2, top, x(38) - x(37) - 4, bottom - top);
  EXPECT_GT(ShareWithin(image, workday, 255, 255), 0.8);

  // The current status line at day 150 in the pen of kind 15, the earlier one at day 60 in the
  // pen of kind 16; both reach from the top ruler's lower edge to the bottom ruler's upper edge.
  const QColor current = QColorFromRef(doc.color_set[CPertColorSet::kFrozenTime]);
  const QColor earlier = QColorFromRef(doc.color_set[CPertColorSet::kNodeBar]);
  const int middle = (top + bottom) / 2;
  EXPECT_EQ(image.pixelColor(x(150), middle), current);
  EXPECT_EQ(image.pixelColor(x(60), middle), earlier);
  EXPECT_EQ(image.pixelColor(x(150), frame.top + h + 20), current);
  EXPECT_NE(image.pixelColor(x(150) + 8, middle), current);

  // The ruler's band lines run in the table colour across the frame.
  const QColor table = QColorFromRef(doc.color_set[CPertColorSet::kTable]);
  EXPECT_EQ(image.pixelColor(x(200) + 3, frame.top + h), table);
  EXPECT_EQ(image.pixelColor(x(200) + 3, frame.bottom - h), table);
}

// A close-up of 60 days at 34 units a day: day cells with their weekdays, hour ticks in the
// project ruler.
TEST(TimeRulerPicture, CloseUpWithHourTicks) {
  RulerPicture picture(60, 720);
  picture.Paint("ruler-closeup");
  const RECT frame = picture.doc.page.ruler_frame_rect;
  const int bandBottom = frame.top + picture.doc.pert_prop->time_height / 3;
  const QColor table = QColorFromRef(picture.doc.color_set[CPertColorSet::kTable]);
  // The hour ticks of day 3: six, 34 / 6 apart, 4 long up from the band's bottom.
  const int end = picture.X(4);
  for (int x : {end, end - 5, end - 11})
    EXPECT_EQ(picture.image.pixelColor(x, bandBottom - 2), table) << x;
  EXPECT_NE(picture.image.pixelColor(end - 3, bandBottom - 2), table);
}

// The ruler's figure is kept between paints and built again when anything it is built from
// changed, even where the change leaves the document's change count as it was: after each change
// the ruler paints what a ruler built afresh paints, and the change shows.
TEST(TimeRulerPicture, AKeptRulerIsPaintedAgainOnlyWhileNothingItIsBuiltFromChanged) {
  RulerPicture picture(120, 2880);
  CPertDoc& doc = picture.doc;
  CTimeRuler& ruler = *doc.time_ruler;
  auto paint = [&] {
    DrawContext ctx;
    doc.ComputeDrawOrigin(ctx);
    doc.ComputePageLayout(ctx);
    QImage image(doc.page.page_extent.cx, doc.page.ruler_frame_rect.bottom + 20,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    const RECT clip{0, 0, image.width(), image.height()};
    ruler.Draw(&dc, doc.time_base().gczero_time, doc.page.draw_origin, clip);
    return image;
  };
  // The first paints settle the ruler's scale; then nothing changes and the figure kept is
  // painted.
  paint();
  QImage before = paint();
  const KeptRulerFigure* kept = ruler.kept_ruler.get();
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(paint() == before);
  EXPECT_EQ(ruler.kept_ruler.get(), kept);
  // An edit of the plan that leaves the ruler's time axis, window and settings as they were
  // paints the figure kept.
  doc.tasks[1]->name = QStringLiteral("renamed");
  doc.SetModifiedFlag();
  EXPECT_TRUE(paint() == before);
  EXPECT_EQ(ruler.kept_ruler.get(), kept);

  const std::vector<std::function<void()>> changes = {
      // The days from the 30th on start further right, as a wider day before them would have
      // them start.
      [&] {
        std::vector<std::int32_t>& x = doc.time_base().day_x;
        for (size_t d = 30; d < x.size(); ++d) x[d] += 4000;
      },
      [&] { doc.pert_prop->language = 1; },
      [&] { doc.color_set.colors[CPertColorSet::kTable] = RGB(200, 30, 30); },
      [&] { doc.current_time = doc.time_base().gczero_time + 30 * 86400; },
      [&] { doc.pert_prop->scale_numer += 6; },
      [&] { ruler.dlg_minor_unit = CTimeRuler::kUnitMonth; },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    const QImage kept = paint();
    ruler.kept_ruler.reset();
    const QImage fresh = paint();
    EXPECT_TRUE(kept == fresh) << "change " << i;
    EXPECT_FALSE(kept == before) << "change " << i;
    before = fresh;
  }
}

}  // namespace

namespace {

// A picture with something under the shading to blend with: stripes of three greys.
QImage Striped() {
  QImage image(400, 300, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb(40 * (x % 3), 90, 60 * (y % 4)));
  return image;
}

}  // namespace

TEST(TimeRulerPicture, ShadingBlendsEveryPixelOnceInBothColourSetups) {
  CPertDoc doc;
  CTimeRuler& ruler = *doc.time_ruler;
  const QTransform moved = QTransform::fromTranslate(-5, 12);
  for (const int setup : {0, 1}) {
    doc.pert_prop->color_setup = setup;
    // Narrow columns as tall as the picture and beyond it, and a wide block.
    for (const RECT& r : {RECT{10, -20, 17, 290}, RECT{300, 3, 301, 297}, RECT{20, 30, 380, 250}}) {
      QImage shaded = Striped();
      {
        QPainter painter(&shaded);
        painter.setTransform(moved);
        CDC dc(&painter);
        ruler.ShadeRect(&dc, r);
      }
      QImage expected = Striped();
      {
        QPainter painter(&expected);
        QColor colour(setup == 1 ? 0xD2D2D2 : 0x393939);
        colour.setAlpha(178);
        painter.fillRect(moved.mapRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)),
                         colour);
      }
      EXPECT_TRUE(shaded == expected) << setup << ": " << r.left << "," << r.top;
      EXPECT_FALSE(shaded == Striped());
    }
  }
}

TEST(TimeRulerPicture, ShadingIsOneRectangleOnAPdf) {
  // A raster painter blends a narrow column in bands of rows; a PDF would write each band down.
  CPertDoc doc;
  CTimeRuler& ruler = *doc.time_ruler;
  for (const RECT& r : {RECT{10, -20, 17, 290}, RECT{20, 30, 380, 250}}) {
    testsupport::VectorPage page(12000, 12000, 1200);
    QRect device;
    {
      QPainter painter(&page);
      painter.scale(12.5, 12.5);
      CDC dc(&painter);
      device = dc.GdiDeviceRect(r);
      ruler.ShadeRect(&dc, r);
    }
    ASSERT_EQ(page.recorder.rects.size(), 1u) << r.left;
    EXPECT_EQ(page.recorder.rects.front(), QRectF(device)) << r.left;
  }
}
