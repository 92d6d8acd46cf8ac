// The bar strip's arithmetic: a drag in pixels to minutes by mode, the rounding of a released
// drag to whole days, and the bars and pages of the strip's time window.
#include <gtest/gtest.h>

#include "model/gantt/BarDrag.h"
#include "model/gantt/RowViews.h"
#include "model/settings/PertProp.h"

namespace {

using BarDrag = gantt::BarDragMode;

TEST(StripDrag, DragDistancesTurnIntoMinutesByMode) {
  CPertProp p;  // 17 pixels a day
  const struct {
    BarDrag mode;
    int dx, start, finish;
    int start_after, finish_after;
  } cases[] = {
      {BarDrag::kMove, 1, 1440, 2880, 1524, 2964},        // one pixel is 84 minutes, no carry
      {BarDrag::kMove, 17, 1440, 2880, 2880, 4320},       // a day
      {BarDrag::kMove, -34, 1440, 2880, 0, 0},            // clamped at 0, finish too
      {BarDrag::kStartEdge, 17, 1440, 2880, 2880, 2880},  // up to the finish
      {BarDrag::kStartEdge, 18, 1440, 2880, 1440, 2880},  // past the finish: refused
      {BarDrag::kFinishEdge, -17, 1440, 2880, 1440, 1440},
      {BarDrag::kFinishEdge, -18, 1440, 2880, 1440, 2880},  // before the start: refused
      {BarDrag::kNone, 50, 1440, 2880, 1440, 2880},
  };
  for (const auto& c : cases) {
    int s = c.start;
    int f = c.finish;
    gantt::ApplyBarDrag(c.mode, gantt::DragMinutes(p, c.dx), s, f);
    EXPECT_EQ(s, c.start_after) << static_cast<int>(c.mode) << " " << c.dx;
    EXPECT_EQ(f, c.finish_after) << static_cast<int>(c.mode) << " " << c.dx;
  }
}

TEST(StripDrag, ReleasedTimesRoundToTheNearestDay) {
  for (const auto& [t, rounded] :
       {std::pair{1000, 1440}, std::pair{700, 0}, std::pair{-1000, 0}, std::pair{2160, 2880}})
    EXPECT_EQ(gantt::RoundToWholeDay(t), rounded) << t;
}

TEST(StripDrag, BarsAndZonesOfTheStripWindow) {
  CPertProp p;
  const gantt::StripWindow second = gantt::StripWindowOfPage(p, 2, 170);
  EXPECT_EQ(second.start, 1440);
  EXPECT_EQ(second.end, 1440 + 14400);
  RECT bar{};
  EXPECT_FALSE(gantt::StripBarRect(p, second, 0, 1439, 1, bar));       // before the window
  EXPECT_FALSE(gantt::StripBarRect(p, second, 15840, 20000, 1, bar));  // from its end on
  ASSERT_TRUE(gantt::StripBarRect(p, second, 0, 4320, 3, bar));
  EXPECT_EQ(bar.left, 0);
  EXPECT_EQ(bar.right, 34);
  EXPECT_EQ(bar.top, 40 + 2 * 20 + 5);
  EXPECT_EQ(bar.bottom, bar.top + 10);
  const struct {
    int x;
    BarDrag mode;
  } zones[] = {{-6, BarDrag::kNone},       {-5, BarDrag::kStartEdge}, {1, BarDrag::kStartEdge},
               {2, BarDrag::kMove},        {31, BarDrag::kMove},      {32, BarDrag::kFinishEdge},
               {38, BarDrag::kFinishEdge}, {39, BarDrag::kNone}};
  for (const auto& z : zones) EXPECT_EQ(gantt::BarZoneAt(bar, POINT{z.x, bar.top}), z.mode) << z.x;
  EXPECT_EQ(gantt::RowsPerPage(p, 99, 80), 0);
  EXPECT_EQ(gantt::RowsPerPage(p, 100, 80), 1);
}

}  // namespace
