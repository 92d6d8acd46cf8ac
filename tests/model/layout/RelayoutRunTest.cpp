#include "model/layout/RelayoutRun.h"

#include <gtest/gtest.h>

#include <random>

#include "base/gdi/TextMeasurer.h"
#include "common/LayoutSnapshot.h"

namespace {

using layouttest::FirstDifference;
using layouttest::RandomPlan;
using layouttest::Snapshot;

// Two plans made alike from one seed, scheduled and laid out.
struct Twins {
  CPertDoc a;
  CPertDoc b;
  explicit Twins(unsigned seed, int size) {
    for (CPertDoc* doc : {&a, &b}) {
      std::mt19937 rng(seed);
      RandomPlan(*doc, rng, size);
      doc->RenumberNodesTopologically();
      doc->ComputeSchedule();
      doc->Relayout();
    }
  }
};

TEST(RelayoutRun, PositionsAndFinishAreTheWholeRelayout) {
  FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  for (unsigned seed = 0; seed < 150; ++seed) {
    Twins t(seed, 8);
    layout::RelayoutRun run(t.a);
    run.Positions();
    run.Finish();
    t.b.Relayout();
    ASSERT_EQ(FirstDifference(Snapshot(t.a), Snapshot(t.b)), "") << "seed " << seed;
  }
}

// A row opened after the positions, the rows read again and the positions taken again end as a
// whole relayout, the row opened and another whole relayout.
TEST(RelayoutRun, RowsChangedBetweenTheStepsEndAsTwoRelayouts) {
  FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  std::mt19937 choose(5);
  for (unsigned seed = 0; seed < 300; ++seed) {
    Twins t(seed, 3 + static_cast<int>(seed % 10));
    if (t.a.tasks.size() < 2) continue;
    const int index = 1 + static_cast<int>(choose() % (t.a.tasks.size() - 1));
    const int lower = static_cast<int>(choose() % 2);

    layout::RelayoutRun run(t.a);
    run.Positions();
    t.a.InsertRowAt(index, lower);
    run.ReadRows();
    run.Positions();
    run.Finish();

    t.b.Relayout();
    t.b.InsertRowAt(index, lower);
    t.b.Relayout();
    ASSERT_EQ(FirstDifference(Snapshot(t.a), Snapshot(t.b)), "") << "seed " << seed;
  }
}

}  // namespace
