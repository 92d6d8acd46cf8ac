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
#include <numeric>
#include <set>
#include <tuple>
#include <unordered_map>

#include "model/document/PertDoc.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"
#include "model/network/WorkLinks.h"
#include "model/network/WorkTable.h"
#include "model/settings/PertProp.h"

using network::FillNodeGaps;
using network::IsNodeNumber;

namespace {

// Highest node number the topological numbering gives to a further start node.
constexpr int kMaxStartNodeNumber = 32768;

int Count(const std::vector<CPertDot*>& dots) { return static_cast<int>(dots.size()); }
int Count(const std::vector<CPertJob*>& tasks) { return static_cast<int>(tasks.size()); }

// Which end of a milestone is free, from recounted degrees: 0 only the start end, 1 only the
// finish end, 2 both or neither (the rule of CPertWork::GetEndNodeKind).
int EndNodeKind(int startOut, int startIn, int endOut, int endIn) {
  const bool endFree = endOut == 0 && endIn == 1;
  if (startOut == 1 && startIn == 0) return endFree ? 2 : 0;
  return endFree ? 1 : 2;
}

// Rewrites the node numbers of works 1..n-1 through `newNumber` (indexed by old number); the
// project row and numbers outside the list stay.
void RewriteWorkNodes(CPertDoc& doc, const std::vector<int>& newNumber) {
  const int nodes = Count(doc.dots);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* work = doc.tasks[i];
    if (!work) continue;
    if (work->pert_predot >= 0 && work->pert_predot < nodes)
      work->pert_predot = newNumber[static_cast<size_t>(work->pert_predot)];
    if (work->pert_postdot >= 0 && work->pert_postdot < nodes)
      work->pert_postdot = newNumber[static_cast<size_t>(work->pert_postdot)];
  }
}

// Sets the out- and in-degree of every node to the number of works leaving and entering it.
void RecountDegrees(CPertDoc& doc) {
  for (CPertDot* dot : doc.dots) dot->out_degree = dot->in_degree = 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (!work) continue;
    if (IsNodeNumber(doc, work->pert_predot))
      ++doc.dots[static_cast<size_t>(work->pert_predot)]->out_degree;
    if (IsNodeNumber(doc, work->pert_postdot))
      ++doc.dots[static_cast<size_t>(work->pert_postdot)]->in_degree;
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
  std::unordered_map<int, std::vector<CPertGroup*>> byId;
  for (CPertGroup* group : groups)
    if (group) byId[group->id].push_back(group);
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* work = tasks[i];
    if (!work) continue;
    auto it = byId.find(work->group_id);
    if (it == byId.end()) continue;
    for (CPertGroup* group : it->second) {
      group->members.push_back(work);
      work->group = group;
    }
  }
  for (size_t g = groups.size(); g-- > 0;) {
    CPertGroup* group = groups[g];
    if (group && !group->members.empty()) {
      group->UpdateEnds();
      continue;
    }
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
    if (!group) continue;
    // No work may keep pointing at the dropped group.
    for (CPertJob* work : tasks)
      if (work && work->group == group) work->group = nullptr;
    delete group;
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
  std::swap(dots[static_cast<size_t>(i)], dots[static_cast<size_t>(j)]);
}

void CPertDoc::RenumberNodesTopologically() {
  FillNodeGaps(*this);
  if (dots.size() < 2) return;
  PrepareNodeCounters(0);

  // The walk swaps node numbers many times. Instead of rewriting every work at each swap, the
  // works keep naming the node objects by their number at the start (their id), a permutation
  // tracks where each object stands, and the works are rewritten once at the end. A swap only
  // ever exchanges the next number to give out with a node not yet numbered, so the numbers
  // on the stack never move.
  const int nodes = Count(dots);
  const std::vector<CPertDot*> byId = dots;
  std::vector<int> idAt(static_cast<size_t>(nodes));
  std::iota(idAt.begin(), idAt.end(), 0);
  std::vector<int> numberOf = idAt;
  // Numbers whose node has a negative in-degree counter, for FindFreeStartNode.
  std::set<int> freeNumbers;
  for (int k = 1; k < nodes; ++k)
    if (byId[static_cast<size_t>(k)]->in_degree < 0) freeNumbers.insert(k);

  auto findFree = [&]() -> int {
    if (freeNumbers.empty()) return -1;
    const int number = *freeNumbers.begin();
    freeNumbers.erase(freeNumbers.begin());
    byId[static_cast<size_t>(idAt[static_cast<size_t>(number)])]->in_degree = 0;
    return number;
  };
  auto swapNumbers = [&](int p, int q) {
    if (p == q) return;
    const int a = idAt[static_cast<size_t>(p)];
    const int b = idAt[static_cast<size_t>(q)];
    idAt[static_cast<size_t>(p)] = b;
    idAt[static_cast<size_t>(q)] = a;
    numberOf[static_cast<size_t>(a)] = q;
    numberOf[static_cast<size_t>(b)] = p;
    const bool freeP = freeNumbers.count(p) != 0;
    const bool freeQ = freeNumbers.count(q) != 0;
    if (freeP != freeQ) {
      freeNumbers.erase(freeP ? p : q);
      freeNumbers.insert(freeP ? q : p);
    }
  };

  const int first = findFree();
  if (first < 0) {
    // Every node has an incoming work: nothing to start from.
    return;
  }
  // The start node found becomes node 1. Preparing the counters again would change nothing but
  // its counter, which the second search sets to 0 again.
  swapNumbers(first, 1);

  int last = 1;
  std::vector<int> stack{idAt[1]};
  for (;;) {
    while (stack.size() > 1 || byId[static_cast<size_t>(stack.back())]->out_degree >= 1) {
      CPertDot* top = byId[static_cast<size_t>(stack.back())];
      if (top->out_degree < 1) {
        stack.pop_back();
        continue;
      }
      const int index = top->first_out_index;
      ++top->first_out_index;
      --top->out_degree;
      if (index < 1 || index >= Count(tasks) || !tasks[static_cast<size_t>(index)]) continue;
      const int end = tasks[static_cast<size_t>(index)]->pert_postdot;
      if (end < 1 || end >= nodes) continue;
      CPertDot* endDot = byId[static_cast<size_t>(end)];
      if (endDot->in_degree != 0) {
        --endDot->in_degree;
        continue;
      }
      // The last incoming work of the end node: it takes the next number. Every node is
      // numbered once, so the numbers never run out; the check only guards the tables.
      if (last + 1 >= nodes) break;
      ++last;
      swapNumbers(last, numberOf[static_cast<size_t>(end)]);
      stack.push_back(end);
    }
    const int next = findFree();
    if (next < 0 || next > kMaxStartNodeNumber || last + 1 >= nodes) break;
    ++last;
    swapNumbers(last, next);
    stack.assign(1, idAt[static_cast<size_t>(last)]);
  }

  RewriteWorkNodes(*this, numberOf);
  for (int k = 0; k < nodes; ++k)
    dots[static_cast<size_t>(k)] = byId[static_cast<size_t>(idAt[static_cast<size_t>(k)])];
}

// ---- numbering by time, compaction ----

void CPertDoc::RenumberNodesByTime() {
  FillNodeGaps(*this);
  const int nodes = Count(dots);
  if (nodes < 2) return;
  RecountDegrees(*this);
  std::vector<int> eventTime(static_cast<size_t>(nodes));
  std::vector<int> outDegree(static_cast<size_t>(nodes));
  std::vector<int> inDegree(static_cast<size_t>(nodes));
  for (int k = 0; k < nodes; ++k) {
    const CPertDot* dot = dots[static_cast<size_t>(k)];
    eventTime[static_cast<size_t>(k)] = dot->event_time;
    outDegree[static_cast<size_t>(k)] = dot->out_degree;
    inDegree[static_cast<size_t>(k)] = dot->in_degree;
  }
  std::vector<int> from(tasks.size(), -1);
  std::vector<int> to(tasks.size(), -1);
  std::vector<int> type(tasks.size(), 0);
  std::vector<int> start(tasks.size(), -1);
  std::vector<int> finish(tasks.size(), -1);
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (!work || !IsNodeNumber(*this, work->pert_predot) ||
        !IsNodeNumber(*this, work->pert_postdot))
      continue;
    from[i] = work->pert_predot;
    to[i] = work->pert_postdot;
    type[i] = work->job_type;
    start[i] = work->compute_start_time;
    finish[i] = work->compute_stop_time;
  }
  const std::vector<int> newNumber =
      network::NumbersByTime(eventTime, outDegree, inDegree, from, to, type, start, finish);
  for (int k = 0; k < nodes; ++k)
    dots[static_cast<size_t>(k)]->event_time = eventTime[static_cast<size_t>(k)];
  network::ApplyNodeNumbers(*this, newNumber);
}

std::vector<int> network::NumbersByTime(std::vector<int>& eventTime,
                                        const std::vector<int>& outDegree,
                                        const std::vector<int>& inDegree,
                                        const std::vector<int>& from, const std::vector<int>& to,
                                        const std::vector<int>& type, const std::vector<int>& start,
                                        const std::vector<int>& finish) {
  const int nodes = static_cast<int>(eventTime.size());
  std::vector<int> newNumber(static_cast<size_t>(std::max(nodes, 0)), 0);
  if (nodes < 2) return newNumber;
  const size_t works = from.size();

  // 1. Milestones tie their two nodes together in time: the free end follows the other. The
  // moving node keeps clear of every other work at it: no work entering it may start or finish
  // after its new time, and none leaving it may start or end before. Otherwise the numbering
  // would stop following the works and a second computation would give another schedule.
  bool anyMilestone = false;
  for (size_t i = 1; i < works && !anyMilestone; ++i)
    anyMilestone = from[i] >= 0 && KindOf(type[i]) == WorkKind::kMilestone;
  if (anyMilestone) {
    network::NodeWorkLists incoming;
    network::NodeWorkLists outgoing;
    incoming.Build(to, from, nodes, 0, nodes - 1);
    outgoing.Build(from, to, nodes, 0, nodes - 1);
    const auto at = [](const std::vector<int>& v, int k) { return v[static_cast<size_t>(k)]; };
    const auto canMove = [&](size_t milestone, size_t node, int time) {
      const int k = static_cast<int>(node);
      for (const int* it = incoming.begin(k); it != incoming.end(k); ++it) {
        const size_t w = static_cast<size_t>(*it);
        if (w == milestone) continue;
        if (at(eventTime, from[w]) > time || start[w] > time || finish[w] > time) return false;
      }
      for (const int* it = outgoing.begin(k); it != outgoing.end(k); ++it) {
        const size_t w = static_cast<size_t>(*it);
        if (w == milestone) continue;
        if (at(eventTime, to[w]) < time || (start[w] != -1 && start[w] < time)) return false;
      }
      return true;
    };
    for (size_t i = 1; i < works; ++i) {
      if (from[i] < 0 || KindOf(type[i]) != WorkKind::kMilestone) continue;
      const size_t s = static_cast<size_t>(from[i]);
      const size_t e = static_cast<size_t>(to[i]);
      if (EndNodeKind(outDegree[s], inDegree[s], outDegree[e], inDegree[e]) == 0) {
        if (canMove(i, s, eventTime[e])) eventTime[s] = eventTime[e];
      } else if (canMove(i, e, eventTime[s])) {
        eventTime[e] = eventTime[s];
      }
    }
  }

  // 2. Both nodes of a work of zero length in time are marked.
  std::vector<char> marked(static_cast<size_t>(nodes), 0);
  for (size_t i = 1; i < works; ++i) {
    if (from[i] < 0) continue;
    const size_t start = static_cast<size_t>(from[i]);
    const size_t end = static_cast<size_t>(to[i]);
    if (eventTime[start] == eventTime[end]) marked[start] = marked[end] = 1;
  }

  // 3.-5. At equal times nodes ending the network come first, then inner nodes, then nodes that
  // only start works; the old number breaks ties.
  struct Key {
    int time;
    int cls;
    int old;
  };
  std::vector<Key> keys;
  keys.reserve(static_cast<size_t>(nodes - 1));
  for (int k = 1; k < nodes; ++k) {
    const size_t at = static_cast<size_t>(k);
    const bool isMarked = marked[at] != 0;
    int cls = 1;
    if (outDegree[at] == 0) cls = isMarked ? 1 : 0;
    if (inDegree[at] == 0 && !isMarked) cls = 2;
    keys.push_back({eventTime[at], cls, k});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return std::tie(a.time, a.cls, a.old) < std::tie(b.time, b.cls, b.old);
  });
  for (int k = 1; k < nodes; ++k)
    newNumber[static_cast<size_t>(keys[static_cast<size_t>(k - 1)].old)] = k;
  return newNumber;
}

void network::ApplyNodeNumbers(CPertDoc& doc, const std::vector<int>& newNumber) {
  const size_t nodes = doc.dots.size();
  if (newNumber.size() != nodes) return;
  std::vector<CPertDot*> reordered(nodes);
  for (size_t k = 0; k < nodes; ++k) reordered[static_cast<size_t>(newNumber[k])] = doc.dots[k];
  doc.dots.swap(reordered);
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
  CPertDot* dot = dots[static_cast<size_t>(number)];
  dots.erase(dots.begin() + number);
  SetModifiedFlag();
  delete dot;
}

// ---- the works list by start node ----

void CPertDoc::SortWorksByStartNode() {
  if (tasks.empty()) return;
  if (tasks[0]) tasks[0]->pert_predot = 0;
  const int n = Count(tasks);
  if (n < 3) return;
  auto start = [this](int i) {
    return tasks[static_cast<size_t>(i)] ? tasks[static_cast<size_t>(i)]->pert_predot : 0;
  };

  // The classic pass walks the list and, where the run of one start node ends, pulls every
  // later work of that node up behind the run, the later ones first. The same order comes from
  // one walk: the next work not yet placed opens a run, the unplaced works that directly
  // follow it with the same start node continue it, then the other works of that node follow
  // in reverse list order.
  std::vector<int> byNode(static_cast<size_t>(n - 1));
  std::iota(byNode.begin(), byNode.end(), 1);
  std::stable_sort(byNode.begin(), byNode.end(), [&](int a, int b) { return start(a) < start(b); });
  // Where the works of each node begin and end in byNode, reached through any work of the node.
  std::vector<int> groupBegin(static_cast<size_t>(n), 0);
  std::vector<int> groupEnd(static_cast<size_t>(n), 0);
  for (size_t g = 0; g < byNode.size();) {
    size_t h = g;
    while (h < byNode.size() && start(byNode[h]) == start(byNode[g])) ++h;
    for (size_t x = g; x < h; ++x) {
      groupBegin[static_cast<size_t>(byNode[x])] = static_cast<int>(g);
      groupEnd[static_cast<size_t>(byNode[x])] = static_cast<int>(h);
    }
    g = h;
  }

  std::vector<char> placed(static_cast<size_t>(n), 0);
  std::vector<CPertJob*> ordered;
  ordered.reserve(static_cast<size_t>(n));
  ordered.push_back(tasks[0]);
  for (int i = 1; i < n; ++i) {
    if (placed[static_cast<size_t>(i)]) continue;
    const int node = start(i);
    ordered.push_back(tasks[static_cast<size_t>(i)]);
    placed[static_cast<size_t>(i)] = 1;
    for (int j = i + 1; j < n && (placed[static_cast<size_t>(j)] || start(j) == node); ++j) {
      if (placed[static_cast<size_t>(j)]) continue;
      ordered.push_back(tasks[static_cast<size_t>(j)]);
      placed[static_cast<size_t>(j)] = 1;
    }
    const int begin = groupBegin[static_cast<size_t>(i)];
    for (int g = groupEnd[static_cast<size_t>(i)]; g-- > begin;) {
      const int k = byNode[static_cast<size_t>(g)];
      if (placed[static_cast<size_t>(k)]) continue;
      ordered.push_back(tasks[static_cast<size_t>(k)]);
      placed[static_cast<size_t>(k)] = 1;
    }
  }
  tasks.swap(ordered);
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

  std::vector<CPertJob*> moved;
  std::vector<CPertJob*> rest;
  for (int i = insertAt; i < n; ++i)
    (startsAt(i) ? moved : rest).push_back(tasks[static_cast<size_t>(i)]);
  if (moved.empty()) return;
  auto out = tasks.begin() + insertAt;
  out = std::copy(moved.rbegin(), moved.rend(), out);
  std::copy(rest.begin(), rest.end(), out);
}

CPertJob* CPertDoc::RemoveWorkAt(int index) {
  if (index < 0 || index >= Count(tasks)) return nullptr;
  CPertJob* work = tasks[static_cast<size_t>(index)];
  tasks.erase(tasks.begin() + index);
  SetModifiedFlag();
  return work;
}

void CPertDoc::InsertWorkAt(int index, CPertJob* work) {
  const int at = std::clamp(index, 0, Count(tasks));
  tasks.insert(tasks.begin() + at, work);
  SetModifiedFlag();
}

// ---- node rows ----

void CPertDoc::ResetNodeRows() {
  FillNodeGaps(*this);
  if (tasks.size() < 2) return;
  for (CPertDot* dot : dots) {
    dot->row_max = 0;
    dot->row_min = 10000000;
    dot->out_degree = 0;
    dot->in_degree = 0;
  }
  auto place = [this](CPertWork* work, int row) {
    work->subpert_no = row;
    if (IsNodeNumber(*this, work->pert_predot)) {
      CPertDot* start = dots[static_cast<size_t>(work->pert_predot)];
      ++start->out_degree;
      start->row_max = std::max(start->row_max, row);
      start->row_min = std::min(start->row_min, row);
    }
    if (IsNodeNumber(*this, work->pert_postdot)) {
      CPertDot* end = dots[static_cast<size_t>(work->pert_postdot)];
      ++end->in_degree;
      end->row_max = std::max(end->row_max, row);
      end->row_min = std::min(end->row_min, row);
    }
  };
  for (size_t r = 0; r < bar_rows.size(); ++r) {
    const int index = bar_rows[r];
    if (index < 0 || index >= Count(tasks) || !tasks[static_cast<size_t>(index)]) continue;
    CPertJob* work = tasks[static_cast<size_t>(index)];
    const int row = static_cast<int>(r) + 1;
    if (work->group) {
      for (CPertWork* member : work->group->members)
        if (member) place(member, row);
    } else {
      place(work, row);
    }
  }
}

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
    CPertDot* d = doc.dots[k];
    d->row = row[k];
    d->out_degree = out_degree[k];
    d->in_degree = in_degree[k];
    d->in_row_max = in_row_max[k];
    d->in_row_min = in_row_min[k];
    d->out_row_max = out_row_max[k];
    d->out_row_min = out_row_min[k];
    d->in_critical_row_max = in_critical_row_max[k];
    d->in_critical_row_min = in_critical_row_min[k];
    d->out_critical_row_max = out_critical_row_max[k];
    d->out_critical_row_min = out_critical_row_min[k];
  }
}

namespace {

// The first and the last node take the row of a critical work that starts (ends) there and lies
// nearest to the middle of the node's row range; a network that ends with a milestone leaves
// them alone. For the rows and ranges of the two nodes, which may be one node.
void EndNodeRowsOf(CPertDoc& doc, const WorkTable& works, int lastNumber, int firstMin,
                   int firstMax, int& firstRow, int lastMin, int lastMax, int& lastRow) {
  auto choiceFor = [](std::int64_t low, std::int64_t high) {
    return RowChoice{low + high, (high > low ? high - low : low - high) * 2 + 10};
  };
  RowChoice lastChoice = choiceFor(lastMin, lastMax);
  RowChoice firstChoice = choiceFor(firstMin, firstMax);

  bool seen = false;
  bool endedEarly = false;
  int examined = -1;
  for (int i = 1; i < works.size(); ++i) {
    if (!works.present[static_cast<size_t>(i)]) continue;
    examined = i;
    const int to = works.to[static_cast<size_t>(i)];
    if (KindOf(works.type[static_cast<size_t>(i)]) == WorkKind::kMilestone && to == lastNumber) {
      if (doc.pert_prop) doc.pert_prop->is_flag_show = 0;
      endedEarly = true;
      break;
    }
    seen = true;
    if (!works.keywork[static_cast<size_t>(i)]) continue;
    const int row = works.row[static_cast<size_t>(i)];
    if (to == lastNumber) lastChoice.Offer(row, lastRow);
    if (works.from[static_cast<size_t>(i)] == 1) firstChoice.Offer(row, firstRow);
  }
  if (endedEarly && !seen && examined >= 0 &&
      works.to[static_cast<size_t>(examined)] == lastNumber && works.size() > 1 && works.present[1])
    lastRow = works.row[1];
}

}  // namespace

void AssignNodeRows(CPertDoc& doc, const WorkTable& works, NodeRowTable& nodes) {
  const int nodeCount = Count(doc.dots);
  if (nodeCount < 2) return;
  const size_t n = static_cast<size_t>(nodeCount);
  const int count = works.size();
  auto isMilestone = [&works](int i) {
    return KindOf(works.type[static_cast<size_t>(i)]) == WorkKind::kMilestone;
  };
  std::vector<int>& row = nodes.row;

  // 1. Degrees and the works at each node.
  nodes.out_degree.assign(n, 0);
  nodes.in_degree.assign(n, 0);
  for (int i = 1; i < count; ++i) {
    if (!works.present[static_cast<size_t>(i)]) continue;
    const int from = works.from[static_cast<size_t>(i)];
    const int to = works.to[static_cast<size_t>(i)];
    if (IsNodeNumber(doc, from)) ++nodes.out_degree[static_cast<size_t>(from)];
    if (IsNodeNumber(doc, to)) ++nodes.in_degree[static_cast<size_t>(to)];
  }
  if (!nodes.has_lists) {
    nodes.incoming.Build(works.to, works.from, nodeCount, 2, nodeCount - 1);
    nodes.outgoing.Build(works.from, works.to, nodeCount, 1, nodeCount - 2);
    nodes.has_lists = true;
  }
  const NodeWorkLists& incoming = nodes.incoming;
  const NodeWorkLists& outgoing = nodes.outgoing;

  // 2. A milestone holds both its nodes on its row.
  for (int i = 1; i < count; ++i) {
    if (!works.present[static_cast<size_t>(i)] || !isMilestone(i)) continue;
    const int milestoneRow = works.row[static_cast<size_t>(i)];
    if (IsNodeNumber(doc, works.from[static_cast<size_t>(i)]))
      row[static_cast<size_t>(works.from[static_cast<size_t>(i)])] = milestoneRow;
    if (IsNodeNumber(doc, works.to[static_cast<size_t>(i)]))
      row[static_cast<size_t>(works.to[static_cast<size_t>(i)])] = milestoneRow;
  }

  // 3. Each node takes the row nearest to the middle of its row range, preferring a row on
  // which a work runs straight through the node.
  for (int k = 1; k < nodeCount; ++k) {
    const size_t node = static_cast<size_t>(k);
    int& nodeRow = row[node];
    RowChoice choice{std::int64_t{nodes.row_min[node]} + nodes.row_max[node],
                     2 * std::int64_t{doc.max_layer} + 2};
    bool taken = false;
    for (const int* in = incoming.begin(k); in != incoming.end(k); ++in) {
      if (isMilestone(*in)) continue;
      const int inRow = works.row[static_cast<size_t>(*in)];
      const CPertGroup* inGroup = works.group[static_cast<size_t>(*in)];
      for (const int* out = outgoing.begin(k); out != outgoing.end(k); ++out) {
        if (works.row[static_cast<size_t>(*out)] != inRow) continue;
        if (choice.Offer(inRow, nodeRow)) taken = true;
        const CPertGroup* outGroup = works.group[static_cast<size_t>(*out)];
        if (outGroup && outGroup == inGroup) break;
      }
      if (inGroup && taken) break;
    }
    if (taken) continue;
    for (const int* in = incoming.begin(k); in != incoming.end(k); ++in)
      if (!isMilestone(*in)) choice.Offer(works.row[static_cast<size_t>(*in)], nodeRow);
    for (const int* out = outgoing.begin(k); out != outgoing.end(k); ++out)
      if (!isMilestone(*out)) choice.Offer(works.row[static_cast<size_t>(*out)], nodeRow);
  }

  // 4. The first and the last node.
  AssignEndNodeRows(doc, works, nodes);

  // 5. Side extents: the rows of the works on each side of each node.
  for (std::vector<int>* extent :
       {&nodes.in_row_max, &nodes.in_row_min, &nodes.out_row_max, &nodes.out_row_min,
        &nodes.in_critical_row_max, &nodes.in_critical_row_min, &nodes.out_critical_row_max,
        &nodes.out_critical_row_min})
    extent->assign(row.begin(), row.end());
  for (int i = 1; i < count; ++i) {
    const int from = works.from[static_cast<size_t>(i)];
    const int to = works.to[static_cast<size_t>(i)];
    if (!works.present[static_cast<size_t>(i)] || !IsNodeNumber(doc, from) ||
        !IsNodeNumber(doc, to))
      continue;
    const size_t start = static_cast<size_t>(from);
    const size_t end = static_cast<size_t>(to);
    if (KindOf(works.type[static_cast<size_t>(i)]) == WorkKind::kVirtual &&
        nodes.x[start] == nodes.x[end])
      continue;
    const int workRow = works.row[static_cast<size_t>(i)];
    nodes.out_row_max[start] = std::max(nodes.out_row_max[start], workRow);
    nodes.out_row_min[start] = std::min(nodes.out_row_min[start], workRow);
    nodes.in_row_max[end] = std::max(nodes.in_row_max[end], workRow);
    nodes.in_row_min[end] = std::min(nodes.in_row_min[end], workRow);
    if (works.keywork[static_cast<size_t>(i)]) {
      nodes.out_critical_row_max[start] = std::max(nodes.out_critical_row_max[start], workRow);
      nodes.out_critical_row_min[start] = std::min(nodes.out_critical_row_min[start], workRow);
      nodes.in_critical_row_max[end] = std::max(nodes.in_critical_row_max[end], workRow);
      nodes.in_critical_row_min[end] = std::min(nodes.in_critical_row_min[end], workRow);
    }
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
