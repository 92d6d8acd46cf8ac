// The node spacing of the time-scaled logic diagram (form 0) and the node positions it and the
// text room move.
//
// The rule: the nodes are taken in scan order (scheduled time, equal times by number); for each
// node a and each later node b, when they lie less than 30 units apart on overlapping row ranges,
// the one further left (of equal x the lower number) is the reference; the day table widens by
// o = w[reference's day] × (30 − gap) hundredths after the reference's day, and every node but
// the reference at or right of it moves o / 100 units to the right.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ranges>
#include <vector>

#include "base/ThreadSpare.h"

namespace layout {

// The x of the nodes (indexed by node number) kept in x order. Every move of the spacing and of
// the text room shifts the nodes at or right of some node: a run at the end of that order.
//
// The spacing moves and reads nodes near its scan, which goes along the x order. So a line
// starts near: the positions up to a frontier hold their x; past it a position holds its x less
// the moves that reached the frontier (`carry_`) and those that start between the frontier and
// it, which are noted at their first position. A read past the frontier carries the moves up to
// it; a move behind the frontier adds to the positions from its start up to the frontier.
//
// Moves far behind the frontier (the text room moves nodes anywhere) would cost a walk back;
// before the first of them the line turns spread: a position's x is its own value plus the
// pending shifts of the blocks of 16, 256, 4,096 and 65,536 positions that hold it, so a move
// adds to at most 15 values and 15 pending shifts of each size (and one per 65,536 positions
// after it), and reading an x adds five numbers. Moves are never to the left; day widths below
// zero take PlainNodeLine.
class NodeLine {
 public:
  explicit NodeLine(const std::vector<std::int64_t>& x);
  ~NodeLine() { ThreadSpare<Arrays>::Give(std::move(a_)); }
  NodeLine(const NodeLine&) = delete;
  NodeLine& operator=(const NodeLine&) = delete;

  std::int64_t X(int node) const { return ValueAt(a_.pos[static_cast<size_t>(node)]); }
  // Every node whose x is at least that of `node` moves by delta (delta >= 0).
  void ShiftFrom(int node, std::int64_t delta);
  // Every node other than `keep` whose x is at least keep's moves by delta (delta >= 0).
  void ShiftAbove(int keep, std::int64_t delta);

  // Calls visit(node) for the nodes whose x lies in [low, high], in x order.
  template <typename Visit>
  void ForWindow(std::int64_t low, std::int64_t high, Visit visit) {
    Spread();
    const int first = *std::ranges::partition_point(std::views::iota(0, n_),
                                                    [&](int p) { return ValueAt(p) < low; });
    for (int p = first; p < n_ && ValueAt(p) <= high; ++p) visit(a_.order[static_cast<size_t>(p)]);
  }

  // Whether the line turned spread (for the tests, which reach both ways).
  bool IsSpread() const { return spread_; }

 private:
  std::int64_t ValueAt(int p) const {
    const size_t at = static_cast<size_t>(p);
    if (spread_)
      return a_.value[at] + a_.small[at >> 4] + a_.middle[at >> 8] + a_.large[at >> 12] +
             a_.huge[at >> 16];
    if (p > frontier_) {
      if (p >= last_start_) return a_.value[at] + carry_ + pending_;
      Advance(p);
    }
    return a_.value[at];
  }
  // Carries the moves past the frontier up to position p, which becomes the frontier.
  void Advance(int p) const;
  // Turns the line spread.
  void Spread();
  void AddSuffix(int p, std::int64_t delta);
  // The first position whose x equals the x at position p.
  int TieStart(int p) const;

  int n_ = 0;
  bool spread_ = false;
  // Near: the frontier, the moves that reached it, the last position a move past it starts at
  // (-1 for none) and the sum of those moves (their starts are noted in `small`).
  mutable int frontier_ = -1;
  mutable std::int64_t carry_ = 0;
  int last_start_ = -1;
  mutable std::int64_t pending_ = 0;
  // The arrays, lent from one line to the next on this thread (a relayout after every edit).
  struct Arrays {
    std::vector<int> order;            // node at each position
    std::vector<int> pos;              // position of each node
    std::vector<std::int64_t> value;   // x at each position, less what is noted elsewhere
    std::vector<std::int64_t> small;   // near: the moves starting at each position past the
                                       // frontier; spread: the pending shifts of the blocks of 16
    std::vector<std::int64_t> middle;  // spread: of 256 positions
    std::vector<std::int64_t> large;   // spread: of 4,096 positions
    std::vector<std::int64_t> huge;    // spread: of 65,536 positions
  };
  mutable Arrays a_ = ThreadSpare<Arrays>::Take();
};

// The same positions as plain values, for day tables with widths below zero, where a move can
// go left and no order holds.
class PlainNodeLine {
 public:
  explicit PlainNodeLine(const std::vector<std::int64_t>& x) : x_(x) {}
  std::int64_t X(int node) const { return x_[static_cast<size_t>(node)]; }
  void ShiftFrom(int node, std::int64_t delta);
  void ShiftAbove(int keep, std::int64_t delta);

 private:
  std::vector<std::int64_t> x_;
};

// A node taking part in the spacing.
struct SpacedNode {
  int node = 0;
  int row_min = 0;
  int row_max = 0;
  int day = 0;  // the day of its scheduled time, bounded to the day table
};

// What the spacing adds to the time axis: widen[d] to X of every day from d on (size: days + 1),
// end_shift to the diagram end x.
struct Widening {
  std::vector<std::int64_t> widen;
  std::int64_t end_shift = 0;
};

// The spacing of the nodes given in scan order, with day widths of zero or more. Each node looks
// only at the later nodes it can still meet, in scan order.
void SpaceNodes(NodeLine& line, const std::vector<SpacedNode>& scan,
                const std::vector<std::int16_t>& dayWidth, Widening& out);

// Both spacings (this one and the logic forms') read the rows only through whether the row
// ranges [row_min, row_max] of two nodes meet, that is through comparisons between range ends.
// True when every two ranges of nodes but the placeholder 0 that went from `oldMin`/`oldMax` to
// `newMin`/`newMax` meet after as they met before: those that one increasing map of the range
// ends carries over meet as before among each other, and the few others are compared with every
// range. False when that cannot be shown cheaply (many ranges changed otherwise, or the ends
// spread too far apart).
bool RangesMeetAsBefore(const std::vector<int>& oldMin, const std::vector<int>& oldMax,
                        const std::vector<int>& newMin, const std::vector<int>& newMax);

// The same rule pair by pair, for any day widths.
void SpaceNodesPairwise(PlainNodeLine& line, const std::vector<SpacedNode>& scan,
                        const std::vector<std::int16_t>& dayWidth, Widening& out);

}  // namespace layout
