// Front lines: the point of a row at a status date, read from the computed line, and the
// polyline through the rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/AddressSpaceCap.h"
#include "common/FrontLinePlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/schedule/FrontLine.h"

namespace {

constexpr int kNone = FrontLine::kNone;
using frontlinetest::kStatusDay;
using frontlinetest::Stand;
using frontlinetest::WorkSpec;
using FrontLineTest = frontlinetest::FrontLinePlan;

TEST_F(FrontLineTest, PointOfARowAtTheStatusDate) {
  const Stand N = Stand::kNotStarted, F = Stand::kFinished, R = Stand::kRunning,
              RN = Stand::kRunningNoForecast;
  struct Case {
    std::string what;
    std::vector<WorkSpec> works;
    int point, stroke;
  };
  const Case cases[] = {
      {"late unstarted work takes the leftmost point even beside a work ahead",
       {{0, 6, 8, F}, {0, 2, 4, N}},
       20,
       kNone},
      {"finished before and started after: no point", {{0, 1, 3, F}, {0, 7, 9, N}}, kNone, kNone},
      {"virtual and assistant works do not count",
       {{1, 2, 2, N}, {4, 1, 3, N}, {0, 6, 7, F}},
       70,
       kNone},
      {"a row only ahead stands at its rightmost finish", {{0, 4, 6, F}, {0, 5, 8, F}}, 80, kNone},
      {"unstarted work due exactly at the status date", {{0, 5, 6, N}, {0, 5, 9, F}}, 50, kNone},
      {"running without a forecast finish gives no point", {{0, 3, 9, RN, 3}}, kNone, kNone},
      // Forecast finish 7, computed finish 9: two days ahead of the status date.
      {"running work stands where its forecast puts it", {{0, 3, 9, R, 3, 7}}, 70, kNone},
      // One day of work still needs three: behind, with a stroke back to its start.
      {"running work behind schedule", {{0, 4, 5, R, 4, 8}}, 20, 40},
      // Started early, forecast day 7 against the plan's day 9, but slower than planned.
      {"running work ahead yet slower than planned", {{0, 8, 9, R, 4, 7}}, 70, 80},
      {"a finished work further right takes the stroke away",
       {{0, 8, 9, R, 4, 7}, {0, 3, 9, F}},
       90,
       kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plan.Clear();
    for (const WorkSpec& spec : c.works) Place(spec, 1);
    doc.max_layer = 1;
    const FrontLine line = doc.ComputeFrontLine(kStatusDay * kDay);
    EXPECT_EQ(line.status_x, 50);
    ASSERT_EQ(line.rows.size(), 1u);
    EXPECT_EQ(line.PointAt(1), c.point);
    EXPECT_EQ(line.StrokeAt(1), c.stroke);
  }
}

TEST_F(FrontLineTest, PolylineRunsStraightPastRowsWithoutPoint) {
  Place({0, 2, 4, Stand::kNotStarted}, 1);  // behind: 20
  Place({0, 1, 3, Stand::kFinished}, 2);    // no point
  Place({0, 7, 9, Stand::kNotStarted}, 2);
  Place({0, 8, 9, Stand::kRunning, 4, 7}, 3);  // 70, stroke to 80
  Place({0, 6, 8, Stand::kFinished}, 4);       // 80
  doc.max_layer = 4;

  struct Case {
    int form, dotStyle;
    std::vector<FrontLine::Vertex> vertices;
  };
  const Case cases[] = {
      // Row r at y = 200 + (r - 1) 40; the stroke ends at 80 + the node radius 9, + 100.
      {1, 0, {{{120, 200}}, {{170, 280}, 189}, {{180, 320}}}},
      // The floor progress chart frames the line at the status x (50 + 100) from the top of the
      // diagram area to its bottom; node style 1 has the radius 4.
      {7, 1, {{{150, 150}}, {{120, 200}}, {{170, 280}, 184}, {{180, 320}}, {{150, 500}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    doc.pert_prop->pert_mode = c.form;
    doc.pert_prop->dot_style = c.dotStyle;
    const FrontLine line = doc.ComputeFrontLine(kStatusDay * kDay);
    EXPECT_EQ(line.framed, c.form == 7);
    EXPECT_EQ(line.vertices, c.vertices);
  }
}

TEST_F(FrontLineTest, WorksOnRowsOutsideTheDiagramAreLeftOut) {
  Place({0, 2, 4, Stand::kNotStarted}, 1);
  Place({0, 6, 8, Stand::kFinished}, 1'000'000);
  doc.max_layer = 1;
  const FrontLine line = doc.ComputeFrontLine(kStatusDay * kDay);
  EXPECT_EQ(line.rows, (std::vector<FrontLine::Row>{{1, 20, kNone}}));
}

// One work on a row far down the diagram: the line gathers that row alone and asks for no memory
// per row above it (the child may grow its address space by only 256 MB).
TEST_F(FrontLineTest, AWorkFarDownTheRowsAsksForNoMemoryPerRow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr int kFarRow = 1'500'000'000;
  Place({0, 2, 4, Stand::kNotStarted}, kFarRow);
  doc.max_layer = kFarRow;
  const auto computeUnderTheCap = [&] {
    if (!testsupport::CapAddressSpaceGrowth(std::uint64_t{256} << 20)) std::_Exit(2);
    const FrontLine line = doc.ComputeFrontLine(kStatusDay * kDay);
    const std::vector<FrontLine::Row> expected{{kFarRow, 20, kNone}};
    const bool one =
        line.rows == expected && line.vertices.size() == 1 && line.vertices[0].at.x == 120;
    std::_Exit(one ? 0 : 1);
  };
  EXPECT_EXIT(computeUnderTheCap(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FrontLineTest, DisplayedLinesFollowTheSwitchTheFormAndTheForecast) {
  doc.progresses = {{true, 1 * kDay, {}}, {false, 2 * kDay, {}}, {true, 3 * kDay, {}}};
  struct Case {
    int form, refresh, forecast;
    std::vector<int> times;
  };
  const Case cases[] = {
      {0, 1, 0, {1 * kDay, 3 * kDay}},  // hidden entries are left out
      {1, 1, 0, {1 * kDay, 3 * kDay}},
      {7, 1, 0, {1 * kDay, 3 * kDay}},
      {2, 1, 0, {}},  // not time-scaled
      {6, 1, 0, {}},
      {1, 0, 0, {}},  // progress control off
      {1, 1, 1, {}},  // the forecast is shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form * 100 + c.refresh * 10 + c.forecast);
    doc.pert_prop->pert_mode = c.form;
    doc.refresh_sel = c.refresh;
    doc.forecast_flag = static_cast<std::uint8_t>(c.forecast);
    EXPECT_EQ(doc.DisplayedFrontLineTimes(), c.times);
  }
}

}  // namespace
