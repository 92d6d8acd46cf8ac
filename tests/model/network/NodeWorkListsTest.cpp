// The per-node work lists against lists made work by work, on random node numbers that include
// numbers outside the node list and node ranges that leave out nodes at either end.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "common/NodeWorksLiteral.h"
#include "model/network/NetworkLists.h"

namespace {

using network::NodeWorkLists;
using testsupport::WorksAt;

void ExpectLists(const NodeWorkLists& made, const std::vector<std::vector<int>>& literal) {
  ASSERT_EQ(made.offset.size(), literal.size() + 1);
  for (size_t k = 0; k < literal.size(); ++k) {
    const std::vector<int> listed(made.begin(static_cast<int>(k)), made.end(static_cast<int>(k)));
    EXPECT_EQ(listed, literal[k]) << "node " << k;
  }
  EXPECT_EQ(made.offset.back(), static_cast<int>(made.items.size()));
}

TEST(NodeWorkLists, BothBuildsGiveTheListsWorkByWork) {
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    const int nodes = std::uniform_int_distribution<int>(0, 12)(rng);
    const int works = std::uniform_int_distribution<int>(0, 40)(rng);
    std::uniform_int_distribution<int> number(-2, nodes + 1);
    std::vector<int> from(static_cast<size_t>(works)), to(static_cast<size_t>(works));
    for (int i = 0; i < works; ++i) {
      from[static_cast<size_t>(i)] = number(rng);
      to[static_cast<size_t>(i)] = number(rng);
    }
    std::uniform_int_distribution<int> bound(-1, nodes + 1);
    const int inFirst = bound(rng), inLast = bound(rng), outFirst = bound(rng),
              outLast = bound(rng);
    SCOPED_TRACE(round);

    NodeWorkLists incoming, outgoing;
    std::vector<int> inSlot(3, 7), outSlot;
    NodeWorkLists::BuildPair(from, to, nodes, incoming, inFirst, inLast, outgoing, outFirst,
                             outLast, &inSlot, &outSlot);
    ExpectLists(incoming, WorksAt(to, from, nodes, inFirst, inLast));
    ExpectLists(outgoing, WorksAt(from, to, nodes, outFirst, outLast));
    // Each work's place in the items, -1 for the works left out.
    for (const auto& [lists, slot] : {std::pair{&incoming, &inSlot}, {&outgoing, &outSlot}}) {
      std::vector<int> expected(from.size(), -1);
      for (size_t j = 0; j < lists->items.size(); ++j)
        expected[static_cast<size_t>(lists->items[j])] = static_cast<int>(j);
      EXPECT_EQ(*slot, expected);
    }

    // A list built again over lists of another plan holds nothing of them.
    NodeWorkLists single = incoming;
    single.Build(from, to, nodes, outFirst, outLast);
    ExpectLists(single, WorksAt(from, to, nodes, outFirst, outLast));
  }
}

}  // namespace
