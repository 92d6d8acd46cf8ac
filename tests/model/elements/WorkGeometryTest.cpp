// The geometry of works: their rectangle, the handle drags and the drags in time.
#include <gtest/gtest.h>

#include "common/LayoutTestSupport.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

// Nodes 1 and 2 sit at x 100 and 300 and the origin is at (30, 50), so the rectangle runs from 130
// to 330 across, around the row's line at 50 + pitch (row - 1). Pitch 40 on row 3 puts the line at
// 130, giving 110 to 150. Pitch 41 puts it at 132, with 20 above and 21 below. Row 1 puts it at
// 50, giving 30 to 70.
TEST(WorkGeometry, RectangleBetweenItsNodesAroundItsRow) {
  struct Case {
    int pitch, row, visible;
    RECT rect;
  };
  const Case cases[] = {
      {40, 3, 1, {130, 110, 330, 150}},
      {41, 3, 1, {130, 112, 330, 153}},  // an odd pitch: the half above is the smaller
      {40, 1, 1, {130, 30, 330, 70}},
      {40, 3, 0, {}},  // an invisible work has an empty rectangle
  };
  for (const Case& c : cases) {
    layouttest::PlanDoc p;
    CPertJob* work = p.Add(1, 2, 5, c.row);
    p.Node(1)->x = 100;
    p.Node(2)->x = 300;
    p.doc.page.draw_origin = POINT{30, 50};
    p.doc.pert_prop->row_pitch = c.pitch;
    work->is_visible = static_cast<std::uint8_t>(c.visible);
    work->CalcRect();
    EXPECT_EQ(work->position, c.rect) << c.pitch << " " << c.row << " " << c.visible;
  }
}

TEST(WorkGeometry, ResizeByHandle) {
  struct Case {
    int type, handle;
    RECT rect;
  };
  // The rectangle 10,20-110,60 dragged by a handle to the point (200, 5).
  const Case cases[] = {
      {5, 1, {200, 5, 110, 60}}, {5, 2, {10, 5, 110, 60}}, {5, 3, {10, 5, 200, 60}},
      {5, 4, {10, 20, 200, 60}}, {5, 5, {10, 20, 200, 5}}, {0, 2, {10, 20, 200, 5}},
      {0, 3, {10, 5, 200, 60}},
  };
  // Read against the cases, for type 5 handle 1 moves the left and top edges to the point, 2 the
  // top, 3 the top and right, 4 the right, and 5 the right and bottom. For type 0, handle 2 moves
  // the right and bottom and handle 3 the top and right. The edges are not reordered, so left may
  // end up past right.
  for (const Case& c : cases) {
    layouttest::PlanDoc p;
    CPertJob* work = p.Add(1, 2, 5, 1, c.type);
    work->position = RECT{10, 20, 110, 60};
    EXPECT_TRUE(work->ResizeByHandle(c.handle, 200, 5));
    EXPECT_EQ(work->position, c.rect) << c.type << " " << c.handle;
  }
}

// A work starting a day after its start node's time (start float one day) whose finish lies two
// days before its end node's late time (finish float two days); one diagram unit is a day.
class DragInTime : public ::testing::Test {
 protected:
  // Pert mode 1 with a scale of 1 over kDay makes one diagram unit a day, so a dx of 1 in the
  // cases is one day.
  DragInTime() {
    CPertProp& prop = *p.doc.pert_prop;
    prop.pert_mode = 1;
    prop.scale_numer = 1;
    prop.denominator = kDay;
  }
  CPertJob* Work(int type) {
    CPertJob* work = p.Add(1, 2, 10, 1, type);
    p.Node(1)->in_degree = 1;
    p.Node(1)->event_time = 0;
    work->compute_start_time = kDay;
    work->compute_stop_time = 11 * kDay;
    p.Node(2)->out_degree = 0;
    p.Node(2)->late_time = 13 * kDay;
    return work;
  }
  layouttest::PlanDoc p;
};

TEST_F(DragInTime, MovesWithinTheFloatsOrStretches) {
  using T = EditTool;
  struct Case {
    EditTool tool;
    int handle, dx, type, planStart;
    double done;
    int answer, newPlanStart, newDays;
    const char* what;
  };
  const int none = -1;
  const Case cases[] = {
      {T::kTime, 3, -2, 0, none, -1, 3 * kDay, 0, 10, "two days earlier: held at the start float"},
      {T::kTime, 2, 1, 0, none, -1, kDay, 2 * kDay, 10, "a day later"},
      {T::kTime, 4, 3, 0, none, -1, -kDay, 3 * kDay, 10, "past the finish float: held there"},
      {T::kAdd, 3, -1, 0, none, -1, 3 * kDay, 0, 10, "add tool on the middle"},
      {T::kModify, 3, 1, 0, 5 * kDay, -1, kDay, 6 * kDay, 10, "from the plan start"},
      {T::kAdd, 4, 2, 0, none, -1, 0, none, 12, "add tool on the finish part: longer"},
      {T::kModify, 2, -20, 0, none, -1, 0, none, 0, "shorter, never below nothing"},
      {T::kAdd, 4, 2, 5, none, -1, 0, none, 12, "a hung work stretches too"},
      {T::kAdd, 4, 2, 3, none, -1, 0, none, 0, "a milestone does not"},
      {T::kAdd, 4, 2, 0, none, 100, 0, none, 10, "nor a finished work"},
      {T::kTime, 1, 2, 0, none, -1, 0, none, 10, "the node ends are no drag in time"},
      {T::kSelect, 3, 2, 0, none, -1, 0, none, 10, "other tools do nothing"},
  };
  // With no plan start, the drag begins from the computed start kDay: two days earlier stops at 0,
  // one later gives 2 kDay, and three later stops at 3 kDay, the end of the finish float. With a
  // plan start of 5 kDay the move begins there. Add on handle 4 or modify on handle 2 change the
  // duration instead: 10 days to 12, or down to 0.
  for (const Case& c : cases) {
    // The plan is cleared before each case so that every case works on a single fresh work.
    p.plan.Clear();
    CPertJob* work = Work(c.type);
    work->plan_start_time = c.planStart;
    work->done_rate = c.done;
    EXPECT_EQ(work->DragToTime(c.dx, c.handle, ToInt(c.tool)), c.answer) << c.what;
    EXPECT_EQ(work->plan_start_time, c.newPlanStart) << c.what;
    EXPECT_EQ(work->duration, c.newDays * kDay) << c.what;
  }
}

TEST_F(DragInTime, ThroughTheTimeScaleOnlyInTimeScaledForms) {
  CPertProp& prop = *p.doc.pert_prop;
  CPertJob* work = Work(0);
  prop.scale_numer = 17;
  prop.denominator = 2880;
  // With 17 units over 2880, a drag of 17 is 2880 in time, which takes the plan start from kDay to
  // 3 kDay. In pert mode 2 the same drag returns 0 and leaves the plan start where the first drag
  // put it.
  EXPECT_EQ(work->DragToTime(17, 3, ToInt(EditTool::kTime)), 0);  // 17 units: two days
  EXPECT_EQ(work->plan_start_time, 3 * kDay);
  prop.pert_mode = 2;
  EXPECT_EQ(work->DragToTime(17, 3, ToInt(EditTool::kTime)), 0);
  EXPECT_EQ(work->plan_start_time, 3 * kDay);
}

}  // namespace
