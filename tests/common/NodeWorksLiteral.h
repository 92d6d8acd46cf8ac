// The works at each node as the per-node work lists are meant, made work by work: the reference
// the passes that list works by node are compared with.
#pragma once

#include <algorithm>
#include <vector>

namespace testsupport {

// Works i (1..n-1) of the list whose node `node[i]` is k, in list order, for every k of a list
// of `nodes` nodes; `other[i]` must name a node of the list too, and k must lie in first..last.
inline std::vector<std::vector<int>> WorksAt(const std::vector<int>& node,
                                             const std::vector<int>& other, int nodes, int first,
                                             int last) {
  std::vector<std::vector<int>> at(static_cast<size_t>(std::max(nodes, 0)));
  for (size_t i = 1; i < node.size(); ++i) {
    const int k = node[i];
    const int o = other[i];
    if (k >= first && k <= last && k >= 0 && k < nodes && o >= 0 && o < nodes)
      at[static_cast<size_t>(k)].push_back(static_cast<int>(i));
  }
  return at;
}

}  // namespace testsupport
