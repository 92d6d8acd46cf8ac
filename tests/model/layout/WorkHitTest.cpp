// Hit tests of works: the band around a work's line, the handles, and the document's search for
// the work under a point.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "common/LayoutTestSupport.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/layout/WorkHitIndex.h"
#include "model/settings/Kinds.h"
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

// A large plan's hit test looks only at the works of the rows near the point and at the works
// holding a warning card: it answers as the walk over every work does, also after edits that
// add works, move them to other rows or renumber them, and after a card was placed.
TEST(WorkHit, LargePlanAnswersAsTheWalkOverEveryWork) {
  layouttest::PlanDoc p;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> row(1, 30);
  std::uniform_int_distribution<int> days(1, 6);
  constexpr int kChains = 60;
  constexpr int kLength = 20;  // 1,200 works, more than the index needs
  int next = 3;
  for (int chain = 0; chain < kChains; ++chain) {
    int from = 1;
    for (int k = 0; k < kLength; ++k) {
      const int to = k + 1 == kLength ? 2 : next++;
      p.Add(from, to, days(rng), row(rng), k == 3 ? 4 : 0);
      from = to;
    }
  }
  p.doc.pert_prop->pert_mode = 0;
  p.doc.page.draw_origin = POINT{40, 30};
  p.doc.RenumberNodesTopologically();
  p.ComputeAndLayout();
  ASSERT_GE(p.doc.tasks.size(), WorkHitIndex::kFromWorks);
  ASSERT_NE(WorkHitIndex::Of(p.doc), nullptr);

  auto compare = [&](const char* when) {
    const int pitch = p.doc.pert_prop->row_pitch;
    std::uniform_int_distribution<int> x(-20, p.doc.diagram_end_x + 60);
    std::uniform_int_distribution<int> rowLine(0, 32);
    std::uniform_int_distribution<int> off(-7, 7);
    int onWork = 0;
    for (int k = 0; k < 4000; ++k) {
      const int px = 40 + x(rng);
      const int py = 30 + rowLine(rng) * pitch + off(rng);
      const HitResult fast = p.doc.HitTest(px, py, nullptr);
      HitResult walked;
      {
        const WorkHitIndex::ScopedWalk walk;
        walked = p.doc.HitTest(px, py, nullptr);
      }
      ASSERT_EQ(fast.index, walked.index) << when << " at " << px << "," << py;
      ASSERT_EQ(fast.part, walked.part) << when << " at " << px << "," << py;
      ASSERT_EQ(fast.kind, walked.kind) << when;
      ASSERT_EQ(fast.region, walked.region) << when;
      onWork += walked.index > 0 ? 1 : 0;
    }
    EXPECT_GT(onWork, 400) << when << ": the points meet works";
  };
  compare("laid out");

  // A work added after another one (a row may be opened for it), one moved to another row, one
  // deleted: each renumbers or moves works the index holds.
  CPertJob* anchor = p.doc.tasks[7];
  ASSERT_TRUE(p.doc.AddWorkToNetwork(p.plan.NewWork(4, 3 * kDay), 0, p.doc.FindWorkIndex(anchor)));
  compare("after an insertion");
  CPertJob* moved = p.doc.tasks[400];
  p.doc.MoveWorkToRowAt(moved, 30 + 33 * p.doc.pert_prop->row_pitch);
  p.doc.Relayout();
  compare("after a move to another row");
  ASSERT_TRUE(p.doc.DeleteWork(600, false));
  compare("after a deletion");

  // A warning card placed by a paint: the project-end region holds it.
  CPertJob* carded = p.doc.tasks[900];
  const RECT card{200, 100, 350, 195};
  carded->info_rect = card;
  ++p.doc.card_generation;
  int region = -1;
  p.doc.HitTestPageRegion(region, 250, 150, nullptr);
  EXPECT_EQ(region, 6);
  carded->info_rect = RECT{};
  ++p.doc.card_generation;
  p.doc.HitTestPageRegion(region, 250, 150, nullptr);
  EXPECT_NE(region, 6);
}

}  // namespace
