#include "app/frame/PaneSizes.h"

#include <algorithm>

std::vector<int> paneSizes(int total, const std::vector<PaneRequest>& panes) {
  std::vector<int> sizes(panes.size(), 0);
  if (panes.empty()) return sizes;
  int rest = std::max(total, 0);
  const size_t last = panes.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    const auto [ideal, minimum] = panes[i];
    if (ideal < minimum || ideal <= 0) continue;
    sizes[i] = std::min(ideal, rest);
    rest -= sizes[i];
  }
  const int lastMinimum = panes[last].second;
  if (rest >= lastMinimum || last == 0) {
    sizes[last] = rest;
    return sizes;
  }
  // The rest is too small for the last pane: it goes to the nearest shown pane before it.
  for (size_t i = last; i-- > 0;) {
    if (sizes[i] > 0) {
      sizes[i] += rest;
      return sizes;
    }
  }
  sizes[last] = rest;  // nothing shown before it: the last pane keeps the length anyway
  return sizes;
}
