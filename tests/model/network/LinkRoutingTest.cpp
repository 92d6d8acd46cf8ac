// The routing rules of a rubber-band link as tables, on a plan whose node positions are set by
// hand: row pitch 40, drawing origin (50, 30), so the line of row r lies at 30 + (r − 1) × 40.
#include <gtest/gtest.h>

#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/network/LinkRouting.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

using routing::LinkEnds;

// The hit parts as plain ints, the form the LinkEnds fields take: each link end is a work index
// and the part of that work pressed, with 0, 0 for a free point.
constexpr int kStart = static_cast<int>(HitPart::kStartEnd);
constexpr int kStartStretch = static_cast<int>(HitPart::kStartStretch);
constexpr int kFinishStretch = static_cast<int>(HitPart::kFinishStretch);
constexpr int kFinish = static_cast<int>(HitPart::kFinishEnd);

// Row r's line in diagram y: row 1 at 30, row 4 at 30 + 3 × 40 = 150. It holds only with the pitch
// and origin SetUp sets.
int Line(int row) { return 30 + (row - 1) * 40; }

// Works by index (node x in brackets, without the origin):
//   1: nodes 1→2 on row 2 [0..100]      2: 2→3 on row 2 [100..200]   3: 3→4 on row 4 [200..300]
//   4: 6→7 on row 3 [150..250]           5: 4→5 on row 2 [300..400]
//   6: 8→9 on row 5 [500..600]           7: 10→11 on row 5 [700..800]
class LinkRouting : public ::testing::Test {
 protected:
  // Works are added first so that their nodes exist, and then the node x values are written over
  // whatever the builder gave them.
  void SetUp() override {
    const testsupport::PlanBuilder plan(doc);
    plan.Add(1, 2, testsupport::kDay, 0, 2);
    plan.Add(2, 3, testsupport::kDay, 0, 2);
    plan.Add(3, 4, testsupport::kDay, 0, 4);
    plan.Add(6, 7, testsupport::kDay, 0, 3);
    plan.Add(4, 5, testsupport::kDay, 0, 2);
    plan.Add(8, 9, testsupport::kDay, 0, 5);
    plan.Add(10, 11, testsupport::kDay, 0, 5);
    // Indexed by node number; entry 0 belongs to no node and is never read by the loop below.
    const int x[] = {0, 0, 100, 200, 300, 400, 150, 250, 500, 600, 700, 800};
    for (int n = 1; n <= 11; ++n) doc.dots[n]->x = x[n];
    // Line() and every expected y in the tables depend on these two values.
    doc.pert_prop->row_pitch = 40;
    doc.page.draw_origin = POINT{50, 30};
  }
  CPertDoc doc;
};

// The x bounds are node x without the origin. The 149 and 150 cases show that a work's end counts
// as inside the span: work 4 starts at 150.
TEST_F(LinkRouting, FreeAndBlockedRows) {
  struct Case {
    const char* name;
    int row, x1, x2;
    LinkEnds link;
    bool ignoreLinked, free;
  };
  const LinkEnds none{};
  const LinkEnds sixToSeven{6, kFinish, 7, kStart};  // node 9 (x 600) to node 10 (x 700)
  const Case cases[] = {
      {"a work lies across", 2, 0, 100, none, false, false},
      {"an empty row", 1, 0, 800, none, false, true},
      {"beside a work", 3, 100, 149, none, false, true},
      {"touching a work's end", 3, 100, 150, none, false, false},
      {"the linked works touch", 5, 600, 700, sixToSeven, false, false},
      {"the linked works are skipped", 5, 600, 700, sixToSeven, true, true},
      {"backwards they are not the linked ones", 5, 700, 600, sixToSeven, true, false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(routing::IsRowFreeBetween(doc, k.row, k.x1, k.x2, k.link, k.ignoreLinked), k.free)
        << k.name;
}

// Here x includes the origin, so 200..300 is node x 150..250. Row 3 holds work 4 there, row 2
// holds work 2 and row 4 holds work 3. With both neighbours blocked, the route leaves the line by
// 18 towards `down`.
TEST_F(LinkRouting, FreeRouteNearARow) {
  struct Case {
    const char* name;
    int y, x1, x2;  // diagram x, with the origin
    bool down;
    int expected;
  };
  const Case cases[] = {
      {"free row keeps its y", Line(1), 50, 850, false, Line(1)},
      {"blocked: the free row above", Line(2), 50, 150, false, Line(1)},
      {"blocked: the free row below", Line(2), 50, 150, true, Line(3)},
      {"both blocked: the gap above", Line(3), 200, 300, false, Line(3) - 18},
      {"both blocked: the gap below", Line(3), 200, 300, true, Line(3) + 18},
  };
  // An empty LinkEnds skips no work, so every work on the row counts.
  for (const Case& k : cases)
    EXPECT_EQ(routing::FindFreeRouteY(doc, k.y, k.x1, k.x2, LinkEnds{}, k.down), k.expected)
        << k.name;
}

// RouteLinkEnds moves the two points in place and returns the kind. In the first case, b at y 90
// lies 15 from a's 75, which is less than half of the 40 pitch, so b takes y 75. At 96 it lies 21
// away and keeps its y.
TEST_F(LinkRouting, EndsAndKinds) {
  struct Case {
    const char* name;
    LinkEnds link;
    POINT a, b;
    int kind;
    POINT aAfter, bAfter;
  };
  // clang-format off
  const Case cases[] = {
      {"empty space levels within half a row", {0, 0, 0, 0}, {60, 75}, {300, 90},
       routing::kFreeToFree, {60, 75}, {300, 75}},
      {"empty space, half a row away", {0, 0, 0, 0}, {60, 75}, {300, 96},
       routing::kFreeToFree, {60, 75}, {300, 96}},
      {"from an end onto the node; S's row blocked", {1, kFinish, 0, 0}, {147, 73}, {400, 80},
       routing::kEndToFree, {150, Line(2)}, {400, 80}},
      {"from an end; S's row free past its own work", {3, kFinish, 0, 0}, {345, 160}, {450, 160},
       routing::kEndToFree, {350, Line(4)}, {450, Line(4)}},
      {"both ends on one node", {1, kFinish, 2, kStart}, {150, 70}, {152, 72},
       routing::kSameNode, {150, Line(2)}, {150, Line(2)}},
      {"end to end", {1, kFinish, 3, kStart}, {148, 70}, {245, 140},
       routing::kEndToEnd, {150, Line(2)}, {250, Line(4)}},
      {"free point to an end", {0, 0, 3, kStart}, {60, 20}, {245, 140},
       routing::kFreeToEnd, {60, 20}, {250, Line(4)}},
  };
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Copies are needed because the call rewrites both points.
    POINT a = k.a, b = k.b;
    EXPECT_EQ(routing::RouteLinkEnds(doc, k.link, a, b), k.kind);
    EXPECT_EQ(a, k.aAfter);
    EXPECT_EQ(b, k.bAfter);
  }
}

// The sign of dragDy picks the side: at 0 the free row above is taken, while at 5 the row below is
// tried. Row 3 is blocked by work 4, so the gap above row 3's line is used instead.
TEST_F(LinkRouting, MiddleSegment) {
  struct Case {
    const char* name;
    LinkEnds link;
    int dragDy, y;
  };
  const Case cases[] = {
      // Works 1 and 5 on row 2, work 2 between them.
      {"one row, blocked: the free row above", {1, kFinish, 5, kStart}, 0, Line(1)},
      {"one row, blocked, dragged down: the gap below", {1, kFinish, 5, kStart}, 5, Line(3) - 18},
      {"down to T's free row", {1, kFinish, 3, kStart}, 0, Line(4)},
      {"backwards: beside S towards T", {3, kFinish, 1, kStart}, 0, Line(3) + 18},
      {"one row, free between the ends", {6, kFinish, 7, kStart}, 0, Line(5)},
  };
  for (const Case& k : cases)
    EXPECT_EQ(routing::RouteLinkMiddleY(doc, k.link, k.dragDy), k.y) << k.name;
}

// `to` at 12 from row 2's line snaps onto it and at 13 it does not. `from`, 3 off the line and
// pressed on work 1's start, always lands on the line.
TEST_F(LinkRouting, StubSnapsAtTwelveNotThirteen) {
  const LinkEnds fromStart{1, kStart, 0, 0};
  struct Case {
    int dy;
    bool snaps;
  };
  for (const Case k : {Case{12, true}, Case{13, false}, Case{-12, true}, Case{-13, false}}) {
    POINT from{50, Line(2) + 3};
    POINT to{-50, Line(2) + k.dy};
    EXPECT_EQ(routing::RouteLinkStartY(doc, fromStart, from, to), Line(2));
    EXPECT_EQ(from.y, Line(2));
    EXPECT_EQ(to.y == Line(2), k.snaps) << k.dy;
  }
  // A finish stretch pulled back over its own work: the stub leaves the row by half a pitch.
  const LinkEnds stretch{1, kFinishStretch, 0, 0};
  // Work 1 spans diagram x 50..150. A stretch from 120 back to 60 leaves the row by half of the 40
  // pitch, giving Line(2) ± 20, towards the side of the target.
  POINT from{120, Line(2)};
  POINT below{60, Line(2) + 30};
  EXPECT_EQ(routing::RouteLinkStartY(doc, stretch, from, below), Line(2) + 20);
  POINT above{60, Line(2) - 30};
  EXPECT_EQ(routing::RouteLinkStartY(doc, stretch, from, above), Line(2) - 20);
  // A start stretch pulled forwards likewise.
  const LinkEnds startStretch{2, kStartStretch, 0, 0};
  // `from` is reused. Work 2's start stretch pulled ahead to x 400 also steps 20 below, because
  // the target lies below.
  POINT ahead{400, Line(2) + 30};
  EXPECT_EQ(routing::RouteLinkStartY(doc, startStretch, from, ahead), Line(2) + 20);
}

// The route is four points: up or down from the press, along the chosen y, then to the target.
// RouteChoice carries whether a row was chosen, that row, and the direction.
TEST_F(LinkRouting, RoutedLinkAndTheChosenRow) {
  struct Case {
    const char* name;
    LinkEnds link;
    POINT a, b;
    routing::RouteChoice choice;
    int y, row;
    bool down;
  };
  const Case cases[] = {
      {"empty space: along the mouse's row", {}, {100, 70}, {300, 80}, {}, 70, 2, true},
      {"chosen row 1 is free", {}, {100, 70}, {300, 70}, {true, 1, false}, Line(1), 1, true},
      {"chosen row 3 blocked, both neighbours too: the gap above",
       {},
       {100, 70},
       {300, 70},
       {true, 3, false},
       Line(3) - 18,
       3,
       false},
      {"chosen row 3 blocked, going down: the gap below",
       {},
       {100, 70},
       {300, 70},
       {true, 3, true},
       Line(3) + 18,
       3,
       true},
      {"above the first row still gives row 1", {}, {100, 0}, {300, 0}, {}, 0, 1, false},
      {"end to end", {1, kFinish, 3, kStart}, {148, 70}, {245, 140}, {}, Line(4), 4, true},
      {"free point to an end: along the press's row",
       {0, 0, 3, kStart},
       {60, 72},
       {245, 140},
       {},
       72,
       2,
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const routing::RoutedLink route = routing::RouteLink(doc, k.link, k.a, k.b, k.choice, 0);
    // A same-node route draws nothing, so it has no segment shape to check.
    ASSERT_NE(route.kind, routing::kSameNode);
    // Both middle points share one y, and each lies straight above or below its end point.
    EXPECT_EQ(route.points[1].y, k.y);
    EXPECT_EQ(route.points[2].y, k.y);
    EXPECT_EQ(route.points[1].x, route.points[0].x);
    EXPECT_EQ(route.points[2].x, route.points[3].x);
    EXPECT_EQ(route.row, k.row);
    EXPECT_EQ(route.down, k.down);
  }
  // A press on an end snaps the start onto the node; one node at both ends draws nothing.
  const routing::RoutedLink snapped =
      routing::RouteLink(doc, {1, kFinish, 0, 0}, {147, 73}, {400, 200}, {}, 0);
  EXPECT_EQ(snapped.press, (POINT{150, Line(2)}));
  const routing::RoutedLink same =
      routing::RouteLink(doc, {1, kFinish, 2, kStart}, {147, 73}, {152, 70}, {}, 0);
  EXPECT_EQ(same.kind, routing::kSameNode);
}

}  // namespace
