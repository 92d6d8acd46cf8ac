#include "model/layout/NodeSpacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

using layout::NodeLine;
using layout::PlainNodeLine;
using layout::SpacedNode;
using layout::Widening;

namespace {

// A number below n, drawn from a seeded engine.
class Picker {
 public:
  explicit Picker(unsigned seed) : rng_(seed) {}
  int operator()(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

 private:
  std::mt19937 rng_;
};

constexpr int kDays = 40;

struct Result {
  std::vector<std::int64_t> x;
  Widening widening;
};

Widening NoWidening() {
  Widening w;
  w.widen.assign(kDays + 1, 0);
  return w;
}

// The rule as it reads, pair by pair, every move shifting every node at or right of the
// reference but the reference.
Result Literal(std::vector<std::int64_t> x, const std::vector<SpacedNode>& scan,
               const std::vector<std::int16_t>& width) {
  Result r{std::move(x), NoWidening()};
  for (size_t i = 0; i < scan.size(); ++i) {
    for (size_t j = i + 1; j < scan.size(); ++j) {
      const SpacedNode& a = scan[i];
      const SpacedNode& b = scan[j];
      const std::int64_t xa = r.x[static_cast<size_t>(a.node)];
      const std::int64_t xb = r.x[static_cast<size_t>(b.node)];
      const std::int64_t gap = std::abs(xa - xb);
      if (gap >= 30 || a.row_max < b.row_min || b.row_max < a.row_min) continue;
      const SpacedNode& ref = xa < xb ? a : xb < xa ? b : (a.node < b.node ? a : b);
      const std::int64_t o = std::int64_t{width[static_cast<size_t>(ref.day)]} * (30 - gap);
      r.widening.widen[static_cast<size_t>(ref.day) + 1] += o;
      r.widening.end_shift += o / 100;
      const std::int64_t refX = r.x[static_cast<size_t>(ref.node)];
      for (size_t k = 0; k < r.x.size(); ++k)
        if (static_cast<int>(k) != ref.node && r.x[k] >= refX) r.x[k] += o / 100;
    }
  }
  return r;
}

// A random spacing problem: node x crowded on few values (piles), a scan order that follows x
// with a share of the nodes out of order (or ignores x altogether), row ranges narrow or wide,
// nodes left out of the scan, day widths with zeros.
struct Problem {
  std::vector<std::int64_t> x;
  std::vector<SpacedNode> scan;
  std::vector<std::int16_t> width;
};

Problem RandomProblem(std::mt19937& rng, int round) {
  Problem p;
  const int nodes = 2 + static_cast<int>(rng() % (round % 3 == 0 ? 200 : 60));
  const int spread = 1 + static_cast<int>(rng() % 6);  // distinct x values per node
  const int values = std::max(1, nodes / spread);
  p.x.resize(static_cast<size_t>(nodes));
  for (auto& v : p.x) v = static_cast<std::int64_t>(rng() % static_cast<unsigned>(values)) * 7;
  // Nodes numbered by time, as the schedule numbers them: x grows with the number.
  if (round % 5 == 1) std::sort(p.x.begin(), p.x.end());
  p.width.resize(kDays);
  for (auto& w : p.width) {
    const unsigned pick = rng() % 10;
    w = static_cast<std::int16_t>(pick == 0 ? 0 : pick < 6 ? 100 : 20 + rng() % 250);
  }
  std::vector<int> order(static_cast<size_t>(nodes));
  std::iota(order.begin(), order.end(), 0);
  const bool followX = round % 4 != 3;
  std::shuffle(order.begin(), order.end(), rng);
  if (followX)
    std::stable_sort(order.begin(), order.end(), [&p](int a, int b) {
      return p.x[static_cast<size_t>(a)] < p.x[static_cast<size_t>(b)];
    });
  // Some nodes change places with a node a few places away.
  const int swaps = followX ? static_cast<int>(rng() % 4) : 0;
  for (int s = 0; s < swaps && nodes > 1; ++s) {
    const size_t i = rng() % static_cast<size_t>(nodes);
    const size_t j = std::min<size_t>(static_cast<size_t>(nodes) - 1, i + rng() % 5);
    std::swap(order[i], order[j]);
  }
  const int rows = 1 + static_cast<int>(rng() % 12);
  const bool wide = rng() % 2 == 0;
  for (int k : order) {
    if (rng() % 8 == 0) continue;  // left out, as a milestone's node is
    SpacedNode n;
    n.node = k;
    n.row_min = 1 + static_cast<int>(rng() % static_cast<unsigned>(rows));
    n.row_max = n.row_min + (wide ? static_cast<int>(rng() % static_cast<unsigned>(rows)) : 0);
    n.day = std::min(kDays - 1, static_cast<int>(p.x[static_cast<size_t>(k)] / 9));
    p.scan.push_back(n);
  }
  return p;
}

// Spaces the problem's nodes on a line of type Line with `space` and compares the positions and
// the widening with the literal spacing.
template <class Line, class Space>
void ExpectLiteralSpacing(const Problem& p, Space space, int round) {
  const Result expected = Literal(p.x, p.scan, p.width);
  Line line(p.x);
  Widening w = NoWidening();
  space(line, p.scan, p.width, w);
  std::vector<std::int64_t> x(p.x.size());
  for (size_t k = 0; k < x.size(); ++k) x[k] = line.X(static_cast<int>(k));
  ASSERT_EQ(x, expected.x) << "round " << round;
  ASSERT_EQ(w.widen, expected.widening.widen) << "round " << round;
  ASSERT_EQ(w.end_shift, expected.widening.end_shift) << "round " << round;
}

TEST(NodeSpacing, ScanGivesTheLiteralPositionsOnRandomCrowdedNodes) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 1500; ++round) {
    ASSERT_NO_FATAL_FAILURE(
        ExpectLiteralSpacing<NodeLine>(RandomProblem(rng, round), &layout::SpaceNodes, round));
  }
}

TEST(NodeSpacing, PairwiseGivesTheLiteralPositionsWithWidthsBelowZero) {
  std::mt19937 rng(77);
  for (int round = 0; round < 300; ++round) {
    Problem p = RandomProblem(rng, round);
    for (auto& w : p.width)
      if (rng() % 4 == 0) w = static_cast<std::int16_t>(-static_cast<int>(rng() % 120));
    ASSERT_NO_FATAL_FAILURE(
        ExpectLiteralSpacing<PlainNodeLine>(p, &layout::SpaceNodesPairwise, round));
  }
}

// Shifts an ordered line and plain values of `nodes` random x below `span` alike, `steps`
// times: `delta()` gives each shift, `from(step)` whether it moves every node at or right of the
// node or every node but that one; then compares every node.
template <class Delta, class From>
void ExpectShiftsLikePlain(std::mt19937& rng, int nodes, unsigned span, int steps,
                           const Delta& delta, const From& from) {
  std::vector<std::int64_t> x(static_cast<size_t>(nodes));
  for (auto& v : x) v = rng() % span;
  NodeLine line(x);
  PlainNodeLine plain(x);
  for (int step = 0; step < steps; ++step) {
    const int node = static_cast<int>(rng() % static_cast<unsigned>(nodes));
    const std::int64_t d = delta();
    if (from(step)) {
      line.ShiftFrom(node, d);
      plain.ShiftFrom(node, d);
    } else {
      line.ShiftAbove(node, d);
      plain.ShiftAbove(node, d);
    }
  }
  for (int k = 0; k < nodes; ++k) ASSERT_EQ(line.X(k), plain.X(k)) << "node " << k;
}

// The line orders the nodes by x, nodes of one x in number order: over spans of x that its
// sort takes digit by digit (one to three passes) and wider ones, with many ties, below zero too;
// x in random order, and x in order but for a few nodes moved a little (as milestones move their
// nodes) or many (more than the sort for a few nodes out of place takes on).
TEST(NodeSpacing, LineOrdersTheNodesByXAndTiesByNumber) {
  std::mt19937 rng(31);
  for (const std::int64_t span :
       {std::int64_t{1}, std::int64_t{40}, std::int64_t{1} << 11, std::int64_t{3000000},
        std::int64_t{1} << 32, std::int64_t{1} << 40})
    for (const int moved : {-1, 3, 40, 1000})
      for (const int nodes : {2, 17, 5000}) {
        SCOPED_TRACE(testing::Message() << span << " span, " << moved << " moved");
        std::vector<std::int64_t> x(static_cast<size_t>(nodes));
        for (std::int64_t& value : x)
          value =
              static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(span + 1)) - span / 3;
        if (moved >= 0) {
          std::sort(x.begin(), x.end());
          for (int m = 0; m < moved; ++m) {
            std::int64_t& value = x[rng() % x.size()];
            value += static_cast<std::int64_t>(rng() % 64) - 32;
          }
        }
        std::vector<int> expected(x.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&x](int a, int b) {
          return x[static_cast<size_t>(a)] < x[static_cast<size_t>(b)];
        });
        layout::NodeLine line(x);
        std::vector<int> visited;
        line.ForWindow(std::numeric_limits<std::int64_t>::min(),
                       std::numeric_limits<std::int64_t>::max(),
                       [&visited](int node) { visited.push_back(node); });
        EXPECT_EQ(visited, expected) << nodes << " nodes";
        for (int k = 0; k < nodes; ++k) ASSERT_EQ(line.X(k), x[static_cast<size_t>(k)]);
      }
}

// Shifts of the ordered line against plain values.
TEST(NodeSpacing, LineShiftsLikePlainValues) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    const int nodes = 1 + static_cast<int>(rng() % 120);
    ASSERT_NO_FATAL_FAILURE(ExpectShiftsLikePlain(
        rng, nodes, 20, 200, [&]() -> std::int64_t { return rng() % 3 == 0 ? 0 : rng() % 7; },
        [&](int) { return rng() % 2 != 0; }))
        << "round " << round;
  }
}

// The same over enough nodes to fill blocks of every size.
TEST(NodeSpacing, LineShiftsLikePlainValuesOverManyBlocks) {
  std::mt19937 rng(9);
  ExpectShiftsLikePlain(
      rng, 70000, 5000, 150, [&]() -> std::int64_t { return 1 + rng() % 40; },
      [](int step) { return step % 2 != 0; });
}

// Reads, shifts and windows of the ordered line against plain values, one after another as the
// spacing mixes them: mostly near a cursor that walks along the x order (the line stays near),
// now and then anywhere (it turns spread). Every read is compared.
TEST(NodeSpacing, LineReadsAndShiftsNearAndFarLikePlainValues) {
  Picker pick(31);
  int stayedNear = 0;
  int spread = 0;
  for (int round = 0; round < 60; ++round) {
    const int nodes = 1 + pick(round % 3 == 0 ? 5000 : 400);
    std::vector<std::int64_t> x(static_cast<size_t>(nodes));
    for (auto& v : x) v = pick(nodes * 4);
    if (round % 2 == 0) std::sort(x.begin(), x.end());
    NodeLine line(x);
    PlainNodeLine plain(x);
    // The nodes by x, as the cursor walks them (their order at the start).
    std::vector<int> byX(static_cast<size_t>(nodes));
    std::iota(byX.begin(), byX.end(), 0);
    std::stable_sort(byX.begin(), byX.end(), [&x](int a, int b) {
      return x[static_cast<size_t>(a)] < x[static_cast<size_t>(b)];
    });
    const bool far = round % 4 == 3;
    int cursor = 0;
    for (int step = 0; step < 3 * nodes; ++step) {
      cursor = std::min(nodes - 1, cursor + pick(3));
      const int near = byX[static_cast<size_t>(std::min(nodes - 1, cursor + pick(40)))];
      const int node = far && pick(50) == 0 ? pick(nodes) : near;
      switch (pick(5)) {
        case 0: {
          const std::int64_t d = pick(9);
          line.ShiftFrom(node, d);
          plain.ShiftFrom(node, d);
          break;
        }
        case 1: {
          const std::int64_t d = pick(9);
          line.ShiftAbove(node, d);
          plain.ShiftAbove(node, d);
          break;
        }
        case 2:
          if (step % 97 == 0 && far) {
            std::vector<int> seen;
            const std::int64_t low = plain.X(node) - 10;
            line.ForWindow(low, low + 20, [&seen](int k) { seen.push_back(k); });
            for (int k = 0; k < nodes; ++k) {
              const std::int64_t v = plain.X(k);
              const bool inside = v >= low && v <= low + 20;
              ASSERT_EQ(inside, std::count(seen.begin(), seen.end(), k) == 1) << "node " << k;
            }
          }
          break;
        default:
          ASSERT_EQ(line.X(node), plain.X(node)) << "round " << round << " step " << step;
      }
    }
    for (int k = 0; k < nodes; ++k) ASSERT_EQ(line.X(k), plain.X(k)) << "node " << k;
    (line.IsSpread() ? spread : stayedNear) += 1;
  }
  EXPECT_GT(stayedNear, 10);
  EXPECT_GT(spread, 5);
}

}  // namespace

// Whether the row ranges of the nodes meet as before, against every pair looked at: rows moved
// apart from some row on (a row opened), except for the works of one or two nodes; or rows
// shuffled at random.
TEST(NodeSpacing, RangesMeetAsBeforeOnlyWhenEveryPairDoes) {
  Picker pick(23);
  int kept = 0;
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    const int nodes = 2 + pick(40);
    const int rows = 1 + pick(8);
    std::vector<int> oldMin(static_cast<size_t>(nodes)), oldMax(oldMin.size());
    std::vector<int> newMin(oldMin.size()), newMax(oldMin.size());
    const int opened = 1 + pick(rows);
    const int moves = pick(3);
    for (size_t k = 0; k < oldMin.size(); ++k) {
      const bool empty = pick(8) == 0;
      const int a = 1 + pick(rows);
      const int b = std::min(rows, a + pick(3));
      oldMin[k] = empty ? rows + 2 : a;
      oldMax[k] = empty ? 0 : b;
      auto moved = [&](int r) { return r >= opened ? r + 1 : r; };
      newMin[k] = empty ? rows + 3 : moved(a);
      newMax[k] = empty ? 0 : moved(b);
      if (round % 3 == 0 && pick(3) == 0) newMax[k] = newMin[k] + pick(3);
    }
    // The nodes of the work that stayed on the opened row.
    for (int m = 0; m < moves; ++m) {
      const size_t k = static_cast<size_t>(1 + pick(nodes - 1));
      if (oldMax[k] == 0) continue;
      newMin[k] = std::min(newMin[k], opened);
      if (pick(2)) newMax[k] = opened;
    }
    bool same = true;
    for (size_t a = 1; a < oldMin.size(); ++a)
      for (size_t b = a + 1; b < oldMin.size(); ++b) {
        const bool before = !(oldMax[a] < oldMin[b] || oldMax[b] < oldMin[a]);
        const bool after = !(newMax[a] < newMin[b] || newMax[b] < newMin[a]);
        same &= before == after;
      }
    const bool answer = layout::RangesMeetAsBefore(oldMin, oldMax, newMin, newMax);
    if (answer) {
      ASSERT_TRUE(same) << "round " << round;
    }
    (answer ? kept : refused) += 1;
  }
  EXPECT_GT(kept, 1000);
  EXPECT_GT(refused, 300);
}
