// Small helpers shared by the network passes, the editing operations, the layout and the
// schedule computation of the document: the one set of work and node checks every pass uses,
// and compact per-node work lists built in one sweep over the works.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"

namespace network {

inline int WorkCount(const CPertDoc& doc) { return static_cast<int>(doc.tasks.size()); }
inline int NodeCount(const CPertDoc& doc) { return static_cast<int>(doc.dots.size()); }

// True when `node` indexes an entry of the node list (the placeholder 0 included).
inline bool IsNodeNumber(const CPertDoc& doc, int node) {
  return node >= 0 && node < NodeCount(doc);
}

// A work of the list (not the project row) that is there.
inline bool IsWorkIndex(const CPertDoc& doc, int index) {
  return index >= 1 && index < WorkCount(doc) && doc.tasks[static_cast<size_t>(index)];
}

// A real node (not the placeholder) of the list.
inline bool IsRealNode(const CPertDoc& doc, int node) {
  return node >= 1 && node < NodeCount(doc) && doc.dots[static_cast<size_t>(node)];
}

// A work whose two ends are real nodes.
inline bool HasRealNodes(const CPertDoc& doc, const CPertWork* work) {
  return work && IsRealNode(doc, work->pert_predot) && IsRealNode(doc, work->pert_postdot);
}

// A work whose two node numbers name node objects of the list (the placeholder included).
inline bool HasListedNodes(const CPertDoc& doc, const CPertWork* work) {
  return work && IsNodeNumber(doc, work->pert_predot) && IsNodeNumber(doc, work->pert_postdot) &&
         doc.dots[static_cast<size_t>(work->pert_predot)] &&
         doc.dots[static_cast<size_t>(work->pert_postdot)];
}

// A damaged file can leave gaps in the node list; they become fresh nodes so that every
// number inside the list names a node object.
inline void FillNodeGaps(CPertDoc& doc) {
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
    const size_t works = node.size();
    auto listed = [&](size_t i) {
      const int k = node[i];
      const int o = other[i];
      return k >= first && k <= last && k >= 0 && k < nodes && o >= 0 && o < nodes;
    };
    offset.assign(static_cast<size_t>(std::max(nodes, 0)) + 1, 0);
    for (size_t i = 1; i < works; ++i)
      if (listed(i)) ++offset[static_cast<size_t>(node[i]) + 1];
    for (size_t k = 1; k < offset.size(); ++k) offset[k] += offset[k - 1];
    items.assign(static_cast<size_t>(offset.back()), 0);
    std::vector<int> fill(offset.begin(), offset.end() - 1);
    for (size_t i = 1; i < works; ++i)
      if (listed(i))
        items[static_cast<size_t>(fill[static_cast<size_t>(node[i])]++)] = static_cast<int>(i);
  }

  // Lists works 1..n-1 of the document under their start node (outgoing) or end node
  // (incoming), for the nodes `first`..`last` only; works whose node lies outside that range,
  // and works whose other node is not in the node list, are left out.
  void Build(const CPertDoc& doc, bool outgoing, int first, int last) {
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
};

// The numbering of the nodes by time that ends every schedule pass, on plain arrays: the
// milestone ties first move node times in `event_time`, then nodes 1..N-1 are ordered by time,
// class and old number. Node arrays are indexed by node number and hold the node times and the
// recounted degrees; work arrays are indexed like the works list, `from` being -1 for a work
// outside the network, and `start` and `finish` the works' computed times (-1 when not
// computed). Answers the new number of every old number (0 stays 0).
std::vector<int> NumbersByTime(std::vector<int>& event_time, const std::vector<int>& out_degree,
                               const std::vector<int>& in_degree, const std::vector<int>& from,
                               const std::vector<int>& to, const std::vector<int>& type,
                               const std::vector<int>& start, const std::vector<int>& finish);

// Moves the node objects to their new numbers and rewrites works 1..n-1 (numbers outside the
// list stay).
void ApplyNodeNumbers(CPertDoc& doc, const std::vector<int>& new_number);

}  // namespace network
