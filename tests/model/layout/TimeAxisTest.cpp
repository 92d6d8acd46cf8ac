#include <gtest/gtest.h>

#include <climits>

#include "common/LayoutTestSupport.h"
#include "model/elements/PertScript.h"
#include "model/layout/LayoutUtil.h"

using layouttest::PlanDoc;

namespace {

// ---- the day table and time-to-x ----

TEST(TimeAxis, DefaultTableAndTimeToX) {
  PlanDoc p;
  p.doc.Relayout();  // fills X for the time-scaled form 0
  CPertDoc& doc = p.doc;
  EXPECT_EQ(doc.time_base().day_x[0], 0);
  EXPECT_EQ(doc.time_base().day_x[1], 850);
  EXPECT_EQ(doc.time_base().day_x[2], 1700);
  EXPECT_EQ(doc.TimeToX(1440), 8);
  EXPECT_EQ(doc.TimeToX(720, true), 4);
  EXPECT_EQ(doc.TimeToX(-1440), -8);
  EXPECT_EQ(doc.DayToX(2), 17);
  // Day 1 spans 8.5 .. 17 units: 8 is still day 0, 9 is day 1.
  EXPECT_EQ(doc.XToDay(-20), 0);
  EXPECT_EQ(doc.XToDay(7), 0);
  EXPECT_EQ(doc.XToDay(8), 1);
  EXPECT_EQ(doc.XToDay(17), 2);
  EXPECT_EQ(doc.XToDay(2000000000), kDayTableSize - 1);
}

TEST(TimeAxis, TimesBeyondTheTableContinueWithTheLastDay) {
  PlanDoc p;
  p.doc.Relayout();
  EXPECT_EQ(p.doc.TimeToX((kDayTableSize - 1) * kDay), p.doc.time_base().day_x.back() / 100);
  EXPECT_EQ(p.doc.TimeToX(kDayTableSize * kDay), (p.doc.time_base().day_x.back() + 850) / 100);
  EXPECT_EQ(p.doc.TimeToX(kDayTableSize * kDay + 720, true),
            (p.doc.time_base().day_x.back() + 850 + 425) / 100);
  EXPECT_GT(p.doc.TimeToX(INT_MAX), 0);
}

TEST(TimeAxis, BarFormMapsLinearly) {
  PlanDoc p;
  p.doc.pert_prop->pert_mode = 6;
  EXPECT_EQ(p.doc.TimeToX(1440), 17);
  EXPECT_EQ(p.doc.DayToX(3), 51);
  EXPECT_EQ(p.doc.XToDay(34), 2);
  // A damaged divisor counts as 1 and large products do not wrap.
  p.doc.pert_prop->gantt_denomi = 0;
  EXPECT_EQ(p.doc.TimeToX(100), 1700);
  EXPECT_EQ(p.doc.TimeToX(INT_MAX), INT_MAX);
}

TEST(TimeAxis, MulDivRoundsToNearest) {
  EXPECT_EQ(MulDiv(10, 3, 4), 8);                     // 7.5 -> 8
  EXPECT_EQ(MulDiv(-10, 3, 4), -8);                   // -7.5 -> -8
  EXPECT_EQ(MulDiv(7, 1, 3), 2);                      // 2.33 -> 2
  EXPECT_EQ(MulDiv(100000, 100000, 1000), 10000000);  // product past 32 bits
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(INT_MAX, 4, 1), -1);
}

// ---- rows ----

TEST(TimeAxis, YToRowHalves) {
  PlanDoc p;
  p.doc.pert_prop->row_pitch = 40;
  p.doc.page.draw_origin = POINT{0, 100};
  struct Case {
    int y, row, lower;
  };
  const Case cases[] = {
      {100, 1, 1}, {110, 1, 1}, {119, 1, 1},              // on or below row 1's line
      {120, 2, 0}, {139, 2, 0},                           // above row 2's line
      {140, 2, 1}, {159, 2, 1}, {160, 3, 0}, {90, 1, 0},  // above the first line
      {70, 0, 0},
  };
  for (const Case& c : cases) {
    int lower = -1;
    EXPECT_EQ(p.doc.YToRow(c.y, lower), c.row) << c.y;
    EXPECT_EQ(lower, c.lower) << c.y;
  }
  // A row pitch below 1 counts as 1.
  p.doc.pert_prop->row_pitch = 0;
  int lower = -1;
  EXPECT_EQ(p.doc.YToRow(105, lower), 6);
  EXPECT_EQ(lower, 1);
}

// ---- focus window ----

class FocusWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.doc.total_time = 100 * kDay;
    p.doc.pert_prop->show_sel = 1;
  }
  void Window(int fromDay, int toDay) {
    p.doc.pert_prop->show_fromtime = fromDay * kDay;
    p.doc.pert_prop->show_totime = toDay * kDay;
  }
  PlanDoc p;
};

TEST_F(FocusWindowTest, WindowTakesTwoThirdsOfTheProject) {
  Window(20, 30);
  p.doc.FocusWindow();
  const auto& w = p.doc.time_base().day_width;
  EXPECT_EQ(w[0], 37);
  EXPECT_EQ(w[19], 37);
  EXPECT_EQ(w[20], 667);
  EXPECT_EQ(w[29], 667);
  EXPECT_EQ(w[30], 37);
  EXPECT_EQ(w[99], 37);
  EXPECT_EQ(w[100], 100);  // after the project: the calendar's factor
}

TEST_F(FocusWindowTest, LongEmptyOrInvertedWindowsKeepTheCalendarFactors) {
  for (auto [from, to] : {std::pair{0, 70}, std::pair{30, 30}, std::pair{40, 20}}) {
    Window(from, to);
    p.doc.time_base().day_width.assign(kDayTableSize, 55);  // overwritten from the calendar
    p.doc.FocusWindow();
    EXPECT_EQ(p.doc.time_base().day_width[0], 100) << from << "-" << to;
    EXPECT_EQ(p.doc.time_base().day_width[from], 100) << from << "-" << to;
    EXPECT_EQ(p.doc.time_base().day_width[99], 100) << from << "-" << to;
  }
}

TEST_F(FocusWindowTest, FactorsAreClampedToSixteenBits) {
  p.doc.total_time = 15000000;
  Window(0, 1);  // inside = T × 0.667 × 100 / 1,440 is far beyond 16 bits
  p.doc.FocusWindow();
  EXPECT_EQ(p.doc.time_base().day_width[0], 32767);
  // outside = (T - 32,767 × 1,440 / 100) × 100 / (T - 1,440) = 96.86
  EXPECT_EQ(p.doc.time_base().day_width[1], 96);
}

// ---- zoom ----

TEST(TimeAxisZoom, RefusedWithoutWorks) {
  PlanDoc p;
  EXPECT_FALSE(p.doc.ZoomTimeScale(1));
  EXPECT_FALSE(p.doc.ZoomTimeScale(-1));
  EXPECT_EQ(p.doc.pert_prop->denominator, 2880);
}

TEST(TimeAxisZoom, StretchStepsDownToTheFloor) {
  PlanDoc p;
  p.Add(1, 2, 10, 1);
  p.ComputeAndLayout();
  EXPECT_TRUE(p.doc.ZoomTimeScale(1));
  EXPECT_EQ(p.doc.pert_prop->denominator, 2736);
  EXPECT_EQ(p.doc.diagram_end_x, p.doc.TimeToX(10 * kDay));
  p.doc.pert_prop->denominator = 25;
  p.doc.ZoomTimeScale(1);
  EXPECT_EQ(p.doc.pert_prop->denominator, 25);
  p.doc.pert_prop->denominator = 26;
  p.doc.ZoomTimeScale(1);
  EXPECT_EQ(p.doc.pert_prop->denominator, 24);

  p.doc.pert_prop->pert_mode = 6;
  p.doc.pert_prop->gantt_denomi = 17;
  p.doc.ZoomTimeScale(1);
  EXPECT_EQ(p.doc.pert_prop->gantt_denomi, 17);
  p.doc.pert_prop->gantt_denomi = 1440;
  EXPECT_TRUE(p.doc.ZoomTimeScale(-1));
  EXPECT_EQ(p.doc.pert_prop->gantt_denomi, 1512);
}

TEST(TimeAxisZoom, CompressIsBoundedByTheNames) {
  PlanDoc p;
  CPertJob* work = p.Add(1, 2, 100, 1);
  work->name = QStringLiteral("A");
  p.ComputeAndLayout();
  const int before = p.doc.diagram_end_x;
  EXPECT_TRUE(p.doc.ZoomTimeScale(-1));
  EXPECT_EQ(p.doc.pert_prop->denominator, 3024);
  EXPECT_LT(p.doc.diagram_end_x, before);
  // value = 17 × 144,000 / max(30, 6 × 1 + 24) = 81,600.
  EXPECT_EQ(p.doc.GetMinScaleForNames(), 81600);
  // A gap in the node list (a damaged file, before any relayout filled it) leaves that work out.
  CPertJob* longer = p.Add(2, 3, 200, 1);
  longer->name = QStringLiteral("B");
  p.Node(3)->event_time = p.Node(2)->event_time + 200 * kDay;
  EXPECT_EQ(p.doc.GetMinScaleForNames(), 163200);
  p.doc.dots.Reset(3);
  EXPECT_EQ(p.doc.GetMinScaleForNames(), 81600);
}

TEST(TimeAxisZoom, CompressRefusedWhenNoNameFitsAnyScale) {
  PlanDoc p;
  CPertJob* work = p.Add(1, 2, 0, 1, 3);  // a milestone: no span
  work->name = QStringLiteral("M");
  p.ComputeAndLayout();
  EXPECT_EQ(p.doc.GetMinScaleForNames(), 0);
  EXPECT_FALSE(p.doc.ZoomTimeScale(-1));
  EXPECT_EQ(p.doc.pert_prop->denominator, 2880);
}

TEST(TimeAxisZoom, CompressRefusedWhenThePageIsNarrowerThanTheNotesBand) {
  PlanDoc p;
  p.Add(1, 2, 100, 1)->name = QStringLiteral("A");
  p.ComputeAndLayout();
  p.doc.pert_script->position = 1;  // notes at the bottom: 240 + 320
  p.doc.page.page_rect = RECT{0, 0, 500, 400};
  EXPECT_EQ(p.doc.GetLegendHeight(), 560);
  EXPECT_FALSE(p.doc.ZoomTimeScale(-1));
  EXPECT_EQ(p.doc.pert_prop->denominator, 2880);
  p.doc.page.page_rect.right = 600;  // 600 × 20 / 21 = 571
  EXPECT_TRUE(p.doc.ZoomTimeScale(-1));
}

TEST(TimeAxisZoom, CompressThatWidensTheDiagramIsUndone) {
  // A one-day work whose name needs more room than its arrow, on a day drawn ten times as wide:
  // the text room grows by ten times what the arrow loses, more than the rest of the diagram
  // shrinks, so compressing would widen the diagram.
  PlanDoc p;
  p.Add(1, 2, 11, 1)->name = QStringLiteral("A");
  CPertJob* work = p.Add(1, 3, 1, 2);
  work->name = QStringLiteral("ABCDEFGHIJKL");
  work->ext_enable = 0;
  p.doc.time_base().day_width[0] = 1000;
  p.ComputeAndLayout();
  const int before = p.doc.diagram_end_x;
  const int beforeNode = p.X(work, true);
  EXPECT_FALSE(p.doc.ZoomTimeScale(-1));
  EXPECT_EQ(p.doc.pert_prop->denominator, 2880);
  EXPECT_EQ(p.doc.diagram_end_x, before);
  EXPECT_EQ(p.X(work, true), beforeNode);
}

}  // namespace
