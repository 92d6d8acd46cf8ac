#include <gtest/gtest.h>

#include "common/MappedView.h"

#include <limits>
#include <memory>
#include <vector>

#include "base/gdi/DC.h"
#include "common/LayoutTestSupport.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertScript.h"
#include "model/gantt/GanttState.h"
#include "model/layout/DrawContext.h"
#include "model/layout/PageLayoutMath.h"
#include "model/layout/PassPreparation.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertFilter.h"
#include "model/settings/PertProp.h"

using layouttest::PlanDoc;
using testsupport::kDay;

namespace {

::testing::AssertionResult Is(const RECT& r, int l, int t, int rr, int b) {
  if (r.left == l && r.top == t && r.right == rr && r.bottom == b)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// ---- millimetres to device units ----

TEST(PageGeometry, MillimetresOnTheScreenAndOnAPrinter) {
  PlanDoc p;
  CPertDoc& doc = p.doc;
  DrawContext screen;
  EXPECT_EQ(doc.MmToDevice(20.0, screen, true), 76);
  EXPECT_EQ(doc.MmToDevice(0.0, screen, false), 0);

  DrawContext printer;
  printer.printing = true;
  printer.printer_dpi_x = 600;
  printer.printer_dpi_y = 300;
  printer.printer_offset = POINT{100, 10};
  doc.page.print_scale = POINT{100, 50};
  // (int)(600 * 20 / 25.4 + 0.5) = 472, less the offset 100, at 100 %.
  EXPECT_EQ(doc.MmToDevice(20.0, printer, true), 372);
  // (int)(300 * 20 / 25.4 + 0.5) = 236, less 10, divided by 50 %.
  EXPECT_EQ(doc.MmToDevice(20.0, printer, false), 452);
  // An offset larger than the margin gives 0; so do damaged margins and scales.
  printer.printer_offset = POINT{500, 10};
  EXPECT_EQ(doc.MmToDevice(20.0, printer, true), 0);
  EXPECT_EQ(doc.MmToDevice(-5.0, screen, true), 0);
  EXPECT_EQ(doc.MmToDevice(std::numeric_limits<double>::quiet_NaN(), screen, true), 0);
  EXPECT_GT(doc.MmToDevice(1e300, screen, true), 0);
  doc.page.print_scale = POINT{0, 0};
  printer.printer_offset = POINT{};
  EXPECT_EQ(doc.MmToDevice(20.0, printer, true), 472);
  EXPECT_EQ(MmToPixels(20.0, 96), 76);
}

// A time-scaled network with a region column of 100, the notes box 320 x 160, a diagram 1000
// units wide over 5 rows of 40, margins of 20 mm (76 units).
struct PagePlan : PlanDoc {
  PagePlan() {
    CPertProp& p = *doc.pert_prop;
    p.pert_mode = 1;
    p.is_show_script = 1;
    p.is_show_src = 0;
    p.row_pitch = 40;
    p.head_height = 58;
    p.time_height = 60;
    doc.start_width = 70;
    doc.stop_width = 80;
    doc.job_type_setting.show = 1;
    doc.job_type_setting.width = 100;
    doc.diagram_end_x = 1000;
    doc.max_layer = 5;
    doc.total_time = 100 * kDay;
    doc.pert_script->visible = 1;
    doc.pert_script->position = 0;
    doc.pert_script->width = 320;
    doc.pert_script->height = 160;
    doc.pert_script->picture_bar = 0;
  }
  void Layout(const DrawContext& ctx = {}) {
    doc.ComputeDrawOrigin(ctx);
    doc.ComputePageLayout(ctx);
  }
  int Region(int x, int y, const IDocView* view = nullptr) const {
    int region = -1;
    doc.HitTestPageRegion(region, x, y, view);
    return region;
  }
};

TEST(PageGeometry, TimeScaledNetworkWithoutTheRulerFrame) {
  PagePlan p;
  p.doc.pert_prop->is_show_script = 0;
  p.Layout();
  const PageGeometry& g = p.doc.page;
  EXPECT_EQ(g.draw_origin.x, 76);
  EXPECT_EQ(g.draw_origin.y, 76);
  // (0, 0, mx + DX + stop width, my + (rows + 2) x pitch)
  EXPECT_TRUE(Is(g.page_rect, 0, 0, 76 + 1000 + 80, 76 + 7 * 40));
  EXPECT_TRUE(Is(g.diagram_rect, 0, 0, 1156, 356));
  EXPECT_TRUE(Is(g.title_rect, 0, 0, 0, 0));
  EXPECT_TRUE(Is(g.ruler_frame_rect, 0, 0, 0, 0));
  EXPECT_EQ(g.page_extent.cx, 1156 + 76);
  EXPECT_EQ(g.page_extent.cy, 356 + 76);
  for (const POINT pt : {POINT{10, 10}, POINT{500, 200}, POINT{5000, 5000}})
    EXPECT_EQ(p.Region(pt.x, pt.y), 2);
}

TEST(PageGeometry, TimeScaledNetworkInTheRulerFrame) {
  PagePlan p;
  p.Layout();
  const PageGeometry& g = p.doc.page;
  // x = mx + start width + region column; y = my + pitch / 2 + pitch + title + ruler.
  EXPECT_EQ(g.draw_origin.x, 76 + 70 + 100);
  EXPECT_EQ(g.draw_origin.y, 76 + 20 + 40 + 58 + 60);
  // W = 70 + 100 + 1000 + 80 = 1250; DH = 7 x 40 = 280.
  EXPECT_TRUE(Is(g.diagram_rect, 246, 194, 76 + 1250, 76 + 58 + 60 + 280));
  EXPECT_TRUE(Is(g.curve_rect, 246, 474, 1326, 474));
  EXPECT_TRUE(Is(g.page_rect, 76, 76, 1326 + 320, 474 + 60));
  EXPECT_TRUE(Is(g.picture_rect, 0, 0, 0, 0));
  EXPECT_TRUE(Is(g.legend_rect, 1326, 134, 1646, 534));
  EXPECT_TRUE(Is(g.title_rect, 76, 76, 1646, 134));
  EXPECT_TRUE(Is(g.ruler_frame_rect, 176, 134, 1326 - 80, 534));
  EXPECT_TRUE(Is(g.table_rect, 76, 134, 176, 534));
  EXPECT_TRUE(Is(g.bar_rect, 0, 0, 0, 0));
  EXPECT_EQ(g.page_extent.cx, 1646 + 76);
  EXPECT_EQ(g.page_extent.cy, 534 + 76);

  // The page extent follows the view's zoom.
  DrawContext half;
  half.zoom_x = 50;
  half.zoom_y = 200;
  p.Layout(half);
  EXPECT_EQ(g.page_extent.cx, 1722 / 2);
  EXPECT_EQ(g.page_extent.cy, 610 * 2);
}

TEST(PageGeometry, TwoTitleLinesAndATallNotesBox) {
  PagePlan p;
  p.doc.pert_prop->language = 2;
  p.doc.pert_script->height = 500;
  p.Layout();
  const PageGeometry& g = p.doc.page;
  EXPECT_EQ(g.draw_origin.y, 76 + 20 + 40 + 116 + 60);
  // The diagram with its two bands is raised to the box: DH = 500 - 2 x 60.
  EXPECT_EQ(g.diagram_rect.bottom, 76 + 116 + 60 + 380);
  EXPECT_TRUE(Is(g.title_rect, 76, 76, 1646, 76 + 116));
}

TEST(PageGeometry, NotesBoxWithThePictureBar) {
  PagePlan p;
  const PageGeometry& g = p.doc.page;
  p.doc.pert_script->picture_bar = 1;
  p.Layout();  // at the right
  EXPECT_TRUE(Is(g.page_rect, 76, 76, 1646, 534 + 160));
  EXPECT_TRUE(Is(g.picture_rect, 76, 534, 1326, 694));
  EXPECT_TRUE(Is(g.legend_rect, 1326, 134, 1646, 694));

  p.doc.pert_script->position = 1;
  p.Layout();  // at the bottom
  EXPECT_TRUE(Is(g.diagram_rect, 246, 194, 1326, 474));
  EXPECT_TRUE(Is(g.page_rect, 76, 76, 1326 + 320, 474 + 60 + 160));
  EXPECT_TRUE(Is(g.picture_rect, 1326, 134, 1646, 534));
  EXPECT_TRUE(Is(g.legend_rect, 76, 534, 1646, 694));
  EXPECT_TRUE(Is(g.ruler_frame_rect, 176, 134, 1246, 534));

  // A narrow plan is widened to 240 + the box's width.
  p.doc.diagram_end_x = 10;
  p.Layout();
  EXPECT_EQ(g.diagram_rect.right, 76 + 560);
  // And a plan of no time at the right side to 600.
  p.doc.pert_script->position = 0;
  p.doc.total_time = 0;
  p.Layout();
  EXPECT_EQ(g.diagram_rect.right, 76 + 600);
}

TEST(PageGeometry, CurvesUnderAndInPlaceOfTheNetwork) {
  PagePlan p;
  p.doc.src_graphs.emplace_back(p.doc.CurveColors());
  p.doc.src_graphs.emplace_back(p.doc.CurveColors());
  p.doc.pert_prop->src_height = 120;
  p.doc.pert_prop->is_show_src = 1;
  p.Layout();
  const PageGeometry& g = p.doc.page;
  EXPECT_TRUE(Is(g.curve_rect, 246, 474, 1326, 474 + 240));
  EXPECT_EQ(g.page_rect.bottom, 714 + 60);
  EXPECT_TRUE(p.doc.IsTimeScaledMode());

  p.doc.pert_prop->is_show_src = 2;
  p.Layout();
  EXPECT_TRUE(Is(g.diagram_rect, 246, 0, 1326, 0));
  EXPECT_TRUE(Is(g.curve_rect, 246, 194, 1326, 76 + 58 + 60 + 240));
  EXPECT_TRUE(Is(g.page_rect, 76, 76, 1646, 434 + 60));
  EXPECT_FALSE(p.doc.IsTimeScaledMode());
}

TEST(PageGeometry, FrozenBandsFollowTheScrolledCorner) {
  PagePlan p;
  p.doc.task_types.emplace_back(&p.doc);
  p.doc.task_types.emplace_back(&p.doc);
  DrawContext scrolled;
  scrolled.has_scroll_origin = true;
  scrolled.scroll_origin = POINT{300, 400};
  p.Layout(scrolled);
  const PageGeometry& g = p.doc.page;
  EXPECT_TRUE(Is(g.ruler_frame_rect, 176, 400, 1246, 534));
  EXPECT_TRUE(Is(g.table_rect, 300, 134, 400, 534));
  // Not when printing, nor with the switch off.
  scrolled.printing = true;
  p.Layout(scrolled);
  EXPECT_EQ(g.ruler_frame_rect.top, g.title_rect.bottom);
  scrolled.printing = false;
  p.doc.pert_prop->frozen_timeruler_and_partition = 0;
  p.Layout(scrolled);
  EXPECT_EQ(g.table_rect.left, 76);
}

TEST(PageGeometry, LogicNetworkInTheRulerFrame) {
  PagePlan p;
  p.doc.pert_prop->pert_mode = 3;
  p.Layout();
  const PageGeometry& g = p.doc.page;
  EXPECT_EQ(g.draw_origin.x, 76 + 100 + 2 * p.doc.pert_prop->cr_x);
  EXPECT_EQ(g.draw_origin.y, 76 + 20 + 40 + 58);
  // No time bands: TB = 0.
  EXPECT_EQ(g.diagram_rect.bottom, 76 + 58 + 280);
  EXPECT_EQ(g.ruler_frame_rect.bottom, g.curve_rect.bottom);
  EXPECT_FALSE(p.doc.IsTimeScaledMode());
}

struct BarPlan : PagePlan {
  BarPlan() {
    doc.pert_prop->pert_mode = 6;
    doc.total_time = 60 * kDay;
    // Three scheduled works inside the plan's time: the layout lists them as the bar rows.
    for (int i = 0; i < 3; ++i) {
      CPertJob* work = Add(2 * i + 1, 2 * i + 2, 10, i + 1);
      work->compute_start_time = i * 10 * kDay;
      work->compute_stop_time = (i + 1) * 10 * kDay;
    }
  }
};

TEST(PageGeometry, BarChart) {
  BarPlan p;
  p.Layout();
  const PageGeometry& g = p.doc.page;
  // Table: the number column 66 and name 150, duration, start and finish 75 each.
  EXPECT_EQ(g.gantt_table_width, 76 + 441);
  EXPECT_EQ(g.draw_origin.x, 76 + 70);
  EXPECT_EQ(g.draw_origin.y, 76 + 58 + 20 + 60 + 30);
  EXPECT_EQ(p.doc.stop_width, 70);
  // 60 days at 17 units a day; three rows of 20 raised to the notes box: 160 - 60.
  EXPECT_TRUE(Is(g.bar_rect, 76, 194, 517 + 1020 + 70, 194 + 100));
  EXPECT_TRUE(Is(g.curve_rect, 76, 294, 1607, 294));
  EXPECT_TRUE(Is(g.page_rect, 76, 76, 1607 + 320, 294 + 60));
  EXPECT_TRUE(Is(g.legend_rect, 1607, 134, 1927, 354));
  EXPECT_TRUE(Is(g.title_rect, 76, 76, 1927, 134));
  EXPECT_TRUE(Is(g.ruler_frame_rect, 76, 134, 1607 - 70, 354));
  EXPECT_TRUE(Is(g.diagram_rect, 0, 0, 0, 0));
  EXPECT_TRUE(Is(g.table_rect, 0, 0, 0, 0));

  // The regions of the bar chart.
  EXPECT_EQ(p.Region(500, 100), 0);
  EXPECT_EQ(p.Region(1700, 200), 4);
  EXPECT_EQ(p.Region(2000, 200), 4);
  EXPECT_EQ(p.Region(500, 150), 1);
  EXPECT_EQ(p.Region(500, 220), 7);
  EXPECT_EQ(p.Region(500, 320), 1);
  EXPECT_EQ(p.Region(500, 400), 3);
  EXPECT_EQ(p.Region(1560, 220), 7);

  // One page of two rows: the second page holds the third row.
  p.doc.pert_prop->show_pagesel = 0;
  p.doc.pert_prop->row_perpage = 2;
  p.doc.Gantt().page = 2;
  p.doc.pert_script->visible = 0;
  p.Layout();
  EXPECT_EQ(g.bar_rect.bottom - g.bar_rect.top, 20);
  // A damaged page size shows one row a page.
  p.doc.pert_prop->row_perpage = 0;
  p.doc.Gantt().page = 3;
  p.Layout();
  EXPECT_EQ(g.bar_rect.bottom - g.bar_rect.top, 20);
}

TEST(PageGeometry, BarChartWithoutRowsEmptiesThePage) {
  BarPlan p;
  p.Layout();
  // The display filter hides every plain work: no bar rows are left.
  p.doc.filter->is_realwork = 0;
  p.Layout();
  EXPECT_EQ(p.doc.Gantt().bar_rows.size(), 0u);
  const PageGeometry& g = p.doc.page;
  for (const RECT* r :
       {&g.title_rect, &g.diagram_rect, &g.legend_rect, &g.picture_rect, &g.curve_rect,
        &g.ruler_frame_rect, &g.table_rect, &g.bar_rect, &g.page_rect})
    EXPECT_TRUE(Is(*r, 0, 0, 0, 0));
}

TEST(PageGeometry, BarChartTableWidthOfTheStackedTable) {
  BarPlan p;
  CPertProp& prop = *p.doc.pert_prop;
  prop.info_row = 0;
  prop.is_base_group = 1;
  prop.is_start_group = 1;
  prop.is_freetime_group = 1;
  EXPECT_EQ(pagelayout::TableColumnWidth(prop), (3 + 1 + 1 + 1) * prop.base_width);
  prop.is_show_src = 2;
  p.Layout();
  EXPECT_EQ(p.doc.page.draw_origin.x, 76 + 70 + 100);
  EXPECT_EQ(p.doc.page.bar_rect.top, p.doc.page.bar_rect.bottom);
}

// ---- region hit test ----

// With the forecast overlay on, the project-end box in the top-right corner of the window hit in
// and a work's warning card are the forecast region, before every page area.
TEST(PageGeometry, ForecastBoxesComeFirst) {
  testsupport::MappedView view(100, POINT{0, 0}, RECT{0, 0, 1000, 800});
  PagePlan p;
  p.Add(1, 2, 100, 1);
  p.Layout();
  p.doc.AddView(&view);
  p.doc.pert_prop->date_gap = 1;
  EXPECT_EQ(p.Region(900, 50, &view), 6);   // client (900, 50): inside (845, 5, 995, 100)
  EXPECT_EQ(p.Region(840, 50, &view), 0);   // left of the box: the title band
  EXPECT_EQ(p.Region(900, 100, &view), 0);  // on the box's bottom edge, which it does not hold
  view.scroll_position = POINT{200, 0};  // the box stays in the window's corner
  EXPECT_EQ(p.Region(1100, 50, &view), 6);
  EXPECT_EQ(p.Region(900, 50, &view), 0);
  EXPECT_EQ(p.Region(1100, 50), 0);  // without a window there is no window corner
  CPertWork* work = p.doc.GetWork(1);
  ASSERT_NE(work, nullptr);
  work->info_rect = RECT{400, 300, 520, 380};
  EXPECT_EQ(p.Region(450, 350, &view), 6);
  p.doc.pert_prop->date_gap = 0;
  EXPECT_EQ(p.Region(450, 350, &view), 2);
  EXPECT_EQ(p.Region(1100, 50, &view), 0);
  p.doc.RemoveView(&view);
}

TEST(PageGeometry, RegionsOfTheRulerFrame) {
  PagePlan p;
  p.Layout();
  // Frame (176, 134, 1246, 534), table (76, 134, 176, 534), diagram (246, 194, 1326, 474)
  // widened to 176, legend (1326, 134, 1646, 534), title (76, 76, 1646, 134).
  struct Case {
    int x, y, region;
    const char* where;
  };
  const Case cases[] = {
      {100, 100, 0, "title band"},
      {1400, 100, 0, "title band over the notes box"},
      {1700, 100, 0, "above the title's bottom, right of the page"},
      {50, 100, 5, "left of the region column beats the title"},
      {150, 300, 5, "region column"},
      {150, 150, 5, "region column beside the ruler strip"},
      {500, 150, 1, "top ruler strip"},
      {500, 500, 1, "bottom ruler strip"},
      {500, 300, 2, "network"},
      {200, 300, 2, "the ruler's label column"},
      {1300, 300, 2, "network right of the frame"},
      {1400, 300, 4, "notes box"},
      {1700, 300, 4, "right of the notes box"},
      {500, 600, 3, "below the page"},
      {1300, 150, 2, "nothing else"},
  };
  for (const Case& c : cases) EXPECT_EQ(p.Region(c.x, c.y), c.region) << c.where;

  p.doc.pert_script->picture_bar = 1;
  p.Layout();
  EXPECT_EQ(p.Region(500, 600), 4);  // the picture bar under the network
  EXPECT_EQ(p.Region(500, 700), 3);  // below the notes box
}

// ---- drawing dispatch ----

TEST(PageGeometry, TimeScaledModeByFormAndCurves) {
  PagePlan p;
  CPertProp& prop = *p.doc.pert_prop;
  const int forms[] = {0, 1, 2, 3, 4, 5, 6, 7};
  const bool expected[] = {true, true, false, false, false, false, false, true};
  for (int i = 0; i < 8; ++i) {
    prop.pert_mode = forms[i];
    EXPECT_EQ(p.doc.IsTimeScaledMode(), expected[i]) << forms[i];
  }
  prop.pert_mode = 7;
  prop.is_show_src = 2;
  EXPECT_FALSE(p.doc.IsTimeScaledMode());
}

TEST(PageGeometry, ThePassIsLaidOutBeforeItDrawsAndTheDrawingLeavesThePage) {
  // The preparation fits the network pass's rows and lays out the page of every form (the bar
  // chart without rows has none); the drawing leaves the page as it finds it.
  struct Case {
    int form, src;
    bool laidOut;
    int rowPitch;  // after the fit
  };
  const Case cases[] = {{0, 0, true, 40}, {1, 1, true, 40}, {2, 2, true, 40}, {5, 0, true, 17},
                        {7, 0, true, 40}, {1, 2, true, 17}, {7, 2, true, 17}, {6, 0, false, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form * 10 + c.src);
    PagePlan p;
    p.doc.pert_prop->pert_mode = c.form;
    p.doc.pert_prop->is_show_src = c.src;
    p.doc.pert_prop->is_layer_auto = 0;
    p.doc.pert_prop->layer_height1 = 40;
    p.doc.pert_prop->row_pitch = 17;
    p.doc.page.page_rect = RECT{};
    CDC dc;
    DrawContext ctx;
    ctx.clip = RECT{0, 0, 2000, 1000};
    passprep::PreparePass(p.doc, &dc, ctx);
    EXPECT_EQ(p.doc.page.page_rect.right > 0, c.laidOut);
    EXPECT_EQ(p.doc.pert_prop->row_pitch, c.rowPitch);
    p.doc.page.page_rect = RECT{};
    p.doc.pert_prop->row_pitch = 17;
    p.doc.Draw(&dc, ctx);
    EXPECT_EQ(p.doc.page.page_rect, RECT{});
    EXPECT_EQ(p.doc.pert_prop->row_pitch, 17);
  }
}

// ---- compress and stretch ----

// An annotation that records how it was asked to follow the rows.
struct FollowingNote : CAnnotation {
  std::unique_ptr<CAnnotation> Clone() const override { return std::make_unique<FollowingNote>(); }
  void FollowRowHeight(int originY, int oldHeight, int newHeight) override {
    calls.push_back({originY, oldHeight, newHeight});
  }
  std::vector<std::vector<int>> calls;
};

TEST(PageGeometry, VerticalCompressAndStretch) {
  PagePlan p;
  CPertProp& prop = *p.doc.pert_prop;
  FollowingNote* note = p.doc.annotations.emplace_back<FollowingNote>();
  p.doc.page.draw_origin.y = 254;
  prop.layer_height1 = 40;
  for (int expected : {35, 30, 25, 20, 15, 10, 5, 5, 5}) {
    p.doc.OnCompressVertically();
    EXPECT_EQ(prop.layer_height1, expected);
  }
  EXPECT_TRUE(p.doc.IsModified());
  ASSERT_EQ(note->calls.size(), 7u);
  EXPECT_EQ(note->calls[0], (std::vector<int>{254, 40, 35}));

  prop.layer_height1 = 199;
  p.doc.OnStretchVertically();
  EXPECT_EQ(prop.layer_height1, 204);
  p.doc.OnStretchVertically();
  EXPECT_EQ(prop.layer_height1, 204);

  // A height of 0 grows, but the annotations are not rescaled from it.
  note->calls.clear();
  prop.layer_height1 = 0;
  p.doc.OnStretchVertically();
  EXPECT_EQ(prop.layer_height1, 5);
  EXPECT_TRUE(note->calls.empty());

  // The logic networks scale only while the Gantt table is edited.
  prop.pert_mode = 3;
  prop.layer_height1 = 40;
  p.doc.OnCompressVertically();
  EXPECT_EQ(prop.layer_height1, 40);
  prop.is_network_view = 0;
  p.doc.OnCompressVertically();
  EXPECT_EQ(prop.layer_height1, 35);
}

TEST(PageGeometry, RowFollowShiftRoundsTheScaledPosition) {
  EXPECT_EQ(RowFollowShift(100, 40, 35), -12);  // 87.5 -> 88
  EXPECT_EQ(RowFollowShift(-100, 40, 35), 12);
  EXPECT_EQ(RowFollowShift(80, 40, 45), 10);
  EXPECT_EQ(RowFollowShift(80, 0, 5), 0);
  EXPECT_EQ(RowFollowShift(80, -5, 5), 0);
}

TEST(PageGeometry, HorizontalCompressAndStretch) {
  PlanDoc p;
  p.Add(1, 2, 100, 1);
  p.ComputeAndLayout();
  CPertProp& prop = *p.doc.pert_prop;
  p.doc.OnStretchHorizontally();
  EXPECT_EQ(prop.denominator, 2880 * 19 / 20);
  p.doc.OnCompressHorizontally();
  EXPECT_GT(prop.denominator, 2880 * 19 / 20);

  // A stretch that would make the page wider than 32,767 leaves the scale as it was.
  PlanDoc wide;
  wide.Add(1, 2, 3900, 1);
  wide.ComputeAndLayout();
  wide.doc.OnStretchHorizontally();
  EXPECT_EQ(wide.doc.pert_prop->denominator, 2880);
}

}  // namespace
