// The network structure of the plan: node links and degrees, path counting, the real
// neighbours of a work, the numberings of the nodes, the grouping of the works list by start
// node and the rows of the node symbols.
//
// The numberings are written as the planner's classic list passes (repeated insertions into the
// works list, node swaps that rewrite every work), which are quadratic. Here each pass produces
// the same result through index maps and sorts, so that large plans stay fast. Every walk is
// bounded: a network with a cycle (only a damaged file has one) is numbered partly, never
// endlessly.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/SweepCrew.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/WorkLinks.h"
#include "model/network/NetworkLists.h"
#include "model/network/NumberingWalk.h"
#include "model/network/WorkTable.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

using network::FillNodeGaps;
using network::IsNodeNumber;

namespace {

template <typename T>
int Count(const OwnerList<T>& list) {
  return static_cast<int>(list.size());
}

// The works lie far apart in memory: a sweep over the list that reads their node numbers asks
// for them a few works ahead.
constexpr size_t kReadAhead = network::kPrefetchAhead;
void PrefetchNodeNumbers(const CPertJob* work) {
  if (work) __builtin_prefetch(&work->pert_predot);
}

// Whether the works of every start node already stand together in the list (entry 0 aside), as
// the list keeps them once grouped: grouping it again changes nothing. Start nodes outside a
// range not much wider than the list (only a damaged file has them) answer false.
bool IsGroupedByStartNode(const std::vector<int>& start) {
  const int n = static_cast<int>(start.size());
  if (n < 3) return true;
  const auto [low, high] = std::minmax_element(start.begin() + 1, start.end());
  const std::int64_t range = static_cast<std::int64_t>(*high) - *low + 1;
  if (range > 2 * static_cast<std::int64_t>(n) + 64) return false;
  std::vector<char> closed(static_cast<size_t>(range), 0);  // a run of the node has ended
  for (int i = 1; i < n; ++i) {
    const int node = start[static_cast<size_t>(i)];
    if (i > 1 && node == start[static_cast<size_t>(i) - 1]) continue;
    char& seen = closed[static_cast<size_t>(node - *low)];
    if (seen) return false;
    seen = 1;
  }
  return true;
}

// The order of the works list grouped by start node (CPertDoc::SortWorksByStartNode), from the
// start node of every entry (indexed like the list): list indexes in their new order. The
// classic pass walks the list and, where the run of one start node ends, pulls every later work
// of that node up behind the run, the later ones first. The same order comes from one walk: the
// next work not yet placed opens a run, the unplaced works that directly follow it with the same
// start node continue it, then the other works of that node follow in reverse list order.
std::vector<int> GroupedByStartNode(const std::vector<int>& start) {
  const int n = static_cast<int>(start.size());
  std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
  std::iota(order.begin(), order.end(), 0);
  if (n < 3) return order;
  auto at = [&start](int i) { return start[static_cast<size_t>(i)]; };

  // Works 1..n-1 by start node, in list order within a node: counted out when the start nodes
  // span a range not much wider than the list, as they do unless a file is damaged.
  std::vector<int> byNode(static_cast<size_t>(n - 1));
  const auto [low, high] = std::minmax_element(start.begin() + 1, start.end());
  const std::int64_t range = static_cast<std::int64_t>(*high) - *low + 1;
  if (range <= 2 * static_cast<std::int64_t>(n) + 64) {
    std::vector<int> first(static_cast<size_t>(range) + 1, 0);
    for (int i = 1; i < n; ++i) ++first[static_cast<size_t>(at(i) - *low) + 1];
    for (size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
    for (int i = 1; i < n; ++i)
      byNode[static_cast<size_t>(first[static_cast<size_t>(at(i) - *low)]++)] = i;
  } else {
    std::iota(byNode.begin(), byNode.end(), 1);
    std::stable_sort(byNode.begin(), byNode.end(), [&](int a, int b) { return at(a) < at(b); });
  }
  // Where the works of each node begin and end in byNode, reached through any work of the node.
  std::vector<int> groupBegin(static_cast<size_t>(n), 0);
  std::vector<int> groupEnd(static_cast<size_t>(n), 0);
  for (size_t g = 0; g < byNode.size();) {
    size_t h = g;
    while (h < byNode.size() && at(byNode[h]) == at(byNode[g])) ++h;
    for (size_t x = g; x < h; ++x) {
      groupBegin[static_cast<size_t>(byNode[x])] = static_cast<int>(g);
      groupEnd[static_cast<size_t>(byNode[x])] = static_cast<int>(h);
    }
    g = h;
  }

  std::vector<char> placed(static_cast<size_t>(n), 0);
  size_t next = 1;
  auto place = [&](int i) {
    order[next++] = i;
    placed[static_cast<size_t>(i)] = 1;
  };
  for (int i = 1; i < n; ++i) {
    if (placed[static_cast<size_t>(i)]) continue;
    const int node = at(i);
    place(i);
    for (int j = i + 1; j < n && (placed[static_cast<size_t>(j)] || at(j) == node); ++j)
      if (!placed[static_cast<size_t>(j)]) place(j);
    const int begin = groupBegin[static_cast<size_t>(i)];
    for (int g = groupEnd[static_cast<size_t>(i)]; g-- > begin;) {
      const int k = byNode[static_cast<size_t>(g)];
      if (!placed[static_cast<size_t>(k)]) place(k);
    }
  }
  return order;
}

// Applies a new order (list indexes) to a list indexed like the works list.
template <typename T>
void Reorder(std::vector<T>& list, const std::vector<int>& order) {
  std::vector<T> reordered(list.size());
  for (size_t k = 0; k < order.size(); ++k) reordered[k] = list[static_cast<size_t>(order[k])];
  list.swap(reordered);
}

// Rewrites the node numbers of works 1..n-1 through `newNumber` (indexed by old number); the
// project row and numbers outside the list stay.
void RewriteWorkNodes(CPertDoc& doc, const std::vector<int>& newNumber) {
  const int nodes = Count(doc.dots);
  auto rewrite = [&](int& number) {
    if (number < 0 || number >= nodes) return;
    const int renumbered = newNumber[static_cast<size_t>(number)];
    if (renumbered != number) number = renumbered;
  };
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    if (i + kReadAhead < doc.tasks.size()) PrefetchNodeNumbers(doc.tasks[i + kReadAhead]);
    CPertJob* work = doc.tasks[i];
    if (!work) continue;
    rewrite(work->pert_predot);
    rewrite(work->pert_postdot);
  }
}

// Takes `row` into a node's row extent, keeping the row of smaller distance to the target.
// Rows come from the file and may lie anywhere, so the doubled values are 64-bit.
struct RowChoice {
  std::int64_t target;
  std::int64_t best;
  bool Offer(int row, int& nodeRow) {
    const std::int64_t doubled = 2 * static_cast<std::int64_t>(row) - target;
    const std::int64_t distance = doubled < 0 ? -doubled : doubled;
    if (distance >= best) return false;
    best = distance;
    nodeRow = row;
    return true;
  }
};

}  // namespace

// ---- links, paths, neighbours ----

void CPertDoc::RebuildNodeLinks() {
  FillNodeGaps(*this);
  const int nodes = Count(dots);
  for (int k = 1; k < nodes; ++k) {
    dots[static_cast<size_t>(k)]->incoming.clear();
    dots[static_cast<size_t>(k)]->outgoing.clear();
  }
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* work = tasks[i];
    if (!work) continue;
    if (work->pert_predot >= 1 && work->pert_predot < nodes)
      dots[static_cast<size_t>(work->pert_predot)]->outgoing.push_back(work);
    if (work->pert_postdot >= 1 && work->pert_postdot < nodes)
      dots[static_cast<size_t>(work->pert_postdot)]->incoming.push_back(work);
  }
}

int CPertDoc::CountPaths(int from, int to) const {
  // The count from a node is the sum over its outgoing works, in order, of the counts from
  // their end nodes, stopping once the sum passes 1; a node's count is the same whichever way
  // it is reached, so each is computed once, on an explicit stack. A node met again while its
  // own count is open lies on a cycle and adds nothing.
  auto direct = [to](int node, int& value) {
    if (node == to) {
      value = 1;
      return true;
    }
    if (to < node) {
      value = 0;
      return true;
    }
    return false;
  };
  int value = 0;
  if (direct(from, value)) return value;
  const int nodes = Count(dots);
  if (from < 0 || from >= nodes || !dots[static_cast<size_t>(from)]) return 0;

  constexpr int kUnknown = -1;
  constexpr int kOpen = -2;
  std::vector<int> memo(static_cast<size_t>(nodes), kUnknown);
  struct Frame {
    int node;
    size_t next;
    int sum;
  };
  std::vector<Frame> stack{{from, 0, 0}};
  memo[static_cast<size_t>(from)] = kOpen;
  int result = 0;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const std::vector<CPertWork*>& out = dots[static_cast<size_t>(frame.node)]->outgoing;
    if (frame.sum > 1 || frame.next >= out.size()) {
      const int done = frame.sum;
      memo[static_cast<size_t>(frame.node)] = done;
      stack.pop_back();
      if (stack.empty())
        result = done;
      else
        stack.back().sum += done;
      continue;
    }
    const CPertWork* work = out[frame.next++];
    const int end = work ? work->pert_postdot : -1;
    int v = 0;
    if (direct(end, v)) {
      frame.sum += v;
      continue;
    }
    if (end < 0 || end >= nodes || !dots[static_cast<size_t>(end)]) continue;
    const int known = memo[static_cast<size_t>(end)];
    if (known >= 0) {
      frame.sum += known;
    } else if (known == kUnknown) {
      memo[static_cast<size_t>(end)] = kOpen;
      stack.push_back({end, 0, 0});
    }
  }
  return result;
}

void CPertDoc::MarkPredecessors(const CPertWork* work, std::vector<char>& flags) const {
  flags.assign(tasks.size(), 0);
  if (work)
    for (int i : WorkLinks(this).Linked(*work, true)) flags[static_cast<size_t>(i)] = 1;
}

void CPertDoc::MarkSuccessors(const CPertWork* work, std::vector<char>& flags) const {
  flags.assign(tasks.size(), 0);
  if (work)
    for (int i : WorkLinks(this).Linked(*work, false)) flags[static_cast<size_t>(i)] = 1;
}

void CPertDoc::AttachWorksToGroups() {
  JoinWorksToGroups(groups, tasks);
  for (size_t g = groups.size(); g-- > 0;) {
    CPertGroup* group = groups[g];
    if (group && !group->members.empty()) {
      group->UpdateEnds();
      continue;
    }
    const std::unique_ptr<CPertGroup> dropped = groups.Release(g);
    if (!dropped) continue;
    // No work may keep pointing at the dropped group.
    for (CPertJob* work : tasks)
      if (work && work->group == group) work->group = nullptr;
  }
}

// ---- node counters and the topological numbering ----

void CPertDoc::PrepareNodeCounters(int restore) {
  FillNodeGaps(*this);
  if (restore == 1) {
    for (size_t k = 1; k < dots.size(); ++k) {
      CPertDot* dot = dots[k];
      dot->out_degree = dot->saved_out_degree;
      dot->first_out_index = dot->last_out_index - dot->saved_out_degree + 1;
      dot->in_degree = dot->saved_in_degree;
    }
    return;
  }
  SortWorksByStartNode();
  for (CPertDot* dot : dots) {
    dot->out_degree = dot->saved_out_degree = 0;
    dot->in_degree = dot->saved_in_degree = -1;
  }
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (!work) continue;
    if (IsNodeNumber(*this, work->pert_predot)) {
      CPertDot* start = dots[static_cast<size_t>(work->pert_predot)];
      ++start->out_degree;
      ++start->saved_out_degree;
    }
    if (IsNodeNumber(*this, work->pert_postdot)) {
      CPertDot* end = dots[static_cast<size_t>(work->pert_postdot)];
      ++end->in_degree;
      ++end->saved_in_degree;
    }
  }
  int previous = tasks.empty() || !tasks[0] ? 0 : tasks[0]->pert_predot;
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (!work) continue;
    const int start = work->pert_predot;
    if (start != previous && IsNodeNumber(*this, start)) {
      CPertDot* dot = dots[static_cast<size_t>(start)];
      dot->first_out_index = static_cast<int>(i);
      dot->last_out_index = static_cast<int>(i) + dot->out_degree - 1;
    }
    previous = start;
  }
}

int CPertDoc::FindFreeStartNode() {
  for (size_t k = 1; k < dots.size(); ++k) {
    CPertDot* dot = dots[k];
    if (dot && dot->in_degree < 0) {
      dot->in_degree = 0;
      return static_cast<int>(k);
    }
  }
  return -1;
}

void CPertDoc::SwapNodeNumbers(int i, int j) {
  if (i == j || !IsNodeNumber(*this, i) || !IsNodeNumber(*this, j)) return;
  for (size_t w = 1; w < tasks.size(); ++w) {
    CPertJob* work = tasks[w];
    if (!work) continue;
    if (work->pert_predot == i)
      work->pert_predot = j;
    else if (work->pert_predot == j)
      work->pert_predot = i;
    if (work->pert_postdot == i)
      work->pert_postdot = j;
    else if (work->pert_postdot == j)
      work->pert_postdot = i;
  }
  dots.Swap(static_cast<size_t>(i), static_cast<size_t>(j));
}

void network::RunNumberingWalk(NumberingWalk& walk, const std::vector<CPertDot*>& byId) {
  const int works = static_cast<int>(walk.start.size());
  // PrepareNodeCounters(0) first groups the works by start node. A list already grouped (as it
  // stays between the numberings of a pass that deletes works) keeps its order.
  walk.order.resize(static_cast<size_t>(works));
  std::iota(walk.order.begin(), walk.order.end(), 0);
  if (works >= 3 && !IsGroupedByStartNode(walk.start)) {
    walk.order = GroupedByStartNode(walk.start);
    Reorder(walk.start, walk.order);
    Reorder(walk.end, walk.order);
    Reorder(walk.present, walk.order);
  }
  WalkGroupedWorks(walk, byId);
}

void CPertDoc::RenumberNodesTopologically() {
  FillNodeGaps(*this);
  if (dots.size() < 2) return;
  const int works = Count(tasks);

  // The numbering reads the works' node numbers many times and moves works and node numbers
  // around: it runs on arrays filled in one sweep over the works, and the works are rewritten
  // once at the end. Works are named by their place in the list, nodes by their number at the
  // start (their id).
  if (!tasks.empty() && tasks[0]) tasks[0]->pert_predot = 0;
  network::NumberingWalk walk;
  walk.nodes = Count(dots);
  walk.start.assign(static_cast<size_t>(works), 0);
  walk.end.assign(static_cast<size_t>(works), 0);
  walk.present.assign(static_cast<size_t>(works), 0);
  for (int i = 1; i < works; ++i) {
    if (static_cast<size_t>(i) + kReadAhead < tasks.size())
      PrefetchNodeNumbers(tasks[static_cast<size_t>(i) + kReadAhead]);
    const CPertJob* work = tasks[static_cast<size_t>(i)];
    if (!work) continue;
    walk.present[static_cast<size_t>(i)] = 1;
    walk.start[static_cast<size_t>(i)] = work->pert_predot;
    walk.end[static_cast<size_t>(i)] = work->pert_postdot;
  }
  const std::vector<CPertDot*> byId = dots.Pointers();
  network::RunNumberingWalk(walk, byId);
  if (works >= 3) tasks.Permute(walk.order);
  network::StoreNodeCounters(walk, byId);
  RewriteWorkNodes(*this, walk.numberOf);
  dots.Permute(walk.idAt);
}

// ---- numbering by time, compaction ----

namespace {

// The works of the list as the numbering by time sees them, indexed like the list: the node
// arrays and the milestones are filled by RenumberNodesByTime, the node lists only when there
// is a milestone.
struct ListedWorks {
  std::vector<int> from, to, start, finish, milestones;
  network::NodeWorkLists incoming, outgoing;

  int Count() const { return static_cast<int>(from.size()); }
  int From(int w) const { return from[static_cast<size_t>(w)]; }
  int To(int w) const { return to[static_cast<size_t>(w)]; }
  int Start(int w) const { return start[static_cast<size_t>(w)]; }
  int Finish(int w) const { return finish[static_cast<size_t>(w)]; }
  const std::vector<int>& Milestones() const { return milestones; }
  std::span<const int> Incoming(int k) const {
    return {incoming.begin(k), static_cast<size_t>(incoming.size(k))};
  }
  std::span<const int> Outgoing(int k) const {
    return {outgoing.begin(k), static_cast<size_t>(outgoing.size(k))};
  }
};

}  // namespace

void CPertDoc::RenumberNodesByTime() {
  FillNodeGaps(*this);
  const int nodes = Count(dots);
  if (nodes < 2) return;
  // One sweep over the works gives the degrees and everything the numbering reads.
  const size_t works = tasks.size();
  ListedWorks listed;
  listed.from.assign(works, -1);
  listed.to.assign(works, -1);
  listed.start.assign(works, -1);
  listed.finish.assign(works, -1);
  std::vector<int> outDegree(static_cast<size_t>(nodes), 0);
  std::vector<int> inDegree(static_cast<size_t>(nodes), 0);
  for (size_t i = 1; i < works; ++i) {
    if (i + kReadAhead < works) {
      const CPertJob* ahead = tasks[i + kReadAhead];
      if (ahead) {
        __builtin_prefetch(&ahead->job_type);
        __builtin_prefetch(&ahead->pert_predot);
        __builtin_prefetch(&ahead->compute_start_time);
      }
    }
    const CPertJob* work = tasks[i];
    if (!work) continue;
    const bool startListed = IsNodeNumber(*this, work->pert_predot);
    const bool endListed = IsNodeNumber(*this, work->pert_postdot);
    if (startListed) ++outDegree[static_cast<size_t>(work->pert_predot)];
    if (endListed) ++inDegree[static_cast<size_t>(work->pert_postdot)];
    if (!startListed || !endListed) continue;
    listed.from[i] = work->pert_predot;
    listed.to[i] = work->pert_postdot;
    listed.start[i] = work->compute_start_time;
    listed.finish[i] = work->compute_stop_time;
    if (KindOf(work->job_type) == WorkKind::kMilestone)
      listed.milestones.push_back(static_cast<int>(i));
  }
  if (!listed.milestones.empty()) {
    network::NodeWorkLists::BuildPair(listed.from, listed.to, nodes, listed.incoming, 0, nodes - 1,
                                      listed.outgoing, 0, nodes - 1);
  }
  std::vector<int> eventTime(static_cast<size_t>(nodes));
  for (int k = 0; k < nodes; ++k) {
    CPertDot* dot = dots[static_cast<size_t>(k)];
    dot->out_degree = outDegree[static_cast<size_t>(k)];
    dot->in_degree = inDegree[static_cast<size_t>(k)];
    eventTime[static_cast<size_t>(k)] = dot->event_time;
  }
  std::vector<int> order(static_cast<size_t>(nodes));
  std::iota(order.begin(), order.end(), 0);
  network::TimeOrderScratch scratch;
  network::OrderNodesByTime(eventTime, outDegree, inDegree, listed, order, scratch);
  std::vector<int> newNumber(static_cast<size_t>(nodes));
  for (int k = 0; k < nodes; ++k) {
    newNumber[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
    dots[static_cast<size_t>(k)]->event_time = eventTime[static_cast<size_t>(k)];
  }
  network::ApplyNodeNumbers(*this, newNumber);
}

bool network::MergeNodesOutOfPlace(const std::vector<std::uint64_t>& keys, std::vector<int>& order,
                                   TimeOrderScratch& scratch) {
  const size_t nodes = order.size();
  // A stable sort orders by key and then by the current number. A run of nodes whose keys do
  // not decrease stays in that order among themselves; the others are taken out. Where a key
  // falls below the run, either the nodes of the run above it are taken out or it is, and those
  // after it that fall below the run too: whichever are fewer.
  std::vector<int>& out = scratch.out_of_place;
  std::vector<int>& run = scratch.run;
  std::vector<char>& isOut = scratch.is_out;
  out.clear();
  run.clear();
  isOut.assign(nodes, 0);
  const size_t most = nodes / 32 + 8;
  auto keyAt = [&keys](int p) { return keys[static_cast<size_t>(p)]; };
  for (size_t p = 1; p < nodes; ++p) {
    const std::uint64_t key = keys[p];
    if (run.empty() || keyAt(run.back()) <= key) {
      run.push_back(static_cast<int>(p));
      continue;
    }
    const auto above = std::upper_bound(run.begin(), run.end(), key,
                                        [&keyAt](std::uint64_t k, int q) { return k < keyAt(q); });
    const size_t lift = static_cast<size_t>(run.end() - above);
    const std::uint64_t top = keyAt(run.back());
    // Looked for a few places ahead only, so that the sweep stays linear.
    constexpr size_t kLookAhead = 64;
    size_t below = 1;
    if (lift <= std::min(kLookAhead, most - out.size()))
      for (size_t q = p + 1; q < nodes && below < lift && keys[q] < top; ++q) ++below;
    if (lift <= below) {
      for (auto q = above; q != run.end(); ++q) {
        out.push_back(*q);
        isOut[static_cast<size_t>(*q)] = 1;
      }
      run.erase(above, run.end());
      run.push_back(static_cast<int>(p));
    } else {
      out.push_back(static_cast<int>(p));
      isOut[p] = 1;
    }
    if (out.size() > most) return false;
  }
  // The nodes taken out, by key and number, merged back into the run.
  std::vector<int>& sorted = scratch.id_buffer;
  sorted.assign(out.begin(), out.end());
  auto before = [&keys](int a, int b) {
    return keys[static_cast<size_t>(a)] != keys[static_cast<size_t>(b)]
               ? keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]
               : a < b;
  };
  std::sort(sorted.begin(), sorted.end(), before);
  std::vector<int>& merged = scratch.merged;
  merged.resize(nodes);
  merged[0] = order[0];
  size_t to = 1;
  size_t taken = 0;  // the next in the sorted ones
  for (size_t p = 1; p < nodes; ++p) {
    if (isOut[p]) continue;
    while (taken < sorted.size() && before(sorted[taken], static_cast<int>(p)))
      merged[to++] = order[static_cast<size_t>(sorted[taken++])];
    merged[to++] = order[p];
  }
  while (taken < sorted.size()) merged[to++] = order[static_cast<size_t>(sorted[taken++])];
  order.swap(merged);
  return true;
}

bool network::SortNodesByTime(const std::vector<int>& eventTime, const std::vector<int>& outDegree,
                              const std::vector<int>& inDegree, const std::vector<char>& marked,
                              std::vector<int>& order, TimeOrderScratch& scratch) {
  const size_t nodes = order.size();
  if (nodes < 3) return false;
  // The key of a node: its time, shifted to an unsigned order, above its class.
  auto classOf = [&](size_t id) {
    const bool isMarked = marked[id] != 0;
    int cls = 1;
    if (outDegree[id] == 0) cls = isMarked ? 1 : 0;
    if (inDegree[id] == 0 && !isMarked) cls = 2;
    return static_cast<std::uint64_t>(cls);
  };
  auto keyOf = [&](size_t id) {
    const std::uint32_t time = static_cast<std::uint32_t>(eventTime[id]) ^ 0x80000000u;
    return (std::uint64_t{time} << 2) | classOf(id);
  };
  // The keys by current number, in one sweep that also tells whether they stand in order: after
  // a computation the nodes mostly stand in time order already, and then nothing moves.
  std::vector<std::uint64_t>& keys = scratch.keys;
  keys.resize(nodes);
  keys[0] = 0;
  std::uint64_t anyBits = 0;
  std::uint64_t allBits = ~std::uint64_t{0};
  std::uint64_t previous = 0;
  bool inOrder = true;
  for (size_t p = 1; p < nodes; ++p) {
    const std::uint64_t key = keyOf(static_cast<size_t>(order[p]));
    keys[p] = key;
    anyBits |= key;
    allBits &= key;
    inOrder = inOrder && key >= previous;
    previous = key;
  }
  if (inOrder) return false;
  if (MergeNodesOutOfPlace(keys, order, scratch)) return true;

  // A stable sort by key keeps the current numbers in order among equal keys. Least
  // significant digit first, one counting pass per digit; a digit that every key shares is
  // skipped. The times of a plan of some years take 22 bits, with the class 24: two digits.
  constexpr int kDigitBits = 12;
  constexpr std::uint64_t kDigitMask = (std::uint64_t{1} << kDigitBits) - 1;
  std::vector<std::uint64_t>& keyBuffer = scratch.key_buffer;
  std::vector<int>& idBuffer = scratch.id_buffer;
  std::vector<int>& count = scratch.count;
  keyBuffer.resize(nodes);
  idBuffer.resize(nodes);
  idBuffer[0] = order[0];
  const std::uint64_t varying = anyBits ^ allBits;
  for (int shift = 0; shift < 34; shift += kDigitBits) {
    if (((varying >> shift) & kDigitMask) == 0) continue;
    count.assign(kDigitMask + 2, 0);
    for (size_t p = 1; p < nodes; ++p) ++count[((keys[p] >> shift) & kDigitMask) + 1];
    for (size_t d = 1; d < count.size(); ++d) count[d] += count[d - 1];
    for (size_t p = 1; p < nodes; ++p) {
      const size_t to = 1 + static_cast<size_t>(count[(keys[p] >> shift) & kDigitMask]++);
      keyBuffer[to] = keys[p];
      idBuffer[to] = order[p];
    }
    keys.swap(keyBuffer);
    order.swap(idBuffer);
  }
  return true;
}

void network::ApplyNodeNumbers(CPertDoc& doc, const std::vector<int>& newNumber) {
  const size_t nodes = doc.dots.size();
  if (newNumber.size() != nodes) return;
  bool moved = false;
  for (size_t k = 0; k < nodes && !moved; ++k) moved = newNumber[k] != static_cast<int>(k);
  if (!moved) return;
  std::vector<int> oldAt(nodes);  // the old number of every new number
  for (size_t k = 0; k < nodes; ++k) oldAt[static_cast<size_t>(newNumber[k])] = static_cast<int>(k);
  doc.dots.Permute(oldAt);
  RewriteWorkNodes(doc, newNumber);
}

int CPertDoc::CompactNodeNumbers() {
  const int nodes = Count(dots);
  std::vector<char> used(static_cast<size_t>(std::max(nodes, 1)), 0);
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (!work) continue;
    if (work->pert_predot >= 1 && work->pert_predot < nodes)
      used[static_cast<size_t>(work->pert_predot)] = 1;
    if (work->pert_postdot >= 1 && work->pert_postdot < nodes)
      used[static_cast<size_t>(work->pert_postdot)] = 1;
  }
  std::vector<int> newNumber(static_cast<size_t>(std::max(nodes, 1)), 0);
  int count = 0;
  for (int k = 1; k < nodes; ++k)
    if (used[static_cast<size_t>(k)]) newNumber[static_cast<size_t>(k)] = ++count;
  // Unused numbers are never referenced, so their entries are not read.
  if (nodes > 0) RewriteWorkNodes(*this, newNumber);
  return count;
}

void CPertDoc::DeleteNodeAt(int number) {
  if (!IsNodeNumber(*this, number)) return;
  const std::unique_ptr<CPertDot> dot = dots.Release(static_cast<size_t>(number));
  SetModifiedFlag();
}

// ---- the works list by start node ----

void CPertDoc::SortWorksByStartNode() {
  if (tasks.empty()) return;
  if (tasks[0]) tasks[0]->pert_predot = 0;
  if (tasks.size() < 3) return;
  std::vector<int> start(tasks.size(), 0);
  for (size_t i = 1; i < tasks.size(); ++i) {
    if (i + kReadAhead < tasks.size()) PrefetchNodeNumbers(tasks[i + kReadAhead]);
    if (tasks[i]) start[i] = tasks[i]->pert_predot;
  }
  tasks.Permute(GroupedByStartNode(start));
}

void CPertDoc::GroupWorksByStartNode(int node) {
  const int n = Count(tasks);
  auto startsAt = [&](int i) {
    return tasks[static_cast<size_t>(i)] && tasks[static_cast<size_t>(i)]->pert_predot == node;
  };
  int first = 1;
  while (first < n && !startsAt(first)) ++first;
  if (first >= n) return;  // no work starts there: the insertion point 0 moves nothing
  int insertAt = first;
  while (insertAt < n && startsAt(insertAt)) ++insertAt;
  if (insertAt == n) insertAt = 1;

  // Old indexes: the list up to the insertion point, then the moved works in reverse, then
  // the rest.
  std::vector<int> moved;
  std::vector<int> rest;
  for (int i = insertAt; i < n; ++i) (startsAt(i) ? moved : rest).push_back(i);
  if (moved.empty()) return;
  std::vector<int> order(static_cast<size_t>(insertAt));
  std::iota(order.begin(), order.end(), 0);
  order.insert(order.end(), moved.rbegin(), moved.rend());
  order.insert(order.end(), rest.begin(), rest.end());
  tasks.Permute(order);
}

std::unique_ptr<CPertJob> CPertDoc::RemoveWorkAt(int index) {
  if (index < 0 || index >= Count(tasks)) return nullptr;
  std::unique_ptr<CPertJob> work = tasks.Release(static_cast<size_t>(index));
  SetModifiedFlag();
  return work;
}

void CPertDoc::InsertWorkAt(int index, std::unique_ptr<CPertJob> work) {
  const int at = std::clamp(index, 0, Count(tasks));
  tasks.Insert(static_cast<size_t>(at), std::move(work));
  SetModifiedFlag();
}

// ---- node rows ----

// CPertDoc::ResetNodeRows, which settles them from the bar rows, is in model/gantt/GanttRows.cpp.

void CPertDoc::AssignNodeRows() {
  FillNodeGaps(*this);
  if (Count(dots) < 2) return;
  network::NodeRowTable nodes;
  nodes.Read(*this);
  network::AssignNodeRows(*this, network::WorkTable(*this), nodes);
  nodes.PutRows(*this);
}

void CPertDoc::AssignEndNodeRows() {
  FillNodeGaps(*this);
  const int nodes = Count(dots);
  if (nodes < 2) return;
  // Only the first and the last node are read and written.
  network::NodeRowTable ends;
  for (std::vector<int>* field : {&ends.row_min, &ends.row_max, &ends.row})
    field->assign(static_cast<size_t>(nodes), 0);
  for (const int k : {1, nodes - 1}) {
    const CPertDot* dot = dots[static_cast<size_t>(k)];
    ends.row_min[static_cast<size_t>(k)] = dot->row_min;
    ends.row_max[static_cast<size_t>(k)] = dot->row_max;
    ends.row[static_cast<size_t>(k)] = dot->row;
  }
  network::AssignEndNodeRows(*this, network::WorkTable(*this), ends);
  for (const int k : {1, nodes - 1})
    dots[static_cast<size_t>(k)]->row = ends.row[static_cast<size_t>(k)];
}

namespace network {

void NodeRowTable::Read(const CPertDoc& doc) {
  const size_t n = doc.dots.size();
  x.resize(n);
  row_min.resize(n);
  row_max.resize(n);
  row.resize(n);
  for (size_t k = 0; k < n; ++k) {
    if (k + kPrefetchAhead < n) PrefetchNode(doc.dots[k + kPrefetchAhead]);
    const CPertDot* d = doc.dots[k];
    x[k] = d->x;
    row_min[k] = d->row_min;
    row_max[k] = d->row_max;
    row[k] = d->row;
  }
}

void NodeRowTable::PutRows(CPertDoc& doc) const {
  const size_t n = doc.dots.size();
  for (size_t k = 0; k < n; ++k) {
    if (k + kPrefetchAhead < n) PrefetchNode(doc.dots[k + kPrefetchAhead]);
    PutRowsInto(*doc.dots[k], k);
  }
}

namespace {

// The first and the last node take the row of a critical work that starts (ends) there and lies
// nearest to the middle of the node's row range; a network that ends with a milestone leaves
// them alone. The works are taken in list order, each present work once, until one answers that
// the rest do not count; then the rows are given to the two nodes, which may be one node.
class EndRowChoice {
 public:
  EndRowChoice(int lastNumber, int firstMin, int firstMax, int lastMin, int lastMax)
      : last_number_(lastNumber),
        first_(ChoiceFor(firstMin, firstMax)),
        last_(ChoiceFor(lastMin, lastMax)) {}

  // Takes present work i; false when the works after it do not count.
  bool Take(CPertDoc& doc, const WorkTable& works, int i) {
    examined_ = i;
    const int to = works.to[static_cast<size_t>(i)];
    if (KindOf(works.type[static_cast<size_t>(i)]) == WorkKind::kMilestone && to == last_number_) {
      if (doc.pert_prop) doc.pert_prop->is_flag_show = 0;
      ended_early_ = true;
      return false;
    }
    seen_ = true;
    if (!works.keywork[static_cast<size_t>(i)]) return true;
    const int row = works.row[static_cast<size_t>(i)];
    if (to == last_number_ && last_.Offer(row, last_pick_)) last_at_ = i;
    if (works.from[static_cast<size_t>(i)] == 1 && first_.Offer(row, first_pick_)) first_at_ = i;
    return true;
  }

  // Takes present work i that ends nothing and offers no row, as Take would.
  void Pass(int i) {
    examined_ = i;
    seen_ = true;
  }

  // Gives the rows chosen. Where both are one node, the row offered last wins, and of one work
  // the first node's.
  void Give(const WorkTable& works, int& firstRow, int& lastRow) const {
    auto giveFirst = [&] {
      if (first_at_ >= 0) firstRow = first_pick_;
    };
    auto giveLast = [&] {
      if (last_at_ >= 0) lastRow = last_pick_;
    };
    if (first_at_ < last_at_) {
      giveFirst();
      giveLast();
    } else {
      giveLast();
      giveFirst();
    }
    if (ended_early_ && !seen_ && examined_ >= 0 &&
        works.to[static_cast<size_t>(examined_)] == last_number_ && works.size() > 1 &&
        works.present[1])
      lastRow = works.row[1];
  }

 private:
  static RowChoice ChoiceFor(std::int64_t low, std::int64_t high) {
    return RowChoice{low + high, (high > low ? high - low : low - high) * 2 + 10};
  }

  int last_number_;
  RowChoice first_;
  RowChoice last_;
  int first_pick_ = 0;
  int last_pick_ = 0;
  int first_at_ = -1;  // the work whose offer the row took last, -1 none
  int last_at_ = -1;
  bool seen_ = false;
  bool ended_early_ = false;
  int examined_ = -1;
};

void EndNodeRowsOf(CPertDoc& doc, const WorkTable& works, int lastNumber, int firstMin,
                   int firstMax, int& firstRow, int lastMin, int lastMax, int& lastRow) {
  EndRowChoice choice(lastNumber, firstMin, firstMax, lastMin, lastMax);
  for (int i = 1; i < works.size(); ++i)
    if (works.present[static_cast<size_t>(i)] && !choice.Take(doc, works, i)) break;
  choice.Give(works, firstRow, lastRow);
}

}  // namespace

namespace {

// Whether a work of the table starts or ends at node k.
bool RefersToNode(const WorkTable& works, int k) {
  for (int i = 1; i < works.size(); ++i)
    if (works.present[static_cast<size_t>(i)] &&
        (works.from[static_cast<size_t>(i)] == k || works.to[static_cast<size_t>(i)] == k))
      return true;
  return false;
}

}  // namespace

namespace {

// The rows of the works on one side of a node, and of the critical ones among them; a side
// without such works holds the lowest and the highest int. Taken without a branch on the work,
// whose kind and marks follow no pattern a processor could guess.
struct SideSpan {
  static constexpr int kNone = std::numeric_limits<int>::min();
  static constexpr int kAll = std::numeric_limits<int>::max();
  int max = kNone;
  int min = kAll;
  int critical_max = kNone;
  int critical_min = kAll;

  void Take(int row, bool onSide, bool critical) {
    max = std::max(max, onSide ? row : kNone);
    min = std::min(min, onSide ? row : kAll);
    const bool counts = onSide && critical;
    critical_max = std::max(critical_max, counts ? row : kNone);
    critical_min = std::min(critical_min, counts ? row : kAll);
  }
};

// Node k's side extents: each starts from the node's row and takes the rows of its side.
[[gnu::always_inline]] inline void PutSides(NodeRowTable& nodes, size_t k, int row,
                                            const SideSpan& in, const SideSpan& out) {
  nodes.in_row_max[k] = std::max(row, in.max);
  nodes.in_row_min[k] = std::min(row, in.min);
  nodes.out_row_max[k] = std::max(row, out.max);
  nodes.out_row_min[k] = std::min(row, out.min);
  nodes.in_critical_row_max[k] = std::max(row, in.critical_max);
  nodes.in_critical_row_min[k] = std::min(row, in.critical_min);
  nodes.out_critical_row_max[k] = std::max(row, out.critical_max);
  nodes.out_critical_row_min[k] = std::min(row, out.critical_min);
}

// Widens node k's side extents by the rows of more works.
[[gnu::always_inline]] inline void WidenSides(NodeRowTable& nodes, size_t k, const SideSpan& in,
                                              const SideSpan& out) {
  nodes.in_row_max[k] = std::max(nodes.in_row_max[k], in.max);
  nodes.in_row_min[k] = std::min(nodes.in_row_min[k], in.min);
  nodes.out_row_max[k] = std::max(nodes.out_row_max[k], out.max);
  nodes.out_row_min[k] = std::min(nodes.out_row_min[k], out.min);
  nodes.in_critical_row_max[k] = std::max(nodes.in_critical_row_max[k], in.critical_max);
  nodes.in_critical_row_min[k] = std::min(nodes.in_critical_row_min[k], in.critical_min);
  nodes.out_critical_row_max[k] = std::max(nodes.out_critical_row_max[k], out.critical_max);
  nodes.out_critical_row_min[k] = std::min(nodes.out_critical_row_min[k], out.critical_min);
}

// One walk over the offers of one side of a node: the rows offered (their residues modulo 64, to
// tell whether a row may run straight through the node; on the entering side milestones offer
// none), whether a work other than a milestone offers its row, the offer nearest to the middle
// of the node's range (the first of equal ones, when nearer than `best`) and the side span. No
// branch on an offer: the processor would guess wrong about every other one.
template <typename Offer>
struct SideWalk {
  std::uint64_t rows = 0;
  bool offered = false;
  SideSpan span;

  void Walk(const Offer* begin, const Offer* end, bool milestonesToo, std::int64_t target,
            std::int64_t& best, int& pick) {
    for (const Offer* o = begin; o != end; ++o) {
      const int row = o->row;
      const bool ordinary = !o->milestone();
      rows |= ordinary || milestonesToo ? std::uint64_t{1} << (row & 63) : 0;
      offered = offered || ordinary;
      const std::int64_t doubled = 2 * static_cast<std::int64_t>(row) - target;
      // A milestone offers nothing: it is as far as can be.
      const std::int64_t distance =
          ordinary ? (doubled < 0 ? -doubled : doubled) : std::numeric_limits<std::int64_t>::max();
      const int nearer = -static_cast<int>(distance < best);  // a mask
      best = std::min(best, distance);
      pick = (row & nearer) | (pick & ~nearer);
      span.Take(row, o->on_side(), o->critical());
    }
  }
};

}  // namespace

void AssignNodeRows(CPertDoc& doc, const WorkTable& works, NodeRowTable& nodes, bool sides,
                    bool* fromWorksAlone) {
  if (fromWorksAlone) *fromWorksAlone = true;
  const int nodeCount = Count(doc.dots);
  if (nodeCount < 2) return;
  const size_t n = static_cast<size_t>(nodeCount);
  const int count = works.size();
  // A dummy whose two nodes stand at one x lies on no side of either.
  auto onNoSide = [&works, &nodes](size_t i, int from, int to) {
    return KindOf(works.type[i]) == WorkKind::kVirtual &&
           nodes.x[static_cast<size_t>(from)] == nodes.x[static_cast<size_t>(to)];
  };
  std::vector<int>& row = nodes.row;

  // The works at each node.
  if (!nodes.has_lists) {
    NodeWorkLists::BuildPair(works.from, works.to, nodeCount, nodes.incoming, 2, nodeCount - 1,
                             nodes.outgoing, 1, nodeCount - 2, &nodes.in_slot, &nodes.out_slot);
    nodes.has_lists = true;
  }
  const NodeWorkLists& incoming = nodes.incoming;
  const NodeWorkLists& outgoing = nodes.outgoing;

  // Nodes whose row this pass sets whatever it was: by a milestone or by a work offering it.
  std::vector<char> set;
  if (fromWorksAlone) set.assign(n, 0);

  // In one sweep over the works: a milestone holds both its nodes on its row. The same sweep
  // notes the works for the rows of the first and the last node, chosen after the other nodes,
  // and puts the row, kind, group and marks of each work at a node in the order of the lists, so
  // that the nodes read them one after another (each offer goes to its place in the lists). A
  // work in a list counts in its node's degree with the list (in the walk over each node's
  // offers); the degrees count the others here, and a work of two nodes of the list that is
  // missing from a list (at the placeholder node or at an end of the network) is kept for the
  // side extents taken last.
  std::vector<int> offList;
  if (sides) {
    nodes.out_degree.assign(n, 0);
    nodes.in_degree.assign(n, 0);
  }
  const size_t lastNode = n - 1;
  // The end node rows: of the works in list order, only milestones ending at the last node and
  // critical works starting at the first or ending at the last one do more than being seen.
  // Those are kept here, with the first work seen, and taken after the sweep.
  const int lastNodeNumber = nodeCount - 1;
  std::vector<int> endCandidates;
  int firstSeen = -1;
  using Offer = NodeRowTable::Offer;
  SizeForRefill(nodes.in_offers, incoming.items.size());
  SizeForRefill(nodes.out_offers, outgoing.items.size());
  {
    // The sweep runs in chunks side by side: each work writes only its own two offers. What
    // goes beyond them is noted by each chunk in list order and taken after the sweep, chunk by
    // chunk: the milestones (a later one on a node overrides an earlier one), the works missing
    // from a list (their degrees), the end row candidates, and the works of groups, numbered as
    // the list meets them.
    struct ChunkNotes {
      std::vector<int> milestones;
      std::vector<int> unlisted;
      std::vector<int> end_candidates;
      std::vector<int> grouped;
      int first_seen = -1;
    };
    const unsigned limit = static_cast<unsigned>(nodeCount);
    const int* inSlot = nodes.in_slot.data();
    const int* outSlot = nodes.out_slot.data();
    Offer* inPlace = nodes.in_offers.data();
    Offer* outPlace = nodes.out_offers.data();
    const size_t workCount = static_cast<size_t>(std::max(count, 0));
    const int workChunks = sweep::ChunksFor(workCount);
    std::vector<ChunkNotes> notes(static_cast<size_t>(workChunks));
    sweep::Run(workChunks, [&](int chunk) {
      ChunkNotes& note = notes[static_cast<size_t>(chunk)];
      const int first =
          std::max(1, static_cast<int>(sweep::ChunkStart(workCount, workChunks, chunk)));
      const int last = static_cast<int>(sweep::ChunkStart(workCount, workChunks, chunk + 1));
      // The arrays through plain pointers of the chunk's own, which the lists' growth and the
      // offers written cannot be taken to move.
      const char* const present = works.present.data();
      const int* const keywork = works.keywork.data();
      const int* const type = works.type.data();
      const int* const fromOf = works.from.data();
      const int* const toOf = works.to.data();
      const int* const rowOf = works.row.data();
      CPertGroup* const* const groupOf = works.group.data();
      const int* const nodeX = nodes.x.data();
      const int* const inSlots = inSlot;
      const int* const outSlots = outSlot;
      Offer* const inOffer = inPlace;
      Offer* const outOffer = outPlace;
      const bool withSides = sides;
      const int lastNumber = lastNodeNumber;
      int seen = note.first_seen;
      for (int i = first; i < last; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (!present[at]) continue;
        const bool milestone = KindOf(type[at]) == WorkKind::kMilestone;
        const bool critical = keywork[at] != 0;
        const int from = fromOf[at];
        const int to = toOf[at];
        if (seen < 0) seen = i;
        if ((milestone || critical) && (to == lastNumber || (critical && from == 1)))
          note.end_candidates.push_back(i);
        const int a = inSlots[i];
        const int b = outSlots[i];
        if (withSides && (a | b) < 0) note.unlisted.push_back(i);
        if (milestone) note.milestones.push_back(i);
        if ((a & b) < 0) continue;  // in neither list
        if (groupOf[at]) note.grouped.push_back(i);
        int marks = milestone ? Offer::kMilestone : 0;
        if (withSides) {
          // Both nodes are in the list here; their x are read for every work, which costs less
          // than a wrong guess about every tenth one.
          const bool level = nodeX[static_cast<size_t>(from)] == nodeX[static_cast<size_t>(to)];
          const bool dummy = KindOf(type[at]) == WorkKind::kVirtual;
          marks |= (critical ? Offer::kCritical : 0) | (level & dummy ? Offer::kNoSide : 0);
        }
        const Offer offer{rowOf[at], marks};
        if (a >= 0) inOffer[a] = offer;
        if (b >= 0) outOffer[b] = offer;
      }
      note.first_seen = seen;
    });
    // The groups numbered as the works meet them, from 1.
    std::unordered_map<const CPertGroup*, int> groupNumbers;
    const CPertGroup* lastGroup = nullptr;
    int lastNumber = 0;
    int* outDegree = sides ? nodes.out_degree.data() : nullptr;
    int* inDegree = sides ? nodes.in_degree.data() : nullptr;
    for (const ChunkNotes& note : notes) {
      if (firstSeen < 0) firstSeen = note.first_seen;
      endCandidates.insert(endCandidates.end(), note.end_candidates.begin(),
                           note.end_candidates.end());
      for (const int i : note.unlisted) {
        // A work counts in its node's degree with the list (in the walk over each node's
        // offers); the degrees count the others here, and a work of two nodes of the list that
        // is missing from a list (at the placeholder node or at an end of the network) is kept
        // for the side extents taken last.
        const size_t at = static_cast<size_t>(i);
        const int from = works.from[at];
        const int to = works.to[at];
        const bool fromListed = static_cast<unsigned>(from) < limit;
        const bool toListed = static_cast<unsigned>(to) < limit;
        if (fromListed && outSlot[i] < 0) ++outDegree[from];
        if (toListed && inSlot[i] < 0) ++inDegree[to];
        if (fromListed && toListed) offList.push_back(i);
      }
      // A milestone holds both its nodes on its row.
      for (const int i : note.milestones) {
        const size_t at = static_cast<size_t>(i);
        for (const int k : {works.from[at], works.to[at]}) {
          if (static_cast<unsigned>(k) >= limit) continue;
          row[static_cast<size_t>(k)] = works.row[at];
          if (fromWorksAlone) set[static_cast<size_t>(k)] = 1;
        }
      }
      for (const int i : note.grouped) {
        const CPertGroup* group = works.group[static_cast<size_t>(i)];
        if (group != lastGroup) {
          lastGroup = group;
          lastNumber = groupNumbers.try_emplace(group, static_cast<int>(groupNumbers.size()) + 1)
                           .first->second;
        }
        const int number = lastNumber << Offer::kGroupShift;
        if (inSlot[i] >= 0) inPlace[inSlot[i]].group_and_marks |= number;
        if (outSlot[i] >= 0) outPlace[outSlot[i]].group_and_marks |= number;
      }
    }
  }
  if (sides) {
    for (std::vector<int>* extent :
         {&nodes.in_row_max, &nodes.in_row_min, &nodes.out_row_max, &nodes.out_row_min,
          &nodes.in_critical_row_max, &nodes.in_critical_row_min, &nodes.out_critical_row_max,
          &nodes.out_critical_row_min})
      extent->resize(n);
  }

  // Each node takes the row nearest to the middle of its row range, preferring a row on which a
  // work runs straight through the node; else every work at it (but milestones) offers its row,
  // the first nearest one winning. One walk over the offers of each side gives the offer nearest
  // to the middle, the side extents (put here for the nodes between the first and the last,
  // whose rows are now known) and tells whether a work entering and one leaving the node may
  // share a row; only then the works are paired as the rule reads. Each node reads only the
  // offers and writes only its own entries, so the nodes go in chunks side by side; each chunk
  // tells whether all its nodes' rows follow from the works alone.
  const Offer* const inOffers = nodes.in_offers.data();
  const Offer* const outOffers = nodes.out_offers.data();
  const std::int64_t noOffer = 2 * std::int64_t{doc.max_layer} + 2;
  const int nodeChunks = sweep::ChunksFor(n);
  std::vector<char> chunkKeptRow(static_cast<size_t>(nodeChunks), 0);
  sweep::Run(nodeChunks, [&](int chunk) {
    const int first = std::max(1, static_cast<int>(sweep::ChunkStart(n, nodeChunks, chunk)));
    const int last = static_cast<int>(sweep::ChunkStart(n, nodeChunks, chunk + 1));
    // The arrays through plain pointers of the chunk's own.
    const int* const inOffset = incoming.offset.data();
    const int* const outOffset = outgoing.offset.data();
    const int* const rowMin = nodes.row_min.data();
    const int* const rowMax = nodes.row_max.data();
    const Offer* const inAll = inOffers;
    const Offer* const outAll = outOffers;
    for (int k = first; k < last; ++k) {
      const size_t node = static_cast<size_t>(k);
      const Offer* inBegin = inAll + inOffset[node];
      const Offer* inEnd = inAll + inOffset[node + 1];
      const Offer* outBegin = outAll + outOffset[node];
      const Offer* outEnd = outAll + outOffset[node + 1];
      const std::int64_t target = std::int64_t{rowMin[node]} + rowMax[node];
      std::int64_t best = noOffer;
      int pick = 0;
      SideWalk<Offer> in;
      SideWalk<Offer> out;
      in.Walk(inBegin, inEnd, false, target, best, pick);
      out.Walk(outBegin, outEnd, true, target, best, pick);
      int& nodeRow = row[node];
      bool taken = false;
      if ((in.rows & out.rows) != 0) {
        RowChoice choice{target, noOffer};
        for (const Offer* i = inBegin; i != inEnd; ++i) {
          if (i->milestone()) continue;
          for (const Offer* o = outBegin; o != outEnd; ++o) {
            if (o->row != i->row) continue;
            if (choice.Offer(i->row, nodeRow)) taken = true;
            if (o->group() != 0 && o->group() == i->group()) break;
          }
          if (i->group() != 0 && taken) break;
        }
      }
      if (!taken && best < noOffer) {
        nodeRow = pick;
        taken = true;
      }
      // A node that keeps the row it held. The end node rows start from that of the first and
      // the last node when a work starts or ends there; offers that none took mean row ranges
      // that do not hold the rows (damaged rows).
      if (fromWorksAlone && !taken && !set[node] &&
          (in.offered || out.offered || ((k == 1 || k == nodeCount - 1) && RefersToNode(works, k))))
        chunkKeptRow[static_cast<size_t>(chunk)] = 1;
      if (sides && k >= 2 && k < nodeCount - 1) {
        PutSides(nodes, node, nodeRow, in.span, out.span);
        nodes.in_degree[node] += static_cast<int>(inEnd - inBegin);
        nodes.out_degree[node] += static_cast<int>(outEnd - outBegin);
      }
    }
  });
  if (fromWorksAlone &&
      std::find(chunkKeptRow.begin(), chunkKeptRow.end(), 1) != chunkKeptRow.end())
    *fromWorksAlone = false;

  // The first and the last node. Every work before a candidate was seen (none of them ended
  // the choice).
  EndRowChoice endRows(lastNodeNumber, nodes.row_min[1], nodes.row_max[1], nodes.row_min[lastNode],
                       nodes.row_max[lastNode]);
  for (const int i : endCandidates) {
    if (firstSeen < i) endRows.Pass(firstSeen);
    if (!endRows.Take(doc, works, i)) break;
  }
  endRows.Give(works, row[1], row[lastNode]);
  if (!sides) return;

  // Side extents: the rows of the works on each side of each node. Those of the nodes
  // between the first and the last are in place; the placeholder node 0 and the two end nodes
  // take theirs now, and then the works missing from the lists.
  auto endSides = [&](size_t node) {
    SideSpan in;
    SideSpan out;
    for (int a = incoming.offset[node]; a < incoming.offset[node + 1]; ++a)
      in.Take(inOffers[a].row, inOffers[a].on_side(), inOffers[a].critical());
    for (int b = outgoing.offset[node]; b < outgoing.offset[node + 1]; ++b)
      out.Take(outOffers[b].row, outOffers[b].on_side(), outOffers[b].critical());
    PutSides(nodes, node, row[node], in, out);
    nodes.in_degree[node] += incoming.size(static_cast<int>(node));
    nodes.out_degree[node] += outgoing.size(static_cast<int>(node));
  };
  endSides(0);
  endSides(1);
  if (lastNode > 1) endSides(lastNode);
  for (const int i : offList) {
    const size_t at = static_cast<size_t>(i);
    const int from = works.from[at];
    const int to = works.to[at];
    if (onNoSide(at, from, to)) continue;
    const int workRow = works.row[at];
    SideSpan one;
    one.Take(workRow, true, works.keywork[at] != 0);
    const SideSpan none;
    if (nodes.out_slot[at] < 0) WidenSides(nodes, static_cast<size_t>(from), none, one);
    if (nodes.in_slot[at] < 0) WidenSides(nodes, static_cast<size_t>(to), one, none);
  }
}

void AssignEndNodeRows(CPertDoc& doc, const WorkTable& works, NodeRowTable& nodes) {
  const int nodeCount = Count(doc.dots);
  if (nodeCount < 2) return;
  const size_t last = static_cast<size_t>(nodeCount - 1);
  EndNodeRowsOf(doc, works, nodeCount - 1, nodes.row_min[1], nodes.row_max[1], nodes.row[1],
                nodes.row_min[last], nodes.row_max[last], nodes.row[last]);
}

}  // namespace network

int CPertDoc::UpdateMaxWorkId() {
  // Every insertion asks for it: the works are swept in chunks side by side, each chunk finding
  // the largest id of its own works (none when it has none), and the chunks' answers are joined.
  const size_t n = tasks.size();
  const int chunks = sweep::ChunksFor(n);
  std::vector<int> largest(static_cast<size_t>(chunks), 0);
  std::vector<char> found(static_cast<size_t>(chunks), 0);
  sweep::Run(chunks, [&](int chunk) {
    const size_t last = sweep::ChunkStart(n, chunks, chunk + 1);
    int most = 0;
    bool any = false;
    for (size_t i = std::max<size_t>(sweep::ChunkStart(n, chunks, chunk), 1); i < last; ++i) {
      network::PrefetchAhead(tasks, i, [](const CPertJob* work) { return &work->id; });
      if (!tasks[i]) continue;
      most = any ? std::max(most, tasks[i]->id) : tasks[i]->id;
      any = true;
    }
    largest[static_cast<size_t>(chunk)] = most;
    found[static_cast<size_t>(chunk)] = any;
  });
  int result = 0;
  bool any = false;
  for (size_t c = 0; c < largest.size(); ++c) {
    if (!found[c]) continue;
    result = any ? std::max(result, largest[c]) : largest[c];
    any = true;
  }
  max_workid = result;
  return max_workid;
}
