#include "model/layout/RelayoutRun.h"

#include <gtest/gtest.h>

#include <random>

#include "base/gdi/TextMeasurer.h"
#include "common/LayoutSnapshot.h"
#include "model/network/WorkTable.h"

namespace {

using layouttest::FirstDifference;
using layouttest::RandomPlan;
using layouttest::Snapshot;

// Two plans made alike from one seed, scheduled and laid out.
struct RelayoutTwins {
  CPertDoc a;
  CPertDoc b;
  explicit RelayoutTwins(unsigned seed, int size) {
    for (CPertDoc* doc : {&a, &b}) {
      std::mt19937 rng(seed);
      RandomPlan(*doc, rng, size);
      doc->RenumberNodesTopologically();
      doc->ComputeSchedule();
      doc->Relayout();
    }
  }
};

// How often a run's finish gave its node rows from the works alone, and how often it assigned
// the node rows of its first positions before.
struct NodeRowRoads {
  int alone = 0;
  int earlier = 0;
};
NodeRowRoads roads;
// How many runs took the row ranges of their second positions from the move of an opened row.
int movedRanges = 0;

// Twin a: positions, `changeRun` between the steps, positions again and the finish. Twin b: a
// whole relayout, `change` and another whole relayout. Both must end alike; answers whether the
// run kept the x of its first positions.
template <class RunChange, class Change>
bool RowsChangedBetweenTheSteps(RelayoutTwins& t, RunChange changeRun, Change change) {
  layout::RelayoutRun run(t.a);
  run.Positions();
  changeRun(run);
  run.Positions();
  run.Finish();
  (run.EarlierRowPasses() ? roads.earlier : roads.alone) += 1;
  movedRanges += run.MovedRanges();
  t.b.Relayout();
  change(t.b);
  t.b.Relayout();
  EXPECT_EQ(FirstDifference(Snapshot(t.a), Snapshot(t.b)), "");
  return run.XTakings() == 1;
}

TEST(RelayoutRun, PositionsAndFinishAreTheWholeRelayout) {
  FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  for (unsigned seed = 0; seed < 150; ++seed) {
    RelayoutTwins t(seed, 8);
    layout::RelayoutRun run(t.a);
    run.Positions();
    run.Finish();
    t.b.Relayout();
    ASSERT_EQ(FirstDifference(Snapshot(t.a), Snapshot(t.b)), "") << "seed " << seed;
  }
}

// Runs `oneCase(seed, twins)` (which answers whether the run kept its x) on twins made from
// each seed, and expects both answers often enough.
template <class Case>
void CheckRowChanges(unsigned seeds, int leastKept, int leastRetaken, Case oneCase) {
  FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  int kept = 0;
  int retaken = 0;
  roads = {};
  movedRanges = 0;
  for (unsigned seed = 0; seed < seeds; ++seed) {
    RelayoutTwins t(seed, 3 + static_cast<int>(seed % 14));
    if (t.a.tasks.size() < 2) continue;
    (oneCase(seed, t) ? kept : retaken) += 1;
    ASSERT_FALSE(::testing::Test::HasFailure()) << "seed " << seed;
  }
  EXPECT_GT(kept, leastKept);
  EXPECT_GT(retaken, leastRetaken);
  // The finish gives the node rows from the works alone in these plans.
  EXPECT_GT(roads.alone, static_cast<int>(seeds) / 2);
}

// A row opened after the positions, the rows read again and the positions taken again end as a
// whole relayout, the row opened and another whole relayout: whether the second positions keep
// the x of the first (the row ranges of the nodes meet as before) or take them again.
TEST(RelayoutRun, RowsChangedBetweenTheStepsEndAsTwoRelayouts) {
  std::mt19937 choose(5);
  CheckRowChanges(600, 100, 50, [&choose](unsigned seed, RelayoutTwins& t) {
    // Every other time a row is opened at a work that starts at the first node, whose row the
    // end node rows look at.
    std::vector<int> atFirst;
    for (size_t i = 1; i < t.a.tasks.size(); ++i)
      if (t.a.tasks[i]->pert_predot == 1) atFirst.push_back(static_cast<int>(i));
    const int index = seed % 2 && !atFirst.empty()
                          ? atFirst[choose() % atFirst.size()]
                          : 1 + static_cast<int>(choose() % (t.a.tasks.size() - 1));
    const int lower = static_cast<int>(choose() % 2);
    // The row opened on the works and read again, or opened by the run on both at once.
    return RowsChangedBetweenTheSteps(
        t,
        [&](layout::RelayoutRun& run) {
          if (seed % 3 == 0) {
            t.a.InsertRowAt(index, lower);
            run.ReadRows();
          } else {
            run.OpenRowAt(index, lower);
          }
        },
        [&](CPertDoc& doc) { doc.InsertRowAt(index, lower); });
  });
  // Runs that opened the row themselves mostly took the ranges from the rows' move.
  EXPECT_GT(movedRanges, 100);
}

// Rows changed between the steps in any other way: spread apart by one increasing map (the
// ranges meet as before), or some works moved to random rows.
TEST(RelayoutRun, AnyRowChangeBetweenTheStepsEndsAsTwoRelayouts) {
  std::mt19937 choose(17);
  CheckRowChanges(400, 150, 50, [&choose](unsigned seed, RelayoutTwins& t) {
    const bool spread = seed % 2 == 0;
    const int stretch = 1 + static_cast<int>(choose() % 3);
    const int offset = static_cast<int>(choose() % 4);
    std::vector<int> rows;
    for (size_t i = 1; i < t.a.tasks.size(); ++i) {
      const int row = t.a.tasks[i]->pert_row;
      rows.push_back(spread              ? row * stretch + offset
                     : choose() % 4 == 0 ? 1 + static_cast<int>(choose() % 12)
                                         : row);
    }
    auto change = [&rows](CPertDoc& doc) {
      for (size_t i = 1; i < doc.tasks.size(); ++i) doc.tasks[i]->pert_row = rows[i - 1];
    };
    return RowsChangedBetweenTheSteps(
        t,
        [&](layout::RelayoutRun& run) {
          change(t.a);
          run.ReadRows();
        },
        change);
  });
}

// What the first node's row was in an edit that opened a row between the steps.
struct FirstNodeRows {
  int built = 0;    // before the relayouts
  int between = 0;  // after the whole relayout before the row opened
  int after = 0;    // at the end
  int earlier_passes = 0;
};

// Plans a and b built alike by `build`. Plan a takes the positions, the row opened at work
// `index` (by the run, or on the works and read again), the positions again and the finish;
// plan b a whole relayout, the row opened and another whole relayout. Both must end alike.
template <class Build>
FirstNodeRows OpenRowBetweenTheSteps(Build build, int index, int lower, bool byRun) {
  FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  CPertDoc a;
  CPertDoc b;
  build(a);
  build(b);
  FirstNodeRows rows;
  rows.built = a.dots[1]->row;
  layout::RelayoutRun run(a);
  run.Positions();
  if (byRun) {
    run.OpenRowAt(index, lower);
  } else {
    a.InsertRowAt(index, lower);
    run.ReadRows();
  }
  run.Positions();
  run.Finish();
  rows.earlier_passes = run.EarlierRowPasses();
  b.Relayout();
  rows.between = b.dots[1]->row;
  b.InsertRowAt(index, lower);
  b.Relayout();
  rows.after = b.dots[1]->row;
  EXPECT_EQ(FirstDifference(Snapshot(a), Snapshot(b)), "");
  return rows;
}

// In the single-code form the end node rows keep a row that no critical work offers any more:
// the first node keeps the row it took from the first positions when the row of its only
// critical work moves too far.
TEST(RelayoutRun, NodeRowsOfTheFirstPositionsStayAsAfterAWholeRelayout) {
  const FirstNodeRows rows = OpenRowBetweenTheSteps(
      [](CPertDoc& doc) {
        const testsupport::PlanBuilder plan(doc);
        plan.Add(1, 2, 3 * kDay, 0, 3);  // critical
        plan.Add(2, 3, 1 * kDay, 0, 3);
        plan.Add(1, 3, 1 * kDay, 0, 1);  // with float
        doc.pert_prop->pert_mode = 4;
        doc.ComputeSchedule();
        doc.Relayout();
        doc.tasks[1]->pert_row = 4;  // moves to 5 with the row opened below it
      },
      1, 1, false);
  EXPECT_EQ(rows.built, 3);
  EXPECT_EQ(rows.between, 4);
  EXPECT_EQ(rows.after, 4);
}

// No work in the node lists offers the first node a row: one ends there and the critical work
// leaving it ends at a node missing from the list. The end node rows then start from the row the
// first positions gave the first node: that critical work's row, which lies near enough to the
// first node's row range before the row opens and too far after, so a whole relayout keeps it.
// The finish assigns the node rows of the first positions before its own.
TEST(RelayoutRun, NodeRowsOfTheFirstPositionsWhereNoWorkOffersARow) {
  const FirstNodeRows rows = OpenRowBetweenTheSteps(
      [](CPertDoc& doc) {
        const testsupport::PlanBuilder plan(doc);
        plan.Add(1, 4, 2 * kDay, 0, 3);
        plan.Add(2, 3, 3 * kDay, 0, 3);
        plan.Add(3, 1, 1 * kDay, 0, 1);
        doc.ComputeSchedule();
        doc.tasks[1]->is_keywork = 1;
        doc.tasks[1]->pert_postdot = 50;
        doc.Relayout();
        doc.tasks[1]->pert_row = 5;  // moves to 6 with the row opened at work 2
      },
      2, 0, true);
  EXPECT_EQ(rows.earlier_passes, 1);
  EXPECT_NE(rows.built, 5);
  EXPECT_EQ(rows.between, 5);
  EXPECT_EQ(rows.after, 5);
}

// The row conflicts read from the run's table are those read from the works.
TEST(RelayoutRun, RowConflictsFromTheTableAreThoseOfTheWorks) {
  FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  int conflicts = 0;
  for (unsigned seed = 0; seed < 150; ++seed) {
    RelayoutTwins t(seed, 2 + static_cast<int>(seed % 12));
    // The works' conflicts after a whole relayout against the run's after its positions.
    t.a.Relayout();
    std::vector<int> expected;
    for (int i = 0; i <= static_cast<int>(t.a.tasks.size()); ++i)
      expected.push_back(t.a.RowConflict(i));
    layout::RelayoutRun run(t.a);
    run.Positions();
    for (int i = 0; i <= static_cast<int>(t.a.tasks.size()); ++i) {
      ASSERT_EQ(network::RowConflict(t.a, run.Works(), run.NodeX(), i),
                expected[static_cast<size_t>(i)])
          << "seed " << seed;
      conflicts += expected[static_cast<size_t>(i)] != 0;
    }
  }
  EXPECT_GT(conflicts, 100);
}

}  // namespace
