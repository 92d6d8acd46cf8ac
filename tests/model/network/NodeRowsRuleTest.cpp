// The node rows of the row pass against the rule as it reads, node by node over the work
// objects, on random plans with random row ranges and rows held before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "base/SweepCrew.h"
#include "common/LayoutSnapshot.h"
#include "common/PlanBuilder.h"
#include "model/network/WorkTable.h"
#include "model/settings/Kinds.h"

namespace {

bool IsMilestone(const CPertJob* work) { return KindOf(work->job_type) == WorkKind::kMilestone; }

// The works at node k in list order: ending there (`incoming`, nodes 2..n-1) or starting there
// (nodes 1..n-2), whose other node is one of the list.
std::vector<const CPertJob*> WorksAt(const CPertDoc& doc, int k, bool incoming) {
  const int n = static_cast<int>(doc.dots.size());
  std::vector<const CPertJob*> at;
  if (incoming ? k < 2 || k > n - 1 : k < 1 || k > n - 2) return at;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    const int here = incoming ? w->pert_postdot : w->pert_predot;
    const int other = incoming ? w->pert_predot : w->pert_postdot;
    if (here == k && other >= 0 && other < n) at.push_back(w);
  }
  return at;
}

// The node row rule as written, before the first and the last node are chosen again: milestones
// hold their nodes on their rows; each node takes the row nearest to the middle of its range, a
// row a work runs straight through first.
std::vector<int> LiteralNodeRows(const CPertDoc& doc) {
  const int n = static_cast<int>(doc.dots.size());
  std::vector<int> rows(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) rows[static_cast<size_t>(k)] = doc.dots[static_cast<size_t>(k)]->row;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (!IsMilestone(w)) continue;
    for (const int k : {w->pert_predot, w->pert_postdot})
      if (k >= 0 && k < n) rows[static_cast<size_t>(k)] = w->pert_row;
  }
  for (int k = 1; k < n; ++k) {
    const CPertDot* node = doc.dots[static_cast<size_t>(k)];
    int& row = rows[static_cast<size_t>(k)];
    const std::int64_t target = std::int64_t{node->row_min} + node->row_max;
    std::int64_t best = 2 * std::int64_t{doc.max_layer} + 2;
    bool taken = false;
    auto offer = [&](int r) {
      const std::int64_t d = 2 * std::int64_t{r} - target;
      if ((d < 0 ? -d : d) >= best) return false;
      best = d < 0 ? -d : d;
      row = r;
      return true;
    };
    const std::vector<const CPertJob*> in = WorksAt(doc, k, true);
    const std::vector<const CPertJob*> out = WorksAt(doc, k, false);
    for (const CPertJob* a : in) {
      if (IsMilestone(a)) continue;
      for (const CPertJob* b : out) {
        if (b->pert_row != a->pert_row) continue;
        if (offer(a->pert_row)) taken = true;
        if (b->group && b->group == a->group) break;
      }
      if (a->group && taken) break;
    }
    if (taken) continue;
    for (const CPertJob* a : in)
      if (!IsMilestone(a)) offer(a->pert_row);
    for (const CPertJob* b : out)
      if (!IsMilestone(b)) offer(b->pert_row);
  }
  return rows;
}

// Random row ranges (mostly holding the rows of the works at each node, at times not), rows held
// before and a row count.
void RandomRows(CPertDoc& doc, std::mt19937& rng) {
  const int n = static_cast<int>(doc.dots.size());
  doc.max_layer = 1 + static_cast<int>(rng() % 12);
  for (int k = 1; k < n; ++k) {
    CPertDot* node = doc.dots[static_cast<size_t>(k)];
    node->row = static_cast<int>(rng() % 15) - 2;
    node->row_min = static_cast<int>(rng() % 8) - 1;
    node->row_max = node->row_min + static_cast<int>(rng() % 30);
  }
}

// Calls check(doc, seed) on 400 random plans of at least `fewestNodes` nodes with random rows.
template <typename Check>
void OnRandomPlans(std::mt19937& rng, size_t fewestNodes, const Check& check) {
  for (unsigned seed = 0; seed < 400; ++seed) {
    CPertDoc doc;
    layouttest::RandomPlan(doc, rng, 2 + static_cast<int>(seed % 10));
    if (doc.dots.size() < fewestNodes) continue;
    RandomRows(doc, rng);
    check(doc, seed);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(NodeRowsRule, RowPassGivesTheLiteralNodeRowsOnRandomPlans) {
  std::mt19937 rng(41);
  int notAlone = 0;
  int differs = 0;
  OnRandomPlans(rng, 3, [&](CPertDoc& doc, unsigned seed) {
    std::vector<int> expected = LiteralNodeRows(doc);
    // The pass ends with the end node rows; the rule's rows above are those before them.
    network::WorkTable table(doc);
    network::NodeRowTable nodes;
    nodes.Read(doc);
    nodes.row = expected;
    network::AssignEndNodeRows(doc, table, nodes);
    expected = nodes.row;

    network::NodeRowTable again;
    again.Read(doc);
    bool fromWorksAlone = true;
    network::AssignNodeRows(doc, table, again, true, &fromWorksAlone);
    ASSERT_EQ(again.row, expected) << "seed " << seed;
    // Node rows that follow from the works alone are those the pass gives after an earlier pass
    // on other work rows, as a relayout before a row change leaves them.
    network::WorkTable before = table;
    for (size_t i = 1; i < before.row.size(); ++i)
      if (rng() % 2) before.row[i] = 1 + static_cast<int>(rng() % 12);
    network::NodeRowTable other;
    other.Read(doc);
    network::AssignNodeRows(doc, before, other, false);
    network::AssignEndNodeRows(doc, before, other);
    network::AssignNodeRows(doc, table, other, true);
    if (fromWorksAlone)
      ASSERT_EQ(other.row, again.row) << "seed " << seed;
    else
      ++notAlone;
    differs += other.row != again.row;
  });
  // Ranges that do not hold the rows leave some nodes with their rows now and then, and the
  // earlier pass then shows.
  EXPECT_GT(notAlone, 10);
  EXPECT_GT(differs, 5);
}

// The degrees and the side extents as the rule reads them over the work objects, given the node
// rows: every work counts at each of its nodes that is one of the list; a work whose two nodes
// are, and that is not a dummy with both nodes at one x, widens the extents on its side of both
// (the critical extents for a critical work), which start from the node's row.
struct LiteralSides {
  std::vector<int> out_degree, in_degree;
  std::vector<int> in_max, in_min, out_max, out_min;
  std::vector<int> in_critical_max, in_critical_min, out_critical_max, out_critical_min;
};

LiteralSides LiteralSidesOf(const CPertDoc& doc, const std::vector<int>& rows) {
  const int n = static_cast<int>(doc.dots.size());
  LiteralSides s;
  s.out_degree.assign(static_cast<size_t>(n), 0);
  s.in_degree.assign(static_cast<size_t>(n), 0);
  for (std::vector<int>* e : {&s.in_max, &s.in_min, &s.out_max, &s.out_min, &s.in_critical_max,
                              &s.in_critical_min, &s.out_critical_max, &s.out_critical_min})
    *e = rows;
  auto listed = [n](int k) { return k >= 0 && k < n; };
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    const int from = w->pert_predot;
    const int to = w->pert_postdot;
    if (listed(from)) ++s.out_degree[static_cast<size_t>(from)];
    if (listed(to)) ++s.in_degree[static_cast<size_t>(to)];
    if (!listed(from) || !listed(to)) continue;
    const size_t a = static_cast<size_t>(from);
    const size_t b = static_cast<size_t>(to);
    if (KindOf(w->job_type) == WorkKind::kVirtual && doc.dots[a]->x == doc.dots[b]->x) continue;
    const int r = w->pert_row;
    s.out_max[a] = std::max(s.out_max[a], r);
    s.out_min[a] = std::min(s.out_min[a], r);
    s.in_max[b] = std::max(s.in_max[b], r);
    s.in_min[b] = std::min(s.in_min[b], r);
    if (!w->is_keywork) continue;
    s.out_critical_max[a] = std::max(s.out_critical_max[a], r);
    s.out_critical_min[a] = std::min(s.out_critical_min[a], r);
    s.in_critical_max[b] = std::max(s.in_critical_max[b], r);
    s.in_critical_min[b] = std::min(s.in_critical_min[b], r);
  }
  return s;
}

TEST(NodeRowsRule, DegreesAndSideExtentsAreTheLiteralOnesOnRandomPlans) {
  std::mt19937 rng(43);
  int dummiesOnNoSide = 0;
  int offList = 0;
  OnRandomPlans(rng, 2, [&](CPertDoc& doc, unsigned seed) {
    const int n = static_cast<int>(doc.dots.size());
    // A few x, so that dummies often have both nodes at one; damaged node numbers, the
    // placeholder node and the end nodes at either end of a work now and then.
    for (int k = 0; k < n; ++k) doc.dots[static_cast<size_t>(k)]->x = static_cast<int>(rng() % 3);
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      CPertJob* w = doc.tasks[i];
      const unsigned roll = rng() % 24;
      int& end = rng() % 2 ? w->pert_predot : w->pert_postdot;
      if (roll == 0) end = -1;
      if (roll == 1) end = n + static_cast<int>(rng() % 3);
      if (roll == 2) end = 0;
      if (roll == 3) end = 1;
      if (roll == 4) end = n - 1;
    }
    network::WorkTable table(doc);
    network::NodeRowTable nodes;
    nodes.Read(doc);
    network::AssignNodeRows(doc, table, nodes);
    const LiteralSides expected = LiteralSidesOf(doc, nodes.row);
    ASSERT_EQ(nodes.out_degree, expected.out_degree) << "seed " << seed;
    ASSERT_EQ(nodes.in_degree, expected.in_degree) << "seed " << seed;
    ASSERT_EQ(nodes.in_row_max, expected.in_max) << "seed " << seed;
    ASSERT_EQ(nodes.in_row_min, expected.in_min) << "seed " << seed;
    ASSERT_EQ(nodes.out_row_max, expected.out_max) << "seed " << seed;
    ASSERT_EQ(nodes.out_row_min, expected.out_min) << "seed " << seed;
    ASSERT_EQ(nodes.in_critical_row_max, expected.in_critical_max) << "seed " << seed;
    ASSERT_EQ(nodes.in_critical_row_min, expected.in_critical_min) << "seed " << seed;
    ASSERT_EQ(nodes.out_critical_row_max, expected.out_critical_max) << "seed " << seed;
    ASSERT_EQ(nodes.out_critical_row_min, expected.out_critical_min) << "seed " << seed;
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const CPertJob* w = doc.tasks[i];
      const bool both = w->pert_predot >= 0 && w->pert_predot < n && w->pert_postdot >= 0 &&
                        w->pert_postdot < n;
      if (!both) continue;
      dummiesOnNoSide += KindOf(w->job_type) == WorkKind::kVirtual &&
                         doc.dots[static_cast<size_t>(w->pert_predot)]->x ==
                             doc.dots[static_cast<size_t>(w->pert_postdot)]->x;
      offList += w->pert_predot == 0 || w->pert_predot == n - 1 || w->pert_postdot <= 1;
    }
  });
  EXPECT_GT(dummiesOnNoSide, 50);
  EXPECT_GT(offList, 50);
}

// The pass in chunks of a few works and nodes, as on a large plan, gives what it gives in one:
// milestones sharing a node (the later one's row wins), groups met across chunks (numbered in
// list order), works missing from the lists, damaged rows and node numbers.
TEST(NodeRowsRule, ChunkedPassGivesWhatTheWholePassGives) {
  std::mt19937 rng(47);
  int milestonesSharing = 0;
  OnRandomPlans(rng, 2, [&](CPertDoc& doc, unsigned seed) {
    const int n = static_cast<int>(doc.dots.size());
    for (int k = 0; k < n; ++k) doc.dots[static_cast<size_t>(k)]->x = static_cast<int>(rng() % 3);
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      CPertJob* w = doc.tasks[i];
      const unsigned roll = rng() % 20;
      int& end = rng() % 2 ? w->pert_predot : w->pert_postdot;
      if (roll == 0) end = -1;
      if (roll == 1) end = n + 1;
      if (roll == 2) end = 0;
      if (roll == 3) end = n - 1;
      // Milestones on other rows, which then share nodes with other milestones.
      if (roll >= 16) {
        w->job_type = 3;
        w->pert_row = static_cast<int>(rng() % 9) - 1;
      }
    }
    std::vector<int> milestonesAt(static_cast<size_t>(n), 0);
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const CPertJob* w = doc.tasks[i];
      if (IsMilestone(w) && w->pert_predot >= 0 && w->pert_predot < n)
        milestonesSharing += ++milestonesAt[static_cast<size_t>(w->pert_predot)] == 2;
    }
    const network::WorkTable table(doc);
    auto pass = [&](size_t chunk, bool& fromWorksAlone) {
      const sweep::ScopedChunking chunking(chunk);
      network::NodeRowTable nodes;
      nodes.Read(doc);
      network::AssignNodeRows(doc, table, nodes, true, &fromWorksAlone);
      return nodes;
    };
    bool wholeAlone = true;
    const network::NodeRowTable whole = pass(0, wholeAlone);
    for (const size_t chunk : {size_t{1}, size_t{2}, size_t{3}}) {
      bool alone = true;
      const network::NodeRowTable chunked = pass(chunk, alone);
      ASSERT_EQ(chunked.row, whole.row) << "seed " << seed << " chunk " << chunk;
      ASSERT_EQ(alone, wholeAlone) << "seed " << seed << " chunk " << chunk;
      ASSERT_EQ(chunked.in_degree, whole.in_degree) << "seed " << seed;
      ASSERT_EQ(chunked.out_degree, whole.out_degree) << "seed " << seed;
      for (const auto field :
           {&network::NodeRowTable::in_row_max, &network::NodeRowTable::in_row_min,
            &network::NodeRowTable::out_row_max, &network::NodeRowTable::out_row_min,
            &network::NodeRowTable::in_critical_row_max,
            &network::NodeRowTable::in_critical_row_min,
            &network::NodeRowTable::out_critical_row_max,
            &network::NodeRowTable::out_critical_row_min})
        ASSERT_EQ(chunked.*field, whole.*field) << "seed " << seed << " chunk " << chunk;
    }
  });
  EXPECT_GT(milestonesSharing, 20);
}

// Where the first node is the last one as well, its row is that of the critical work whose
// offer it took last, whether the work starts or ends there: both passes that give the end node
// rows agree.
TEST(NodeRowsRule, OneEndNodeTakesTheRowOfferedLast) {
  struct Case {
    bool endingFirst;  // the work ending at the node comes before the one starting there
    int row;
  };
  for (const Case& c : {Case{true, 3}, Case{false, 5}}) {
    CPertDoc doc;
    const testsupport::PlanBuilder plan(doc);
    // Each row lies 1 from the middle of the node's range: both are taken.
    const auto add = [&](bool ending) {
      CPertJob* work = ending ? plan.Add(0, 1, 1440, 0, 5) : plan.Add(1, 0, 1440, 0, 3);
      work->is_keywork = 1;
    };
    add(c.endingFirst);
    add(!c.endingFirst);
    CPertDot* node = doc.dots[1];
    node->row_min = node->row_max = 4;
    node->row = 0;
    doc.max_layer = 6;
    doc.AssignEndNodeRows();
    EXPECT_EQ(node->row, c.row) << c.endingFirst;

    node->row = 0;
    network::WorkTable table(doc);
    network::NodeRowTable nodes;
    nodes.Read(doc);
    network::AssignNodeRows(doc, table, nodes);
    EXPECT_EQ(nodes.row[1], c.row) << c.endingFirst;
  }
}

}  // namespace
