// The form-0 node spacing.
//
// Done pair by pair the rule is quadratic, and every move shifts many nodes: a plan of a hundred
// thousand works cannot afford it after every edit. SpaceNodes gives the same positions while
// looking, for each node a, only at the later nodes it can still meet, each once:
//
// - During the scan of a no move brings any node closer to a. A move either keeps a in place
//   and shifts nodes at or right of it further right, or shifts a together with every node at or
//   right of the reference, leaving only the reference and the nodes left of it behind. So the
//   nodes a can meet are those within 30 units of it when its scan starts, and once a later node
//   lies 30 or more to the right of a, so does every node that lies right of it.
// - The nodes not scanned yet mostly lie in x order along the scan order (their x grows with
//   their time). They are split into the in-order nodes, whose x never decreases along the scan
//   order, and the few out-of-order nodes. The scan of a walks the in-order nodes from the first
//   one on and stops at the first that lies 30 or more right of a (as no move brings a node
//   closer to a, no later in-order node can meet it); the out-of-order nodes within 30 units of
//   a are merged in by scan order.
// - A move shifts every node at or right of some x: for the in-order nodes that is a run at the
//   end, so they stay in order, except for a reference b that is itself an in-order node: the
//   nodes before it at its very x move past it. Then b joins the out-of-order nodes.
// - Nodes on rows that a's rows do not meet are passed by. Where many such nodes lie side by
//   side (lanes of works on rows of their own reach the same days), the walk asks an index of
//   the row ranges for the next in-order node whose rows meet a's instead of passing each.
#include "model/layout/NodeSpacing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <utility>

namespace layout {

// ---- NodeLine ----

namespace {

// `order` (the nodes in number order) sorted stably by x: ties keep the number order. The x of a
// plan span a few million units at most, so a sort by their digits from the lowest, a pass per
// 11 bits, costs a fraction of a sort by comparisons; a wider span is sorted by comparisons.
// `spare` is as long as `order` and is written.
void SortByX(const std::vector<std::int64_t>& x, std::vector<int>& order, std::vector<int>& spare) {
  const auto [low, high] = std::minmax_element(x.begin(), x.end());
  const std::uint64_t span = static_cast<std::uint64_t>(*high) - static_cast<std::uint64_t>(*low);
  constexpr int kDigitBits = 11;
  constexpr int kMostPasses = 3;
  const int bits = static_cast<int>(std::bit_width(span));
  if (bits > kDigitBits * kMostPasses) {
    std::stable_sort(order.begin(), order.end(), [&x](int a, int b) {
      return x[static_cast<size_t>(a)] < x[static_cast<size_t>(b)];
    });
    return;
  }
  const std::uint64_t base = static_cast<std::uint64_t>(*low);
  auto key = [&x, base](int node) {
    return static_cast<std::uint64_t>(x[static_cast<size_t>(node)]) - base;
  };
  std::array<int, (1 << kDigitBits) + 1> starts{};
  for (int shift = 0; shift < bits; shift += kDigitBits) {
    starts.fill(0);
    for (const int node : order) ++starts[((key(node) >> shift) & ((1u << kDigitBits) - 1)) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    for (const int node : order)
      spare[static_cast<size_t>(starts[(key(node) >> shift) & ((1u << kDigitBits) - 1)]++)] = node;
    order.swap(spare);
  }
}

// `order` (the nodes in number order) sorted stably by x when few nodes stand out of place: each
// node is moved back past the later-numbered ones of greater x, as long as the moves stay within
// a budget of a few per node. The x of the spaced nodes mostly grow with their number, but for
// the few a milestone's label moved. Answers false, with `order` back in number order, when the
// budget ran out.
bool SortFewOutOfPlace(const std::vector<std::int64_t>& x, std::vector<int>& order) {
  const size_t n = order.size();
  size_t budget = 4 * n + 64;
  int* const at = order.data();
  for (size_t p = 1; p < n; ++p) {
    const int node = at[p];
    const std::int64_t v = x[static_cast<size_t>(node)];
    size_t q = p;
    while (q > 0 && x[static_cast<size_t>(at[q - 1])] > v) {
      if (budget == 0) {
        std::iota(order.begin(), order.end(), 0);
        return false;
      }
      --budget;
      at[q] = at[q - 1];
      --q;
    }
    at[q] = node;
  }
  return true;
}

}  // namespace

NodeLine::NodeLine(const std::vector<std::int64_t>& x) : n_(static_cast<int>(x.size())) {
  a_.order.resize(x.size());
  a_.pos.resize(x.size());
  a_.value.resize(x.size());
  std::iota(a_.order.begin(), a_.order.end(), 0);
  // The nodes are numbered by time, so their x mostly stand in order already.
  if (!std::is_sorted(x.begin(), x.end()) && !SortFewOutOfPlace(x, a_.order))
    SortByX(x, a_.order, a_.pos);
  for (int p = 0; p < n_; ++p) {
    const int node = a_.order[static_cast<size_t>(p)];
    a_.pos[static_cast<size_t>(node)] = p;
    a_.value[static_cast<size_t>(p)] = x[static_cast<size_t>(node)];
  }
  a_.small.assign(x.size(), 0);
}

void NodeLine::Advance(int p) const {
  std::int64_t* value = a_.value.data();
  std::int64_t* starts = a_.small.data();
  for (int q = frontier_ + 1; q <= p; ++q) {
    carry_ += starts[q];
    pending_ -= starts[q];
    starts[q] = 0;
    value[q] += carry_;
  }
  frontier_ = p;
}

void NodeLine::Spread() {
  if (spread_) return;
  // Every position holds its x; no shift is pending.
  Advance(n_ - 1);
  a_.small.assign((static_cast<size_t>(n_) >> 4) + 1, 0);
  a_.middle.assign((static_cast<size_t>(n_) >> 8) + 1, 0);
  a_.large.assign((static_cast<size_t>(n_) >> 12) + 1, 0);
  a_.huge.assign((static_cast<size_t>(n_) >> 16) + 1, 0);
  spread_ = true;
}

void NodeLine::AddSuffix(int p, std::int64_t delta) {
  if (delta == 0) return;
  p = std::max(p, 0);
  if (p >= n_) return;
  // A move this far behind the frontier walks back over more positions than a spread line
  // adds to.
  constexpr int kFarBehind = 192;
  if (!spread_ && frontier_ - p > kFarBehind) Spread();
  if (!spread_) {
    if (p <= frontier_) {
      std::int64_t* value = a_.value.data();
      for (int q = p; q <= frontier_; ++q) value[q] += delta;
      carry_ += delta;
    } else {
      a_.small[static_cast<size_t>(p)] += delta;
      pending_ += delta;
      last_start_ = std::max(last_start_, p);
    }
    return;
  }
  // Single positions up to a block of 16, then whole blocks of each size up to the next size:
  // at each size a run of entries side by side, from the first position not covered yet to the
  // start of the next larger block or the end of the line.
  size_t i = static_cast<size_t>(std::max(p, 0));
  const size_t n = static_cast<size_t>(n_);
  auto run = [&i, n, delta](std::vector<std::int64_t>& entries, int shift, bool last) {
    if (i >= n) return;
    const size_t unit = size_t{1} << shift;
    const size_t end = (n + unit - 1) & ~(unit - 1);
    const size_t next = unit << 4;
    const size_t stop = last ? end : std::min(end, (i + next - 1) & ~(next - 1));
    std::int64_t* entry = entries.data();
    for (size_t b = i >> shift, e = stop >> shift; b < e; ++b) entry[b] += delta;
    i = stop;
  };
  run(a_.value, 0, false);
  run(a_.small, 4, false);
  run(a_.middle, 8, false);
  run(a_.large, 12, false);
  run(a_.huge, 16, true);
}

int NodeLine::TieStart(int p) const {
  const std::int64_t v = ValueAt(p);
  // x does not decrease along the positions: search backwards in growing steps, then halve.
  int equal = p;
  int below = -1;
  for (int step = 1;; step *= 2) {
    const int q = p - step;
    if (q < 0) break;
    if (ValueAt(q) != v) {
      below = q;
      break;
    }
    equal = q;
  }
  while (equal - below > 1) {
    const int mid = below + (equal - below) / 2;
    if (ValueAt(mid) == v)
      equal = mid;
    else
      below = mid;
  }
  return equal;
}

void NodeLine::ShiftFrom(int node, std::int64_t delta) {
  if (delta == 0) return;
  AddSuffix(TieStart(a_.pos[static_cast<size_t>(node)]), delta);
}

void NodeLine::ShiftAbove(int keep, std::int64_t delta) {
  if (delta == 0) return;
  const int at = a_.pos[static_cast<size_t>(keep)];
  const int first = TieStart(at);
  if (first != at) {
    // Both positions hold the same x, so only the nodes change places.
    const int other = a_.order[static_cast<size_t>(first)];
    std::swap(a_.order[static_cast<size_t>(first)], a_.order[static_cast<size_t>(at)]);
    a_.pos[static_cast<size_t>(keep)] = first;
    a_.pos[static_cast<size_t>(other)] = at;
  }
  AddSuffix(first + 1, delta);
}

// ---- PlainNodeLine ----

void PlainNodeLine::ShiftFrom(int node, std::int64_t delta) {
  const std::int64_t v = x_[static_cast<size_t>(node)];
  for (std::int64_t& x : x_)
    if (x >= v) x += delta;
}

void PlainNodeLine::ShiftAbove(int keep, std::int64_t delta) {
  const std::int64_t v = x_[static_cast<size_t>(keep)];
  for (size_t i = 0; i < x_.size(); ++i)
    if (static_cast<int>(i) != keep && x_[i] >= v) x_[i] += delta;
}

// ---- the spacing ----

namespace {

bool RowsOverlap(const SpacedNode& a, const SpacedNode& b) {
  return a.row_max >= b.row_min && b.row_max >= a.row_min;
}

// A move of the rule: the node that stays and how far the others at or right of it go.
struct Push {
  int reference = -1;  // -1: no move
  std::int64_t delta = 0;
};

// One comparison of the rule for two nodes on overlapping rows at xa and xb; widens the day
// table and the diagram end when the nodes lie less than 30 units apart and answers the move,
// which the caller makes.
Push Compare(const SpacedNode& a, std::int64_t xa, const SpacedNode& b, std::int64_t xb,
             const std::vector<std::int16_t>& dayWidth, Widening& out) {
  const std::int64_t gap = xa > xb ? xa - xb : xb - xa;
  if (gap >= 30) return {};
  const SpacedNode& reference = xa < xb ? a : xb < xa ? b : a.node < b.node ? a : b;
  const std::int64_t o =
      static_cast<std::int64_t>(dayWidth[static_cast<size_t>(reference.day)]) * (30 - gap);
  out.widen[static_cast<size_t>(reference.day) + 1] += o;
  out.end_shift += o / 100;
  return {reference.node, o / 100};
}

// The first scan position at or after a given one whose row range meets given rows: a tree over
// the scan positions whose every part keeps its row ranges sorted by first row, with the largest
// last row of each prefix. A part holds a meeting range when, of its ranges that start at or
// above the last given row, one ends at or below the first. Positions given no range never meet.
class RowIndex {
 public:
  RowIndex(const std::vector<SpacedNode>& scan, const std::vector<char>& take)
      : n_(static_cast<int>(scan.size())) {
    while ((1 << levels_) < n_) ++levels_;
    first_.resize(static_cast<size_t>(levels_) + 1);
    last_.resize(static_cast<size_t>(levels_) + 1);
    std::vector<std::pair<int, int>> rows(static_cast<size_t>(n_));
    for (int j = 0; j < n_; ++j) {
      const SpacedNode& node = scan[static_cast<size_t>(j)];
      rows[static_cast<size_t>(j)] =
          take[static_cast<size_t>(j)]
              ? std::make_pair(node.row_min, node.row_max)
              : std::make_pair(std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
    }
    std::vector<std::pair<int, int>> merged(rows.size());
    for (int level = 0; level <= levels_; ++level) {
      const int size = 1 << level;
      if (level > 0)
        for (int start = 0; start < n_; start += size) {
          const int mid = std::min(n_, start + size / 2);
          const int end = std::min(n_, start + size);
          std::merge(rows.begin() + start, rows.begin() + mid, rows.begin() + mid,
                     rows.begin() + end, merged.begin() + start);
        }
      if (level > 0) rows.swap(merged);
      std::vector<int>& first = first_[static_cast<size_t>(level)];
      std::vector<int>& last = last_[static_cast<size_t>(level)];
      first.resize(rows.size());
      last.resize(rows.size());
      for (int start = 0; start < n_; start += size) {
        int widest = std::numeric_limits<int>::min();
        for (int j = start; j < std::min(n_, start + size); ++j) {
          widest = std::max(widest, rows[static_cast<size_t>(j)].second);
          first[static_cast<size_t>(j)] = rows[static_cast<size_t>(j)].first;
          last[static_cast<size_t>(j)] = widest;
        }
      }
    }
  }

  // The first position at or after p whose range meets [low, high], or -1. It climbs from p
  // to the first part right of it that holds a meeting range and descends into that part, so
  // an answer d positions away costs about log² d steps in parts of at most about 2d ranges.
  int FirstMeeting(int p, int low, int high) const {
    if (p < 0 || p >= n_) return -1;
    if (Meets(0, p, low, high)) return p;
    int level = 0;
    int part = p;
    for (;;) {
      if (part % 2 == 0 && ((part + 1) << level) < n_ && Meets(level, part + 1, low, high)) {
        part += 1;
        break;
      }
      part /= 2;
      if (++level > levels_) return -1;
    }
    while (level > 0) {
      --level;
      part *= 2;
      if (!Meets(level, part, low, high)) part += 1;
    }
    return part;
  }

 private:
  bool Meets(int level, int part, int low, int high) const {
    const int start = part << level;
    const int end = std::min(n_, (part + 1) << level);
    const std::vector<int>& first = first_[static_cast<size_t>(level)];
    const int count = static_cast<int>(
        std::upper_bound(first.begin() + start, first.begin() + end, high) - first.begin());
    return count > start &&
           last_[static_cast<size_t>(level)][static_cast<size_t>(count - 1)] >= low;
  }

  int n_;
  int levels_ = 0;
  std::vector<std::vector<int>> first_;  // per level: first rows, sorted within each part
  std::vector<std::vector<int>> last_;   // per level: largest last row of each prefix of a part
};

// The marks of the in-order nodes and what finding them takes: the x of each scan position,
// and of the runs of non-decreasing x the last position of the best run of each length and the
// position before each one in its run.
struct InOrderArrays {
  std::vector<char> in_order;
  std::vector<std::int64_t> xs;
  std::vector<int> tails;
  std::vector<int> before;
};

// The working arrays of one spacing, lent from one to the next on this thread: the in-order
// nodes, the list of those not scanned yet (both ways), the other nodes not scanned yet, the
// marks of the scanned ones, the nodes near the one scanned and the scan position of each node.
struct SpacingArrays {
  InOrderArrays order;
  std::vector<int> next, prev, out_of_order;
  std::vector<char> scanned;
  std::vector<int> near, slot;
};

// Marks the scan positions of a longest run of nodes, in scan order, whose x never decreases.
void InOrderNodes(const NodeLine& line, const std::vector<SpacedNode>& scan, InOrderArrays& a) {
  const int n = static_cast<int>(scan.size());
  std::vector<char>& inOrder = a.in_order;
  // Mostly the x never decrease along the scan: then that run is all of them.
  std::vector<std::int64_t>& xs = a.xs;
  xs.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    xs[static_cast<size_t>(i)] = line.X(scan[static_cast<size_t>(i)].node);
  if (std::is_sorted(xs.begin(), xs.end())) {
    inOrder.assign(static_cast<size_t>(n), 1);
    return;
  }
  std::vector<int>& tails =
      a.tails;  // tails[k]: the scan position ending the best run of length k + 1
  tails.clear();
  std::vector<int>& before = a.before;
  before.assign(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    const std::int64_t x = xs[static_cast<size_t>(i)];
    const auto at = std::upper_bound(tails.begin(), tails.end(), x, [&](std::int64_t v, int t) {
      return v < xs[static_cast<size_t>(t)];
    });
    if (at != tails.begin()) before[static_cast<size_t>(i)] = *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  inOrder.assign(static_cast<size_t>(n), 0);
  for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[static_cast<size_t>(i)])
    inOrder[static_cast<size_t>(i)] = 1;
}

}  // namespace

void SpaceNodes(NodeLine& line, const std::vector<SpacedNode>& scan,
                const std::vector<std::int16_t>& dayWidth, Widening& out) {
  const int n = static_cast<int>(scan.size());
  SpacingArrays arrays = ThreadSpare<SpacingArrays>::Take();
  InOrderNodes(line, scan, arrays.order);
  std::vector<char>& inOrder = arrays.order.in_order;
  // The in-order nodes not scanned yet as a list in scan order; the others in a set.
  std::vector<int>& next = arrays.next;
  std::vector<int>& prev = arrays.prev;
  next.assign(static_cast<size_t>(n), -1);
  prev.assign(static_cast<size_t>(n), -1);
  std::vector<int>& outOfOrder = arrays.out_of_order;
  outOfOrder.clear();
  int head = -1;
  for (int i = n - 1; i >= 0; --i) {
    if (!inOrder[static_cast<size_t>(i)]) {
      outOfOrder.push_back(i);
      continue;
    }
    next[static_cast<size_t>(i)] = head;
    if (head >= 0) prev[static_cast<size_t>(head)] = i;
    head = i;
  }
  std::vector<char>& scanned = arrays.scanned;
  scanned.assign(static_cast<size_t>(n), 0);
  std::vector<int>& near = arrays.near;
  // The index of the row ranges, made once the walks have passed more nodes on other rows than
  // making it costs; from then on a walk that passes a few takes the index.
  std::unique_ptr<RowIndex> rows;
  constexpr int kPassedBeforeIndex = 8;
  size_t passedInAll = 0;
  // Out-of-order nodes not scanned yet; with many of them they are found through the x order of
  // the line instead (the scan position of each node number, -1 for nodes not scanned).
  size_t outOfOrderLeft = outOfOrder.size();
  constexpr size_t kFewOutOfOrder = 128;
  std::vector<int>& slot = arrays.slot;
  slot.clear();
  auto slotOf = [&](int node) {
    if (slot.empty()) {
      int highest = 0;
      for (const SpacedNode& s : scan) highest = std::max(highest, s.node);
      slot.assign(static_cast<size_t>(highest) + 1, -1);
      for (int j = 0; j < n; ++j) slot[static_cast<size_t>(scan[static_cast<size_t>(j)].node)] = j;
    }
    return static_cast<size_t>(node) < slot.size() ? slot[static_cast<size_t>(node)] : -1;
  };

  for (int i = 0; i < n; ++i) {
    const SpacedNode& a = scan[static_cast<size_t>(i)];
    scanned[static_cast<size_t>(i)] = 1;
    if (inOrder[static_cast<size_t>(i)]) {
      // The first in-order node not scanned yet.
      head = next[static_cast<size_t>(i)];
      if (head >= 0) prev[static_cast<size_t>(head)] = -1;
    } else {
      --outOfOrderLeft;
    }

    // The out-of-order nodes a can meet, by scan order.
    near.clear();
    const std::int64_t startX = line.X(a.node);
    if (outOfOrderLeft <= kFewOutOfOrder) {
      for (size_t k = 0; k < outOfOrder.size();) {
        const int d = outOfOrder[k];
        if (scanned[static_cast<size_t>(d)]) {
          outOfOrder[k] = outOfOrder.back();
          outOfOrder.pop_back();
          continue;
        }
        ++k;
        const SpacedNode& b = scan[static_cast<size_t>(d)];
        const std::int64_t xb = line.X(b.node);
        if (RowsOverlap(a, b) && xb > startX - 30 && xb < startX + 30) near.push_back(d);
      }
    } else {
      line.ForWindow(startX - 29, startX + 29, [&](int node) {
        const int d = slotOf(node);
        if (d < 0 || inOrder[static_cast<size_t>(d)] || scanned[static_cast<size_t>(d)]) return;
        if (RowsOverlap(a, scan[static_cast<size_t>(d)])) near.push_back(d);
      });
    }
    std::sort(near.begin(), near.end());

    size_t k = 0;
    int walk = head;
    std::int64_t xa = startX;  // a moves only with a move
    int passed = 0;            // in-order nodes passed by for their rows
    bool indexed = false;      // the walk goes from meeting node to meeting node
    int taken = -1;            // the in-order node the indexed walk took last
    for (;;) {
      int j = -1;
      std::int64_t xb = 0;
      if (indexed && walk >= 0) {
        // The in-order node after the one taken last lies at or left of every later one: when
        // it lies out of reach, so do they.
        if (taken >= 0 && inOrder[static_cast<size_t>(taken)]) {
          const int after = next[static_cast<size_t>(taken)];
          if (after < 0 || (inOrder[static_cast<size_t>(after)] &&
                            line.X(scan[static_cast<size_t>(after)].node) - xa >= 30))
            walk = -1;
        }
        // The next in-order node whose rows meet a's (the index knows the nodes that were in
        // order at first; those that left the order since are skipped).
        while (walk >= 0 && (walk = rows->FirstMeeting(walk, a.row_min, a.row_max)) >= 0 &&
               !inOrder[static_cast<size_t>(walk)])
          ++walk;
      }
      if (walk >= 0 && (k == near.size() || walk < near[k])) {
        const SpacedNode& b = scan[static_cast<size_t>(walk)];
        xb = line.X(b.node);
        if (xb - xa >= 30) {
          walk = -1;  // no later in-order node can meet a
          continue;
        }
        j = walk;
        if (indexed) {
          taken = j;
          walk = j + 1;
        } else {
          walk = next[static_cast<size_t>(walk)];
        }
        if (xa - xb >= 30) continue;
        if (!RowsOverlap(a, b)) {
          ++passedInAll;
          if (++passed >= kPassedBeforeIndex && walk >= 0 &&
              (rows || passedInAll > 2 * static_cast<size_t>(n) + 64)) {
            if (!rows) rows = std::make_unique<RowIndex>(scan, inOrder);
            indexed = true;
            taken = j;
            walk = j + 1;
          }
          continue;
        }
      } else if (k < near.size()) {
        j = near[k++];
        xb = line.X(scan[static_cast<size_t>(j)].node);
      } else {
        break;
      }
      const SpacedNode& b = scan[static_cast<size_t>(j)];
      const Push push = Compare(a, xa, b, xb, dayWidth, out);
      if (push.reference < 0) continue;
      if (push.reference == b.node && push.delta > 0 && inOrder[static_cast<size_t>(j)]) {
        const int p = prev[static_cast<size_t>(j)];
        if (p >= 0 && line.X(scan[static_cast<size_t>(p)].node) == xb) {
          // The in-order nodes before b at its x move past it.
          next[static_cast<size_t>(p)] = next[static_cast<size_t>(j)];
          if (next[static_cast<size_t>(j)] >= 0)
            prev[static_cast<size_t>(next[static_cast<size_t>(j)])] = p;
          inOrder[static_cast<size_t>(j)] = 0;
          outOfOrder.push_back(j);
          ++outOfOrderLeft;
        }
      }
      line.ShiftAbove(push.reference, push.delta);
      if (push.reference != a.node) xa += push.delta;
    }
  }
  ThreadSpare<SpacingArrays>::Give(std::move(arrays));
}

void SpaceNodesPairwise(PlainNodeLine& line, const std::vector<SpacedNode>& scan,
                        const std::vector<std::int16_t>& dayWidth, Widening& out) {
  for (size_t i = 0; i < scan.size(); ++i)
    for (size_t j = i + 1; j < scan.size(); ++j) {
      if (!RowsOverlap(scan[i], scan[j])) continue;
      const Push push =
          Compare(scan[i], line.X(scan[i].node), scan[j], line.X(scan[j].node), dayWidth, out);
      if (push.reference >= 0) line.ShiftAbove(push.reference, push.delta);
    }
}

// ---- rows ----

bool RangesMeetAsBefore(const std::vector<int>& oldMin, const std::vector<int>& oldMax,
                        const std::vector<int>& newMin, const std::vector<int>& newMax) {
  const size_t n = oldMin.size();
  if (oldMax.size() != n || newMin.size() != n || newMax.size() != n) return false;
  if (n < 2) return true;
  const auto [lowMin, highMin] = std::minmax_element(oldMin.begin() + 1, oldMin.end());
  const auto [lowMax, highMax] = std::minmax_element(oldMax.begin() + 1, oldMax.end());
  const std::int64_t low = std::min(*lowMin, *lowMax);
  const std::int64_t span = std::int64_t{std::max(*highMin, *highMax)} - low + 1;
  if (span > static_cast<std::int64_t>(4 * n) + 4096) return false;
  auto at = [low](int value) { return static_cast<size_t>(value - low); };

  // The map of the old ends: for each old end the new end most ranges give it (a majority
  // vote, which needs no more than one count per end).
  std::vector<int> image(static_cast<size_t>(span), 0);
  std::vector<int> votes(static_cast<size_t>(span), 0);
  auto vote = [&](int from, int to) {
    int& count = votes[at(from)];
    int& chosen = image[at(from)];
    if (count == 0) {
      chosen = to;
      count = 1;
    } else {
      count += chosen == to ? 1 : -1;
    }
  };
  for (size_t k = 1; k < n; ++k) {
    vote(oldMin[k], newMin[k]);
    vote(oldMax[k], newMax[k]);
  }
  // The ranges the map carries over are the regular ones; the others are looked at alone.
  constexpr size_t kMostExceptions = 16;
  std::vector<size_t> exceptions;
  std::vector<char> used(static_cast<size_t>(span), 0);
  for (size_t k = 1; k < n; ++k) {
    if (image[at(oldMin[k])] == newMin[k] && image[at(oldMax[k])] == newMax[k]) {
      used[at(oldMin[k])] = used[at(oldMax[k])] = 1;
    } else {
      exceptions.push_back(k);
      if (exceptions.size() > kMostExceptions) return false;
    }
  }
  // Two regular ranges meet as before when the map keeps the order of the ends it is used on.
  bool first = true;
  int last = 0;
  for (size_t v = 0; v < used.size(); ++v) {
    if (!used[v]) continue;
    if (!first && image[v] <= last) return false;
    first = false;
    last = image[v];
  }
  // Each other range meets every range as before.
  auto meet = [](int minA, int maxA, int minB, int maxB) { return !(maxA < minB || maxB < minA); };
  for (const size_t a : exceptions)
    for (size_t b = 1; b < n; ++b)
      if (b != a && meet(oldMin[a], oldMax[a], oldMin[b], oldMax[b]) !=
                        meet(newMin[a], newMax[a], newMin[b], newMax[b]))
        return false;
  return true;
}

}  // namespace layout
