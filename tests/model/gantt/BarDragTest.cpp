// The bar drag as data: the minutes of a drag step, what a step does to a bar's ends by mode,
// the rounding of the release, the zones at a bar's ends, and a group following the drag of
// one of its members.
#include <gtest/gtest.h>

#include <vector>

#include "base/DayLength.h"
#include "common/LayoutTestSupport.h"
#include "model/elements/PertGroup.h"
#include "model/gantt/BarDrag.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertProp.h"

namespace {

using gantt::BarDragMode;

TEST(BarDrag, StepsMoveTheEndsByMode) {
  static constexpr struct {
    const char* what;
    BarDragMode mode;
    int minutes, start, finish;
    int wantStart, wantFinish;
  } kCases[] = {
      {"a move takes both ends", BarDragMode::kMove, 300, 1440, 2880, 1740, 3180},
      {"a move back", BarDragMode::kMove, -300, 1440, 2880, 1140, 2580},
      {"the start edge alone", BarDragMode::kStartEdge, 600, 1440, 2880, 2040, 2880},
      {"the start edge up to the finish", BarDragMode::kStartEdge, 1440, 1440, 2880, 2880, 2880},
      {"the start edge past the finish stays", BarDragMode::kStartEdge, 1441, 1440, 2880, 1440,
       2880},
      {"the finish edge alone", BarDragMode::kFinishEdge, -600, 1440, 2880, 1440, 2280},
      {"the finish edge before the start stays", BarDragMode::kFinishEdge, -1441, 1440, 2880, 1440,
       2880},
      {"no mode moves nothing", BarDragMode::kNone, 500, 1440, 2880, 1440, 2880},
      {"a move past the project start stops the start at 0", BarDragMode::kMove, -2000, 1440, 2880,
       0, 880},
      {"and the finish too once it is negative", BarDragMode::kMove, -4000, 1440, 2880, 0, 0},
      {"the start edge clamped at 0", BarDragMode::kStartEdge, -2000, 1440, 2880, 0, 2880},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    int start = c.start;
    int finish = c.finish;
    gantt::ApplyBarDrag(c.mode, c.minutes, start, finish);
    EXPECT_EQ(start, c.wantStart);
    EXPECT_EQ(finish, c.wantFinish);
  }
}

TEST(BarDrag, EachStepConvertsOnlyItsOwnDistance) {
  CPertProp prop;
  // 17 units a day: one unit is 84 minutes (1440 / 17 truncated), and no remainder is carried.
  static constexpr struct {
    int dx;
    int minutes;
  } kCases[] = {{1, 84}, {2, 169}, {17, 1440}, {51, 4320}, {-1, -84}, {0, 0}};
  for (const auto& c : kCases) EXPECT_EQ(gantt::DragMinutes(prop, c.dx), c.minutes) << c.dx;
  int start = 0;
  int finish = 1440;
  for (int step = 0; step < 17; ++step)
    gantt::ApplyBarDrag(BarDragMode::kMove, gantt::DragMinutes(prop, 1), start, finish);
  EXPECT_EQ(start, 17 * 84);
  // A damaged divisor counts as the default scale.
  prop.scale_numer = 0;
  EXPECT_EQ(gantt::DragMinutes(prop, 17), 1440);
}

TEST(BarDrag, ReleaseRoundsToTheNearestWholeDay) {
  static constexpr int kCases[][2] = {{1000, 1440}, {700, 0},     {-1000, 0},   {720, 1440},
                                      {719, 0},     {2880, 2880}, {3599, 2880}, {3600, 4320}};
  for (const auto& c : kCases) EXPECT_EQ(gantt::RoundToWholeDay(c[0]), c[1]) << c[0];
}

TEST(BarDrag, ZonesAtTheEndsOfABar) {
  const RECT bar{100, 50, 200, 60};
  static constexpr struct {
    int x, y;
    BarDragMode mode;
  } kCases[] = {
      {94, 55, BarDragMode::kNone},        {95, 55, BarDragMode::kStartEdge},
      {101, 55, BarDragMode::kStartEdge},  {102, 55, BarDragMode::kMove},
      {197, 55, BarDragMode::kMove},       {198, 55, BarDragMode::kFinishEdge},
      {204, 55, BarDragMode::kFinishEdge}, {205, 55, BarDragMode::kNone},
      {150, 49, BarDragMode::kNone},       {150, 50, BarDragMode::kMove},
      {150, 59, BarDragMode::kMove},       {150, 60, BarDragMode::kNone},
      {96, 60, BarDragMode::kNone},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(gantt::BarZoneAt(bar, POINT{c.x, c.y}), c.mode) << c.x << "," << c.y;
}

class BarDragPlan : public ::testing::Test {
 protected:
  BarDragPlan() {
    doc().pert_prop->pert_mode = 6;
    doc().is_vcation = 0;
  }
  CPertDoc& doc() { return p.doc; }

  layouttest::PlanDoc p;
};

// A member's drag lengthens its group by the member's change of duration at each step, and the
// release rounds the group's ends.
TEST_F(BarDragPlan, AGroupFollowsTheDragOfAMember) {
  CPertJob* first = p.Add(1, 2, 2, 1);
  CPertJob* last = p.Add(2, 3, 3, 1);
  auto* group = doc().groups.emplace_back(&doc());
  group->id = 1;
  group->members = {first, last};
  first->group = group;
  last->group = group;
  first->group_id = last->group_id = 1;
  group->UpdateEnds();
  p.ComputeAndLayout();
  doc().Gantt().bar_rows = {1, 2};
  group->duration = first->duration + last->duration;
  ASSERT_EQ(group->duration, 5 * kDay);

  // The first member's finish edge 17 units (one day) later.
  const int before = group->duration;
  gantt::BarDragStep(doc(), *first, BarDragMode::kFinishEdge, 17, 1);
  EXPECT_EQ(doc().Gantt().bar_drag, 1);
  EXPECT_EQ(first->duration, 3 * kDay);
  EXPECT_EQ(first->plan_stop_time, 3 * kDay);
  EXPECT_EQ(group->duration, before + kDay);
  gantt::BarDragRelease(doc(), *first, BarDragMode::kFinishEdge);
  EXPECT_EQ(doc().Gantt().bar_drag, 0);
  EXPECT_EQ(first->plan_start_time, 0);
  EXPECT_EQ(first->plan_stop_time, 3 * kDay);
  EXPECT_EQ(group->duration, 6 * kDay);
}

// The values taken at the press are put back exactly, the group's with them.
TEST_F(BarDragPlan, ValuesTakenAtThePressArePutBack) {
  CPertJob* work = p.Add(1, 2, 4, 1);
  p.ComputeAndLayout();
  doc().Gantt().bar_rows = {1};
  work->plan_start_time = 17;  // not on a whole day
  const gantt::BarDragValues pressed = gantt::BarDragValues::Of(*work);
  for (int step = 0; step < 5; ++step) gantt::BarDragStep(doc(), *work, BarDragMode::kMove, 7, 1);
  EXPECT_FALSE(gantt::BarDragValues::Of(*work) == pressed);
  pressed.Restore();
  EXPECT_TRUE(gantt::BarDragValues::Of(*work) == pressed);
  EXPECT_EQ(work->plan_start_time, 17);
}

// What counts as a change of a drag: the plan times only for a work not yet begun, whose planned
// start the schedule follows; anything the chart shows for every work.
TEST_F(BarDragPlan, PlanTimesCountAsAChangeOnlyForAWorkNotYetBegun) {
  CPertJob* work = p.Add(1, 2, 4, 1);
  p.ComputeAndLayout();
  static constexpr struct {
    const char* what;
    int status;
    int planShift, startShift, durationShift;
    bool changed;
  } kCases[] = {
      {"nothing moved", 0, 0, 0, 0, false},
      {"the plan times of a work not begun", 0, kDay, 0, 0, true},
      {"the plan times of a finished work", 1, kDay, 0, 0, false},
      {"the plan times of a running work", 2, kDay, 0, 0, false},
      {"a finished work's bar", 1, 0, kDay, 0, true},
      {"a finished work's duration", 1, kDay, 0, kDay, true},
  };
  for (const auto& c : kCases) {
    work->job_status = c.status;
    const gantt::BarDragValues pressed = gantt::BarDragValues::Of(*work);
    gantt::BarDragValues after = pressed;
    after.plan_start += c.planShift;
    after.plan_stop += c.planShift;
    after.compute_start += c.startShift;
    after.compute_stop += c.startShift;
    after.duration += c.durationShift;
    EXPECT_EQ(pressed.ChangedBy(after), c.changed) << c.what;
  }
}

// A bar moved over rest days keeps its working time, step by step and at the release; an edge
// dragged over them counts only the working days.
TEST_F(BarDragPlan, AMovedBarKeepsItsWorkingTimeOverRestDays) {
  doc().is_vcation = 1;
  p.plan.SetRestDays({5, 6});
  // The long work leaves the short one float to move in.
  p.Add(1, 3, 12, 2);
  CPertJob* work = p.Add(1, 2, 4, 1);
  p.Add(2, 3, 1, 1);
  p.ComputeAndLayout();
  doc().Gantt().bar_rows = {2};
  ASSERT_EQ(work->compute_stop_time, 4 * kDay);
  // Three days later in steps of a third of a day, which start it off the day's start.
  for (int step = 0; step < 9; ++step) gantt::BarDragStep(doc(), *work, BarDragMode::kMove, 6, 1);
  EXPECT_EQ(work->duration, 4 * kDay);
  gantt::BarDragRelease(doc(), *work, BarDragMode::kMove);
  EXPECT_EQ(work->duration, 4 * kDay);
  EXPECT_EQ(work->plan_start_time, 3 * kDay);
  EXPECT_EQ(work->compute_start_time, 3 * kDay);
  EXPECT_EQ(work->compute_stop_time, 9 * kDay);  // days 3, 4, 7 and 8
  // The finish edge a day later (day 10): five working days.
  gantt::BarDragStep(doc(), *work, BarDragMode::kFinishEdge, 17, 1);
  gantt::BarDragRelease(doc(), *work, BarDragMode::kFinishEdge);
  EXPECT_EQ(work->duration, 5 * kDay);
  EXPECT_EQ(work->compute_stop_time, 10 * kDay);
}

}  // namespace
