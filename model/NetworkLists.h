// Small helpers shared by the network passes and the schedule computation of the document:
// node-number checks, and compact per-node work lists built in one sweep over the works.
#pragma once

#include <vector>

#include "model/PertDoc.h"
#include "model/PertDot.h"
#include "model/PertJob.h"

namespace network {

// True when `node` indexes an entry of the node list.
inline bool IsNodeNumber(const CPertDoc& doc, int node) {
  return node >= 0 && node < static_cast<int>(doc.dots.size());
}

// A damaged file can leave gaps in the node list; they become fresh nodes so that every
// number inside the list names a node object.
inline void FillNodeGaps(CPertDoc& doc) {
  for (CPertDot*& dot : doc.dots)
    if (!dot) dot = new CPertDot(&doc);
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

  // Lists works 1..n-1 under their start node (outgoing) or end node (incoming), for the nodes
  // `first`..`last` only; works whose node lies outside that range, and works whose other node
  // is not in the node list, are left out.
  void Build(const CPertDoc& doc, bool outgoing, int first, int last) {
    const int nodes = static_cast<int>(doc.dots.size());
    const size_t works = doc.tasks.size();
    offset.assign(static_cast<size_t>(nodes) + 1, 0);
    auto nodeOf = [&](size_t i) -> int {
      const CPertJob* work = doc.tasks[i];
      if (!work) return -1;
      const int other = outgoing ? work->pert_postdot : work->pert_predot;
      if (other < 0 || other >= nodes) return -1;
      const int node = outgoing ? work->pert_predot : work->pert_postdot;
      return node >= first && node <= last && node >= 0 && node < nodes ? node : -1;
    };
    for (size_t i = 1; i < works; ++i) {
      const int node = nodeOf(i);
      if (node >= 0) ++offset[static_cast<size_t>(node) + 1];
    }
    for (size_t k = 1; k < offset.size(); ++k) offset[k] += offset[k - 1];
    items.assign(static_cast<size_t>(offset.back()), 0);
    std::vector<int> fill(offset.begin(), offset.end() - 1);
    for (size_t i = 1; i < works; ++i) {
      const int node = nodeOf(i);
      if (node >= 0) items[static_cast<size_t>(fill[static_cast<size_t>(node)]++)] = static_cast<int>(i);
    }
  }
};

}  // namespace network
