// A large paint of the network view into an image, painted in horizontal bands by several
// threads at once, is the picture the one-band paint makes, byte for byte, whatever the number
// of bands and threads: band edges at every few rows cut through texts, node symbols, arrowheads,
// hop arcs and the slanted front line. The document comes out of it as out of the one-band
// paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "base/gdi/DC.h"
#include "base/gdi/DevicePixels.h"
#include "base/gdi/FontUtil.h"
#include "base/gdi/TextDrawing.h"
#include "base/gdi/TextDrawingPixels.h"
#include "bench/ViewPlan.h"
#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/TextAnnotation.h"
#include "model/formats/FormatTable.h"
#include "model/layout/DrawContext.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "views/network/BandedPaint.h"
#include "views/network/NetworkPainter.h"
#include "views/network/PertFitView.h"
#include "views/network/PertView.h"
#include "views/tools/EditTool.h"

namespace {

bandpaint::BandRules OneBand() {
  bandpaint::BandRules rules;
  rules.bands = 1;
  return rules;
}

// A view as large as the whole diagram at the zoom, its page laid out; the window, as it is shown,
// painted whole.
std::unique_ptr<CPertView> WholeView(CPertDoc& doc, int zoom) {
  auto view = std::make_unique<CPertView>(&doc);
  view->SetBandRules(OneBand());
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->show();
  view->SetZoom(zoom, zoom);
  view->resize(400, 300);
  QCoreApplication::processEvents();
  QImage probe(1, 1, QImage::Format_RGB32);
  {
    QPainter painter(&probe);
    view->PaintClient(painter, QRect(0, 0, 1, 1));
  }
  const SIZE extent = view->ScrollExtent();
  view->resize(extent.cx, extent.cy);
  QCoreApplication::processEvents();
  view->UpdateScrollSizes();
  return view;
}

QImage Paint(CPertView& view, const bandpaint::BandRules& rules, const QRect& exposed = {}) {
  view.SetBandRules(rules);
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  view.PaintClient(painter, exposed.isNull() ? image.rect() : exposed);
  return image;
}

// Any area banded, bands of any height starting on any row.
bandpaint::BandRules Bands(int bands, int threads) {
  bandpaint::BandRules rules;
  rules.bands = bands;
  rules.threads = threads;
  rules.least_pixels = 0;
  rules.least_rows = 1;
  rules.align = 1;
  return rules;
}

// The first row where the pictures differ, -1 for none.
int FirstDifferentRow(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 0;
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<size_t>(a.width()) * 4))
      return y;
  return -1;
}

// Paints the plan in one band, then in each number of bands on a few numbers of threads.
void ExpectBandsPaintAsOne(CPertView& view, const QRect& exposed = {}) {
  const QImage whole = Paint(view, OneBand(), exposed);
  EXPECT_EQ(view.LastPaintBands(), 1);
  for (const int bands : {2, 3, 5, 8, 13}) {
    for (const int threads : {1, 3, 8}) {
      SCOPED_TRACE(testing::Message() << bands << " bands on " << threads << " threads");
      const QImage banded = Paint(view, Bands(bands, threads), exposed);
      EXPECT_EQ(view.LastPaintBands(), bands);
      EXPECT_EQ(FirstDifferentRow(whole, banded), -1);
    }
  }
}

// The sample plan with a text annotation, in the network forms.
class BandedSample : public ::testing::TestWithParam<int> {};

TEST_P(BandedSample, BandsPaintAsOneBand) {
  CPertDoc doc;
  testsupport::BuildSampleBridge(doc);
  doc.pert_prop->pert_mode = GetParam();
  auto* note = doc.annotations.emplace_back<CTextAnnotation>(&doc, RECT{300, 120, 420, 160});
  note->contents = QStringLiteral("围堰拆除 before the flood season");
  doc.ComputeSchedule();
  doc.Relayout();
  std::unique_ptr<CPertView> view = WholeView(doc, 100);
  ExpectBandsPaintAsOne(*view);
  // At another zoom a slanted line's pixels depend on where a clip cuts it: painted whole.
  view = WholeView(doc, 150);
  Paint(*view, Bands(4, 4));
  EXPECT_EQ(view->LastPaintBands(), 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, BandedSample, ::testing::Values(0, 1, 2, 3, 4, 5, 7));

// The sample plan's bar chart (its table, the bars with their links and float marks, the rest
// days, the front lines at the status date, the row marker, the notes box and the title), in
// bands as in one; with the resource panel under the bars it is painted whole.
TEST(BandedPaint, BarChartBandsPaintAsOneBand) {
  CPertDoc doc;
  testsupport::BuildSampleBridge(doc);
  doc.pert_prop->pert_mode = ToInt(DiagramForm::kBar);
  doc.pert_prop->is_show_src = 0;
  doc.pert_prop->is_show_line = 1;
  doc.pert_prop->is_show_mark = 1;
  doc.ComputeSchedule();
  doc.Relayout();
  ASSERT_GT(doc.tasks.size(), 3u);
  doc.SetCurrentWork(doc.tasks[3]);
  std::unique_ptr<CPertView> view = WholeView(doc, 100);
  ASSERT_GT(view->viewport()->height(), 200);
  ExpectBandsPaintAsOne(*view);
  // A part of the window, as a drag step repaints it.
  const QRect part(0, 40, view->viewport()->width(), view->viewport()->height() / 2);
  ExpectBandsPaintAsOne(*view, part);
  // At the other zooms bands are painted under (the window's too).
  for (const int zoom : {85, 120}) {
    SCOPED_TRACE(testing::Message() << zoom << " %");
    std::unique_ptr<CPertView> zoomed = WholeView(doc, zoom);
    ExpectBandsPaintAsOne(*zoomed);
  }
  doc.pert_prop->is_show_src = 1;
  Paint(*view, Bands(4, 4));
  EXPECT_EQ(view->LastPaintBands(), 1);
}

// A generated plan whose works cross between random lanes (hop arcs and node bars everywhere),
// some with long names that wrap above their lines and some replaced by their ids.
std::unique_ptr<CPertDoc> CrossingPlan() {
  std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(600);
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    CPertJob* work = doc->tasks[i];
    if (i % 7 == 0) {
      work->ext_enable = 2;
      work->name = QStringLiteral("钢筋混凝土 deck slab pour, section %1").arg(i);
    } else if (i % 11 == 0) {
      work->ext_enable = 1;
      work->name = QStringLiteral("A name far too long for its work %1").arg(i);
    }
  }
  doc->Relayout();
  return doc;
}

TEST(BandedPaint, CrossingPlanBandsPaintAsOneBand) {
  std::unique_ptr<CPertDoc> doc = CrossingPlan();
  std::unique_ptr<CPertView> view = WholeView(*doc, 100);
  ExpectBandsPaintAsOne(*view);
  // A part of the window exposed, as a partial repaint asks.
  const QSize size = view->viewport()->size();
  ExpectBandsPaintAsOne(
      *view, QRect(size.width() / 5, size.height() / 7, size.width() / 2, size.height() / 2));
}

// Random plans in every network form with names of several lines, wrapped names, names
// replaced by ids, large fonts, both languages, the work kinds and wide pens, painted in many
// thin bands (a work's figure and texts cut at many rows): each band takes every work that
// sets a pixel in it, so the bands paint what one band paints.
struct RandomLook {
  int form;
  int language;
  int work_font;    // pixel height of the works' font
  int number_font;  // and of the node numbers' font
  unsigned seed;
};

class BandedRandomPlan : public ::testing::TestWithParam<RandomLook> {};

std::unique_ptr<CPertDoc> RandomPlan(const RandomLook& look) {
  std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(160);
  std::mt19937 random(look.seed);
  const auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };
  CPertProp& prop = *doc->pert_prop;
  prop.pert_mode = look.form;
  prop.language = look.language;
  prop.work_logfont.lfHeight = -look.work_font;
  prop.num_logfont.lfHeight = -look.number_font;
  // The plan's own node size: the larger number fonts stand out of the symbols, and a band
  // draws every node whose number reaches into it.
  prop.unoverkeyjob_width = 5;
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    CPertJob* work = doc->tasks[i];
    const int lines = std::uniform_int_distribution<int>(1, 4)(random);
    QStringList name;
    for (int k = 0; k < lines; ++k) name << QStringLiteral("第%1段 line %2").arg(i).arg(k);
    work->name = name.join(QLatin1Char('\n'));
    work->forign_name =
        chance(50) ? QStringLiteral("Pour %1").arg(i) : QStringLiteral("Deck %1\nslab").arg(i);
    if (chance(25)) {
      work->ext_enable = 2;
      work->name = QStringLiteral("钢筋混凝土 deck slab pour and cure, section %1").arg(i);
    } else if (chance(15)) {
      work->ext_enable = 1;
    }
    if (chance(10)) work->job_type = static_cast<int>(WorkKind::kMilestone);
    if (chance(10)) work->job_type = static_cast<int>(WorkKind::kHung);
    if (chance(10)) work->job_type = static_cast<int>(WorkKind::kVirtual);
    if (chance(15)) {
      work->use_mywidth = 1;
      work->pen.lopnWidth = POINT{7, 7};
    }
  }
  doc->Relayout();
  return doc;
}

TEST_P(BandedRandomPlan, ThinBandsPaintAsOneBand) {
  std::unique_ptr<CPertDoc> doc = RandomPlan(GetParam());
  std::unique_ptr<CPertView> view = WholeView(*doc, 100);
  const QSize size = view->viewport()->size();
  // Bands of a few rows to a few dozen, over the whole picture and over parts of it starting on
  // odd rows.
  for (const int top : {0, 5, 13}) {
    const QRect exposed(0, top, size.width(), size.height() - top);
    const QImage whole = Paint(*view, OneBand(), exposed);
    for (const int bands : {size.height() / 7, size.height() / 23, size.height() / 61}) {
      if (bands < 2) continue;
      SCOPED_TRACE(testing::Message() << bands << " bands from row " << top);
      const QImage banded = Paint(*view, Bands(bands, 3), exposed);
      EXPECT_EQ(view->LastPaintBands(), bands);
      EXPECT_EQ(FirstDifferentRow(whole, banded), -1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, BandedRandomPlan,
                         ::testing::Values(RandomLook{1, 0, 12, 9, 1}, RandomLook{0, 2, 26, 18, 2},
                                           RandomLook{1, 3, 34, 30, 3}, RandomLook{7, 1, 20, 12, 4},
                                           RandomLook{2, 2, 28, 24, 5}, RandomLook{3, 0, 22, 16, 6},
                                           RandomLook{4, 3, 30, 14, 7},
                                           RandomLook{5, 1, 18, 12, 8}));

// At a zoom other than 100 % every line, arrowhead, hop arc and glyph lands on fractional
// pixels, and the bands still paint what one band paints: the dots of the time grid keep their
// places where a band starts its lines, a band leaves out no node bar that another covers, and
// above 100 % the one-unit pens keep their one pixel across the bands' edges. On a plan with wide
// pens, texts of several lines in large fonts, and on one with columns of node bars and links
// across many lanes.
class BandedZoom : public ::testing::TestWithParam<int> {};

TEST_P(BandedZoom, BandsPaintAsOneBand) {
  const int zoom = GetParam();
  for (const bool columns : {false, true}) {
    SCOPED_TRACE(columns ? "columns of bars" : "wide pens");
    std::unique_ptr<CPertDoc> doc =
        columns ? benchplans::MakeViewPlan(1000) : RandomPlan(RandomLook{1, 3, 34, 30, 3});
    std::unique_ptr<CPertView> view = WholeView(*doc, zoom);
    const QSize size = view->viewport()->size();
    for (const int top : {0, 7}) {
      const QRect exposed(0, top, size.width(), size.height() - top);
      const QImage whole = Paint(*view, OneBand(), exposed);
      for (const int bands : {3, size.height() / 29}) {
        SCOPED_TRACE(testing::Message() << bands << " bands from row " << top);
        const QImage banded = Paint(*view, Bands(bands, 3), exposed);
        EXPECT_EQ(view->LastPaintBands(), bands);
        EXPECT_EQ(FirstDifferentRow(whole, banded), -1);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, BandedZoom, ::testing::Values(25, 70, 99, 101, 115, 125));

// Under a zoom, bands of a few rows each: a band's edge on every few rows meets the ends of wide
// critical lines, hop arcs' cleared boxes and arrowheads, whose pixels reach a pixel or two past
// the reach their items are looked up by.
class BandedZoomThin : public ::testing::TestWithParam<int> {};

TEST_P(BandedZoomThin, ThinBandsPaintAsOneBand) {
  std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(1000);
  std::unique_ptr<CPertView> view = WholeView(*doc, GetParam());
  const QImage whole = Paint(*view, OneBand());
  const int bands = view->viewport()->height() / 4;
  const QImage banded = Paint(*view, Bands(bands, 3));
  EXPECT_EQ(view->LastPaintBands(), bands);
  EXPECT_EQ(FirstDifferentRow(whole, banded), -1);
}

INSTANTIATE_TEST_SUITE_P(Zooms, BandedZoomThin, ::testing::Values(85, 90, 96, 108, 113));

// A large area's background is filled before the bands, in stripes over the threads: the whole
// area and a part of it starting on an odd row, over an image that holds another colour, come out
// as the one-band paint.
TEST(BandedPaint, ALargeAreaFilledBeforeItsBandsPaintsAsOneBand) {
  std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(2000);
  std::unique_ptr<CPertView> view = WholeView(*doc, 100);
  const QSize size = view->viewport()->size();
  ASSERT_GE(static_cast<long long>(size.width()) * size.height(), 4'000'000);
  for (const QRect exposed :
       {QRect(QPoint(0, 0), size), QRect(3, 7, size.width() - 5, size.height() - 9)}) {
    const QImage whole = Paint(*view, OneBand(), exposed);
    for (const int bands : {3, 7}) {
      SCOPED_TRACE(testing::Message() << bands << " bands from row " << exposed.top());
      const QImage banded = Paint(*view, Bands(bands, 4), exposed);
      EXPECT_EQ(view->LastPaintBands(), bands);
      EXPECT_EQ(FirstDifferentRow(whole, banded), -1);
    }
  }
}

// The same at other zooms, where the stripes of the background are filled while the threads
// place the works of the pass.
TEST(BandedPaint, ALargeAreaFilledWhileThePassIsPreparedPaintsAsOneBand) {
  std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(2000);
  for (const int zoom : {93, 112}) {
    SCOPED_TRACE(testing::Message() << zoom << " %");
    std::unique_ptr<CPertView> view = WholeView(*doc, zoom);
    const QSize size = view->viewport()->size();
    ASSERT_GE(static_cast<long long>(size.width()) * size.height(), 4'000'000);
    const QImage whole = Paint(*view, OneBand());
    const QImage banded = Paint(*view, Bands(5, 3));
    EXPECT_EQ(view->LastPaintBands(), 5);
    EXPECT_EQ(FirstDifferentRow(whole, banded), -1);
  }
}

// The works of a shared pass placed in parts on several threads, finishing in any order, come
// out in the list order the pass placed on one thread gives.
TEST(BandedPaint, WorksPlacedInPartsKeepTheListOrder) {
  std::unique_ptr<CPertDoc> doc = CrossingPlan();
  std::unique_ptr<CPertView> view = WholeView(*doc, 100);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  CDC dc(&painter);
  DrawContext ctx;
  ctx.clip = RECT{-1000, -1000, image.width() + 1000, image.height() + 1000};
  const std::shared_ptr<SharedPass> whole = doc->PrepareSharedPass(&dc, ctx, 5);
  ASSERT_TRUE(whole);
  const std::vector<int> rows = doc->SharedPassLoad(*whole);
  ASSERT_GT(rows.size(), 300u);
  int parts = 0;
  // The parts started last first, each on its own thread.
  const std::shared_ptr<SharedPass> parted =
      doc->PrepareSharedPass(&dc, ctx, 5, [&](int count, const std::function<void(int)>& job) {
        std::vector<std::thread> threads;
        for (int k = count - 1; k >= 0; --k) threads.emplace_back(job, k);
        for (std::thread& thread : threads) thread.join();
        parts = count;
      });
  ASSERT_TRUE(parted);
  EXPECT_EQ(parts, 5);
  EXPECT_EQ(doc->SharedPassLoad(*parted), rows);
}

// The works whose names give way to their ids are marked, and the mark counted, as by the
// one-band paint.
TEST(BandedPaint, NameReplacementsComeOutAsOneBandLeavesThem) {
  std::unique_ptr<CPertDoc> one = CrossingPlan();
  std::unique_ptr<CPertDoc> banded = CrossingPlan();
  {
    std::unique_ptr<CPertView> view = WholeView(*one, 100);
    Paint(*view, OneBand());
  }
  {
    std::unique_ptr<CPertView> view = WholeView(*banded, 100);
    Paint(*view, Bands(6, 3));
    EXPECT_EQ(view->LastPaintBands(), 6);
  }
  int replaced = 0;
  ASSERT_EQ(one->tasks.size(), banded->tasks.size());
  for (size_t i = 1; i < one->tasks.size(); ++i) {
    EXPECT_EQ(one->tasks[i]->name_replaced, banded->tasks[i]->name_replaced) << i;
    replaced += one->tasks[i]->name_replaced;
  }
  EXPECT_GT(replaced, 0);
  EXPECT_EQ(one->name_fit_generation, banded->name_fit_generation);
}

// A large exposed part of the window is painted in bands into the view's image of the window and
// copied onto it, at 100 % and at the other zooms bands are painted under: the window shows what
// the one-band paint makes. A thin strip, and the window at a zoom above those, are painted
// straight into it.
TEST(BandedPaint, TheWindowIsPaintedInBandsThroughItsImage) {
  CPertDoc doc;
  testsupport::BuildSampleBridge(doc);
  doc.ComputeSchedule();
  doc.Relayout();
  CPertView view(&doc);
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.show();
  view.resize(900, 700);
  QCoreApplication::processEvents();
  const QImage whole = Paint(view, OneBand());
  view.SetBandRules(Bands(4, 4));
  const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(view.LastPaintBands(), 4);
  EXPECT_EQ(FirstDifferentRow(whole, shown), -1);

  view.SetBandRules(bandpaint::BandRules{});
  view.viewport()->repaint(QRect(0, 0, view.viewport()->width(), 20));
  EXPECT_EQ(view.LastPaintBands(), 1);
  // Banded up to 125 %, whole above.
  for (const int zoom : {85, 120, 150}) {
    SCOPED_TRACE(testing::Message() << zoom << " %");
    view.SetZoom(zoom, zoom);
    QCoreApplication::processEvents();
    const QImage oneBand = Paint(view, OneBand());
    view.SetBandRules(Bands(4, 4));
    EXPECT_EQ(FirstDifferentRow(
                  oneBand, view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32)),
              -1);
    EXPECT_EQ(view.LastPaintBands(), zoom <= 125 ? 4 : 1);
  }
}

// The overview pane's picture of a generated plan with every kind of work, some drawn with wide
// pens of their own (less than a pixel wide in the overview, whose painter blends them), after a
// work is added with the add tool below the last row: painted in bands on several threads, it is
// the picture painted whole, whatever the number of bands and threads.
void SendToView(CPertView& view, QEvent::Type type, QPoint at, Qt::MouseButton button,
                Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &event);
}

TEST(BandedPaint, TheOverviewAfterAnEditPaintsAsOneBand) {
  std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(1500);
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    CPertJob* work = doc->tasks[i];
    if (i % 13 == 0) work->job_type = static_cast<int>(WorkKind::kMilestone);
    if (i % 17 == 0) work->job_type = static_cast<int>(WorkKind::kHung);
    if (i % 19 == 0) work->job_type = static_cast<int>(WorkKind::kVirtual);
    if (i % 3 == 0) {
      work->use_mywidth = 1;
      work->pen.lopnWidth = POINT{static_cast<int>(2 + i % 7), static_cast<int>(2 + i % 7)};
    }
  }
  doc->pert_prop->is_adddlg = 0;
  doc->ComputeSchedule();
  doc->Relayout();
  CPertView view(doc.get());
  CPertFitView fit(doc.get(), &view);
  for (QWidget* w : {static_cast<QWidget*>(&view), static_cast<QWidget*>(&fit)}) {
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->show();
  }
  view.resize(900, 500);
  fit.resize(900, 230);
  QCoreApplication::processEvents();
  // The edit: a work drawn with the add tool in the empty space under the last row.
  const size_t before = doc->tasks.size();
  view.interaction().current_tool = EditTool::kAdd;
  QScrollBar* v = view.verticalScrollBar();
  v->setValue(v->maximum());
  const QPoint from(300, view.viewport()->height() - 40);
  const QPoint to(from.x() + 120, from.y());
  SendToView(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendToView(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SendToView(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(doc->tasks.size(), before + 1);
  view.viewport()->repaint();

  fit.SetBandRules(OneBand());
  fit.FitToWindow();
  ASSERT_LT(fit.transform().zoom_y, 50);
  const QImage whole = fit.Picture().copy();
  EXPECT_EQ(fit.LastPictureBands(), 1);
  for (const int bands : {2, 5, 13}) {
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << bands << " bands on " << threads << " threads");
      fit.SetBandRules(Bands(bands, threads));
      fit.FitToWindow();
      const QImage& banded = fit.Picture();
      EXPECT_EQ(fit.LastPictureBands(), bands);
      EXPECT_EQ(FirstDifferentRow(whole, banded), -1);
    }
  }
}

// Only a painter the bands can stand in for is banded.
TEST(BandedPaint, BandsOnlyWhatTheyCanReproduce) {
  const bandpaint::BandRules rules = Bands(4, 4);
  QImage image(400, 400, QImage::Format_RGB32);
  struct Case {
    const char* what;
    bool banded;
    void (*set)(QPainter&);
  };
  const Case cases[] = {
      {"plain", true, [](QPainter&) {}},
      {"moved", false, [](QPainter& p) { p.translate(3, 0); }},
      {"clipped", false, [](QPainter& p) { p.setClipRect(0, 0, 100, 100); }},
      {"translucent", false, [](QPainter& p) { p.setOpacity(0.5); }},
      {"another mode", false,
       [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Xor); }},
  };
  for (const Case& c : cases) {
    QPainter painter(&image);
    c.set(painter);
    EXPECT_EQ(bandpaint::BandsOf(painter, image.rect(), rules).size(), c.banded ? 4u : 0u)
        << c.what;
  }
  QPainter painter(&image);
  bandpaint::BandRules small = rules;
  small.least_pixels = 400 * 400 + 1;
  EXPECT_TRUE(bandpaint::BandsOf(painter, image.rect(), small).empty());
  // The bands cover the exposed rows in order, one after the other.
  const std::vector<QRect> bands = bandpaint::BandsOf(painter, QRect(10, 5, 300, 390), rules);
  ASSERT_EQ(bands.size(), 4u);
  EXPECT_EQ(bands.front().top(), 5);
  EXPECT_EQ(bands.back().bottom(), 394);
  for (size_t k = 1; k < bands.size(); ++k) EXPECT_EQ(bands[k].top(), bands[k - 1].bottom() + 1);
  for (const QRect& band : bands) EXPECT_EQ(band.left(), 10);
  QImage grey(400, 400, QImage::Format_Grayscale8);
  QPainter greyPainter(&grey);
  EXPECT_TRUE(bandpaint::BandsOf(greyPainter, grey.rect(), rules).empty());
}

// The balance puts the edges where the estimate splits evenly, then moves them by what each
// band cost: a band that took longer than the others gets fewer rows at the next paint.
TEST(BandedPaint, BalanceLearnsWhatTheBandsCost) {
  const std::vector<QRect> even = {QRect(0, 0, 100, 400), QRect(0, 400, 100, 400)};
  const auto edge = [](const std::vector<QRect>& bands) {
    EXPECT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands.front().top(), 0);
    EXPECT_EQ(bands.back().bottom(), 799);
    EXPECT_EQ(bands.front().bottom() + 1, bands.back().top());
    return bands.back().top();
  };
  bandpaint::BandBalance balance;
  // Every item on the lower half: the upper band takes the evenly spread part and some items.
  std::vector<int> rows;
  for (int y = 400; y < 800; y += 2) rows.push_back(y);
  const int first = edge(balance.Bands(even, rows, 1));
  EXPECT_GT(first, 400);
  EXPECT_LT(first, 600);
  // A paint that did not cost about what the one before it cost teaches nothing: the first
  // paints of new threads cost them more than the later ones.
  balance.Measured(0, 1.0);
  balance.Measured(1, 5.0);
  EXPECT_EQ(edge(balance.Bands(even, rows, 1)), first);
  balance.Measured(0, 1.0);
  balance.Measured(1, 1.0);
  EXPECT_EQ(edge(balance.Bands(even, rows, 1)), first);
  // Steady, and costing about as estimated: the edges stay about where they were.
  balance.Measured(0, 1.0);
  balance.Measured(1, 1.0);
  EXPECT_NEAR(edge(balance.Bands(even, rows, 1)), first, 2);
  // Steady, the lower band costing three times the upper: its rows count for more, it gets
  // fewer.
  balance.Measured(0, 0.5);
  balance.Measured(1, 1.5);
  const int second = edge(balance.Bands(even, rows, 1));
  EXPECT_GT(second, first + 20);
  // A paint that cost twice the one before moves nothing; other rows start afresh from the
  // estimate.
  balance.Measured(0, 3.0);
  balance.Measured(1, 1.0);
  EXPECT_EQ(edge(balance.Bands(even, rows, 1)), second);
  const std::vector<QRect> lower = {QRect(0, 8, 100, 400), QRect(0, 408, 100, 392)};
  EXPECT_EQ(balance.Bands(lower, rows, 1), bandpaint::BandBalance().Bands(lower, rows, 1));
  // Edges on a multiple of the alignment.
  EXPECT_EQ(edge(balance.Bands(even, rows, 64)) % 64, 0);
}

// The same area at another zoom (as many bands from the same top row, grown or shrunk both ways by
// one ratio) keeps what the bands were learnt to cost, stretched to its rows: a band that cost
// more than its share still gets fewer rows, where a balance that learnt nothing splits by the
// estimate alone. A strip of the area is no such thing and starts afresh.
TEST(BandedPaint, BalanceKeepsWhatItLearntAtAnotherZoom) {
  const std::vector<QRect> even = {QRect(0, 0, 100, 400), QRect(0, 400, 100, 400)};
  std::vector<int> rows;
  for (int y = 400; y < 800; y += 2) rows.push_back(y);
  bandpaint::BandBalance balance;
  // Steady paints of the area, the lower band costing three times the upper.
  const auto learn = [&] {
    balance.Bands(even, rows, 1);
    for (int paint = 0; paint < 5; ++paint) {
      balance.Measured(0, 0.5);
      balance.Measured(1, 1.5);
      if (paint < 4) balance.Bands(even, rows, 1);
    }
  };
  learn();
  // A strip of the area (as wide, less high) starts afresh from the estimate.
  const std::vector<QRect> strip = {QRect(0, 0, 100, 200), QRect(0, 200, 100, 200)};
  EXPECT_EQ(balance.Bands(strip, rows, 1), bandpaint::BandBalance().Bands(strip, rows, 1));
  learn();
  // Twice as wide and as high, the items where the zoom puts them.
  const std::vector<QRect> larger = {QRect(0, 0, 200, 800), QRect(0, 800, 200, 800)};
  std::vector<int> scaled;
  for (const int y : rows) scaled.push_back(2 * y);
  const std::vector<QRect> fresh = bandpaint::BandBalance().Bands(larger, scaled, 1);
  const std::vector<QRect> kept = balance.Bands(larger, scaled, 1);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept.front().top(), 0);
  EXPECT_EQ(kept.back().bottom(), 1599);
  EXPECT_EQ(kept.front().bottom() + 1, kept.back().top());
  EXPECT_GT(kept.back().top(), fresh.back().top() + 40);
}

}  // namespace

namespace {

// The whole plan at 100 %, painted as one band by a view of its own.
QImage WholeInOneBand(CPertDoc& doc) {
  std::unique_ptr<CPertView> view = WholeView(doc, 100);
  return Paint(*view, OneBand());
}

}  // namespace

// Views opened one after the other while the program keeps its band threads paint with those
// threads (no view starts threads of its own), and paint what one band paints; once the program's
// threads are gone, a view paints with threads of its own again.
TEST(BandedPaint, ViewsPaintWithTheProgramsBandThreads) {
  std::unique_ptr<CPertDoc> doc = CrossingPlan();
  const QImage whole = WholeInOneBand(*doc);
  {
    bandpaint::ProgramBandThreads threads;
    bandpaint::BandWorkers* program = bandpaint::ProgramWorkers();
    ASSERT_NE(program, nullptr);
    {
      bandpaint::ProgramBandThreads second;  // one at a time: the first stays
      EXPECT_EQ(bandpaint::ProgramWorkers(), program);
    }
    EXPECT_EQ(bandpaint::ProgramWorkers(), program);
    int started = 0;
    for (int opened = 0; opened < 2; ++opened) {
      SCOPED_TRACE(opened);
      std::unique_ptr<CPertView> view = WholeView(*doc, 100);
      const QImage banded = Paint(*view, Bands(5, 3));
      EXPECT_EQ(view->LastPaintBands(), 5);
      EXPECT_EQ(FirstDifferentRow(whole, banded), -1);
      // The second view starts no thread of its own.
      if (opened == 0) started = program->Started();
      EXPECT_GE(started, 2);
      EXPECT_EQ(program->Started(), started);
    }
  }
  EXPECT_EQ(bandpaint::ProgramWorkers(), nullptr);
  std::unique_ptr<CPertView> view = WholeView(*doc, 100);
  EXPECT_EQ(FirstDifferentRow(whole, Paint(*view, Bands(5, 3))), -1);
}

// The program's band threads are started, and find the digits of a new plan's fonts, before the
// first paint: a number drawn in the names' font on each of them afterwards lays out no text (a
// thread that had not would lay out every digit to find them). A view painted with them then
// paints as one band does.
TEST(BandedPaint, TheProgramsBandThreadsSetUpANewPlansFontsBeforeTheFirstPaint) {
  const int count = bandpaint::BandRules().Threads();
  if (count < 2) GTEST_SKIP() << "one thread paints everything";
  std::unique_ptr<CPertDoc> doc = CrossingPlan();
  const QImage whole = WholeInOneBand(*doc);
  bandpaint::ProgramBandThreads threads;
  bandpaint::BandWorkers* program = bandpaint::ProgramWorkers();
  ASSERT_NE(program, nullptr);
  CPertView::WarmProgramBandThreads();
  program->WaitWarmed();
  EXPECT_EQ(program->Started(), count - 1);
  CPertProp defaults;
  defaults.SetDefaults();
  const long long laidOut = gdi::TextsLaidOut();
  std::vector<int> drawn(static_cast<size_t>(count), 0);
  program->Run(count, count, [&](int k) {
    if (k == 0) return;  // the calling thread is not one of them
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
    gdi::DrawTextInRect(painter, QFontFromLogFont(defaults.work_logfont), Qt::black,
                        QRectF(0, 0, 200, 60), Qt::AlignLeft | Qt::AlignTop, "2048",
                        target ? &*target : nullptr);
    drawn[static_cast<size_t>(k)] = 1;
  });
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 1), count - 1);
  EXPECT_EQ(gdi::TextsLaidOut(), laidOut);
  std::unique_ptr<CPertView> view = WholeView(*doc, 100);
  EXPECT_EQ(FirstDifferentRow(whole, Paint(*view, Bands(2 * count, count))), -1);
  EXPECT_EQ(program->Started(), count - 1);
}

// A plan read from its file has the program's band threads set up the fonts of its texts while
// it is read: the blends of its title's colour are learnt before its first paint, which then
// learns none to draw the title on a band thread, and paints as one band does.
TEST(BandedPaint, APlanReadHasTheProgramsBandThreadsSetUpItsTitleBeforeItsFirstPaint) {
  const int count = bandpaint::BandRules().Threads();
  if (count < 2) GTEST_SKIP() << "one thread paints everything";
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/titled.ndx");
  constexpr COLORREF kTitleColour = RGB(23, 97, 181);  // in no other test's plan
  {
    std::unique_ptr<CPertDoc> built = CrossingPlan();
    built->tasks[0]->name = QStringLiteral("围堰拆除工程 cofferdam removal");
    built->pert_prop->color_setup = 0;
    built->pert_prop->s_colorset.colors[CPertColorSet::kTitleFont] = kTitleColour;
    ASSERT_TRUE(built->OnSaveDocument(path));
  }
  bandpaint::ProgramBandThreads threads;
  bandpaint::BandWorkers* program = bandpaint::ProgramWorkers();
  ASSERT_NE(program, nullptr);
  CPertView::WarmProgramBandThreads();
  program->WaitWarmed();
  const long long beforeReading = gdi::BlendTablesLearnt();
  CPertDoc doc;
  ASSERT_TRUE(formats::OpenPlanFile(doc, path));
  program->WaitWarmed();
  EXPECT_GT(gdi::BlendTablesLearnt(), beforeReading);
  ASSERT_EQ(doc.color_set[CPertColorSet::kTitleFont], kTitleColour);
  const long long beforePaint = gdi::BlendTablesLearnt();
  program->Run(count, count, [&](int k) {
    if (k != 1) return;  // one of the band threads
    QImage image(600, 80, QImage::Format_RGB32);
    image.fill(networkpaint::BackgroundColor(doc));
    QPainter painter(&image);
    const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
    gdi::DrawTextInRect(painter, QFontFromLogFont(doc.pert_prop->title_logfont),
                        QColorFromRef(kTitleColour), QRectF(0, 0, 600, 80),
                        Qt::AlignLeft | Qt::AlignTop, doc.project_info->logic_cname,
                        target ? &*target : nullptr);
  });
  EXPECT_EQ(gdi::BlendTablesLearnt(), beforePaint);
  const QImage whole = WholeInOneBand(doc);
  std::unique_ptr<CPertView> view = WholeView(doc, 100);
  EXPECT_EQ(FirstDifferentRow(whole, Paint(*view, Bands(2 * count, count))), -1);
}

// Each band thread runs every step handed to one call of Warm once, worker k starting on the
// k-th step and going round, so that the steps' first runs are spread over the threads.
TEST(BandWorkers, EachThreadRunsEveryWarmingStepStartingOnItsOwn) {
  constexpr int kThreads = 4;
  constexpr int kSteps = 6;
  bandpaint::BandWorkers workers;
  std::mutex mutex;
  std::map<std::thread::id, std::vector<int>> runs;
  std::vector<std::function<void()>> steps;
  for (int s = 0; s < kSteps; ++s)
    steps.push_back([&, s] {
      const std::lock_guard<std::mutex> lock(mutex);
      runs[std::this_thread::get_id()].push_back(s);
    });
  workers.Warm(kThreads, std::move(steps));
  workers.WaitWarmed();
  ASSERT_EQ(runs.size(), static_cast<size_t>(kThreads - 1));
  std::set<int> firsts;
  for (const auto& [thread, order] : runs) {
    ASSERT_EQ(order.size(), static_cast<size_t>(kSteps));
    firsts.insert(order.front());
    for (int i = 1; i < kSteps; ++i) EXPECT_EQ(order[i], (order.front() + i) % kSteps);
  }
  EXPECT_EQ(firsts, (std::set<int>{0, 1, 2}));
}

// A step of warming that falls due while a paint goes on between its jobs is left off (the paint
// sets up what it needs itself, rather than wait for its threads to finish the step); the steps
// handed over after the paint run as before.
TEST(BandWorkers, WarmingStepsDueWhileAPaintGoesOnAreLeftOff) {
  constexpr int kThreads = 3;
  bandpaint::BandWorkers workers;
  std::atomic<int> runs{0};
  const auto steps = [&] {
    return std::vector<std::function<void()>>{[&] { ++runs; }, [&] { ++runs; }};
  };
  {
    const bandpaint::BandWorkers::PaintInProgress painting(workers);
    EXPECT_TRUE(workers.Painting());
    workers.Run(kThreads, kThreads, [](int) {});
    workers.Warm(kThreads, steps());
    workers.WaitWarmed();
    EXPECT_EQ(runs.load(), 0);
  }
  EXPECT_FALSE(workers.Painting());
  workers.Warm(kThreads, steps());
  workers.WaitWarmed();
  EXPECT_EQ(runs.load(), 2 * (kThreads - 1));
}

// Bands asked for while the threads paint other bands (from within a band here) are painted on
// the calling thread, each once, and the bands that were being painted finish.
TEST(BandWorkers, BandsAskedForWhileOthersArePaintedArePaintedByTheCaller) {
  bandpaint::BandWorkers workers;
  std::vector<int> outer(4, 0);
  std::vector<int> inner(3, 0);
  std::vector<std::thread::id> innerThreads(3);
  std::thread::id bandOneThread;
  workers.Run(4, 2, [&](int k) {
    ++outer[static_cast<size_t>(k)];
    if (k != 1) return;
    bandOneThread = std::this_thread::get_id();
    workers.Run(3, 2, [&](int j) {
      ++inner[static_cast<size_t>(j)];
      innerThreads[static_cast<size_t>(j)] = std::this_thread::get_id();
    });
  });
  EXPECT_EQ(outer, std::vector<int>(4, 1));
  EXPECT_EQ(inner, std::vector<int>(3, 1));
  for (const std::thread::id id : innerThreads) EXPECT_EQ(id, bandOneThread);
  EXPECT_NE(bandOneThread, std::this_thread::get_id());
  EXPECT_EQ(workers.Started(), 1);
}

// Shared bands: a thread held up in its first band leaves the bands it has not begun to the thread
// that is done with its own, which takes them from the last down; each band is painted once.
TEST(BandWorkers, AThreadHeldUpLeavesTheBandsItHasNotBegunToTheOthers) {
  bandpaint::BandWorkers workers;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> painted(6, 0);
  std::vector<std::thread::id> by(6);
  std::vector<int> order;
  int done = 0;
  bool zeroBegun = false;
  bool othersFinished = false;
  const std::thread::id caller = std::this_thread::get_id();
  workers.Run(
      6, 2,
      [&](int k) {
        std::unique_lock<std::mutex> lock(mutex);
        if (k == 0) {
          // The calling thread's first band waits until the other thread has painted the rest.
          zeroBegun = true;
          changed.notify_all();
          othersFinished =
              changed.wait_for(lock, std::chrono::seconds(60), [&] { return done == 5; });
        } else if (k == 1) {
          // The other thread's first band waits until the calling thread has begun its own: a
          // calling thread that the system holds up before it begins would otherwise leave band 0
          // to the other thread too, as it should.
          changed.wait_for(lock, std::chrono::seconds(60), [&] { return zeroBegun; });
        }
        ++painted[static_cast<size_t>(k)];
        by[static_cast<size_t>(k)] = std::this_thread::get_id();
        order.push_back(k);
        ++done;
        changed.notify_all();
      },
      bandpaint::BandWorkers::Share::kIdleThreadsHelp);
  EXPECT_TRUE(othersFinished);
  EXPECT_EQ(painted, std::vector<int>(6, 1));
  EXPECT_EQ(order, (std::vector<int>{1, 3, 5, 4, 2, 0}));
  EXPECT_EQ(by[0], caller);
  for (const int k : {1, 2, 3, 4, 5}) EXPECT_NE(by[static_cast<size_t>(k)], caller) << k;
}

// Shared bands: a job whose bands have all been begun returns once they are painted, without
// waiting for a thread that has not come to it (here one held in a long step of warming); that
// thread then finds the job gone, paints none of its bands, and takes up the jobs after it.
TEST(BandWorkers, ASharedJobDoesNotWaitForAThreadThatNeverCameToIt) {
  std::mutex mutex;
  std::condition_variable changed;
  bool stepBegun = false;
  bool released = false;
  bool stepEnded = false;
  bandpaint::BandWorkers workers;
  workers.Warm(2, {[&] {
                 std::unique_lock<std::mutex> lock(mutex);
                 stepBegun = true;
                 changed.notify_all();
                 changed.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
                 stepEnded = true;
               }});
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return stepBegun; }));
  }
  const std::thread::id caller = std::this_thread::get_id();
  for (int job = 0; job < 3; ++job) {
    std::vector<int> painted(4, 0);
    std::vector<std::thread::id> by(4);
    workers.Run(
        4, 2,
        [&](int k) {
          std::lock_guard<std::mutex> lock(mutex);
          ++painted[static_cast<size_t>(k)];
          by[static_cast<size_t>(k)] = std::this_thread::get_id();
        },
        bandpaint::BandWorkers::Share::kIdleThreadsHelp);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(painted, std::vector<int>(4, 1)) << "job " << job;
    if (job == 0) {
      // The other thread is still held: the calling thread painted every band.
      EXPECT_FALSE(stepEnded);
      EXPECT_EQ(by, std::vector<std::thread::id>(4, caller));
    }
    if (job == 1) {
      released = true;
      changed.notify_all();
    }
  }
  workers.WaitWarmed();
  EXPECT_TRUE(stepEnded);
}

// Without sharing, thread k paints bands k, k + threads, ...: a band of a thread held up waits
// for it, and no other thread paints it meanwhile.
TEST(BandWorkers, UnsharedBandsWaitForTheirOwnThreads) {
  bandpaint::BandWorkers workers;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::thread::id> by(6);
  int done = 0;
  bool othersFinished = false;
  bool ownWaited = false;
  workers.Run(6, 3, [&](int k) {
    std::unique_lock<std::mutex> lock(mutex);
    if (k == 0) {
      // Bands 1, 2, 4 and 5 are the other threads' own; band 3 is this thread's.
      othersFinished = changed.wait_for(lock, std::chrono::seconds(60), [&] { return done == 4; });
      ownWaited = by[3] == std::thread::id();
    }
    by[static_cast<size_t>(k)] = std::this_thread::get_id();
    ++done;
    changed.notify_all();
  });
  EXPECT_TRUE(othersFinished);
  EXPECT_TRUE(ownWaited);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(by[static_cast<size_t>(k)], by[static_cast<size_t>(k + 3)]);
  EXPECT_EQ(by[0], std::this_thread::get_id());
  EXPECT_NE(by[1], by[0]);
  EXPECT_NE(by[2], by[1]);
}

// Jobs handed out one after the other, shared or not, on varying numbers of threads (the caller
// wakes one thread, which wakes the others): every band of each is painted once, an unshared
// job's bands k and k + threads by the same thread, its band 0 by the caller.
TEST(BandWorkers, EveryThreadComesToEachOfManyJobsInTurn) {
  bandpaint::BandWorkers workers;
  const std::thread::id caller = std::this_thread::get_id();
  for (int job = 0; job < 200; ++job) {
    const int threads = 2 + job % 4;
    const int count = threads + job % 3;
    const bool shared = job % 5 == 0;
    std::vector<std::atomic<int>> painted(static_cast<size_t>(count));
    std::vector<std::thread::id> by(static_cast<size_t>(count));
    workers.Run(
        count, threads,
        [&](int k) {
          ++painted[static_cast<size_t>(k)];
          by[static_cast<size_t>(k)] = std::this_thread::get_id();
        },
        shared ? bandpaint::BandWorkers::Share::kIdleThreadsHelp
               : bandpaint::BandWorkers::Share::kOwnBandsOnly);
    for (int k = 0; k < count; ++k) ASSERT_EQ(painted[static_cast<size_t>(k)].load(), 1) << job;
    if (shared) continue;
    EXPECT_EQ(by[0], caller) << job;
    for (int k = threads; k < count; ++k)
      EXPECT_EQ(by[static_cast<size_t>(k)], by[static_cast<size_t>(k - threads)]) << job;
    for (int k = 1; k < threads; ++k) EXPECT_NE(by[static_cast<size_t>(k)], caller) << job;
  }
  EXPECT_EQ(workers.Started(), 4);
}
