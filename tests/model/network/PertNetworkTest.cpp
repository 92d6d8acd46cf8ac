// Nodes and network structure: the numberings, path counting, real neighbours, the works list
// by start node and node rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "common/NetworkFixture.h"
#include "common/PlanBuilder.h"
#include "model/elements/PertGroup.h"
#include "model/gantt/GanttState.h"
#include "model/network/NetworkLists.h"

namespace {

class NetworkStructure : public nettest::Network {
 protected:
  // Every work's (start, end) pair, in list order.
  std::vector<std::pair<int, int>> Ends() const {
    std::vector<std::pair<int, int>> ends;
    for (size_t i = 1; i < doc.tasks.size(); ++i)
      ends.emplace_back(doc.tasks[i]->pert_predot, doc.tasks[i]->pert_postdot);
    return ends;
  }

  // Works on rows 2 and 5 meet at node 3, which one work on `out_row` leaves; the node may take
  // rows 2 to 5 of five.
  void MeetAtNodeThree(int out_row) {
    Add(1, 3, kDay, 0, 2);
    Add(2, 3, kDay, 0, 5);
    Add(3, 4, kDay, 0, out_row);
    doc.max_layer = 5;
    Node(3)->row_min = 2;
    Node(3)->row_max = 5;
  }
};

// ---- the classic list passes, written out step by step as the reference ----

int StartOf(const CPertDoc& doc, size_t i) { return doc.tasks[i]->pert_predot; }

// Where the run of one start node ends, every later work of that node is taken out and
// inserted there, the later ones first.
void ClassicSortWorksByStartNode(CPertDoc& doc) {
  doc.tasks[0]->pert_predot = 0;
  const size_t n = doc.tasks.size();
  for (size_t i = 2; i < n; ++i) {
    if (StartOf(doc, i) == StartOf(doc, i - 1)) continue;
    const int node = StartOf(doc, i - 1);
    for (size_t j = i + 1; j < n; ++j) {
      if (StartOf(doc, j) != node) continue;
      doc.tasks.Insert(i, doc.tasks.Release(j));
    }
  }
}

void ClassicGroupWorksByStartNode(CPertDoc& doc, int node) {
  const size_t n = doc.tasks.size();
  size_t first = 1;
  while (first < n && StartOf(doc, first) != node) ++first;
  size_t at = 0;
  if (first < n) {
    at = first;
    while (at < n && StartOf(doc, at) == node) ++at;
    if (at == n) at = 1;
  }
  for (size_t j = at; j < n; ++j) {
    if (StartOf(doc, j) != node) continue;
    doc.tasks.Insert(at, doc.tasks.Release(j));
  }
}

// The stack walk with a full node swap (every work rewritten) at each number given out.
void ClassicRenumberTopologically(CPertDoc& doc) {
  doc.PrepareNodeCounters(0);
  int s = doc.FindFreeStartNode();
  if (s < 0) return;
  if (s != 1) {
    doc.SwapNodeNumbers(s, 1);
    doc.PrepareNodeCounters(0);
    s = doc.FindFreeStartNode();
  }
  int last = 1;
  std::vector<int> stack{s};
  for (;;) {
    while (stack.size() > 1 || doc.dots[static_cast<size_t>(stack.back())]->out_degree >= 1) {
      CPertDot* top = doc.dots[static_cast<size_t>(stack.back())];
      if (top->out_degree < 1) {
        stack.pop_back();
        continue;
      }
      CPertJob* work = doc.tasks[static_cast<size_t>(top->first_out_index)];
      ++top->first_out_index;
      --top->out_degree;
      CPertDot* end = doc.dots[static_cast<size_t>(work->pert_postdot)];
      if (end->in_degree != 0) {
        --end->in_degree;
        continue;
      }
      ++last;
      if (work->pert_postdot != last) doc.SwapNodeNumbers(last, work->pert_postdot);
      stack.push_back(last);
    }
    const int next = doc.FindFreeStartNode();
    if (next < 0 || next > 32768) break;
    ++last;
    if (next != last) doc.SwapNodeNumbers(last, next);
    stack.assign(1, last);
  }
}

// Fills a document with `works` works between `nodes` nodes; with `acyclic` every work runs
// from a lower to a higher node of a hidden order, and the node numbers are then shuffled.
void FillRandomNetwork(CPertDoc& doc, std::mt19937& rng, int nodes, int works, bool acyclic) {
  const std::vector<int> label = testsupport::ShuffledNodeNumbers(nodes, rng);
  const testsupport::PlanBuilder plan(doc);
  plan.GrowNodes(nodes);
  std::uniform_int_distribution<int> pick(1, nodes);
  for (int i = 0; i < works; ++i) {
    int a = pick(rng);
    int b = pick(rng);
    if (acyclic) {
      if (a == b) b = a == nodes ? a - 1 : a + 1;
      if (a > b) std::swap(a, b);
    }
    plan.Add(label[static_cast<size_t>(a)], label[static_cast<size_t>(b)], 0, 1,
             testsupport::kNoRow);
  }
}

std::vector<std::pair<int, long long>> EndsOf(const CPertDoc& doc) {
  std::vector<std::pair<int, long long>> ends;
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    ends.emplace_back(doc.tasks[i]->id,
                      doc.tasks[i]->pert_predot * 100000LL + doc.tasks[i]->pert_postdot);
  return ends;
}

}  // namespace

// ---- topological numbering ----

TEST_F(NetworkStructure, OnlyStartNodeNumberedThreeBecomesNodeOne) {
  CPertJob* first = Add(3, 2, kDay);
  CPertJob* second = Add(2, 1, kDay);
  CPertDot* startNode = Node(3);
  doc.RenumberNodesTopologically();
  EXPECT_EQ(doc.dots[1], startNode);
  EXPECT_EQ(first->pert_predot, 1);
  EXPECT_EQ(first->pert_postdot, 2);
  EXPECT_EQ(second->pert_predot, 2);
  EXPECT_EQ(second->pert_postdot, 3);
}

// Nodes mostly in time order, a few out of their place (moved later or earlier, alone or in a
// run, at times equal to others): merged back, they stand as a stable sort by key puts them.
TEST(NetworkNumbering, NodesOutOfPlaceMergeAsAStableSortOrdersThem) {
  int merged = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(rng);
    };
    const size_t nodes = static_cast<size_t>(pick(3, 400));
    std::vector<std::uint64_t> keys(nodes, 0);
    for (size_t p = 1; p < nodes; ++p) keys[p] = keys[p - 1] + static_cast<unsigned>(pick(0, 2));
    const int moves = pick(0, seed % 5 == 0 ? 60 : 4);
    for (int m = 0; m < moves; ++m) {
      const size_t from = static_cast<size_t>(pick(1, static_cast<int>(nodes) - 1));
      const size_t run = std::min(nodes - from, static_cast<size_t>(pick(1, 3)));
      const auto shift = static_cast<std::uint64_t>(pick(0, 40));
      const bool later = pick(0, 1) == 1;
      for (size_t p = from; p < from + run; ++p)
        keys[p] = later ? keys[p] + shift : keys[p] > shift ? keys[p] - shift : 0;
    }
    std::vector<int> order(nodes);
    for (size_t p = 0; p < nodes; ++p) order[p] = static_cast<int>((p * 7919) % nodes);
    std::swap(*std::find(order.begin(), order.end(), 0), order[0]);
    // The reference: a stable sort by key of every number but 0.
    std::vector<size_t> byKey(nodes - 1);
    std::iota(byKey.begin(), byKey.end(), size_t{1});
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<int> expected{order[0]};
    for (const size_t p : byKey) expected.push_back(order[p]);

    network::TimeOrderScratch scratch;
    std::vector<int> result = order;
    if (!network::MergeNodesOutOfPlace(keys, result, scratch)) {
      EXPECT_EQ(result, order) << "seed " << seed;
      continue;
    }
    ++merged;
    EXPECT_EQ(result, expected) << "seed " << seed;
  }
  EXPECT_GT(merged, 200);
}

TEST(NetworkNumbering, TopologicalNumberingMatchesTheClassicSwapWalk) {
  for (int seed = 1; seed <= 120; ++seed) {
    const bool acyclic = seed % 4 != 0;
    std::mt19937 rngA(static_cast<unsigned>(seed));
    std::mt19937 rngB(static_cast<unsigned>(seed));
    const int nodes = 2 + seed % 23;
    const int works = 1 + (seed * 7) % 40;
    CPertDoc fast;
    CPertDoc classic;
    FillRandomNetwork(fast, rngA, nodes, works, acyclic);
    FillRandomNetwork(classic, rngB, nodes, works, acyclic);
    // Counters left by an earlier numbering, which nodes without works keep.
    for (CPertDoc* d : {&fast, &classic})
      for (size_t k = 0; k < d->dots.size(); ++k) {
        d->dots[k]->first_out_index = static_cast<int>(k * 7 % 5) + seed;
        d->dots[k]->last_out_index = static_cast<int>(k * 3 % 4) - seed;
      }
    const std::vector<CPertDot*> fastNodes = fast.dots.Pointers();
    const std::vector<CPertDot*> classicNodes = classic.dots.Pointers();

    fast.RenumberNodesTopologically();
    ClassicRenumberTopologically(classic);

    SCOPED_TRACE(seed);
    ASSERT_EQ(EndsOf(fast), EndsOf(classic));
    std::vector<int> fastOrder;
    std::vector<int> classicOrder;
    for (const CPertDot* d : fast.dots)
      fastOrder.push_back(
          static_cast<int>(std::find(fastNodes.begin(), fastNodes.end(), d) - fastNodes.begin()));
    for (const CPertDot* d : classic.dots)
      classicOrder.push_back(static_cast<int>(
          std::find(classicNodes.begin(), classicNodes.end(), d) - classicNodes.begin()));
    EXPECT_EQ(fastOrder, classicOrder);
    // The counters the walk leaves in the nodes, node by node.
    auto counters = [](const CPertDoc& d) {
      std::vector<std::array<int, 6>> all;
      for (const CPertDot* dot : d.dots)
        all.push_back({dot->out_degree, dot->saved_out_degree, dot->in_degree, dot->saved_in_degree,
                       dot->first_out_index, dot->last_out_index});
      return all;
    };
    EXPECT_EQ(counters(fast), counters(classic));
    if (acyclic) {
      for (size_t i = 1; i < fast.tasks.size(); ++i)
        EXPECT_LT(fast.tasks[i]->pert_predot, fast.tasks[i]->pert_postdot);
    }
  }
}

// ---- the works list by start node ----

TEST(NetworkNumbering, WorksListRegroupingMatchesTheClassicInsertions) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const int works = 1 + round % 30;
    std::uniform_int_distribution<int> node(0, 1 + round % 6);
    // Every third round also start nodes a damaged file may hold: far out and negative.
    std::uniform_int_distribution<int> far(-1000000, 1000000);
    std::vector<int> starts;
    for (int i = 0; i < works; ++i)
      starts.push_back(round % 3 == 2 && i % 4 == 0 ? far(rng) : node(rng));
    const int focus = node(rng);
    for (int which = 0; which < 2; ++which) {
      CPertDoc fast;
      CPertDoc classic;
      for (CPertDoc* d : {&fast, &classic}) {
        d->tasks[0]->pert_predot = 5;  // the project row's start node is reset to 0 by the sort
        for (int i = 0; i < works; ++i) {
          CPertJob* w = d->tasks.emplace_back(d, 1);
          w->id = i + 1;
          w->pert_predot = starts[static_cast<size_t>(i)];
        }
      }
      if (which == 0) {
        fast.SortWorksByStartNode();
        ClassicSortWorksByStartNode(classic);
      } else {
        fast.GroupWorksByStartNode(focus);
        ClassicGroupWorksByStartNode(classic, focus);
      }
      SCOPED_TRACE(testing::Message() << "round " << round << " pass " << which);
      ASSERT_EQ(EndsOf(fast), EndsOf(classic));
      EXPECT_EQ(fast.tasks[0]->pert_predot, classic.tasks[0]->pert_predot);
    }
  }
}

TEST_F(NetworkStructure, SortingGroupsEachStartNodeAndPullsLaterWorksUpInReverse) {
  Add(1, 2, 0);  // id 1
  Add(2, 3, 0);  // id 2
  Add(1, 3, 0);  // id 3
  Add(2, 4, 0);  // id 4
  Add(1, 4, 0);  // id 5
  doc.SortWorksByStartNode();
  std::vector<int> ids;
  for (size_t i = 1; i < doc.tasks.size(); ++i) ids.push_back(doc.tasks[i]->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 5, 3, 2, 4}));
  EXPECT_EQ(doc.tasks[0]->pert_predot, 0);
}

// ---- numbering by time ----

TEST_F(NetworkStructure, AtEqualTimeTheEndingNodeGetsTheLowerNumber) {
  CPertJob* ending = Add(1, 3, 100);    // node 3 only ends works
  CPertJob* starting = Add(2, 4, 100);  // node 2 only starts works
  CPertDot* endingNode = Node(3);
  CPertDot* startingNode = Node(2);
  Node(1)->event_time = 0;
  Node(2)->event_time = 100;
  Node(3)->event_time = 100;
  Node(4)->event_time = 200;
  doc.RenumberNodesByTime();
  EXPECT_EQ(doc.dots[2], endingNode);
  EXPECT_EQ(doc.dots[3], startingNode);
  EXPECT_EQ(ending->pert_postdot, 2);
  EXPECT_EQ(starting->pert_predot, 3);
  EXPECT_EQ(starting->pert_postdot, 4);
}

TEST_F(NetworkStructure, AZeroLengthWorkKeepsItsStartNodeFirst) {
  // A work of zero length between a node that only starts and one that only ends: both are
  // marked, so the start node does not fall behind its end node.
  CPertJob* zero = Add(1, 2, 0);
  Add(3, 4, 100);
  Node(1)->event_time = 50;
  Node(2)->event_time = 50;
  Node(3)->event_time = 0;
  Node(4)->event_time = 100;
  doc.RenumberNodesByTime();
  EXPECT_LT(zero->pert_predot, zero->pert_postdot);
}

TEST_F(NetworkStructure, MilestoneTiesNeverPullANodeBeforeAWorkEnteringIt) {
  // A chain of five milestones in the middle of the network; each milestone's end node is also
  // entered by a longer work from node 1, so no tie may pull that node back to the milestone's
  // start. One computation gives the final schedule.
  Add(1, 2, kDay);
  const int ends[] = {6, 11, 16, 21, 26};
  std::vector<CPertJob*> milestones;
  for (int k = 0; k < 5; ++k) {
    milestones.push_back(Add(2 + k, 3 + k, 0, 3));
    Add(1, 3 + k, ends[k] * kDay);
  }
  Add(7, 8, kDay);
  doc.RenumberNodesTopologically();
  doc.ComputeSchedule();
  EXPECT_EQ(doc.total_time, 27 * kDay);
  const auto times = [&] {
    std::vector<std::array<int, 4>> all;
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const CPertJob* w = doc.tasks[i];
      all.push_back(
          {w->pert_predot, w->pert_postdot, StartOf(w)->event_time, EndOf(w)->event_time});
    }
    return all;
  };
  const auto first = times();
  for (const auto& [from, to, start, end] : first) {
    EXPECT_LT(from, to);
    EXPECT_LE(start, end) << "work " << from << "->" << to;
  }
  // The first milestone starts where the one-day work ends and ends where the six-day work does.
  EXPECT_EQ(StartOf(milestones[0])->event_time, kDay);
  EXPECT_EQ(EndOf(milestones[0])->event_time, 6 * kDay);
  doc.ComputeSchedule();
  EXPECT_EQ(doc.total_time, 27 * kDay);
  EXPECT_EQ(times(), first);
}

// ---- compaction, paths, neighbours ----

TEST_F(NetworkStructure, CompactionLeavesNoGap) {
  Add(1, 2, kDay);
  Add(2, 5, kDay);
  Add(5, 7, kDay);
  const int count = doc.CompactNodeNumbers();
  EXPECT_EQ(count, 4);
  EXPECT_EQ(Ends(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}}));
  EXPECT_EQ(doc.dots.size(), 8u);  // the list itself is left for the caller
}

TEST_F(NetworkStructure, CountPathsStopsPastOne) {
  Add(1, 2, kDay);
  Add(1, 2, 0, 1);  // parallel virtual work
  Add(2, 3, kDay);
  Add(3, 4, kDay);
  doc.RebuildNodeLinks();
  struct Case {
    int from, to, paths;
  };
  for (const Case& c :
       {Case{1, 2, 2}, Case{1, 4, 2}, Case{2, 4, 1}, Case{3, 3, 1}, Case{4, 2, 0}, Case{3, 2, 0}}) {
    EXPECT_EQ(doc.CountPaths(c.from, c.to), c.paths) << c.from << "->" << c.to;
  }
}

TEST_F(NetworkStructure, NeighboursAreSeenAcrossVirtualAndHungWorks) {
  CPertJob* a = Add(1, 2, kDay);
  CPertJob* b = Add(1, 3, kDay);
  Add(2, 4, 0, 1);     // virtual
  Add(3, 4, kDay, 5);  // hung
  CPertJob* c = Add(4, 5, kDay);
  std::vector<char> flags;
  doc.MarkPredecessors(c, flags);
  ASSERT_EQ(flags.size(), doc.tasks.size());
  EXPECT_EQ(flags, (std::vector<char>{0, 1, 1, 0, 0, 0}));
  doc.MarkSuccessors(a, flags);
  EXPECT_EQ(flags, (std::vector<char>{0, 0, 0, 0, 0, 1}));
  doc.MarkSuccessors(b, flags);
  EXPECT_EQ(flags, (std::vector<char>{0, 0, 0, 0, 0, 1}));
}

TEST_F(NetworkStructure, LinksListWorksInWorkOrder) {
  CPertJob* a = Add(1, 3, kDay);
  CPertJob* b = Add(2, 3, kDay);
  CPertJob* c = Add(3, 4, kDay);
  Node(3)->incoming.push_back(c);  // stale entry
  doc.RebuildNodeLinks();
  EXPECT_EQ(Node(3)->incoming, (std::vector<CPertWork*>{a, b}));
  EXPECT_EQ(Node(3)->outgoing, (std::vector<CPertWork*>{c}));
  EXPECT_TRUE(Node(4)->outgoing.empty());
}

TEST_F(NetworkStructure, GroupsTakeTheirWorksAndEmptyGroupsGo) {
  CPertJob* a = Add(1, 2, kDay);
  CPertJob* b = Add(2, 3, kDay);
  Add(3, 4, kDay);
  a->group_id = b->group_id = 7;
  doc.groups.clear();
  CPertGroup* used = doc.groups.emplace_back(&doc);
  used->id = 7;
  doc.groups.emplace_back(&doc)->id = 9;  // a group without works
  doc.AttachWorksToGroups();
  ASSERT_EQ(doc.groups.Pointers(), (std::vector<CPertGroup*>{used}));
  EXPECT_EQ(used->members, (std::vector<CPertWork*>{a, b}));
  EXPECT_EQ(a->group, used);
  EXPECT_EQ(used->first_member, a);
  EXPECT_EQ(used->last_member, b);
}

// ---- rows ----

TEST_F(NetworkStructure, NodeTakesTheRowAWorkRunsStraightThrough) {
  MeetAtNodeThree(5);
  doc.AssignNodeRows();
  EXPECT_EQ(Node(3)->row, 5);
  EXPECT_EQ(Node(3)->in_row_min, 2);
  EXPECT_EQ(Node(3)->in_row_max, 5);
  EXPECT_EQ(Node(3)->out_row_min, 5);
}

TEST_F(NetworkStructure, WithoutAStraightRowTheFirstNearestRowWins) {
  // Target 3.5: rows 3 and 4 are nearest; 3 is offered by the outgoing work.
  MeetAtNodeThree(3);
  doc.AssignNodeRows();
  EXPECT_EQ(Node(3)->row, 3);
}

// Rows and the row count come from the file: near the int limit the distances must neither
// wrap nor overflow, and the nearest row still wins.
TEST_F(NetworkStructure, RowChoiceCopesWithRowsNearTheIntLimit) {
  constexpr int kTop = std::numeric_limits<int>::max();
  CPertJob* in = Add(1, 2, kDay, 0, kTop - 1);
  Add(2, 3, kDay, 0, kTop - 1);  // runs straight through node 2
  CPertJob* far = Add(1, 3, kDay, 0, 1);
  in->is_keywork = 1;
  far->is_keywork = 1;
  doc.max_layer = kTop;
  for (int k = 1; k <= 3; ++k) {
    Node(k)->row_min = 1;
    Node(k)->row_max = kTop;
  }
  doc.AssignNodeRows();
  EXPECT_EQ(Node(2)->row, kTop - 1);
  // Node 1 (target 2^31): of its critical works the one on the row near the top is nearer.
  EXPECT_EQ(Node(1)->row, kTop - 1);
  // The last node takes the row of its only critical incoming work, however far it lies.
  EXPECT_EQ(Node(3)->row, 1);
}

TEST_F(NetworkStructure, GanttRowsComeFromTheBarRowList) {
  CPertJob* a = Add(1, 2, kDay);
  CPertJob* b = Add(2, 3, kDay);
  doc.Gantt().bar_rows = {2, 1};
  doc.ResetNodeRows();
  EXPECT_EQ(b->subpert_no, 1);
  EXPECT_EQ(a->subpert_no, 2);
  EXPECT_EQ(Node(2)->row_min, 1);
  EXPECT_EQ(Node(2)->row_max, 2);
  EXPECT_EQ(Node(2)->in_degree, 1);
  EXPECT_EQ(Node(2)->out_degree, 1);
  EXPECT_EQ(Node(1)->row_min, 2);
}

TEST_F(NetworkStructure, NodeJsonEntryHoldsNumberAndZeroBasedRow) {
  Node(0)->row = 4;
  JsonDocument json;
  JsonValue entry;
  Node(0)->WriteJson(entry, 3, json.GetAllocator());
  EXPECT_EQ(entry["id"].GetInt(), 3);
  EXPECT_EQ(entry["row"].GetInt(), 3);
  CPertDot read;
  read.ReadJson(entry);
  EXPECT_EQ(read.row, 4);
  JsonValue text(rapidjson::kObjectType);
  text.AddMember("row", "x", json.GetAllocator());
  read.ReadJson(text);  // a row of the wrong type reads as 0
  EXPECT_EQ(read.row, 1);
}
