#include "model/draw/NetworkDrawIndex.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <numeric>
#include <tuple>
#include <utility>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

// Sorts the numbers ascending, as std::sort does; numbers none of which is negative by their
// bits, eleven at a time from the lowest, each pass placing them by counts (a window's works,
// a few thousand numbers in no order, make a comparing sort mispredict about every other step).
void SortNumbers(std::vector<int>& numbers) {
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t{1} << kBits;
  constexpr size_t kFewest = 256;
  int most = 0;
  bool negative = false;
  for (const int n : numbers) {
    most = std::max(most, n);
    negative = negative || n < 0;
  }
  if (numbers.size() < kFewest || negative) {
    std::sort(numbers.begin(), numbers.end());
    return;
  }
  thread_local std::vector<int> spare;
  spare.resize(numbers.size());
  std::array<size_t, kBuckets> place{};
  for (int shift = 0; shift < 31 && (most >> shift) != 0; shift += kBits) {
    const auto bucket = [shift](int n) { return static_cast<size_t>(n >> shift) & (kBuckets - 1); };
    place.fill(0);
    for (const int n : numbers) ++place[bucket(n)];
    size_t sum = 0;
    for (size_t& p : place) sum += std::exchange(p, sum);
    for (const int n : numbers) spare[place[bucket(n)]++] = n;
    numbers.swap(spare);
  }
}

// How far a work's texts, boxes and arrowheads may reach beyond its nodes, in diagram units; the
// query widens the clip rectangle by it.
constexpr int kTextReach = 240;
// Above and below its row's line: the single-code box (32 above, 80 high) and wrapped names.
constexpr int kVerticalReach = 160;

// The rows a node's drawing covers: its own row and every drawn span of its lines and bars.
std::pair<int, int> NodeRows(const CPertDot& node) {
  int low = node.row;
  int high = node.row;
  const std::pair<int, int> spans[] = {
      {node.row_min, node.row_max},         {node.critical_row_min, node.critical_row_max},
      {node.in_row_min, node.in_row_max},   {node.in_critical_row_min, node.in_critical_row_max},
      {node.out_row_min, node.out_row_max}, {node.out_critical_row_min, node.out_critical_row_max}};
  for (const auto& [first, last] : spans)
    if (first < last) {
      low = std::min(low, first);
      high = std::max(high, last);
    }
  return {low, high};
}

// A signed number as an unsigned one of the same order.
std::uint32_t Ordered(int v) { return static_cast<std::uint32_t>(v) ^ 0x80000000u; }

// Sorts the positions 0..keys.size()-1 by their keys, equal keys in ascending position, into
// `order`: digit by digit from the lowest, each pass stable, passes over a digit all keys share
// left out.
void SortByKey(const std::vector<std::uint64_t>& keys, std::vector<int>& order) {
  constexpr int kBits = 11;
  constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
  const size_t count = keys.size();
  order.resize(count);
  std::iota(order.begin(), order.end(), 0);
  if (count < 2) return;
  std::uint64_t differ = 0;
  for (size_t i = 1; i < count; ++i) differ |= keys[i] ^ keys[0];
  std::vector<int> other(count);
  std::vector<size_t> bucket(size_t{1} << kBits);
  for (int shift = 0; shift < 64; shift += kBits) {
    if (((differ >> shift) & kMask) == 0) continue;
    std::fill(bucket.begin(), bucket.end(), 0);
    for (size_t i = 0; i < count; ++i) ++bucket[(keys[i] >> shift) & kMask];
    size_t sum = 0;
    for (size_t& b : bucket) sum += std::exchange(b, sum);
    for (const int at : order)
      other[bucket[(keys[static_cast<size_t>(at)] >> shift) & kMask]++] = at;
    order.swap(other);
  }
}

// The nodes by blocks of rows (NetworkDrawIndex::block_nodes), after node_order is built;
// `low`, `high`, `own` and `bars` hold each node's rows by node number.
void BuildNodeRows(NetworkDrawIndex& index, const std::vector<int>& low,
                   const std::vector<int>& high, const std::vector<int>& own,
                   const std::vector<NetworkDrawIndex::BarRows>& bars) {
  const size_t count = index.node_order.size();
  index.node_low_row.resize(count);
  index.node_high_row.resize(count);
  index.node_row.resize(count);
  index.node_bar_rows.resize(count);
  std::int64_t lowest = 0;
  std::int64_t highest = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t n = static_cast<size_t>(index.node_order[i]);
    index.node_low_row[i] = low[n];
    index.node_high_row[i] = high[n];
    index.node_row[i] = own[n];
    index.node_bar_rows[i] = bars[n];
    lowest = i == 0 ? low[n] : std::min<std::int64_t>(lowest, low[n]);
    highest = i == 0 ? high[n] : std::max<std::int64_t>(highest, high[n]);
  }
  constexpr std::int64_t kBlock = NetworkDrawIndex::kRowBlock;
  index.row_base = static_cast<int>(lowest);
  index.block_offsets.assign(1, 0);
  index.block_nodes.clear();
  index.long_nodes.clear();
  const std::int64_t blocks = count == 0 ? 0 : (highest - lowest) / kBlock + 1;
  // Rows beyond any plan's (a damaged file) keep every node in the long list.
  const bool blocked = blocks <= (std::int64_t{1} << 20);
  auto blockOf = [&](int row) { return static_cast<size_t>((row - lowest) / kBlock); };
  std::vector<int> sizes(blocked ? static_cast<size_t>(blocks) : 0, 0);
  auto isLong = [&](size_t i) {
    return !blocked || blockOf(index.node_high_row[i]) - blockOf(index.node_low_row[i]) >=
                           static_cast<size_t>(NetworkDrawIndex::kLongReach);
  };
  for (size_t i = 0; i < count; ++i) {
    if (isLong(i)) {
      index.long_nodes.push_back(static_cast<int>(i));
      continue;
    }
    for (size_t b = blockOf(index.node_low_row[i]); b <= blockOf(index.node_high_row[i]); ++b)
      ++sizes[b];
  }
  index.block_offsets.resize(sizes.size() + 1);
  std::partial_sum(sizes.begin(), sizes.end(), index.block_offsets.begin() + 1);
  index.block_nodes.resize(static_cast<size_t>(index.block_offsets.back()));
  std::vector<int> fill(index.block_offsets.begin(), index.block_offsets.end() - 1);
  for (size_t i = 0; i < count; ++i) {
    if (isLong(i)) continue;
    for (size_t b = blockOf(index.node_low_row[i]); b <= blockOf(index.node_high_row[i]); ++b)
      index.block_nodes[static_cast<size_t>(fill[b]++)] = static_cast<int>(i);
  }
  index.own_block_offsets.clear();
  index.own_block_nodes.clear();
  if (!blocked || count == 0) return;
  std::vector<int> ownSizes(static_cast<size_t>(blocks), 0);
  for (size_t i = 0; i < count; ++i) ++ownSizes[blockOf(index.node_row[i])];
  index.own_block_offsets.assign(ownSizes.size() + 1, 0);
  std::partial_sum(ownSizes.begin(), ownSizes.end(), index.own_block_offsets.begin() + 1);
  index.own_block_nodes.resize(count);
  fill.assign(index.own_block_offsets.begin(), index.own_block_offsets.end() - 1);
  for (size_t i = 0; i < count; ++i)
    index.own_block_nodes[static_cast<size_t>(fill[blockOf(index.node_row[i])]++)] =
        static_cast<int>(i);
}

void Build(NetworkDrawIndex& index, const CPertDoc& doc) {
  const int nodeCount = static_cast<int>(doc.dots.size());
  const size_t nodes = static_cast<size_t>(std::max(nodeCount, 0));
  const int boxWidth = doc.pert_prop ? std::max(doc.pert_prop->box_width, 0) : 0;

  // What the index needs of the nodes, read once in number order into arrays.
  std::vector<int> xs(nodes, 0);
  std::vector<char> present(nodes, 0);
  std::vector<int> lowRow(nodes, 0);
  std::vector<int> highRow(nodes, 0);
  std::vector<int> ownRow(nodes, 0);
  std::vector<NetworkDrawIndex::BarRows> bars(nodes);
  std::vector<std::uint64_t> nodeKeys;
  std::vector<int> nodeNumbers;
  nodeKeys.reserve(nodes);
  nodeNumbers.reserve(nodes);
  // The nodes lie all over memory: each is asked for some nodes ahead.
  constexpr size_t kAhead = 16;
  for (size_t n = 1; n < nodes; ++n) {
    if (n + kAhead < nodes && doc.dots[n + kAhead]) {
      __builtin_prefetch(&doc.dots[n + kAhead]->x);
      __builtin_prefetch(&doc.dots[n + kAhead]->out_critical_row_max);
    }
    const CPertDot* node = doc.dots[n];
    if (!node) continue;
    present[n] = 1;
    xs[n] = node->x;
    std::tie(lowRow[n], highRow[n]) = NodeRows(*node);
    ownRow[n] = node->row;
    bars[n] = {{node->in_row_min, node->in_row_max},
               {node->in_critical_row_min, node->in_critical_row_max},
               {node->out_row_min, node->out_row_max},
               {node->out_critical_row_min, node->out_critical_row_max}};
    nodeKeys.push_back(std::uint64_t{Ordered(node->x)});
    nodeNumbers.push_back(static_cast<int>(n));
  }
  auto nodeX = [&](int n, int fallback) {
    return n <= 0 || n >= nodeCount || !present[static_cast<size_t>(n)]
               ? fallback
               : xs[static_cast<size_t>(n)];
  };

  // The works' extents, in list order, with their keys (row, then left).
  std::vector<NetworkDrawIndex::Entry> unsorted;
  std::vector<std::uint64_t> keys;
  std::vector<int> startNode;  // each entry's start node, 0 where none is in the list
  unsorted.reserve(doc.tasks.size());
  keys.reserve(doc.tasks.size());
  startNode.reserve(doc.tasks.size());
  index.vertical_virtuals.clear();
  std::vector<int> starts(std::max<size_t>(nodes, 1) + 1, 0);
  // The works lie all over memory: what a work is read for is asked for some works ahead.
  auto prefetchWork = [&doc](size_t i) {
    if (i >= doc.tasks.size()) return;
    if (const CPertJob* work = doc.tasks[i]) {
      __builtin_prefetch(&work->job_type);
      __builtin_prefetch(&work->pert_predot);
      __builtin_prefetch(&work->pert_row);
      __builtin_prefetch(&work->rec_start_time);
    }
  };
  for (size_t i = 1; i < std::min(doc.tasks.size(), kAhead + 1); ++i) prefetchWork(i);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    prefetchWork(i + kAhead);
    const CPertJob* work = doc.tasks[i];
    if (!work) continue;
    const int from = nodeX(work->pert_predot, work->rec_start_time);
    const int to = nodeX(work->pert_postdot, work->rec_stop_time);
    const std::int64_t left = std::min({from, to, work->rec_start_time});
    const std::int64_t right =
        std::max({std::int64_t{from}, std::int64_t{to}, std::int64_t{work->rec_stop_time},
                  std::int64_t{work->rec_start_time} + boxWidth + 20});
    unsorted.push_back({work->pert_row, Sat(left), Sat(right), static_cast<int>(i)});
    keys.push_back(std::uint64_t{Ordered(work->pert_row)} << 32 | Ordered(Sat(left)));
    const bool starting = work->pert_predot > 0 && work->pert_predot < nodeCount;
    startNode.push_back(starting ? work->pert_predot : 0);
    if (starting) ++starts[static_cast<size_t>(work->pert_predot) + 1];
    if (KindOf(work->job_type) == WorkKind::kVirtual && work->pert_predot > 0 &&
        work->pert_postdot > 0 && work->pert_predot < nodeCount && work->pert_postdot < nodeCount &&
        from == to)
      index.vertical_virtuals.push_back(static_cast<int>(i));
  }
  // By row, then left; works alike in both in list order.
  std::vector<int> order;
  SortByKey(keys, order);
  index.entries.resize(unsorted.size());
  for (size_t i = 0; i < order.size(); ++i)
    index.entries[i] = unsorted[static_cast<size_t>(order[i])];
  index.rows.clear();
  for (size_t i = 0; i < index.entries.size();) {
    NetworkDrawIndex::RowSpan span{index.entries[i].row, i, i, 0};
    for (; i < index.entries.size() && index.entries[i].row == span.row; ++i) {
      const NetworkDrawIndex::Entry& e = index.entries[i];
      span.longest = std::max(span.longest, Sat(std::int64_t{e.right} - e.left));
    }
    span.end = i;
    index.rows.push_back(span);
  }

  // Works by start node, in list order.
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  index.start_offsets = starts;
  index.start_works.assign(static_cast<size_t>(starts.back()), 0);
  std::vector<int> fill(starts.begin(), starts.end() - 1);
  for (size_t e = 0; e < unsorted.size(); ++e)
    if (startNode[e] != 0)
      index.start_works[static_cast<size_t>(fill[static_cast<size_t>(startNode[e])]++)] =
          unsorted[e].work;

  // Nodes by x, nodes at one x in number order.
  SortByKey(nodeKeys, order);
  index.node_order.resize(order.size());
  index.node_x.resize(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const int n = nodeNumbers[static_cast<size_t>(order[i])];
    index.node_order[i] = n;
    index.node_x[i] = xs[static_cast<size_t>(n)];
  }
  BuildNodeRows(index, lowRow, highRow, ownRow, bars);
  index.vertical_by_x.clear();
  for (const int w : index.vertical_virtuals) {
    const CPertJob& work = *doc.tasks[static_cast<size_t>(w)];
    const CPertDot* from = doc.dots[static_cast<size_t>(work.pert_predot)];
    const CPertDot* to = doc.dots[static_cast<size_t>(work.pert_postdot)];
    // A work missing a node draws nothing: rows no window reaches.
    const bool drawn = from && to;
    index.vertical_by_x.push_back({nodeX(work.pert_predot, 0), w,
                                   drawn ? std::min(from->row, to->row) : INT_MAX,
                                   drawn ? std::max(from->row, to->row) : INT_MIN});
  }
  std::sort(index.vertical_by_x.begin(), index.vertical_by_x.end(),
            [](const NetworkDrawIndex::Vertical& a, const NetworkDrawIndex::Vertical& b) {
              return a.x != b.x ? a.x < b.x : a.work < b.work;
            });
  index.node_marks.clear();
  index.running_numbers.clear();
}

}  // namespace

NetworkDrawIndex& NetworkDrawIndex::For(CPertDoc& doc) {
  if (!doc.draw_index) doc.draw_index = std::make_shared<NetworkDrawIndex>();
  NetworkDrawIndex& index = *doc.draw_index;
  const int form = doc.pert_prop ? doc.pert_prop->pert_mode : -1;
  if (index.generation != doc.layout_generation || index.work_count != doc.tasks.size() ||
      index.node_count != doc.dots.size() || index.form != form) {
    Build(index, doc);
    index.kept_works.valid = false;
    index.generation = doc.layout_generation;
    index.work_count = doc.tasks.size();
    index.node_count = doc.dots.size();
    index.form = form;
  }
  return index;
}

size_t NetworkDrawIndex::FirstRowAtOrAfter(int row) const {
  return static_cast<size_t>(
      std::lower_bound(rows.begin(), rows.end(), row,
                       [](const RowSpan& span, int r) { return span.row < r; }) -
      rows.begin());
}

size_t NetworkDrawIndex::FirstNodeAtOrAfter(int x) const {
  return static_cast<size_t>(std::lower_bound(node_x.begin(), node_x.end(), x) - node_x.begin());
}

size_t NetworkDrawIndex::FirstEntryFrom(const RowSpan& span, std::int64_t left) const {
  const auto first = entries.begin() + static_cast<std::ptrdiff_t>(span.begin);
  const auto last = entries.begin() + static_cast<std::ptrdiff_t>(span.end);
  return static_cast<size_t>(
      std::lower_bound(first, last, left,
                       [](const Entry& e, std::int64_t x) { return std::int64_t{e.left} < x; }) -
      entries.begin());
}

NetworkDrawIndex::Range NetworkDrawIndex::WorksStartingAt(int node) const {
  if (node <= 0 || static_cast<size_t>(node) + 1 >= start_offsets.size()) return {nullptr, nullptr};
  const int* base = start_works.data();
  return {base + start_offsets[static_cast<size_t>(node)],
          base + start_offsets[static_cast<size_t>(node) + 1]};
}

void NetworkDrawIndex::WorksInRect(const CPertDoc& doc, const RECT& clip,
                                   std::vector<int>& out) const {
  out.clear();
  const std::int64_t pitch = doc.pert_prop ? std::max(doc.pert_prop->row_pitch, 1) : 1;
  const POINT origin = doc.page.draw_origin;
  const std::int64_t top = std::int64_t{clip.top} - origin.y - kVerticalReach;
  const std::int64_t bottom = std::int64_t{clip.bottom} - origin.y + kVerticalReach;
  // Row r's line lies at (r - 1) × pitch; rows whose band may reach the clip.
  auto rowBelow = [&](std::int64_t y) {
    return y >= 0 ? y / pitch + 1 : -((-y + pitch - 1) / pitch) + 1;
  };
  const int firstRow = Sat(rowBelow(top) - 1);
  const int lastRow = Sat(rowBelow(bottom) + 1);
  const std::int64_t left = std::int64_t{clip.left} - origin.x - kTextReach;
  const std::int64_t right = std::int64_t{clip.right} - origin.x + kTextReach;
  ForWorksInX(firstRow, lastRow, left, right, [&](int work) { out.push_back(work); });
  SortNumbers(out);
}

const std::vector<int>& NetworkDrawIndex::KeptWorksInRect(const CPertDoc& doc, const RECT& clip) {
  const std::int64_t pitch = doc.pert_prop ? std::max(doc.pert_prop->row_pitch, 1) : 1;
  const POINT origin = doc.page.draw_origin;
  KeptWorks& kept = kept_works;
  if (!kept.valid || kept.clip.left != clip.left || kept.clip.top != clip.top ||
      kept.clip.right != clip.right || kept.clip.bottom != clip.bottom ||
      kept.origin.x != origin.x || kept.origin.y != origin.y || kept.pitch != pitch) {
    WorksInRect(doc, clip, kept.works);
    kept.valid = true;
    kept.clip = clip;
    kept.origin = origin;
    kept.pitch = pitch;
  }
  return kept.works;
}

void NetworkDrawIndex::NodePositionsInRect(int first, int last, int low, int high,
                                           std::vector<int>& out, bool ownRow) const {
  out.clear();
  if (low > high || node_x.empty()) return;
  const size_t from = FirstNodeAtOrAfter(low);
  const size_t to =
      static_cast<size_t>(std::upper_bound(node_x.begin(), node_x.end(), high) - node_x.begin());
  const int lowRow = std::min(first, last);
  const int highRow = std::max(first, last);
  auto meets = [&](int i) {
    const size_t at = static_cast<size_t>(i);
    if (ownRow) return (node_row[at] >= lowRow) & (node_row[at] <= highRow);
    return (node_high_row[at] >= first) & (node_low_row[at] <= last);
  };
  // The positions of one ascending list whose x lies in [low, high].
  auto inX = [&](const int* begin, const int* end) {
    const int* at = std::lower_bound(
        begin, end, low, [&](int i, int x) { return node_x[static_cast<size_t>(i)] < x; });
    const int* stop = std::upper_bound(
        at, end, high, [&](int x, int i) { return x < node_x[static_cast<size_t>(i)]; });
    return std::pair<const int*, const int*>{at, stop};
  };
  const std::int64_t blocks = static_cast<std::int64_t>(block_offsets.size()) - 1;
  // With `first` after `last` (a clip rectangle between two rows' lines) the nodes wanted reach
  // over both rows, so they are in the block of either.
  const std::int64_t firstBlock =
      std::max<std::int64_t>((std::int64_t{std::min(first, last)} - row_base) / kRowBlock, 0);
  const std::int64_t lastBlock = std::min<std::int64_t>(
      (std::int64_t{std::max(first, last)} - row_base) / kRowBlock, blocks - 1);
  // The blocks' lists, unless walking the columns looks at fewer nodes.
  std::vector<std::pair<const int*, const int*>> lists;
  auto listBlocks = [&](const std::vector<int>& offsets, const std::vector<int>& nodes) {
    for (std::int64_t b = firstBlock; b <= lastBlock; ++b)
      lists.push_back(inX(nodes.data() + offsets[static_cast<size_t>(b)],
                          nodes.data() + offsets[static_cast<size_t>(b) + 1]));
  };
  // The nodes of the lists that meet the rows, ascending and each once; the columns walked
  // instead where the lists hold half of their nodes or more.
  auto gather = [&] {
    size_t listed = 0;
    for (const auto& [begin, end] : lists) listed += static_cast<size_t>(end - begin);
    if (listed * 2 >= to - from) {
      // Without a branch per node: whether a node of the columns meets the rows follows no
      // order a branch could foresee.
      out.resize(to - from);
      size_t n = 0;
      for (size_t i = from; i < to; ++i) {
        out[n] = static_cast<int>(i);
        n += meets(static_cast<int>(i)) ? 1 : 0;
      }
      out.resize(n);
      return;
    }
    for (const auto& [begin, end] : lists)
      for (const int* i = begin; i < end; ++i)
        if (meets(*i)) out.push_back(*i);
    if (lists.size() < 2) return;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  };
  if (ownRow && !own_block_offsets.empty()) {
    // Each node stands in the block of its own row only.
    if (std::int64_t{highRow} >= row_base) listBlocks(own_block_offsets, own_block_nodes);
    gather();
    return;
  }
  if (std::int64_t{std::max(first, last)} >= row_base) listBlocks(block_offsets, block_nodes);
  lists.push_back(inX(long_nodes.data(), long_nodes.data() + long_nodes.size()));
  gather();
}

void NetworkDrawIndex::VerticalVirtualsIn(std::int64_t low, std::int64_t high, int first, int last,
                                          std::vector<int>& out) const {
  out.clear();
  auto at = std::lower_bound(vertical_by_x.begin(), vertical_by_x.end(), low,
                             [](const Vertical& v, std::int64_t x) { return v.x < x; });
  for (; at != vertical_by_x.end() && at->x <= high; ++at)
    if (at->high_row >= first && at->low_row <= last) out.push_back(at->work);
  std::sort(out.begin(), out.end());
}
