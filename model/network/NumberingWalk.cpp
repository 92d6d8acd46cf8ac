// The numbering walk over plain arrays (the works list grouped by start node), run from the
// start or taken up again where a deletion changed it.
#include "model/network/NumberingWalk.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <vector>

#include "model/elements/PertDot.h"

namespace network {
namespace {

// Highest node number the topological numbering gives to a further start node.
constexpr int kMaxStartNodeNumber = 32768;

using Counters = NumberingWalk::Counters;

// The walk itself: from the node on top of the stack it follows the node's next work; the end
// node of a work takes the next number when this was its last incoming work, and the walk goes
// on from it. When the stack runs dry, the free start node (no incoming work) with the smallest
// number starts it again.
//
// The walk swaps node numbers many times. Instead of rewriting every work at each swap, a
// permutation tracks where each node stands. A swap only ever exchanges the next number to give
// out with a node not yet numbered, so the numbers on the stack never move.
class Walker {
 public:
  explicit Walker(NumberingWalk& walk)
      : walk_(walk),
        nodes_(walk.nodes),
        works_(static_cast<int>(walk.start.size())),
        isFree_(static_cast<size_t>(walk.nodes), 0) {
    walk.idAt.resize(static_cast<size_t>(nodes_));
    std::iota(walk.idAt.begin(), walk.idAt.end(), 0);
    walk.numberOf = walk.idAt;
  }

  // The free start nodes among the numbers above `numbered`, as the counters say.
  void FindFreeNodes(int numbered) {
    for (int k = numbered + 1; k < nodes_; ++k)
      if (Node(k).in_degree < 0) {
        isFree_[static_cast<size_t>(k)] = 1;
        freeHeap_.push(k);
      }
  }

  // Takes the walk up just after number `last` was given out, with `stack` (bottom first).
  void Resume(int last, std::vector<int> stack) {
    last_ = last;
    stack_ = std::move(stack);
    lowWater_ = stack_.size();
  }

  // Walks until every node it reaches is numbered, or until `stop`, asked after every number
  // given out, says the rest of the walk is known. True when stopped.
  template <typename Stop>
  bool Run(Stop&& stop) {
    for (;;) {
      while (!stack_.empty() && (stack_.size() > 1 || Node(stack_.back()).out_degree >= 1)) {
        Counters& top = Node(stack_.back());
        if (top.out_degree < 1) {
          stack_.pop_back();
          lowWater_ = std::min(lowWater_, stack_.size());
          continue;
        }
        const int index = top.first_out_index;
        ++top.first_out_index;
        --top.out_degree;
        if (index < 1 || index >= works_ || !walk_.present[static_cast<size_t>(index)]) continue;
        walk_.numbersEnd[static_cast<size_t>(index)] = 0;
        const int endId = walk_.end[static_cast<size_t>(index)];
        if (endId < 1 || endId >= nodes_) continue;
        Counters& endNode = Node(endId);
        if (endNode.in_degree != 0) {
          --endNode.in_degree;
          continue;
        }
        // The last incoming work of the end node: it takes the next number. Every node is
        // numbered once, so the numbers never run out; the check only guards the tables.
        if (last_ + 1 >= nodes_) break;
        ++last_;
        SwapNumbers(last_, walk_.numberOf[static_cast<size_t>(endId)]);
        stack_.push_back(endId);
        walk_.numbersEnd[static_cast<size_t>(index)] = 1;
        walk_.numbered[static_cast<size_t>(endId)] = 1;
        if (stop(*this)) return true;
      }
      const int next = FindFree();
      // The first start node is taken wherever it stands; further ones only up to the bound.
      if (next < 0 || (last_ > 0 && next > kMaxStartNodeNumber) || last_ + 1 >= nodes_) break;
      ++last_;
      SwapNumbers(last_, next);
      stack_.assign(1, walk_.idAt[static_cast<size_t>(last_)]);
      lowWater_ = 0;
      walk_.numbered[static_cast<size_t>(stack_.back())] = 1;
      if (stop(*this)) return true;
    }
    return false;
  }

  Counters& Node(int id) { return walk_.counters[static_cast<size_t>(id)]; }
  int Last() const { return last_; }
  const std::vector<int>& Stack() const { return stack_; }
  // The fewest nodes the stack held since the walk was taken up: those below never moved.
  size_t LowWater() const { return lowWater_; }

 private:
  // FindFreeStartNode: the smallest free number, through a heap that may also hold numbers no
  // longer free (passed over when they come up), since the walk moves a free number at almost
  // every swap.
  int FindFree() {
    while (!freeHeap_.empty() && !isFree_[static_cast<size_t>(freeHeap_.top())]) freeHeap_.pop();
    if (freeHeap_.empty()) return -1;
    const int number = freeHeap_.top();
    freeHeap_.pop();
    isFree_[static_cast<size_t>(number)] = 0;
    Node(walk_.idAt[static_cast<size_t>(number)]).in_degree = 0;
    return number;
  }

  void SwapNumbers(int p, int q) {
    if (p == q) return;
    std::vector<int>& idAt = walk_.idAt;
    const int a = idAt[static_cast<size_t>(p)];
    const int b = idAt[static_cast<size_t>(q)];
    idAt[static_cast<size_t>(p)] = b;
    idAt[static_cast<size_t>(q)] = a;
    walk_.numberOf[static_cast<size_t>(a)] = q;
    walk_.numberOf[static_cast<size_t>(b)] = p;
    char& freeP = isFree_[static_cast<size_t>(p)];
    char& freeQ = isFree_[static_cast<size_t>(q)];
    if (freeP != freeQ) {
      std::swap(freeP, freeQ);
      freeHeap_.push(freeP ? p : q);
    }
  }

  NumberingWalk& walk_;
  const int nodes_;
  const int works_;
  int last_ = 0;
  std::vector<int> stack_;
  size_t lowWater_ = 0;
  std::vector<char> isFree_;
  std::priority_queue<int, std::vector<int>, std::greater<int>> freeHeap_;
};

}  // namespace

void StoreNodeCounters(const NumberingWalk& walk, const std::vector<CPertDot*>& byId) {
  for (size_t k = 0; k < byId.size(); ++k) {
    CPertDot* dot = byId[k];
    const NumberingWalk::Counters& c = walk.counters[k];
    dot->out_degree = c.out_degree;
    dot->saved_out_degree = c.saved_out_degree;
    dot->in_degree = c.in_degree;
    dot->saved_in_degree = c.saved_in_degree;
    dot->first_out_index = c.first_out_index;
    dot->last_out_index = c.last_out_index;
  }
}

void WalkGroupedWorks(NumberingWalk& walk, const std::vector<CPertDot*>& byId) {
  const int nodes = walk.nodes;
  const int works = static_cast<int>(walk.start.size());
  const std::vector<int>& start = walk.start;
  const std::vector<int>& end = walk.end;
  const std::vector<char>& present = walk.present;

  // PrepareNodeCounters(0): the counters of every node.
  std::vector<Counters>& counters = walk.counters;
  counters.resize(static_cast<size_t>(nodes));
  for (int k = 0; k < nodes; ++k) {
    const CPertDot* dot = byId[static_cast<size_t>(k)];
    counters[static_cast<size_t>(k)] = {0, 0, -1, -1, dot->first_out_index, dot->last_out_index};
  }
  walk.numbersEnd.assign(static_cast<size_t>(works), 0);
  walk.numbered.assign(static_cast<size_t>(nodes), 0);
  auto node = [&counters](int id) -> Counters& { return counters[static_cast<size_t>(id)]; };
  auto isNode = [nodes](int number) { return number >= 0 && number < nodes; };
  for (int i = 1; i < works; ++i) {
    if (!present[static_cast<size_t>(i)]) continue;
    if (isNode(start[static_cast<size_t>(i)])) {
      ++node(start[static_cast<size_t>(i)]).out_degree;
      ++node(start[static_cast<size_t>(i)]).saved_out_degree;
    }
    if (isNode(end[static_cast<size_t>(i)])) {
      ++node(end[static_cast<size_t>(i)]).in_degree;
      ++node(end[static_cast<size_t>(i)]).saved_in_degree;
    }
  }
  int previous = 0;
  for (int i = 1; i < works; ++i) {
    if (!present[static_cast<size_t>(i)]) continue;
    const int s = start[static_cast<size_t>(i)];
    if (s != previous && isNode(s)) {
      node(s).first_out_index = i;
      node(s).last_out_index = i + node(s).out_degree - 1;
    }
    previous = s;
  }

  Walker walker(walk);
  walker.FindFreeNodes(0);
  walker.Run([](const Walker&) { return false; });
}

// After a deletion only a stretch of the walk changes. Up to the deleted work's start node the
// walk does what it did (unless the deleted work's end node, entered by fewer works now, takes
// its number before: then up to the first node with a work into it). From the last node
// numbered before that, the walk is taken up with the stack and counters the last walk had
// there, and runs until its state is the last walk's own at the same number: the same nodes
// numbered (so every number above stands as it was), the same stack with each node at the same
// next work (so the same works followed), and the deleted work followed in the last walk (so
// nothing ahead differs). From there on both walks go the same way: the rest of the last walk
// stands.
bool ResumeNumberingWalk(NumberingWalk& walk, const WalkChange& change, int& firstChanged,
                         int& lastChanged) {
  const int nodes = walk.nodes;
  const int works = static_cast<int>(walk.start.size());
  const std::vector<int>& start = walk.start;
  const std::vector<int>& end = walk.end;
  const bool merged = change.end == 0;
  if (change.start < 1 || change.start >= nodes || change.end < 0 || change.end >= nodes ||
      static_cast<int>(walk.numbersEnd.size()) != works || works < 2)
    return false;
  // What the walk is taken up with, node by node (one place each, as the sweep below reaches
  // the nodes in no order): the node's run of works in the list, the work that gave it its
  // number in the last walk, and its incoming works not followed yet.
  std::vector<NumberingWalk::Tally>& tally = walk.tally;
  tally.assign(static_cast<size_t>(nodes), {});
  const auto at = [&tally](int v) -> NumberingWalk::Tally& {
    return tally[static_cast<size_t>(v)];
  };

  // Every node's run of works in the list, its counts, the work that gave it its number in the
  // last walk, and the works into it from nodes above `resumeAt`; a list not grouped, a work
  // against the numbers, or a node numbered twice (a network the last walk did not number
  // through) is walked from the start instead.
  int resumeAt = change.start - 1;
  int firstIntoEnd = change.start;
  NumberingWalk::Tally* run = nullptr;
  for (int i = 1; i < works; ++i) {
    const int s = start[static_cast<size_t>(i)];
    const int e = end[static_cast<size_t>(i)];
    if (s < 1 || e <= s || e >= nodes) return false;
    if (i == 1 || s != start[static_cast<size_t>(i) - 1]) {
      if (run) run->stop = i;
      run = &at(s);
      if (run->first >= 0) return false;
      run->first = i;
    }
    NumberingWalk::Tally& entered = at(e);
    if (walk.numbersEnd[static_cast<size_t>(i)]) {
      if (entered.numberedBy >= 0) return false;
      entered.numberedBy = i;
    }
    if (s > resumeAt) ++entered.waiting;
    if (e == change.end) firstIntoEnd = std::min(firstIntoEnd, s);
  }
  run->stop = works;
  if (!merged && at(change.end).numberedBy >= 0) return false;

  // The last walk's stack at any number is the chain of parents: the start node of the work
  // that numbered a node (none for a start node), at the work after that one.
  const auto parentOf = [&](int v) {
    if (!merged && v == change.end) return change.start;
    const int by = at(v).numberedBy;
    return by >= 0 ? start[static_cast<size_t>(by)] : 0;
  };
  const auto nextAfter = [&](int v) {
    return !merged && v == change.end ? change.index : at(v).numberedBy + 1;
  };
  // The walk's state just after it gave out number `resumeAt`: numbers 1..resumeAt given as
  // they stand, the stack with the top node's works all ahead.
  std::vector<int> stack;
  const auto takeStack = [&] {
    stack.clear();
    for (int v = resumeAt; v > 0; v = parentOf(v)) stack.push_back(v);
    std::reverse(stack.begin(), stack.end());
    for (size_t d = 0; d < stack.size(); ++d) {
      const NumberingWalk::Tally& u = at(stack[d]);
      for (int i = d + 1 < stack.size() ? nextAfter(stack[d + 1]) : u.first; i < u.stop; ++i)
        ++at(end[static_cast<size_t>(i)]).waiting;
    }
  };
  takeStack();
  // Every other work into the end node followed before: it takes its number earlier.
  if (!merged && at(change.end).waiting == 0) {
    resumeAt = firstIntoEnd - 1;
    for (NumberingWalk::Tally& t : tally) t.waiting = 0;
    for (int i = 1; i < works; ++i)
      if (start[static_cast<size_t>(i)] > resumeAt) ++at(end[static_cast<size_t>(i)]).waiting;
    takeStack();
  }

  // The counters as the walk left them there; the nodes below resumeAt off the stack are done
  // and never read again.
  walk.counters.resize(static_cast<size_t>(nodes));
  walk.numbered.resize(static_cast<size_t>(nodes));
  const auto counters = [&](int v) -> Counters& { return walk.counters[static_cast<size_t>(v)]; };
  for (int v = resumeAt + 1; v < nodes; ++v) {
    const NumberingWalk::Tally& t = at(v);
    const int count = t.stop - t.first;
    counters(v) = {count, count, t.waiting - 1, t.waiting - 1, t.first, t.stop - 1};
  }
  for (size_t d = 0; d < stack.size(); ++d) {
    const NumberingWalk::Tally& t = at(stack[d]);
    const int next = d + 1 < stack.size() ? nextAfter(stack[d + 1]) : t.first;
    counters(stack[d]) = {t.stop - next, t.stop - t.first, 0, 0, next, t.stop - 1};
  }

  Walker walker(walk);
  walker.FindFreeNodes(resumeAt);
  walker.Resume(resumeAt, stack);
  int highest = resumeAt;  // the highest old number given out
  const auto sameAsLastWalk = [&](Walker& w) {
    const int last = w.Last();
    const std::vector<int>& now = w.Stack();
    highest = std::max(highest, now.back());
    if (highest != last || change.start > last) return false;
    // Down the stack against the last walk's chain of parents from `last`; below the low water
    // mark less one nothing moved since the walk was taken up, so one node alike says the rest.
    const int low = static_cast<int>(w.LowWater()) - 1;
    int child = 0;
    int u = last;
    for (int d = static_cast<int>(now.size()) - 1;; --d) {
      if (d < 0 || u == 0) return d < 0 && u == 0;
      if (now[static_cast<size_t>(d)] != u) return false;
      if (child > 0 && w.Node(u).first_out_index != nextAfter(child)) return false;
      // The changed node on the stack: the last walk must have followed the deleted work; a
      // node that took another's works must be done with them all.
      if (u == change.start &&
          (child == 0 || merged || (child != change.end && nextAfter(child) <= change.index)))
        return false;
      if (d < low) return true;
      child = u;
      u = parentOf(u);
    }
  };
  if (!walker.Run(sameAsLastWalk) && walker.Last() != nodes - 1) return false;
  firstChanged = resumeAt + 1;
  lastChanged = walker.Last();
  return true;
}

}  // namespace network
