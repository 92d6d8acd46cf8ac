// How a splitter shares its length among its panes. Each pane but the last asks for an ideal
// size and a minimum: one whose ideal is below its minimum is hidden (size 0), the others get
// their ideal as far as room is left, and the last pane takes the rest. When the rest is below
// the last pane's minimum, the last pane is hidden and the rest goes to the nearest shown pane
// before it, so no length is ever left empty.
#pragma once

#include <utility>
#include <vector>

// (ideal, minimum) per pane.
using PaneRequest = std::pair<int, int>;

std::vector<int> paneSizes(int total, const std::vector<PaneRequest>& panes);
