#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/LayoutTestSupport.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJobType.h"
#include "model/network/EditUtil.h"

using layouttest::PlanDoc;
using layouttest::Rows;

namespace {

// Works (other than `except`) that start or end at a node.
int Users(const CPertDoc& doc, int node, const CPertJob* except = nullptr) {
  int count = 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (doc.tasks[i] != except &&
        (doc.tasks[i]->pert_predot == node || doc.tasks[i]->pert_postdot == node))
      ++count;
  return count;
}

// Every work's start node has a lower number than its end node and the node numbers in use are
// exactly 1..count with one node object each.
void ExpectCompactNetwork(const CPertDoc& doc) {
  std::set<int> used;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    EXPECT_LT(doc.tasks[i]->pert_predot, doc.tasks[i]->pert_postdot) << "work " << i;
    used.insert(doc.tasks[i]->pert_predot);
    used.insert(doc.tasks[i]->pert_postdot);
  }
  EXPECT_EQ(doc.dots.size(), used.size() + 1);
  if (!used.empty()) {
    EXPECT_EQ(*used.begin(), 1);
    EXPECT_EQ(*used.rbegin(), static_cast<int>(used.size()));
  }
}

std::unique_ptr<CPertJob> NewWork(CPertDoc& doc, int mode, int days = 1) {
  return testsupport::PlanBuilder(doc).NewWork(mode, days * kDay);
}

// ---- insertion ----

TEST(NetworkEditing, FirstWorkThenOneDrawnOnAUsedRowOpensARow) {
  PlanDoc p;
  CPertDoc& doc = p.doc;
  std::unique_ptr<CPertJob> made = NewWork(doc, 0, 3);
  CPertJob* first = made.get();
  ASSERT_TRUE(doc.AddWorkToNetwork(std::move(made)));
  EXPECT_EQ(doc.tasks.size(), 2u);
  EXPECT_EQ(doc.dots.size(), 3u);
  EXPECT_EQ(first->pert_row, 1);
  EXPECT_EQ(first->doc, &doc);
  EXPECT_TRUE(doc.IsModified());

  // Drawn in empty space on row 1 over the same days.
  made = NewWork(doc, 0, 2);
  CPertJob* second = made.get();
  second->position = RECT{0, 0, 10, 10};
  InsertionInput pressed;
  pressed.pressY = 0;
  ASSERT_TRUE(doc.AddWorkToNetwork(std::move(made), 0, 0, 0, pressed));
  EXPECT_EQ(second->plan_start_time, 0);
  EXPECT_NE(second->pert_row, first->pert_row);
  EXPECT_EQ(doc.RowConflict(doc.FindWorkIndex(second)), 0);
  EXPECT_EQ(Users(doc, second->pert_predot, second), 0);
  EXPECT_EQ(Users(doc, second->pert_postdot, second), 0);
  EXPECT_EQ(doc.dots.size(), 5u);
}

// R1 then R2 on row 1, two days each.
struct Chain {
  Chain() {
    r1 = p.Add(1, 2, 2, 1);
    r2 = p.Add(2, 3, 2, 1);
    p.ComputeAndLayout();
  }
  int Index(const CPertJob* work) const { return p.doc.FindWorkIndex(work); }
  PlanDoc p;
  CPertJob* r1 = nullptr;
  CPertJob* r2 = nullptr;
};

class InsertionModes : public ::testing::Test, public Chain {};

TEST(InsertionModesTable, EachModeLinksTheNewWork) {
  struct Case {
    const char* name;
    int mode;
    bool anchorIsR1;   // R1 as the reference work, else R2
    int anchorNodeOf;  // 0 none, 1 R1's end node, 2 R2's end node
    bool backwards;    // drawn right to left
    std::function<void(const Chain&, const CPertJob*)> check;
  };
  const std::vector<Case> cases = {
      {"after R1", 4, true, 0, false,
       [](const Chain& t, const CPertJob* w) {
         EXPECT_EQ(w->pert_predot, t.r1->pert_postdot);
         EXPECT_EQ(w->pert_postdot, t.r2->pert_predot);
         EXPECT_EQ(w->pert_row, t.r1->pert_row);
       }},
      {"before R2", 3, false, 0, false,
       [](const Chain& t, const CPertJob* w) {
         EXPECT_EQ(w->pert_predot, t.r1->pert_postdot);
         EXPECT_EQ(w->pert_postdot, t.r2->pert_predot);
         EXPECT_EQ(t.Index(w), t.Index(t.r2) - 1);  // the new work takes R2's place in the list
       }},
      {"parallel above R2", 1, false, 0, false,
       [](const Chain& t, const CPertJob* w) {
         EXPECT_EQ(w->pert_predot, t.r2->pert_predot);
         EXPECT_EQ(w->pert_postdot, t.r2->pert_postdot);
         EXPECT_EQ(w->pert_row, 1);
         EXPECT_EQ(t.r2->pert_row, 2);
       }},
      {"parallel below R2", 2, false, 0, false,
       [](const Chain& t, const CPertJob* w) {
         EXPECT_EQ(w->pert_predot, t.r2->pert_predot);
         EXPECT_EQ(w->pert_row, t.r2->pert_row + 1);
       }},
      {"at the node between", 5, true, 1, false,
       [](const Chain& t, const CPertJob* w) {
         EXPECT_EQ(w->pert_predot, t.r1->pert_postdot);
         EXPECT_EQ(w->pert_postdot, t.r2->pert_predot);
       }},
      {"drawn forwards from R2's end", 6, false, 2, false,
       [](const Chain& t, const CPertJob* w) {
         EXPECT_EQ(w->pert_predot, t.r2->pert_postdot);
         EXPECT_EQ(Users(t.p.doc, w->pert_postdot, w), 0);
       }},
      {"drawn backwards to R1's end", 6, true, 1, true,
       [](const Chain& t, const CPertJob* w) {
         EXPECT_EQ(w->pert_postdot, t.r1->pert_postdot);
         EXPECT_EQ(w->pert_postdot, t.r2->pert_predot);
         EXPECT_EQ(Users(t.p.doc, w->pert_predot, w), 0);
         EXPECT_EQ(w->plan_start_time, 2 * kDay - kDay);  // ends where R1 ends
       }},
      {"drawn from a node", 11, true, 1, false,
       [](const Chain& t, const CPertJob* w) {
         EXPECT_EQ(w->pert_postdot, t.r2->pert_predot);
         EXPECT_EQ(Users(t.p.doc, w->pert_predot, w), 0);
       }},
      {"free work", 10, true, 0, false,
       [](const Chain& t, const CPertJob* w) {
         EXPECT_EQ(Users(t.p.doc, w->pert_predot, w), 0);
         EXPECT_EQ(Users(t.p.doc, w->pert_postdot, w), 0);
       }},
      {"into R2's row", 7, false, 0, false,
       [](const Chain& t, const CPertJob* w) {
         EXPECT_EQ(w->pert_predot, t.r2->pert_predot);
         EXPECT_EQ(w->pert_postdot, t.r2->pert_postdot);
         EXPECT_NE(w->pert_row, t.r2->pert_row);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain t;
    const int works = static_cast<int>(t.p.doc.tasks.size());
    std::unique_ptr<CPertJob> made = NewWork(t.p.doc, c.mode);
    CPertJob* w = made.get();
    if (c.backwards) {
      w->from_point = POINT{100, 0};
      w->to_point = POINT{50, 0};
    }
    const CPertJob* r = c.anchorIsR1 ? t.r1 : t.r2;
    const int node = c.anchorNodeOf == 1   ? t.r1->pert_postdot
                     : c.anchorNodeOf == 2 ? t.r2->pert_postdot
                                           : 0;
    ASSERT_TRUE(t.p.doc.AddWorkToNetwork(std::move(made), 0, t.Index(r), node));
    EXPECT_EQ(static_cast<int>(t.p.doc.tasks.size()), works + 1);
    ExpectCompactNetwork(t.p.doc);
    c.check(t, w);
  }
}

TEST_F(InsertionModes, ModesThatInsertNothingAnswerFalse) {
  const size_t works = p.doc.tasks.size();
  const size_t nodes = p.doc.dots.size();
  for (auto [mode, anchorWork, anchorNode] :
       {std::tuple{9, 1, 0}, std::tuple{4, 0, 0}, std::tuple{5, 1, 0}, std::tuple{11, 0, 0}}) {
    EXPECT_FALSE(p.doc.AddWorkToNetwork(NewWork(p.doc, mode), 0, anchorWork, anchorNode)) << mode;
    EXPECT_EQ(p.doc.tasks.size(), works);
    EXPECT_EQ(p.doc.dots.size(), nodes);
  }
  EXPECT_EQ(p.doc.tasks[0]->pert_predot, 0);  // the project row is never an anchor
}

// The row of a new work comes from the press, the drag and the row override the tool passes in.
// Rows lie 40 apart from y 0: a press at y 70 lies above row 3's line, a drag from y 110 above row
// 4's.
TEST(InsertionModesTable, RowsComeFromTheToolsInput) {
  struct Case {
    const char* name;
    int mode;
    int anchorNodeOf;  // 0 none, 1 R1's end node, 2 R2's end node
    RowOverride rowOverride;
    int row;    // of the new work afterwards
    int r1Row;  // of R1 afterwards
  };
  const RowOverride none;
  const std::vector<Case> cases = {
      {"empty space: the press", 0, 0, none, 3, 1},
      {"empty space takes no override", 0, 0, RowOverride{true, 5, 0}, 3, 1},
      {"from a work end: the press", 6, 2, none, 3, 1},
      {"from a work end: the override", 6, 2, RowOverride{true, 5, 0}, 5, 1},
      {"free: the press", 10, 0, none, 3, 1},
      {"free: the override", 10, 0, RowOverride{true, 5, 0}, 5, 1},
      // Row 1 is R1's: the lower half opens a row below it, the upper half moves R1 and R2 down.
      {"free: the override's lower half", 10, 0, RowOverride{true, 1, 1}, 2, 1},
      {"free: the override's upper half", 10, 0, RowOverride{true, 1, 0}, 1, 2},
      {"from a node: the drag's top", 11, 1, none, 4, 1},
      {"from a node: the override", 11, 1, RowOverride{true, 5, 0}, 5, 1},
      {"into R2's row: the override", 7, 0, RowOverride{true, 5, 0}, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain t;
    t.p.doc.pert_prop->row_pitch = 40;
    InsertionInput input;
    input.pressY = 70;
    input.dragRect = RECT{0, 110, 50, 150};
    input.rowOverride = c.rowOverride;
    std::unique_ptr<CPertJob> made = NewWork(t.p.doc, c.mode);
    CPertJob* w = made.get();
    const int node = c.anchorNodeOf == 1   ? t.r1->pert_postdot
                     : c.anchorNodeOf == 2 ? t.r2->pert_postdot
                                           : 0;
    ASSERT_TRUE(t.p.doc.AddWorkToNetwork(std::move(made), 0, t.Index(t.r2), node, input));
    EXPECT_EQ(w->pert_row, c.row);
    EXPECT_EQ(t.r1->pert_row, c.r1Row);
  }
}

TEST_F(InsertionModes, CanAddWorkByNodeDegrees) {
  CPertJob w(&p.doc);
  auto can = [&](int mode, const CPertJob* r, int node) {
    w.add_mode = mode;
    return p.doc.CanAddWork(&w, Index(r), node);
  };
  EXPECT_TRUE(can(3, r1, 0));   // nothing ends at R1's start node
  EXPECT_FALSE(can(3, r2, 0));  // R1 ends at R2's start node
  EXPECT_TRUE(can(4, r2, 0));
  EXPECT_FALSE(can(4, r1, 0));  // R2 starts at R1's end node
  EXPECT_FALSE(can(5, r1, r1->pert_postdot));
  EXPECT_TRUE(can(5, r1, r1->pert_predot));
  EXPECT_FALSE(can(1, r1, 0));
  EXPECT_FALSE(can(7, r1, 0));
  EXPECT_TRUE(can(10, r1, 0));
}

// ---- deletion ----

TEST(NetworkEditing, DeletingTheOnlyWorkLeavesThePlaceholderNode) {
  PlanDoc p;
  p.Add(1, 2, 2, 1);
  p.ComputeAndLayout();
  EXPECT_TRUE(p.doc.DeleteWork(1, false));
  EXPECT_EQ(p.doc.tasks.size(), 1u);
  EXPECT_EQ(p.doc.dots.size(), 1u);
}

TEST(NetworkEditing, DeletingMergesAnEndNodeWithOneIncomingWork) {
  PlanDoc p;
  p.Add(1, 2, 1, 1);
  CPertJob* b = p.Add(2, 3, 1, 1);
  CPertJob* c = p.Add(3, 4, 1, 1);
  p.ComputeAndLayout();
  EXPECT_TRUE(p.doc.DeleteWork(1, false));
  EXPECT_EQ(p.doc.tasks.size(), 3u);
  EXPECT_EQ(b->pert_predot, 1);
  EXPECT_EQ(b->pert_postdot, c->pert_predot);
  EXPECT_EQ(c->pert_postdot, 3);
  ExpectCompactNetwork(p.doc);
}

TEST(NetworkEditing, MergeRefusedWithTwoPaths) {
  PlanDoc p;
  p.Add(1, 2, 1, 1);
  p.Add(2, 3, 1, 1);
  CPertJob* direct = p.Add(1, 3, 1, 2);
  p.ComputeAndLayout();
  const int index = p.doc.FindWorkIndex(direct);
  const int start = direct->pert_predot;
  EXPECT_FALSE(p.doc.DeleteWork(index, true));
  EXPECT_EQ(p.doc.tasks.size(), 4u);
  EXPECT_EQ(p.doc.FindWorkIndex(direct), index);
  EXPECT_EQ(direct->pert_predot, start);
  // Without the merge both nodes stay.
  EXPECT_TRUE(p.doc.DeleteWork(index, false));
  EXPECT_EQ(p.doc.tasks.size(), 3u);
  EXPECT_EQ(p.doc.dots.size(), 4u);
  ExpectCompactNetwork(p.doc);
}

TEST(NetworkEditing, DeletingCascadesToVirtualWorksLeftOpen) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 1, 1);
  p.Add(2, 3, 0, 1, 1);  // virtual
  CPertJob* c = p.Add(3, 4, 1, 1);
  p.ComputeAndLayout();
  EXPECT_TRUE(p.doc.DeleteWork(p.doc.FindWorkIndex(c), false));
  ASSERT_EQ(p.doc.tasks.size(), 2u);
  EXPECT_EQ(p.doc.tasks[1], a);
  EXPECT_EQ(p.doc.dots.size(), 3u);
  ExpectCompactNetwork(p.doc);
}

TEST(NetworkEditing, DeletingGroupMembers) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 1, 1);
  CPertJob* b = p.Add(2, 3, 1, 1);
  CPertJob* c = p.Add(3, 4, 1, 1);
  p.doc.MakeGroup(b, a);
  ASSERT_EQ(p.doc.groups.size(), 1u);
  CPertGroup* group = p.doc.groups[0];
  p.ComputeAndLayout();
  // A deleted member leaves its group.
  EXPECT_TRUE(p.doc.DeleteWork(p.doc.FindWorkIndex(a), false));
  EXPECT_EQ(group->members, std::vector<CPertWork*>{b});
  EXPECT_EQ(group->first_member, b);
  // The group goes with its works.
  CPertJob* d = p.Add(p.doc.dots.size() - 1, static_cast<int>(p.doc.dots.size()), 1, 1);
  p.doc.MakeGroup(d, b);
  p.ComputeAndLayout();
  p.doc.DeleteGroupWithWorks(p.doc.FindWorkIndex(b));
  EXPECT_TRUE(p.doc.groups.empty());
  ASSERT_EQ(p.doc.tasks.size(), 2u);
  EXPECT_EQ(p.doc.tasks[1], c);
}

// Two groups of one id over the same works, as a damaged file holds them; the later group is the
// works' own.
void AddTwinGroups(CPertDoc& doc, int id, const std::vector<CPertWork*>& members) {
  for (int copy = 0; copy < 2; ++copy) {
    CPertGroup* group = doc.groups.emplace_back(&doc);
    group->id = id;
    group->members = members;
    for (CPertWork* work : members) work->group = group;
  }
}

TEST(NetworkEditing, RemoveDuplicateGroupsAfterLoad) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 1, 1);
  CPertJob* v = p.Add(2, 3, 0, 1, 1);  // a virtual work that only continues a
  CPertJob* b = p.Add(3, 4, 1, 1);
  CPertJob* c = p.Add(4, 5, 1, 2);
  // Two groups of one id; the later one keeps the works.
  AddTwinGroups(p.doc, 5, {b, c});
  p.doc.RemoveDuplicateGroups();
  // The remaining group is dissolved too: its members lie on two rows.
  EXPECT_TRUE(p.doc.groups.empty());
  EXPECT_EQ(b->group, nullptr);
  // The virtual work went and its end node merged into its start node.
  EXPECT_EQ(p.doc.FindWorkIndex(v), -1);
  EXPECT_EQ(b->pert_predot, a->pert_postdot);
  ExpectCompactNetwork(p.doc);
}

TEST(NetworkEditing, RemoveDuplicateGroupsKeepsAChainOnOneRow) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 1, 1);
  CPertJob* b = p.Add(2, 3, 1, 1);
  AddTwinGroups(p.doc, 3, {a, b});
  CPertGroup* later = p.doc.groups[1];
  p.doc.RemoveDuplicateGroups();
  ASSERT_EQ(p.doc.groups.size(), 1u);
  EXPECT_EQ(p.doc.groups[0], later);
  EXPECT_EQ(a->group, later);
  EXPECT_EQ(b->group, later);
}

// ---- rows ----

TEST(NetworkEditing, RowOperations) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 1, 1);
  CPertJob* b = p.Add(2, 3, 1, 3);
  CPertJobType* divider = p.plan.Region(3);
  EXPECT_TRUE(p.doc.IsRowEmpty(2));
  EXPECT_FALSE(p.doc.IsRowEmpty(3));
  EXPECT_TRUE(p.doc.DeleteRow(2));
  EXPECT_EQ(b->pert_row, 2);
  EXPECT_EQ(divider->pert_row, 2);
  EXPECT_FALSE(p.doc.DeleteRow(2));
  p.doc.InsertRow(1);
  EXPECT_EQ(a->pert_row, 1);
  EXPECT_EQ(b->pert_row, 3);
  // Opening above a work keeps it in place; opening below moves it too.
  p.doc.InsertRowAt(p.doc.FindWorkIndex(a), 0);
  EXPECT_EQ(a->pert_row, 1);
  EXPECT_EQ(b->pert_row, 4);
  p.doc.InsertRowAt(p.doc.FindWorkIndex(a), 1);
  EXPECT_EQ(a->pert_row, 2);
  EXPECT_EQ(b->pert_row, 5);
  // A shown region description on a work's row is a conflict of the work with itself.
  divider->pert_row = 2;
  EXPECT_EQ(p.doc.RowConflict(p.doc.FindWorkIndex(a)), p.doc.FindWorkIndex(a));
  divider->is_addsplid = 0;
  EXPECT_EQ(p.doc.RowConflict(p.doc.FindWorkIndex(a)), 0);
}

TEST(NetworkEditing, RowConflictSkipsTouchingNeighbours) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 2, 1);
  CPertJob* b = p.Add(2, 3, 2, 1);
  CPertJob* c = p.Add(4, 5, 2, 1);
  p.ComputeAndLayout();
  // b follows a at their shared node; c is a free work over a's days.
  EXPECT_EQ(p.doc.RowConflict(p.doc.FindWorkIndex(b)), 0);
  EXPECT_EQ(p.doc.RowConflict(p.doc.FindWorkIndex(c)), p.doc.FindWorkIndex(a));
}

// ---- moving a work to the row under the last press ----

// A(1->2) on row 1, B(2->3) on row 2 and C(3->4) on row 3, two days each at 10 units a day;
// with `parallel` also D from A's start node over A's days on row 4. Rows lie 40 apart from
// y 0: row r's line at y = (r - 1) x 40.
struct RowMoveCase {
  const char* name;
  bool parallel;
  char mover;   // 'A' .. 'D', or 0 for a work that is not in the list
  int y;        // last press y
  int answer;   // -1: the index of A (the conflicting work)
  int rows[4];  // rows of A, B, C, D afterwards
};

class RowMoves : public ::testing::TestWithParam<RowMoveCase> {};

TEST_P(RowMoves, MoveWorkToRowAt) {
  const RowMoveCase& c = GetParam();
  PlanDoc p;
  p.doc.pert_prop->denominator = 2448;
  std::vector<CPertJob*> works{p.Add(1, 2, 2, 1), p.Add(2, 3, 2, 2), p.Add(3, 4, 2, 3)};
  if (c.parallel) works.push_back(p.Add(1, 5, 2, 4));
  p.ComputeAndLayout();
  p.doc.pert_prop->row_pitch = 40;
  CPertJob stray(&p.doc);
  stray.pert_row = 2;
  CPertJob* mover = c.mover ? works[static_cast<size_t>(c.mover - 'A')] : &stray;
  const int expected = c.answer == -1 ? p.doc.FindWorkIndex(works[0]) : c.answer;
  EXPECT_EQ(p.doc.MoveWorkToRowAt(mover, c.y), expected);
  for (size_t i = 0; i < works.size(); ++i)
    EXPECT_EQ(works[i]->pert_row, c.rows[i]) << char('A' + i);
}

INSTANTIATE_TEST_SUITE_P(
    NetworkEditing, RowMoves,
    ::testing::Values(
        // Row 2 empties and goes: C moves up, B lands on the row after it.
        RowMoveCase{"DownPastItsEmptiedRow", false, 'B', 120, 1, {1, 3, 2, 0}},
        // From the last row further down, or from row 1 further up: no row is removed.
        RowMoveCase{"BelowTheLastRow", false, 'C', 160, 1, {1, 2, 5, 0}},
        RowMoveCase{"AboveTheFirstRow", false, 'A', -40, 1, {0, 2, 3, 0}},
        RowMoveCase{"SameRow", false, 'B', 40, 0, {1, 2, 3, 0}},
        // Onto the row of a work it only touches at a node: no conflict.
        RowMoveCase{"OntoATouchingWork", false, 'B', 0, 1, {1, 1, 2, 0}},
        RowMoveCase{"LastRowUp", false, 'C', 40, 1, {1, 2, 2, 0}},
        // Onto A's row over A's days: on or below the line a row opens below A and D takes it;
        // above the line D keeps row 1 and every other row moves down.
        RowMoveCase{"OverlapLowerHalf", true, 'D', 0, -1, {1, 3, 4, 2}},
        RowMoveCase{"OverlapUpperHalf", true, 'D', -10, -1, {2, 3, 4, 1}},
        RowMoveCase{"NotInTheList", false, 0, 80, 0, {1, 2, 3, 0}}),
    [](const ::testing::TestParamInfo<RowMoveCase>& info) { return std::string(info.param.name); });

TEST(NetworkEditing, InsertRowAndCompact) {
  struct Case {
    int oldRow, newRow, open;
    int a, b, c, shown, hidden;  // rows afterwards
  };
  // Before: A row 1, B row 3, C row 4 (row 2 empty), a shown region description on row 3 and a
  // hidden one on row 2.
  const Case cases[] = {
      {2, 5, 1, 1, 2, 3, 2, 2},  // nothing at or below row 5; the empty row 2 goes
      {2, 1, 1, 2, 3, 4, 3, 3},  // row 1 opens, the old row 2 is now row 3 and goes
      {2, 3, 1, 1, 3, 4, 2, 2},  // works on row 3 move, the shown description on it does not
      {1, 3, 0, 1, 3, 4, 3, 2},  // row 1 is in use: nothing changes
      {2, 1, 0, 1, 3, 4, 3, 2},  // without opening, row 3 is examined instead of row 2
  };
  for (const Case& c : cases) {
    PlanDoc p;
    CPertJob* a = p.Add(1, 2, 1, 1);
    CPertJob* b = p.Add(2, 3, 1, 3);
    CPertJob* w = p.Add(3, 4, 1, 4);
    CPertJobType* shown = p.plan.Region(3);
    CPertJobType* hidden = p.plan.Region(2, false);
    p.doc.InsertRowAndCompact(c.oldRow, c.newRow, c.open);
    SCOPED_TRACE(testing::Message() << c.oldRow << "," << c.newRow << "," << c.open);
    EXPECT_EQ(a->pert_row, c.a);
    EXPECT_EQ(b->pert_row, c.b);
    EXPECT_EQ(w->pert_row, c.c);
    EXPECT_EQ(shown->pert_row, c.shown);
    EXPECT_EQ(hidden->pert_row, c.hidden);
  }
}

// ---- resolving row overlaps ----

TEST(NetworkEditing, ResolveRowOverlapsOpensRows) {
  struct Work {
    int from, to, row;
  };
  struct Case {
    const char* name;
    std::vector<Work> works;  // in list order
    std::vector<int> x;       // x of nodes 1, 2, ...
    std::vector<int> rows;    // rows afterwards
  };
  const std::vector<Case> cases = {
      // Nothing else at either node: the other work's rows decide; with nothing there either
      // a row opens at the first work's row and the second moves down.
      {"NeitherNodeUsedElsewhere", {{1, 2, 1}, {1, 3, 1}}, {0, 20, 30}, {1, 2}},
      // A work above at the start node: the work itself moves to a new row below.
      {"StartNodeUsedAbove", {{1, 2, 1}, {2, 3, 2}, {2, 4, 2}}, {0, 10, 30, 40}, {1, 3, 2}},
      // A work below at the end node: the work keeps its row, the rest moves down.
      {"EndNodeUsedBelow", {{1, 2, 1}, {1, 3, 1}, {2, 4, 2}}, {0, 20, 30, 40}, {1, 2, 3}},
      // The work's nodes are its own; the conflicting work's start node is used above it.
      {"ConflictingWorkDecidesBelow",
       {{4, 5, 2}, {2, 3, 2}, {1, 2, 1}},
       {0, 10, 40, 0, 20},
       {3, 2, 1}},
      // ... and used below it (a fourth work far away keeps row 1 in use).
      {"ConflictingWorkDecidesAbove",
       {{4, 5, 2}, {2, 3, 2}, {1, 2, 3}, {6, 7, 1}},
       {0, 10, 40, 0, 20, 100, 120},
       {2, 3, 4, 1}},
      // Works that only touch at a node never conflict.
      {"TouchingWorks", {{1, 2, 1}, {2, 3, 1}}, {0, 20, 40}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlanDoc p;
    std::vector<CPertJob*> works;
    for (const Work& w : c.works) works.push_back(p.Add(w.from, w.to, 1, w.row));
    for (size_t k = 0; k < c.x.size(); ++k) p.Node(static_cast<int>(k) + 1)->x = c.x[k];
    p.doc.ResolveRowOverlaps();
    for (size_t i = 0; i < works.size(); ++i)
      EXPECT_EQ(works[i]->pert_row, c.rows[i]) << "work " << i;
  }
}

TEST(NetworkEditing, ResolveRowOverlapsGivesAShownRegionDescriptionItsOwnRow) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 1, 1);
  CPertJob* b = p.Add(2, 3, 1, 2);
  CPertJobType* shown = p.plan.Region(2);
  CPertJobType* hidden = p.plan.Region(1, false);
  CPertJobType* later = p.plan.Region(3);
  p.doc.ResolveRowOverlaps();
  // A hidden one shares rows freely.
  EXPECT_EQ(Rows({a, b, shown, later, hidden}), (std::vector<int>{1, 2, 3, 4, 1}));
}

// A placeholder on row 5 over x 0..100 and blocking works on the given rows over the same x.
class BlockRows : public ::testing::Test {
 protected:
  void Build(std::initializer_list<int> usedRows) {
    placeholder = p.Add(1, 2, 1, 5);
    int node = 3;
    for (int row : usedRows) {
      blockers.push_back(p.Add(node, node + 1, 1, row));
      node += 2;
    }
    for (size_t k = 1; k < p.doc.dots.size(); ++k) p.doc.dots[k]->x = k % 2 ? 0 : 100;
  }
  PlanDoc p;
  CPertJob* placeholder = nullptr;
  std::vector<CPertJob*> blockers;
};

TEST_F(BlockRows, FreeRowsOnBothSidesAreUsed) {
  Build({3, 7});
  EXPECT_EQ(p.doc.FindRowsForBlock(1, 3), 3);  // rows 4, 5, 6
  EXPECT_EQ(blockers[0]->pert_row, 3);
  EXPECT_EQ(blockers[1]->pert_row, 7);
  EXPECT_EQ(placeholder->pert_row, 5);
}

TEST_F(BlockRows, WithoutFreeRowsTwoRowsOpenBelow) {
  Build({4, 6, 7});
  EXPECT_EQ(p.doc.FindRowsForBlock(1, 3), 4);  // rows 5, 6, 7
  EXPECT_EQ(blockers[0]->pert_row, 4);
  EXPECT_EQ(blockers[1]->pert_row, 8);
  EXPECT_EQ(blockers[2]->pert_row, 9);
}

TEST_F(BlockRows, PlentyOfRoomCentresTheBlock) {
  Build({});
  // Half the block on each side: one row above, the row itself and two below.
  EXPECT_EQ(p.doc.FindRowsForBlock(1, 4), 3);
}

// ---- paste ----

TEST(NetworkEditing, PasteInsertsTheCopiedChainAfterAWork) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 2, 1);
  CPertJob* b = p.Add(2, 3, 2, 1);
  p.ComputeAndLayout();

  // The copied works carry no ids yet.
  CPertDoc clip;
  {
    const testsupport::PlanBuilder copied(clip);
    CPertJob* x = copied.Place(std::make_unique<CPertJob>(&clip), 1, 2, 1);
    x->duration = kDay;
    x->real_start_time = 5;
    x->done_rate = 40;
    CPertJob* y = copied.Place(std::make_unique<CPertJob>(&clip), 2, 3, 1);
    y->duration = 3 * kDay;
  }
  ASSERT_TRUE(clip.PrepareClipboardWorks());
  EXPECT_EQ(clip.tasks[1]->real_start_time, -1);
  EXPECT_EQ(clip.tasks[1]->done_rate, -1.0);
  EXPECT_EQ(clip.is_vcation, 0);
  EXPECT_EQ(clip.total_time, 4 * kDay);
  CPertJob* x = clip.tasks[1];
  CPertJob* y = clip.tasks[2];

  // The placeholder follows a; the block comes between a and b.
  std::unique_ptr<CPertJob> made = NewWork(p.doc, 4);
  CPertJob* placeholder = made.get();
  ASSERT_TRUE(p.doc.AddWorkToNetwork(std::move(made), 0, p.doc.FindWorkIndex(a)));
  ASSERT_TRUE(p.doc.PasteAfterWork(p.doc.FindWorkIndex(placeholder), clip));
  EXPECT_EQ(clip.tasks.size(), 1u);
  EXPECT_EQ(clip.dots.size(), 1u);
  ASSERT_EQ(p.doc.tasks.size(), 5u);
  EXPECT_EQ(p.doc.FindWorkIndex(placeholder), -1);
  EXPECT_EQ(x->doc, &p.doc);
  EXPECT_EQ(x->pert_predot, a->pert_postdot);
  EXPECT_EQ(y->pert_predot, x->pert_postdot);
  EXPECT_EQ(b->pert_predot, y->pert_postdot);
  EXPECT_EQ(p.doc.total_time, 2 * kDay + 4 * kDay + 2 * kDay);
  EXPECT_NE(x->id, a->id);
  EXPECT_NE(x->id, y->id);
  ExpectCompactNetwork(p.doc);
}

// The copied works that start where nothing ends share one start node, also when the copy's
// numbering does not start there (node 1 ends a work): no work is moved onto its own end.
TEST(NetworkEditing, PreparedCopyJoinsItsStartsWhereNoWorkEnds) {
  CPertDoc clip;
  const testsupport::PlanBuilder copied(clip);
  CPertJob* x = copied.Add(3, 1, 2 * kDay);
  CPertJob* y = copied.Add(1, 2, kDay);
  CPertJob* z = copied.Add(4, 5, 3 * kDay);
  ASSERT_TRUE(clip.PrepareClipboardWorks());
  EXPECT_EQ(x->pert_predot, 1);
  EXPECT_EQ(z->pert_predot, 1);
  EXPECT_EQ(y->pert_predot, x->pert_postdot);
  ExpectCompactNetwork(clip);
  EXPECT_EQ(clip.total_time, 3 * kDay);
}

// ---- node operations ----

TEST(NetworkEditing, DetachWorkEndCodes) {
  PlanDoc p;
  p.Add(1, 2, 1, 1);
  CPertJob* b = p.Add(2, 3, 1, 1);
  CPertJob* c = p.Add(2, 3, 2, 2);
  p.ComputeAndLayout();
  EXPECT_EQ(p.doc.DetachWorkEnd(3, 2), -2);
  EXPECT_EQ(p.doc.DetachWorkEnd(4, 0), -1);
  EXPECT_EQ(p.doc.DetachWorkEnd(4, p.doc.FindWorkIndex(b)), 0);
  EXPECT_NE(b->pert_postdot, c->pert_postdot);
  EXPECT_EQ(Users(p.doc, b->pert_postdot, b), 0);
  ExpectCompactNetwork(p.doc);
  // b's end is its own now: detaching it again changes nothing.
  const size_t nodes = p.doc.dots.size();
  const int end = b->pert_postdot;
  EXPECT_EQ(p.doc.DetachWorkEnd(4, p.doc.FindWorkIndex(b)), -1);
  EXPECT_EQ(p.doc.dots.size(), nodes);
  EXPECT_EQ(b->pert_postdot, end);
  ExpectCompactNetwork(p.doc);
}

TEST(NetworkEditing, SplitNodeNeedsRowsOnBothSides) {
  PlanDoc p;
  p.Add(1, 2, 1, 1);
  p.Add(2, 3, 1, 1);
  p.ComputeAndLayout();
  EXPECT_FALSE(p.doc.SplitNode(2, 0));
  EXPECT_FALSE(p.doc.SplitNode(0, 0));
  EXPECT_FALSE(p.doc.SplitNode(99, 0));
}

TEST(NetworkEditing, SplitNodeSeparatesTheRowsBySide) {
  // Node 2 joins A (1->2) and B (2->3) on row 1 with C (1->2) and D (2->4) on row -1.
  struct Case {
    int side;
    bool aEndsWhereBStarts, cEndsWhereBStarts, cEndsWhereDStarts, dStartsWhereBStarts;
  };
  const Case cases[] = {
      {0, true, false, false, true},  // every start moves; ends on the node's side of 0 too
      {1, true, true, false, false},  // every end moves; starts on the node's side of 0 too
      {2, true, false, true, false},  // what lies on rows 0 and below moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    PlanDoc p;
    CPertJob* a = p.Add(1, 2, 1, 1);
    CPertJob* cw = p.Add(1, 2, 2, -1);
    CPertJob* b = p.Add(2, 3, 1, 1);
    CPertJob* d = p.Add(2, 4, 1, -1);
    p.doc.ComputeSchedule();
    const int node = a->pert_postdot;
    CPertDot* dot = p.Node(node);
    const int time = dot->event_time;
    EXPECT_EQ(time, 2 * kDay);
    dot->row = 1;
    dot->row_min = -1;
    dot->row_max = 1;
    const size_t nodes = p.doc.dots.size();
    ASSERT_TRUE(p.doc.SplitNode(node, c.side));
    EXPECT_EQ(p.doc.dots.size(), nodes + 1);
    EXPECT_EQ(a->pert_postdot == b->pert_predot, c.aEndsWhereBStarts);
    EXPECT_EQ(cw->pert_postdot == b->pert_predot, c.cEndsWhereBStarts);
    EXPECT_EQ(cw->pert_postdot == d->pert_predot, c.cEndsWhereDStarts);
    EXPECT_EQ(d->pert_predot == b->pert_predot, c.dStartsWhereBStarts);
    // A half left without incoming works keeps the node's time as the planned start of the
    // works leaving it.
    EXPECT_EQ(d->plan_start_time, c.side == 1 ? time : -1);
    EXPECT_TRUE(p.doc.IsModified());
  }
}

TEST(NetworkEditing, MeasureSelectedChain) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 2, 1);
  CPertJob* b = p.Add(2, 3, 5, 1);
  CPertJob* c = p.Add(3, 4, 1, 1);
  CPertJob* d = p.Add(2, 5, 3, 2);
  p.doc.ComputeSchedule();
  struct Case {
    std::vector<CPertWork*> selected;
    bool chain;
    int longest, total, earliest;  // days; checked for a chain only
  };
  const std::vector<Case> cases = {
      {{a, b, c}, true, 5, 8, 0},  {{c, a, b}, true, 5, 8, 0},  // in any order
      {{b, c}, true, 5, 6, 2},     {{d}, true, 3, 3, 2},
      {{a, b, d}, false, 0, 0, 0},  // two works leave node 2
      {{a, c}, false, 0, 0, 0},     // two pieces
      {{b, b}, false, 0, 0, 0},    {{}, false, 0, 0, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    int longest = -1, total = -1, earliest = -2;
    EXPECT_EQ(p.doc.MeasureSelectedChain(k.selected, longest, total, earliest), k.chain) << i;
    if (!k.chain) continue;
    EXPECT_EQ(longest, k.longest * kDay) << i;
    EXPECT_EQ(total, k.total * kDay) << i;
    EXPECT_EQ(earliest, k.earliest * kDay) << i;
  }
}

TEST(NetworkEditing, EndNodeForSideAndFirstWorkStartingAt) {
  PlanDoc p;
  p.Add(1, 2, 1, 1);
  p.Add(2, 3, 1, 1);
  EXPECT_EQ(p.doc.EndNodeForSide(2, 1), 2);
  EXPECT_EQ(p.doc.EndNodeForSide(2, 5), 3);
  EXPECT_EQ(p.doc.EndNodeForSide(2, 3), -1);
  EXPECT_EQ(p.doc.EndNodeForSide(7, 1), -1);
  EXPECT_EQ(p.doc.FirstWorkStartingAt(2), 2);
  EXPECT_EQ(p.doc.FirstWorkStartingAt(3), 3);  // none: the works count
}

TEST(NetworkEditing, NextFreeGroupIdFillsGaps) {
  PlanDoc p;
  EXPECT_EQ(p.doc.NextFreeGroupId(), 1);
  for (int id : {1, 2, 4}) {
    p.doc.groups.emplace_back(&p.doc)->id = id;
  }
  EXPECT_EQ(p.doc.NextFreeGroupId(), 3);
  p.doc.groups[2]->id = 3;
  EXPECT_EQ(p.doc.NextFreeGroupId(), 4);
}

// ---- texts ----

TEST(NetworkEditing, NumberToLetters) {
  const std::pair<int, const char*> cases[] = {{1, "A"},   {2, "B"},     {26, "Z"}, {27, "BA"},
                                               {52, "BZ"}, {677, "BAA"}, {0, ""},   {-3, ""}};
  for (auto [n, text] : cases) EXPECT_EQ(NumberToLetters(n), QString::fromLatin1(text)) << n;
}

TEST(NetworkEditing, SetDefaultWorkNameAppendsTheLetters) {
  PlanDoc p;
  CPertJob work(&p.doc);
  work.id = 28;
  p.doc.pert_prop->name_pos = 1;
  p.doc.SetDefaultWorkName(&work);
  EXPECT_EQ(work.name, QString::fromUtf8("工作BB"));
  EXPECT_EQ(work.forign_name, QStringLiteral("WorkBB"));
  EXPECT_EQ(work.name_pos, 1);
}

TEST(NetworkEditing, WildcardMatch) {
  struct Case {
    const char* text;
    const char* pattern;
    int count;
    bool match;
  };
  const Case cases[] = {
      {"ABC", "A*", 3, true},  {"AZZZZ", "A*", 5, true}, {"BAC", "A*", 3, false},
      {"ABC", "A?C", 3, true}, {"AXC", "A?C", 3, true},  {"ABD", "A?C", 3, false},
      {"AB", "AB", 8, true},                             // both texts end together
      {"AB", "ABC", 3, false}, {"ABC", "AB", 3, false},  // one text ends before the other
      {"ABD", "ABC", 2, true},                           // only the first two positions count
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern), c.count),
              c.match)
        << c.text << " " << c.pattern << " " << c.count;
}

// ---- hit tests ----

class HandleHits : public ::testing::Test {
 protected:
  // One work on row 2 whose nodes lie at `from` and `to`.
  CPertJob* Work(int from, int to) {
    CPertJob* work = p.Add(1, 2, 1, 2);
    p.Node(1)->x = from;
    p.Node(2)->x = to;
    p.Node(1)->row = 2;
    work->rec_start_time = from;
    work->rec_stop_time = to;
    p.doc.pert_prop->row_pitch = 40;
    return work;
  }
  void Hit(int x, int y, int& part, int& index, int& kind) {
    const HitResult hit = p.doc.HitTest(x, y, nullptr);
    part = ToInt(hit.part);
    index = hit.index;
    kind = ToInt(hit.kind);
    EXPECT_EQ(hit.region, 2);
  }
  PlanDoc p;
};

TEST_F(HandleHits, ShortWorkHandles) {
  CPertJob* work = Work(0, 40);  // both parts 2 × 40 / 8 = 10 long
  const RECT expected[] = {
      {-5, 35, 5, 45}, {5, 35, 15, 45}, {15, 35, 25, 45}, {25, 35, 35, 45}, {35, 35, 45, 45}};
  for (int n = 1; n <= 5; ++n) {
    const RECT r = work->GetHandleRect(n);
    EXPECT_EQ(r.left, expected[n - 1].left) << n;
    EXPECT_EQ(r.right, expected[n - 1].right) << n;
    EXPECT_EQ(r.top, 35);
    EXPECT_EQ(r.bottom, 45);
  }
  p.doc.page.draw_origin = POINT{100, 10};
  struct Case {
    int x, y, part, kind;
  };
  // Handles from y 45 (in) to 55 (out), x moved by 100.
  const Case cases[] = {{100, 50, 1, 1}, {105, 50, 2, 1}, {114, 50, 2, 1},
                        {120, 45, 3, 1}, {125, 54, 4, 1}, {135, 50, 5, 1},
                        {120, 55, 0, 0}, {120, 44, 0, 0}, {146, 50, 0, 0}};
  for (const Case& c : cases) {
    int part = -1, index = -1, kind = -1;
    Hit(c.x, c.y, part, index, kind);
    EXPECT_EQ(part, c.part) << c.x << "," << c.y;
    EXPECT_EQ(kind, c.kind) << c.x << "," << c.y;
    EXPECT_EQ(index, c.kind ? 1 : 0) << c.x << "," << c.y;
  }
}

TEST_F(HandleHits, LongWorkHandles) {
  CPertJob* work = Work(0, 200);  // parts: mid - n/6 - b - 5 = 62 each
  EXPECT_EQ(work->GetHandleRect(2).right, 67);
  EXPECT_EQ(work->GetHandleRect(3).left, 67);
  EXPECT_EQ(work->GetHandleRect(3).right, 133);
  EXPECT_EQ(work->GetHandleRect(4).left, 133);
}

TEST_F(HandleHits, BothEndsOfAVeryShortWorkHitByRow) {
  CPertJob* work = Work(0, 4);
  int part = -1, index = -1, kind = -1;
  Hit(2, 40, part, index, kind);
  EXPECT_EQ(part, 1);  // the work lies on its start node's row
  p.Node(1)->row = 1;
  Hit(2, 40, part, index, kind);
  EXPECT_EQ(part, 5);
  EXPECT_EQ(index, p.doc.FindWorkIndex(work));
}

TEST(NetworkEditing, HitTestNode) {
  PlanDoc p;
  p.Add(1, 2, 1, 1);
  p.doc.pert_prop->row_pitch = 40;
  p.doc.page.draw_origin = POINT{10, 20};
  p.Node(1)->x = 0;
  p.Node(1)->row_min = p.Node(1)->row_max = 1;
  // Node 2 at x 100 over rows 2 and 3: its box spans x 103 .. 117 with the node graph (107 .. 113
  // without) and y 40 .. 120 (half a row beyond the lines of rows 2 and 3), origin included.
  p.Node(2)->x = 100;
  p.Node(2)->row_min = 2;
  p.Node(2)->row_max = 3;
  struct Case {
    int graph, x, y, node, side;
  };
  const Case cases[] = {
      {1, 110, 60, 2, 2},  {1, 103, 60, 2, 0}, {1, 107, 60, 2, 0},  {1, 108, 60, 2, 2},
      {1, 113, 60, 2, 1},  {1, 117, 60, 2, 1}, {1, 118, 60, -1, 0}, {1, 102, 60, -1, 0},
      {1, 110, 39, -1, 0}, {1, 110, 40, 2, 2}, {1, 110, 120, 2, 2}, {1, 110, 121, -1, 0},
      {1, 12, 40, 1, 2},  // node 1 at x 10 over row 1 (y 0 .. 40)
      {0, 107, 60, 2, 2},  {0, 113, 60, 2, 2}, {0, 106, 60, -1, 0}, {0, 114, 60, -1, 0},
  };
  const int pressY = 60;  // the row comes from the press: row 2's lower half
  for (const Case& c : cases) {
    p.doc.pert_prop->graph_draw = c.graph;
    int node = 99, row = 0, side = -1;
    p.doc.HitTestNode(POINT{c.x, c.y}, pressY, node, row, side);
    SCOPED_TRACE(testing::Message() << c.graph << ": " << c.x << "," << c.y);
    EXPECT_EQ(node, c.node);
    if (c.node < 0) continue;
    EXPECT_EQ(side, c.side);
    EXPECT_EQ(row, 3);
  }
  // A press above row 3's line gives row 3 itself; on row 2's line row 2 + 1.
  for (auto [pressY, row] : {std::pair{90, 3}, std::pair{60, 3}, std::pair{50, 2}}) {
    int node = 0, r = 0, side = 0;
    p.doc.HitTestNode(POINT{110, 60}, pressY, node, r, side);
    EXPECT_EQ(r, row) << pressY;
  }
}

TEST_F(HandleHits, DisplayGroupsBehindTheWorks) {
  Work(0, 40);
  // After the document's own display groups, which have no outline yet and hold no point.
  const int first = static_cast<int>(p.doc.group_shows.size());
  CPertGroupShow* elsewhere = p.doc.group_shows.emplace_back(&p.doc, QStringLiteral("A"));
  elsewhere->position = RECT{500, 500, 600, 600};
  elsewhere->outline = {{500, 500}, {600, 500}, {600, 600}, {500, 600}};
  // A triangle over the lower left half of its bounding box.
  CPertGroupShow* triangle = p.doc.group_shows.emplace_back(&p.doc, QStringLiteral("B"));
  triangle->position = RECT{-50, 0, 150, 200};
  triangle->outline = {{-50, 0}, {-50, 200}, {150, 200}};
  struct Case {
    int x, y, kind, index;  // index: of the work, or of the display group after `first`
  };
  const Case cases[] = {
      {20, 40, 1, 1},    // a work handle comes first
      {-40, 100, 3, 1},  // inside the triangle
      {100, 20, 0, 0},   // in the bounding box, outside the outline
      {550, 550, 3, 0}, {200, 100, 0, 0},
  };
  for (const Case& c : cases) {
    int part = -1, index = -1, kind = -1;
    Hit(c.x, c.y, part, index, kind);
    EXPECT_EQ(kind, c.kind) << c.x << "," << c.y;
    EXPECT_EQ(index, c.kind == 3 ? first + c.index : c.index) << c.x << "," << c.y;
    if (c.kind == 3) {
      EXPECT_EQ(part, 0);
    }
  }
}

// ---- status bar ----

TEST(NetworkEditing, StatusCounts) {
  testsupport::RecordingStatus status;
  PlanDoc p;
  p.Add(1, 2, 2, 1);
  p.Add(2, 3, 1, 1);
  p.doc.ComputeSchedule();
  status.panes.clear();
  p.doc.ShowStatusCounts();
  ASSERT_EQ(status.panes.size(), 2u);
  EXPECT_EQ(status.panes[0], std::make_pair(2, QString::fromUtf8("共2项工作")));
  EXPECT_EQ(status.panes[1], std::make_pair(3, QString::fromUtf8("总工期为3天")));

  // Every work deleted: the count and the length follow, and the title block says the same.
  status.panes.clear();
  p.doc.DeleteWorks({p.doc.tasks[1]->id, p.doc.tasks[2]->id});
  p.doc.ComputeSchedule();
  ASSERT_EQ(status.panes.size(), 2u);
  EXPECT_EQ(status.panes[0], std::make_pair(2, QString::fromUtf8("共0项工作")));
  EXPECT_EQ(status.panes[1], std::make_pair(3, QString::fromUtf8("总工期为0天")));
  EXPECT_EQ(p.doc.TotalDays(), 0);
}

}  // namespace
