// The numbering walk taken up after a deletion (network::ResumeNumberingWalk) against the whole
// walk run again: on random networks, after every deletion of a long random sequence (an end
// node kept, or joined to the start node), both must give every node the same number and mark
// the same works as numbering their end node. Works whose deletion leaves the walk alone are
// deleted too, and the whole walk must then keep every number.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "model/elements/PertDot.h"
#include "model/network/NumberingWalk.h"

namespace {

struct Network {
  int nodes = 0;
  std::vector<int> start{0}, end{0};  // entry 0 the project row
  std::vector<char> numbersEnd{0};
};

// A random network of `nodes` nodes: the first `starts` without incoming works, each further
// one entered from one of the `reach` nodes made before it, and `extra` works more between near
// nodes; the node numbers shuffled.
Network RandomNetwork(std::mt19937& rng, int nodes, int starts, int reach, int extra) {
  Network net;
  net.nodes = nodes + 1;
  std::vector<int> number(static_cast<size_t>(nodes) + 1);
  std::iota(number.begin(), number.end(), 0);
  std::shuffle(number.begin() + 1, number.end(), rng);
  auto add = [&](int a, int b) {
    net.start.push_back(number[static_cast<size_t>(a)]);
    net.end.push_back(number[static_cast<size_t>(b)]);
  };
  for (int k = starts + 1; k <= nodes; ++k)
    add(std::uniform_int_distribution<int>(std::max(1, k - reach), k - 1)(rng), k);
  for (int x = 0; x < extra; ++x) {
    const int a = std::uniform_int_distribution<int>(1, nodes - 1)(rng);
    add(a, std::uniform_int_distribution<int>(a + 1, std::min(nodes, a + reach))(rng));
  }
  net.numbersEnd.assign(net.start.size(), 0);
  return net;
}

// The walk's input: `net` as it stands.
network::NumberingWalk WalkOn(const Network& net) {
  network::NumberingWalk walk;
  walk.nodes = net.nodes;
  walk.start = net.start;
  walk.end = net.end;
  walk.present.assign(net.start.size(), 1);
  walk.present[0] = 0;
  return walk;
}

network::NumberingWalk WholeWalk(const Network& net) {
  std::vector<std::unique_ptr<CPertDot>> dots;
  std::vector<CPertDot*> byId;
  for (int k = 0; k < net.nodes; ++k) {
    dots.push_back(std::make_unique<CPertDot>());
    byId.push_back(dots.back().get());
  }
  network::NumberingWalk walk = WalkOn(net);
  network::RunNumberingWalk(walk, byId);
  return walk;
}

std::vector<int> Identity(size_t size) {
  std::vector<int> same(size);
  std::iota(same.begin(), same.end(), 0);
  return same;
}

// The network renumbered and reordered as the walk leaves it.
void Take(Network& net, const network::NumberingWalk& walk) {
  net.start = walk.start;
  net.end = walk.end;
  for (size_t i = 1; i < net.start.size(); ++i) {
    net.start[i] = walk.numberOf[static_cast<size_t>(net.start[i])];
    net.end[i] = walk.numberOf[static_cast<size_t>(net.end[i])];
  }
  net.numbersEnd = walk.numbersEnd;
}

void Erase(Network& net, int index) {
  net.start.erase(net.start.begin() + index);
  net.end.erase(net.end.begin() + index);
  net.numbersEnd.erase(net.numbersEnd.begin() + index);
}

int Incoming(const Network& net, int node) {
  return static_cast<int>(std::count(net.end.begin() + 1, net.end.end(), node));
}
int Outgoing(const Network& net, int node) {
  return static_cast<int>(std::count(net.start.begin() + 1, net.start.end(), node));
}

// The work at `index` deleted and its end node (entered by nothing else) joined to its start
// node, whose works then stand together: its own, then the joined node's last first.
void Merge(Network& net, int index) {
  const int s = net.start[static_cast<size_t>(index)];
  const int e = net.end[static_cast<size_t>(index)];
  Erase(net, index);
  std::vector<size_t> own;
  std::vector<size_t> joined;
  for (size_t i = 1; i < net.start.size(); ++i) {
    if (net.start[i] == s) own.push_back(i);
    if (net.start[i] == e) joined.push_back(i);
  }
  std::reverse(joined.begin(), joined.end());
  own.insert(own.end(), joined.begin(), joined.end());
  std::vector<size_t> order;
  for (size_t i = 0; i < net.start.size(); ++i) {
    const bool moved = net.start[i] == s || net.start[i] == e;
    if (i > 0 && moved && i == own.front()) order.insert(order.end(), own.begin(), own.end());
    if (i == 0 || !moved) order.push_back(i);
  }
  Network merged = net;
  for (size_t k = 0; k < order.size(); ++k) {
    merged.start[k] = net.start[order[k]];
    merged.end[k] = net.end[order[k]];
    merged.numbersEnd[k] = net.numbersEnd[order[k]];
  }
  for (size_t i = 1; i < merged.start.size(); ++i)
    for (int* node : {&merged.start[i], &merged.end[i]}) {
      if (*node == e) *node = s;
      if (*node > e) --*node;
    }
  --merged.nodes;
  net = merged;
}

struct Shape {
  int nodes, starts, reach, extra;
};

// Deletes random works from a network numbered by the whole walk, comparing after each step.
// Returns the number of deletions that took the walk up.
int CheckDeletions(unsigned seed, const Shape& shape) {
  std::mt19937 rng(seed);
  Network net = RandomNetwork(rng, shape.nodes, shape.starts, shape.reach, shape.extra);
  network::NumberingWalk first = WholeWalk(net);
  Take(net, first);
  if (std::count(first.numbered.begin() + 1, first.numbered.end(), 1) != net.nodes - 1) return 0;
  int resumed = 0;
  for (int step = 0; step < shape.nodes && net.start.size() > 2 && net.nodes > 3; ++step) {
    // Any work but one that is its start and end node's only work (which takes both along).
    std::vector<int> candidates;
    for (int i = 1; i < static_cast<int>(net.start.size()); ++i) {
      const int s = net.start[static_cast<size_t>(i)];
      const int e = net.end[static_cast<size_t>(i)];
      if (Incoming(net, s) > 0 || Outgoing(net, s) > 1 || Incoming(net, e) > 1 ||
          Outgoing(net, e) > 0)
        candidates.push_back(i);
    }
    if (candidates.empty()) break;
    const int index = candidates[rng() % candidates.size()];
    const int s = net.start[static_cast<size_t>(index)];
    const int e = net.end[static_cast<size_t>(index)];
    // An end node entered by the work alone joins the start node; otherwise the walk changes
    // only when the work gave its end node its number.
    const bool merge = Incoming(net, e) == 1;
    const network::WalkChange change{s, index, merge ? 0 : e};
    const bool numbering = net.numbersEnd[static_cast<size_t>(index)] != 0;
    if (merge)
      Merge(net, index);
    else
      Erase(net, index);

    const network::NumberingWalk whole = WholeWalk(net);
    EXPECT_EQ(whole.order, Identity(net.start.size())) << "seed " << seed << " step " << step;
    if (!numbering && !merge) {
      EXPECT_EQ(whole.idAt, Identity(static_cast<size_t>(net.nodes)))
          << "seed " << seed << " step " << step;
      EXPECT_EQ(whole.numbersEnd, net.numbersEnd) << "seed " << seed << " step " << step;
    } else {
      network::NumberingWalk walk = WalkOn(net);
      walk.numbersEnd = net.numbersEnd;
      int lo = 0;
      int hi = 0;
      const bool done = network::ResumeNumberingWalk(walk, change, lo, hi);
      EXPECT_TRUE(done) << "seed " << seed << " step " << step;
      if (!done) return resumed;
      ++resumed;
      EXPECT_EQ(walk.idAt, whole.idAt) << "seed " << seed << " step " << step;
      EXPECT_EQ(walk.numbersEnd, whole.numbersEnd) << "seed " << seed << " step " << step;
      for (int k = 1; k < net.nodes; ++k) {
        if (k < lo || k > hi) {
          EXPECT_EQ(walk.idAt[static_cast<size_t>(k)], k);
        }
      }
    }
    if (::testing::Test::HasFailure()) return resumed;
    Take(net, whole);
  }
  return resumed;
}

TEST(NumberingWalk, TakenUpAfterADeletionEqualsTheWholeWalk) {
  const std::vector<Shape> shapes{{12, 1, 3, 6},   {40, 3, 4, 30},   {60, 1, 2, 10},
                                  {80, 6, 6, 120}, {200, 4, 8, 150}, {60, 20, 3, 30},
                                  {100, 40, 2, 50}};
  int resumed = 0;
  for (const Shape& shape : shapes)
    for (unsigned seed = 1; seed <= 8; ++seed) {
      resumed += CheckDeletions(seed, shape);
      if (HasFailure()) return;
    }
  EXPECT_GT(resumed, 500);  // the comparison reached the walks taken up
}

}  // namespace
