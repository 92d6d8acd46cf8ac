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
// What a walk taken up reads of a node the first time it reaches it, and what it keeps of the
// last walk's marks before it rewrites them.
class Resumption {
 public:
  virtual void Reach(int id) = 0;
  virtual void Keep(int index) = 0;

 protected:
  ~Resumption() = default;
};

class Walker {
 public:
  explicit Walker(NumberingWalk& walk, Resumption* resumption = nullptr)
      : walk_(walk),
        resumption_(resumption),
        nodes_(walk.nodes),
        works_(static_cast<int>(walk.start.size())),
        isFree_(static_cast<size_t>(walk.nodes), 0) {
    const auto count = static_cast<size_t>(nodes_);
    if (!walk.idAtIsIdentity || walk.idAt.size() != count || walk.numberOf.size() != count) {
      walk.idAt.resize(count);
      std::iota(walk.idAt.begin(), walk.idAt.end(), 0);
      walk.numberOf = walk.idAt;
    }
    walk.idAtIsIdentity = false;
  }

  // The free start nodes among the numbers above `numbered`, as the counters say.
  void FindFreeNodes(int numbered) {
    for (int k = numbered + 1; k < nodes_; ++k)
      if (Node(k).in_degree < 0) {
        isFree_[static_cast<size_t>(k)] = 1;
        freeHeap_.push(k);
      }
  }

  // The nodes numbered above `numbered` that no work enters: the free start nodes of a walk
  // taken up at `numbered`.
  void FindSourceNodes(int numbered, const std::vector<int>& inCount) {
    for (int k = numbered + 1; k < nodes_; ++k)
      if (inCount[static_cast<size_t>(k)] == 0) {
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
        if (resumption_) resumption_->Keep(index);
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

  Counters& Node(int id) {
    if (resumption_) resumption_->Reach(id);
    return walk_.counters[static_cast<size_t>(id)];
  }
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
  Resumption* const resumption_;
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

bool IndexNodeWorks(const std::vector<int>& start, const std::vector<int>& end, int nodes,
                    NodeWorks& index) {
  const int works = static_cast<int>(start.size());
  const auto count = static_cast<size_t>(std::max(nodes, 0));
  index.runFirst.assign(count, -1);
  index.outCount.assign(count, 0);
  index.inCount.assign(count, 0);
  index.inHead.assign(count, -1);
  index.inNext.assign(static_cast<size_t>(works), -1);
  if (static_cast<int>(end.size()) != works) return false;
  // From the end of the list: a node's works met again after a gap stand in two runs.
  for (int i = works - 1; i >= 1; --i) {
    const int s = start[static_cast<size_t>(i)];
    const int e = end[static_cast<size_t>(i)];
    if (s < 1 || e <= s || e >= nodes) return false;
    const auto S = static_cast<size_t>(s);
    const auto E = static_cast<size_t>(e);
    if (index.runFirst[S] >= 0 && index.runFirst[S] != i + 1) return false;
    index.runFirst[S] = i;
    ++index.outCount[S];
    ++index.inCount[E];
    index.inNext[static_cast<size_t>(i)] = index.inHead[E];
    index.inHead[E] = i;
  }
  return true;
}

namespace {

// After a deletion only a stretch of the walk changes. Up to the deleted work's start node the
// walk does what it did (unless the deleted work's end node, entered by fewer works now, takes
// its number before: then up to the first node with a work into it). From the last node
// numbered before that, the walk is taken up with the stack and counters the last walk had
// there, and runs until its state is the last walk's own at the same number: the same nodes
// numbered (so every number above stands as it was), the same stack with each node at the same
// next work (so the same works followed), and the deleted work followed in the last walk (so
// nothing ahead differs). From there on both walks go the same way: the rest of the last walk
// stands.
//
// Everything the walk reads of a node (its works, the work that numbered it in the last walk,
// its incoming works still to follow) is worked out from the node's own works the first time
// the walk reaches it, so a walk over a stretch costs the stretch.
class Resume final : public Resumption {
 public:
  Resume(NumberingWalk& walk, const WalkChange& change, const NodeWorks& index)
      : walk_(walk),
        change_(change),
        index_(index),
        merged_(change.end == 0),
        nodes_(walk.nodes),
        works_(static_cast<int>(walk.start.size())) {}

  bool Run(int& firstChanged, int& lastChanged) {
    if (change_.start < 1 || change_.start >= nodes_ || change_.end < 0 || change_.end >= nodes_ ||
        static_cast<int>(walk_.numbersEnd.size()) != works_ || works_ < 2 ||
        static_cast<int>(walk_.end.size()) != works_ ||
        static_cast<int>(index_.runFirst.size()) != nodes_ ||
        static_cast<int>(index_.outCount.size()) != nodes_ ||
        static_cast<int>(index_.inCount.size()) != nodes_ ||
        static_cast<int>(index_.inHead.size()) != nodes_ ||
        static_cast<int>(index_.inNext.size()) != works_)
      return false;
    const auto grow = [](auto& list, size_t size) {
      if (list.size() < size) list.assign(size, 0);
    };
    grow(walk_.countersStamp, static_cast<size_t>(nodes_));
    grow(walk_.aheadStamp, static_cast<size_t>(nodes_));
    grow(walk_.ahead, static_cast<size_t>(nodes_));
    grow(walk_.savedStamp, static_cast<size_t>(works_));
    grow(walk_.saved, static_cast<size_t>(works_));
    saved_ = ++walk_.stamp;
    if (!merged_ && NumberedBy(change_.end) >= 0) return false;

    // The walk's state just after it gave out number `resumeAt_`.
    resumeAt_ = change_.start - 1;
    int firstIntoEnd = change_.start;
    if (!merged_)
      for (int i = index_.inHead[static_cast<size_t>(change_.end)]; i >= 0; i = NextIn(i))
        firstIntoEnd = std::min(firstIntoEnd, walk_.start[static_cast<size_t>(i)]);
    if (!TakeStack()) return false;
    // Every other work into the end node followed before: it takes its number earlier.
    if (!merged_ && Waiting(change_.end) == 0) {
      resumeAt_ = firstIntoEnd - 1;
      if (!TakeStack()) return false;
    }

    // The counters of the nodes on the stack as the walk left them there; those of the nodes
    // above are set when the walk reaches them. The nodes below off the stack are done.
    walk_.counters.resize(static_cast<size_t>(nodes_));
    walk_.numbered.resize(static_cast<size_t>(nodes_));
    counted_ = ++walk_.stamp;
    for (size_t d = 0; d < stack_.size(); ++d) {
      const int u = stack_[d];
      const int next = d + 1 < stack_.size() ? NextAfter(stack_[d + 1]) : First(u);
      walk_.counters[static_cast<size_t>(u)] = {Stop(u) - next, Stop(u) - First(u), 0, 0,
                                                next,           Stop(u) - 1};
      walk_.countersStamp[static_cast<size_t>(u)] = counted_;
    }

    Walker walker(walk_, this);
    walker.FindSourceNodes(resumeAt_, index_.inCount);
    walker.Resume(resumeAt_, stack_);
    int highest = resumeAt_;  // the highest old number given out
    const auto sameAsLastWalk = [&](Walker& w) {
      const int last = w.Last();
      const std::vector<int>& now = w.Stack();
      highest = std::max(highest, now.back());
      if (highest != last || change_.start > last) return false;
      // Down the stack against the last walk's chain of parents from `last`; below the low
      // water mark less one nothing moved since the walk was taken up, so one node alike says
      // the rest.
      const int low = static_cast<int>(w.LowWater()) - 1;
      int child = 0;
      int u = last;
      for (int d = static_cast<int>(now.size()) - 1;; --d) {
        if (d < 0 || u == 0) return d < 0 && u == 0;
        if (now[static_cast<size_t>(d)] != u) return false;
        if (child > 0 && w.Node(u).first_out_index != NextAfter(child)) return false;
        // The changed node on the stack: the last walk must have followed the deleted work; a
        // node that took another's works must be done with them all.
        if (u == change_.start &&
            (child == 0 || merged_ || (child != change_.end && NextAfter(child) <= change_.index)))
          return false;
        if (d < low) return true;
        child = u;
        u = ParentOf(u);
      }
    };
    if (!walker.Run(sameAsLastWalk) && walker.Last() != nodes_ - 1) return false;
    if (broken_) return false;
    firstChanged = resumeAt_ + 1;
    lastChanged = walker.Last();
    return true;
  }

  void Reach(int id) override {
    const auto v = static_cast<size_t>(id);
    if (walk_.countersStamp[v] == counted_) return;
    walk_.countersStamp[v] = counted_;
    const int count = index_.outCount[v];
    const int waiting = Waiting(id);
    // Only a node no work enters is free above the numbers given out; anything else says the
    // last walk did not number the network as the index has it.
    if (waiting == 0 && index_.inCount[v] > 0) broken_ = true;
    walk_.counters[v] = {count, count, waiting - 1, waiting - 1, First(id), Stop(id) - 1};
  }

  void Keep(int index) override {
    const auto i = static_cast<size_t>(index);
    if (walk_.savedStamp[i] == saved_) return;
    walk_.savedStamp[i] = saved_;
    walk_.saved[i] = walk_.numbersEnd[i];
  }

 private:
  int NextIn(int i) const { return index_.inNext[static_cast<size_t>(i)]; }
  int First(int v) const {
    return index_.outCount[static_cast<size_t>(v)] > 0 ? index_.runFirst[static_cast<size_t>(v)]
                                                       : -1;
  }
  int Stop(int v) const {
    const int count = index_.outCount[static_cast<size_t>(v)];
    return count > 0 ? index_.runFirst[static_cast<size_t>(v)] + count : -1;
  }
  // Whether the work at `i` gave its end node its number in the last walk.
  bool NumberedEnd(int i) const {
    const auto at = static_cast<size_t>(i);
    return (walk_.savedStamp[at] == saved_ ? walk_.saved[at] : walk_.numbersEnd[at]) != 0;
  }
  int NumberedBy(int v) const {
    for (int i = index_.inHead[static_cast<size_t>(v)]; i >= 0; i = NextIn(i))
      if (NumberedEnd(i)) return i;
    return -1;
  }
  // The last walk's stack at any number is the chain of parents: the start node of the work
  // that numbered a node (none for a start node), at the work after that one.
  int ParentOf(int v) const {
    if (!merged_ && v == change_.end) return change_.start;
    const int by = NumberedBy(v);
    return by >= 0 ? walk_.start[static_cast<size_t>(by)] : 0;
  }
  int NextAfter(int v) const {
    return !merged_ && v == change_.end ? change_.index : NumberedBy(v) + 1;
  }
  // The works into `v` the walk has still to follow when taken up at resumeAt_: those from the
  // nodes above, and those still ahead on the stack.
  int Waiting(int v) const {
    int waiting = walk_.aheadStamp[static_cast<size_t>(v)] == ahead_
                      ? walk_.ahead[static_cast<size_t>(v)]
                      : 0;
    for (int i = index_.inHead[static_cast<size_t>(v)]; i >= 0; i = NextIn(i))
      if (walk_.start[static_cast<size_t>(i)] > resumeAt_) ++waiting;
    return waiting;
  }
  // The stack just after number resumeAt_ was given out, the top node's works all ahead, and
  // the works still ahead on it counted by their end nodes.
  bool TakeStack() {
    stack_.clear();
    for (int v = resumeAt_; v > 0;) {
      stack_.push_back(v);
      const int parent = ParentOf(v);
      if (parent >= v) return false;
      v = parent;
    }
    std::reverse(stack_.begin(), stack_.end());
    ahead_ = ++walk_.stamp;
    for (size_t d = 0; d < stack_.size(); ++d) {
      const int u = stack_[d];
      for (int i = d + 1 < stack_.size() ? NextAfter(stack_[d + 1]) : First(u); i < Stop(u); ++i) {
        const auto e = static_cast<size_t>(walk_.end[static_cast<size_t>(i)]);
        if (walk_.aheadStamp[e] != ahead_) {
          walk_.aheadStamp[e] = ahead_;
          walk_.ahead[e] = 0;
        }
        ++walk_.ahead[e];
      }
    }
    return true;
  }

  NumberingWalk& walk_;
  const WalkChange change_;
  const NodeWorks& index_;
  const bool merged_;
  const int nodes_;
  const int works_;
  int resumeAt_ = 0;
  int saved_ = 0, ahead_ = 0, counted_ = 0;
  bool broken_ = false;
  std::vector<int> stack_;
};

}  // namespace

bool ResumeNumberingWalk(NumberingWalk& walk, const WalkChange& change, const NodeWorks& index,
                         int& firstChanged, int& lastChanged) {
  return Resume(walk, change, index).Run(firstChanged, lastChanged);
}

bool ResumeNumberingWalk(NumberingWalk& walk, const WalkChange& change, int& firstChanged,
                         int& lastChanged) {
  NodeWorks index;
  if (!IndexNodeWorks(walk.start, walk.end, walk.nodes, index) ||
      static_cast<int>(walk.numbersEnd.size()) != static_cast<int>(walk.start.size()))
    return false;
  // A node numbered twice: a network the last walk did not number through.
  std::vector<char> numbered(static_cast<size_t>(std::max(walk.nodes, 0)), 0);
  for (size_t i = 1; i < walk.numbersEnd.size(); ++i) {
    if (!walk.numbersEnd[i]) continue;
    char& seen = numbered[static_cast<size_t>(walk.end[i])];
    if (seen) return false;
    seen = 1;
  }
  return ResumeNumberingWalk(walk, change, index, firstChanged, lastChanged);
}

}  // namespace network
