// Small helpers shared by the network passes, the editing operations, the layout and the
// schedule computation of the document: the one set of work and node checks every pass uses,
// and compact per-node work lists built in one sweep over the works.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/elements/PlanContext.h"

class CPertDoc;

namespace network {

// The most fresh node numbers an edit notes for the next schedule computation
// (CPertDoc::fresh_node_numbers); one more means too many to map, and the computation starts
// afresh.
constexpr size_t kMostFreshNodesNoted = 16;

inline int WorkCount(const CPlanContext& doc) { return static_cast<int>(doc.tasks.size()); }
inline int NodeCount(const CPlanContext& doc) { return static_cast<int>(doc.dots.size()); }

// True when `node` indexes an entry of the node list (the placeholder 0 included).
inline bool IsNodeNumber(const CPlanContext& doc, int node) {
  return node >= 0 && node < NodeCount(doc);
}

// A work of the list (not the project row) that is there.
inline bool IsWorkIndex(const CPlanContext& doc, int index) {
  return index >= 1 && index < WorkCount(doc) && doc.tasks[static_cast<size_t>(index)];
}

// A real node (not the placeholder) of the list.
inline bool IsRealNode(const CPlanContext& doc, int node) {
  return node >= 1 && node < NodeCount(doc) && doc.dots[static_cast<size_t>(node)];
}

// A work whose two ends are real nodes.
inline bool HasRealNodes(const CPlanContext& doc, const CPertWork* work) {
  return work && IsRealNode(doc, work->pert_predot) && IsRealNode(doc, work->pert_postdot);
}

// A work whose two node numbers name node objects of the list (the placeholder included).
inline bool HasListedNodes(const CPlanContext& doc, const CPertWork* work) {
  return work && IsNodeNumber(doc, work->pert_predot) && IsNodeNumber(doc, work->pert_postdot) &&
         doc.dots[static_cast<size_t>(work->pert_predot)] &&
         doc.dots[static_cast<size_t>(work->pert_postdot)];
}

// A damaged file can leave gaps in the node list; they become fresh nodes so that every
// number inside the list names a node object.
inline void FillNodeGaps(CPlanContext& doc) {
  for (size_t k = 0; k < doc.dots.size(); ++k)
    if (!doc.dots[k]) doc.dots.Reset(k, std::make_unique<CPertDot>(&doc));
}

// Work indexes grouped by node, each group in work order: the works of node k are
// items[offset[k]] .. items[offset[k + 1] - 1].
struct NodeWorkLists {
  std::vector<int> offset;
  std::vector<int> items;

  const int* begin(int node) const { return items.data() + offset[static_cast<size_t>(node)]; }
  const int* end(int node) const { return items.data() + offset[static_cast<size_t>(node) + 1]; }
  int size(int node) const {
    return offset[static_cast<size_t>(node) + 1] - offset[static_cast<size_t>(node)];
  }

  // Lists the works i (1..n-1) under node[i] when node[i] lies in `first`..`last` and
  // other[i] is a node number of a list of `nodes` nodes; both arrays are indexed like the
  // works list.
  void Build(const std::vector<int>& node, const std::vector<int>& other, int nodes, int first,
             int last) {
    const Side side{this, &node, first, last};
    BuildSides<1>(node, other, nodes, &side);
  }

  // Both lists of the works whose two node numbers from[i] and to[i] lie in a list of `nodes`
  // nodes in one pass: `incoming` under the end nodes in inFirst..inLast, `outgoing` under the
  // start nodes in outFirst..outLast. The same lists as two Builds. `inSlot` and `outSlot`, when
  // given, take the place of each work in the items of each list (-1 for a work not listed),
  // indexed like the works.
  static void BuildPair(const std::vector<int>& from, const std::vector<int>& to, int nodes,
                        NodeWorkLists& incoming, int inFirst, int inLast, NodeWorkLists& outgoing,
                        int outFirst, int outLast, std::vector<int>* inSlot = nullptr,
                        std::vector<int>* outSlot = nullptr) {
    const Side sides[2] = {{&incoming, &to, inFirst, inLast, inSlot},
                           {&outgoing, &from, outFirst, outLast, outSlot}};
    BuildSides<2>(from, to, nodes, sides);
  }

  // Lists works 1..n-1 of the document under their start node (outgoing) or end node
  // (incoming), for the nodes `first`..`last` only; works whose node lies outside that range,
  // and works whose other node is not in the node list, are left out.
  void Build(const CPlanContext& doc, bool outgoing, int first, int last) {
    std::vector<int> starts(doc.tasks.size(), -1);
    std::vector<int> ends(doc.tasks.size(), -1);
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      if (!doc.tasks[i]) continue;
      starts[i] = doc.tasks[i]->pert_predot;
      ends[i] = doc.tasks[i]->pert_postdot;
    }
    const int nodes = static_cast<int>(doc.dots.size());
    if (outgoing)
      Build(starts, ends, nodes, first, last);
    else
      Build(ends, starts, nodes, first, last);
  }

 private:
  // One list to fill: the works go under key[i] when it lies in first..last.
  struct Side {
    NodeWorkLists* lists;
    const std::vector<int>* key;
    int first;
    int last;
    std::vector<int>* slot = nullptr;  // the place of each work in the items, or -1
  };

  // Fills the lists of `count` sides over the works whose numbers a[i] and b[i] both name nodes:
  // the works are counted per node, each count becomes the end of its node's run, and a sweep
  // from the last work down puts each work before the ones after it, so that every run ends up
  // in work order and each offset at its run's start.
  template <int count>
  static void BuildSides(const std::vector<int>& a, const std::vector<int>& b, int nodes,
                         const Side* sides) {
    const size_t works = std::min(a.size(), b.size());
    const unsigned limit = static_cast<unsigned>(std::max(nodes, 0));
    const int* first = a.data();
    const int* second = b.data();
    auto valid = [first, second, limit](size_t i) {
      return (static_cast<unsigned>(first[i]) < limit) & (static_cast<unsigned>(second[i]) < limit);
    };
    // A node number k of a valid work goes to side s when k - low[s] <= span[s] (unsigned); a
    // side without nodes takes none.
    int low[count];
    unsigned span[count];
    const int* key[count];
    int* offset[count];
    for (int s = 0; s < count; ++s) {
      low[s] = std::max(sides[s].first, 0);
      const int high = std::min(sides[s].last, nodes - 1);
      const bool any = high >= low[s];
      if (!any) low[s] = nodes;  // no node number k of a valid work reaches it
      span[s] = any ? static_cast<unsigned>(high - low[s]) : 0;
      key[s] = sides[s].key->data();
      sides[s].lists->offset.assign(limit + 1, 0);
      offset[s] = sides[s].lists->offset.data();
    }
    auto takes = [&low, &span](int s, int k) {
      return static_cast<unsigned>(k - low[s]) <= span[s];
    };
    for (size_t i = 1; i < works; ++i) {
      if (!valid(i)) continue;
      for (int s = 0; s < count; ++s)
        if (takes(s, key[s][i])) ++offset[s][key[s][i]];
    }
    int* items[count];
    for (int s = 0; s < count; ++s) {
      int running = 0;
      for (size_t k = 0; k < limit; ++k) offset[s][k] = running += offset[s][k];
      offset[s][limit] = running;
      sides[s].lists->items.resize(static_cast<size_t>(running));
      items[s] = sides[s].lists->items.data();
    }
    int* slot[count];
    for (int s = 0; s < count; ++s) {
      slot[s] = nullptr;
      if (!sides[s].slot) continue;
      sides[s].slot->resize(works);
      slot[s] = sides[s].slot->data();
      if (works > 0) slot[s][0] = -1;
    }
    for (size_t i = works; i-- > 1;) {
      const bool listed = valid(i);
      for (int s = 0; s < count; ++s) {
        int at = -1;
        if (listed && takes(s, key[s][i])) {
          at = --offset[s][key[s][i]];
          items[s][at] = static_cast<int>(i);
        }
        if (slot[s]) slot[s][i] = at;
      }
    }
  }
};

// Scratch arrays of the numbering by time; a caller that numbers often keeps one and lends it
// to every call, so that the arrays are allocated once.
struct TimeOrderScratch {
  std::vector<char> marked;
  std::vector<std::uint64_t> keys;
  std::vector<std::uint64_t> key_buffer;
  std::vector<int> id_buffer;
  std::vector<int> count;
  std::vector<int> out_of_place;
  std::vector<int> run;
  std::vector<char> is_out;
  std::vector<int> merged;
};

// The stable sort of SortNodesByTime for nodes that mostly stand in order already: `keys[p]`
// is the key of the node numbered p (order[p]), number 0 stays first. Answers false, leaving
// `order` as it was, when too many nodes are out of their place for it to pay.
bool MergeNodesOutOfPlace(const std::vector<std::uint64_t>& keys, std::vector<int>& order,
                          TimeOrderScratch& scratch);

// The sort that ends the numbering by time: at equal times nodes ending the network come first,
// then inner nodes, then nodes that only start works, and the old number breaks ties. `order` lists
// the node ids by their current number (order[0] = 0) and is rearranged into the new numbering;
// the node arrays are indexed by id, `marked` flags the nodes of a work of zero length in time.
// Answers whether any node moved.
bool SortNodesByTime(const std::vector<int>& event_time, const std::vector<int>& out_degree,
                     const std::vector<int>& in_degree, const std::vector<char>& marked,
                     std::vector<int>& order, TimeOrderScratch& scratch);

// Milestones tie their two nodes together in time: the free end follows the other (the start
// end when only it is free, else the finish end), in list order. `works` is as for
// OrderNodesByTime below; the ids of the nodes whose time changed go to `moved` (some perhaps
// more than once).
template <typename Works>
void TieMilestoneNodes(std::vector<int>& event_time, const std::vector<int>& out_degree,
                       const std::vector<int>& in_degree, const Works& works,
                       std::vector<int>& moved) {
  const auto at = [](const std::vector<int>& v, int k) { return v[static_cast<size_t>(k)]; };
  // The moving node keeps clear of every other work at it: no work entering it may start or
  // finish after its new time, and none leaving it may start or end before. Otherwise the
  // numbering would stop following the works and a second computation would give another
  // schedule.
  const auto canMove = [&](int milestone, int node, int time) {
    for (const int w : works.Incoming(node)) {
      if (w == milestone) continue;
      if (at(event_time, works.From(w)) > time || works.Start(w) > time || works.Finish(w) > time)
        return false;
    }
    for (const int w : works.Outgoing(node)) {
      if (w == milestone) continue;
      const int start = works.Start(w);
      if (at(event_time, works.To(w)) < time || (start != -1 && start < time)) return false;
    }
    return true;
  };
  for (const int w : works.Milestones()) {
    const int s = works.From(w);
    const int e = works.To(w);
    const bool endFree = at(out_degree, e) == 0 && at(in_degree, e) == 1;
    const bool startFree = at(out_degree, s) == 1 && at(in_degree, s) == 0;
    int& startTime = event_time[static_cast<size_t>(s)];
    int& endTime = event_time[static_cast<size_t>(e)];
    if (startFree && !endFree) {
      if (startTime != endTime && canMove(w, s, endTime)) {
        startTime = endTime;
        moved.push_back(s);
      }
    } else if (startTime != endTime && canMove(w, e, startTime)) {
      endTime = startTime;
      moved.push_back(e);
    }
  }
}

// The numbering of the nodes by time that ends every schedule pass. Nodes are named by an id
// (an index into the node arrays, which hold the node times and the recounted degrees) and
// `order` lists the ids by their current number; on return it lists them by their new number.
// `works` names each work of the network by an index w and answers From(w) and To(w) (ids, -1
// for a work outside the network), Start(w) and Finish(w) (computed times, -1 when not
// computed), Count(), the milestones of the network in list order (Milestones()) and the works
// entering and leaving a node (Incoming(k), Outgoing(k)); the last two are asked only when there
// is a milestone. Answers whether any node moved.
template <typename Works>
bool OrderNodesByTime(std::vector<int>& event_time, const std::vector<int>& out_degree,
                      const std::vector<int>& in_degree, const Works& works,
                      std::vector<int>& order, TimeOrderScratch& scratch) {
  std::vector<int>& moved = scratch.out_of_place;
  moved.clear();
  TieMilestoneNodes(event_time, out_degree, in_degree, works, moved);

  // Both nodes of a work of zero length in time are marked.
  const auto at = [](const std::vector<int>& v, int k) { return v[static_cast<size_t>(k)]; };
  scratch.marked.assign(event_time.size(), 0);
  const int count = works.Count();
  for (int w = 0; w < count; ++w) {
    const int s = works.From(w);
    if (s < 0) continue;
    const int e = works.To(w);
    if (at(event_time, s) == at(event_time, e))
      scratch.marked[static_cast<size_t>(s)] = scratch.marked[static_cast<size_t>(e)] = 1;
  }

  return SortNodesByTime(event_time, out_degree, in_degree, scratch.marked, order, scratch);
}

// Moves the node objects to their new numbers and rewrites works 1..n-1 (numbers outside the
// list stay).
void ApplyNodeNumbers(CPertDoc& doc, const std::vector<int>& new_number);

}  // namespace network
