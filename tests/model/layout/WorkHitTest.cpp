// Hit tests of works: the band around a work's line, the handles, and the document's search for
// the work under a point.
#include <gtest/gtest.h>

#include "common/LayoutTestSupport.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

TEST(WorkHit, LineBand) {
  struct Case {
    RECT work;
    RECT probe;
    bool contain, hit;
    const char* what;
  };
  const RECT line{100, 20, 300, 60};  // band 90..310 x 35..45
  const Case cases[] = {
      {line, {90, 35, 90, 35}, false, true, "a point on the band's corner"},
      {line, {89, 40, 89, 40}, false, false, "a point left of the band"},
      {line, {309, 44, 309, 44}, false, true, "the band's last unit"},
      {line, {310, 40, 310, 40}, false, false, "right of the band"},
      {line, {200, 45, 200, 45}, false, false, "below the band"},
      {line, {200, 34, 200, 34}, false, false, "above the band"},
      {line, {95, 0, 400, 100}, false, true, "a rubber band over part of it"},
      {line, {95, 0, 400, 100}, true, false, "not wholly inside"},
      {line, {400, 100, 0, 0}, true, true, "wholly inside a reversed rectangle"},
      {{100, 20, 100, 60}, {110, 40, 110, 40}, false, true, "no length: one unit and 10 more"},
      {{100, 20, 100, 60}, {111, 40, 111, 40}, false, false, "no length: 21 units in all"},
      {{100, 40, 300, 40}, {200, 44, 200, 44}, false, true, "no height: around its line"},
      {{}, {-50, -50, 50, 50}, false, false, "an empty rectangle is never hit"},
  };
  for (const Case& c : cases) {
    CPertJob work;
    work.position = c.work;
    EXPECT_EQ(work.HitsRect(c.probe, c.contain), c.hit) << c.what;
    if (!c.contain) {
      EXPECT_EQ(work.HitTest(c.probe), c.hit) << c.what;
    }
  }
}

TEST(WorkHit, HandlesOfAShortMiddle) {
  struct Case {
    int from, to, start, finish;
    int bounds[4];  // the handles 2, 3 and 4 split the line at these x
  };
  // Nodes farther apart than 79 units with a work of at most 79, and a short line.
  const Case cases[] = {
      {0, 200, 0, 20, {5, 15, 20, 195}},       // near the start: a short left part
      {0, 200, 100, 150, {5, 120, 130, 195}},  // in the middle: parts to either node
      {0, 200, 180, 200, {5, 180, 185, 195}},  // near the end: a short right part
      {0, 60, 0, 60, {5, 21, 39, 55}},         // a short line: thirds of what is left
  };
  for (const Case& c : cases) {
    layouttest::PlanDoc p;
    CPertJob* work = p.Add(1, 2, 5, 1);
    p.Node(1)->x = c.from;
    p.Node(2)->x = c.to;
    work->rec_start_time = c.start;
    work->rec_stop_time = c.finish;
    for (int handle = 2; handle <= 4; ++handle) {
      const RECT r = work->GetHandleRect(handle);
      EXPECT_EQ(r.left, c.bounds[handle - 2]) << c.start << " " << handle;
      EXPECT_EQ(r.right, c.bounds[handle - 1]) << c.start << " " << handle;
    }
  }
}

TEST(WorkHit, DocumentFindsTheWorkUnderAPoint) {
  layouttest::PlanDoc p;
  CPertJob* a = p.Add(1, 2, 3, 1);
  CPertJob* b = p.Add(1, 3, 2, 2);
  CPertJob* c = p.Add(3, 2, 1, 2);
  p.doc.pert_prop->pert_mode = 1;
  p.doc.pert_prop->denominator = 288;  // 85 units a day: the works' bands lie apart
  p.doc.page.draw_origin = POINT{40, 30};
  p.ComputeAndLayout();
  const int pitch = p.doc.pert_prop->row_pitch;
  auto lineY = [&](const CPertJob* work) { return 30 + pitch * (work->pert_row - 1); };
  auto middle = [&](const CPertJob* work) { return 40 + (p.X(work, false) + p.X(work, true)) / 2; };
  struct Case {
    POINT point;
    int index, type;
  };
  const Case cases[] = {
      {{middle(a), lineY(a)}, 1, 0},
      {{middle(b), lineY(b) + 4}, 2, 0},
      {{middle(c), lineY(c) - 5}, 3, 0},
      {{middle(c), lineY(c) + 5}, -1, -7},  // just below its band
      {{middle(a), (lineY(a) + lineY(b)) / 2}, -1, -7},
  };
  for (const Case& cs : cases) {
    int type = -7;
    EXPECT_EQ(p.doc.HitTestWork(cs.point, type), cs.index) << cs.point.x << "," << cs.point.y;
    EXPECT_EQ(type, cs.type);
  }
}

}  // namespace
