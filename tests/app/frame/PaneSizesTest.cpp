#include "app/frame/PaneSizes.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* what;
  int total;
  std::vector<PaneRequest> panes;
  std::vector<int> sizes;
};

// The requests of the three document-window layouts at W = 900, H = 600.
const Case kCases[] = {
    // Mode 0: the network column alone; the overview row hidden.
    {"mode 0 outer columns", 900, {{900, 900}, {0, 900}}, {900, 0}},
    {"mode 0 left rows", 600, {{0, 600}, {600, 0}}, {0, 600}},
    // Mode 1: the overview takes a third of the height above the network.
    {"mode 1 outer columns", 900, {{900, 0}, {0, 0}}, {900, 0}},
    {"mode 1 left rows", 600, {{200, 50}, {400, 0}}, {200, 400}},
    {"mode 1 overview below its minimum", 120, {{40, 50}, {80, 0}}, {0, 120}},
    {"mode 1 overview at its minimum", 150, {{50, 50}, {100, 0}}, {50, 100}},
    // Mode 2: the network column hidden, the bar table a third of the width.
    {"mode 2 outer columns", 900, {{0, 0}, {900, 0}}, {0, 900}},
    {"mode 2 right columns", 900, {{300, 0}, {900, 0}}, {300, 600}},
    // The general rule.
    {"ideal larger than the room", 100, {{150, 0}, {50, 0}}, {100, 0}},
    {"rest below the last minimum goes back", 100, {{80, 0}, {50, 30}}, {100, 0}},
    {"a single pane takes everything", 70, {{10, 90}}, {70}},
    {"negative total", -5, {{10, 0}, {10, 0}}, {0, 0}},
    {"three panes", 300, {{100, 0}, {5, 10}, {0, 0}}, {100, 0, 200}},
};

TEST(PaneSizes, LayoutRequestsGiveTheExpectedSizes) {
  for (const Case& c : kCases) EXPECT_EQ(paneSizes(c.total, c.panes), c.sizes) << c.what;
}

TEST(PaneSizes, NoRequestsNoSizes) { EXPECT_TRUE(paneSizes(100, {}).empty()); }

}  // namespace
