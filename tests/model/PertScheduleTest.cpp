// The schedule computation: the plan and forecast passes on small networks with known answers,
// an independent longest-path check on generated networks, and damaged networks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "NetworkFixture.h"
#include "common/TestSupport.h"

using nettest::kDay;

namespace {

class Schedule : public nettest::Network {};

// ---- the plan pass on small networks ----

TEST_F(Schedule, ChainOfTwoDaysIsCriticalThroughout) {
  CPertJob* first = Add(1, 2, kDay);
  CPertJob* second = Add(2, 3, kDay);
  doc.ComputeSchedule();
  EXPECT_EQ(doc.total_time, 2 * kDay);
  EXPECT_EQ(doc.estimate_duration, 2 * kDay);
  EXPECT_EQ(first->is_keywork, 1);
  EXPECT_EQ(second->is_keywork, 1);
  EXPECT_EQ(EndOf(first)->event_time, kDay);
  EXPECT_EQ(second->compute_start_time, kDay);
  EXPECT_EQ(second->compute_stop_time, 2 * kDay);
  EXPECT_EQ(second->estimate_stop_time, 2 * kDay);
  EXPECT_EQ(doc.forecast_flag, 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Node(k)->critical, 1) << k;
}

TEST_F(Schedule, PlannedStartDelaysAWorkUntilItWouldPassTheLateTime) {
  struct Case {
    int planned, start, finish, critical;
  };
  for (const Case& c : {Case{720, 720, 720 + kDay, 0}, Case{2000, kDay, 2 * kDay, 1}}) {
    ClearNetwork();
    Add(1, 2, 2 * kDay);
    CPertJob* planned = Add(1, 2, kDay);
    planned->plan_start_time = c.planned;
    doc.ComputeSchedule();
    EXPECT_EQ(planned->compute_start_time, c.start) << c.planned;
    EXPECT_EQ(planned->compute_stop_time, c.finish) << c.planned;
    EXPECT_EQ(planned->is_keywork, c.critical) << c.planned;
    EXPECT_EQ(doc.total_time, 2 * kDay);
  }
}

TEST_F(Schedule, FinishedWorkEndsAtItsActualFinishInBothPasses) {
  CPertJob* done = Add(1, 2, kDay);
  done->job_status = 1;
  done->real_start_time = 0;
  done->real_stop_time = 720;
  CPertJob* next = Add(2, 3, kDay);
  doc.ComputeSchedule();
  EXPECT_EQ(doc.total_time, 720 + kDay);
  EXPECT_EQ(doc.estimate_duration, 720 + kDay);
  EXPECT_EQ(done->compute_stop_time, 720);
  EXPECT_EQ(next->compute_start_time, 720);
  EXPECT_EQ(StartOf(done)->critical, 0);
  EXPECT_EQ(done->is_keywork, 0);
  EXPECT_EQ(next->is_keywork, 1);
}

TEST_F(Schedule, ForecastPassCountsProgressFromTheStatusDate) {
  doc.current_time = doc.gczero_time + 3 * 86400;  // status date: day 3
  CPertJob* running = Add(1, 2, 5 * kDay);
  running->job_status = 2;
  running->real_start_time = 0;
  running->leave_time = 600;
  CPertJob* waiting = Add(1, 2, kDay);  // not reported yet
  CPertJob* unstarted = Add(1, 2, kDay);
  unstarted->leave_time = 600;  // a remaining time but no actual start: the duration stands

  doc.ComputeSchedule();
  EXPECT_EQ(running->estimate_start_time, 0);
  EXPECT_EQ(running->estimate_stop_time, 3 * kDay + 600);
  EXPECT_EQ(waiting->estimate_start_time, 3 * kDay);
  EXPECT_EQ(waiting->estimate_stop_time, 4 * kDay);
  EXPECT_EQ(unstarted->estimate_stop_time, kDay);
  EXPECT_EQ(doc.estimate_duration, 4 * kDay);
  // The computed fields hold the plan pass, the flag being 0.
  EXPECT_EQ(running->compute_stop_time, 5 * kDay);
  EXPECT_EQ(waiting->compute_start_time, 0);
  EXPECT_EQ(doc.total_time, 5 * kDay);

  // With the forecast flag set the computed fields show the forecast and the flag stays.
  doc.forecast_flag = 1;
  doc.ComputeSchedule();
  EXPECT_EQ(doc.forecast_flag, 1);
  EXPECT_EQ(waiting->compute_start_time, 3 * kDay);
  EXPECT_EQ(doc.total_time, 4 * kDay);
}

TEST_F(Schedule, AssistantWorks) {
  // Alone at a start node without predecessors it becomes an ordinary work for good.
  CPertJob* lead = Add(1, 2, 720, 4);
  Add(2, 3, kDay);
  doc.ComputeSchedule();
  EXPECT_EQ(lead->job_type, 0);
  EXPECT_EQ(doc.total_time, 720 + kDay);

  // Between two busy nodes it stays and fills the time up to its end node.
  ClearNetwork();
  Add(1, 2, kDay);
  Add(1, 3, 3 * kDay);
  CPertJob* filler = Add(2, 3, 5 * kDay, 4);
  doc.ComputeSchedule();
  EXPECT_EQ(filler->job_type, 4);
  EXPECT_EQ(filler->compute_start_time, kDay);
  EXPECT_EQ(filler->compute_stop_time, 3 * kDay);
  EXPECT_EQ(filler->duration, 2 * kDay);
  EXPECT_EQ(doc.total_time, 3 * kDay);
}

TEST_F(Schedule, ClosingMilestonePullsTheLateTimeOfItsStartNode) {
  struct Case {
    int requested, late;
  };
  for (const Case& c : {Case{2000, 2000}, Case{1000, kDay}}) {
    ClearNetwork();
    CPertJob* before = Add(1, 2, kDay);
    Add(1, 3, 2 * kDay);
    CPertJob* milestone = Add(2, 3, 0, 3);
    milestone->ask_stop_time = c.requested;
    doc.ComputeSchedule();
    EXPECT_EQ(EndOf(before)->late_time, c.late) << c.requested;
    EXPECT_EQ(doc.total_time, 2 * kDay);
  }
}

TEST_F(Schedule, VirtualWorksLoseTheirTimesAndProgress) {
  Add(1, 2, kDay);
  CPertJob* dummy = Add(2, 3, 5 * kDay, 1);
  dummy->real_start_time = 10;
  dummy->leave_time = 5;
  dummy->done_rate = 50;
  dummy->real_done = 3;
  doc.ComputeSchedule();
  EXPECT_EQ(dummy->duration, 0);
  EXPECT_EQ(dummy->real_start_time, -1);
  EXPECT_EQ(dummy->leave_time, -1);
  EXPECT_EQ(dummy->done_rate, -1.0);
  EXPECT_EQ(dummy->real_done, 0.0);
  EXPECT_EQ(dummy->is_valid_vaction, 0);
  EXPECT_EQ(doc.total_time, kDay);
}

TEST_F(Schedule, ZeroDurationsGiveThirtyMinutes) {
  Add(1, 2, 0);
  Add(2, 3, 0);
  doc.ComputeSchedule();
  EXPECT_EQ(doc.total_time, 30);
}

TEST_F(Schedule, RestDaysStretchWorksThatFollowTheCalendar) {
  // Days 5 and 6 are rest days: a work of six working days from day 0 ends on day 8.
  SetRestDays({5, 6});
  CPertJob* follows = Add(1, 2, 6 * kDay);
  CPertJob* ignores = Add(1, 2, 6 * kDay);
  ignores->is_valid_vaction = 0;
  doc.ComputeSchedule();
  EXPECT_EQ(follows->compute_stop_time, 8 * kDay);
  EXPECT_EQ(follows->time1, 8 * kDay);
  EXPECT_EQ(ignores->compute_stop_time, 6 * kDay);
  EXPECT_EQ(doc.total_time, 8 * kDay);
}

TEST_F(Schedule, ResourceWindowsSpanEarlyAndLateTimes) {
  Add(1, 2, kDay);
  CPertJob* slack = Add(1, 3, kDay);
  Add(2, 3, kDay);
  doc.ComputeSchedule();
  doc.SetEarlyResourceTimes();
  EXPECT_EQ(slack->curve_start_time, 0);
  EXPECT_EQ(slack->curve_stop_time, kDay);
  doc.SetLateResourceTimes();
  EXPECT_EQ(slack->curve_start_time, kDay);
  EXPECT_EQ(slack->curve_stop_time, 2 * kDay);
}

// ---- the plan pass against a plain longest-path computation ----

struct GeneratedWork {
  int from, to, duration, type;
};

// A connected acyclic network on nodes 1..nodes in topological order: every node after the
// first has a work coming in from an earlier node, every node before the last a work going out
// to a later one, plus extra works; some are virtual, some last no time.
std::vector<GeneratedWork> GenerateNetwork(std::mt19937& rng, int nodes) {
  std::vector<GeneratedWork> works;
  auto duration = [&rng]() {
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    if (kind == 0) return 0;
    return std::uniform_int_distribution<int>(1, 8 * kDay)(rng);
  };
  auto add = [&](int a, int b) {
    const bool isVirtual = std::uniform_int_distribution<int>(0, 5)(rng) == 0;
    works.push_back({a, b, isVirtual ? 0 : duration(), isVirtual ? 1 : 0});
  };
  std::vector<int> outgoing(static_cast<size_t>(nodes) + 1, 0);
  for (int k = 2; k <= nodes; ++k) {
    const int from = std::uniform_int_distribution<int>(1, k - 1)(rng);
    add(from, k);
    ++outgoing[static_cast<size_t>(from)];
  }
  for (int k = 1; k < nodes; ++k) {
    if (outgoing[static_cast<size_t>(k)] > 0) continue;
    add(k, std::uniform_int_distribution<int>(k + 1, nodes)(rng));
  }
  const int extra = std::uniform_int_distribution<int>(0, nodes)(rng);
  for (int i = 0; i < extra; ++i) {
    int a = std::uniform_int_distribution<int>(1, nodes)(rng);
    int b = std::uniform_int_distribution<int>(1, nodes)(rng);
    if (a == b) continue;
    if (a > b) std::swap(a, b);
    add(a, b);
  }
  works.front().duration = std::max(works.front().duration, 60);  // T above 0
  works.front().type = 0;
  std::shuffle(works.begin(), works.end(), rng);
  return works;
}

TEST(ScheduleCheck, PlanPassEqualsPlainLongestPaths) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const int nodes = 3 + static_cast<int>(seed % 40);
    const std::vector<GeneratedWork> generated = GenerateNetwork(rng, nodes);

    // Expected times on the hidden numbering.
    std::vector<int> early(static_cast<size_t>(nodes) + 1, 0);
    for (int k = 1; k <= nodes; ++k)
      for (const GeneratedWork& w : generated)
        if (w.to == k) early[static_cast<size_t>(k)] = std::max(early[static_cast<size_t>(k)], early[static_cast<size_t>(w.from)] + w.duration);
    const int total = *std::max_element(early.begin(), early.end());
    std::vector<int> late(static_cast<size_t>(nodes) + 1, total);
    for (int k = nodes - 1; k >= 1; --k)
      for (const GeneratedWork& w : generated)
        if (w.from == k) late[static_cast<size_t>(k)] = std::min(late[static_cast<size_t>(k)], late[static_cast<size_t>(w.to)] - w.duration);

    // The document gets the network under shuffled node numbers and numbers it itself, as
    // after a load.
    std::vector<int> label(static_cast<size_t>(nodes) + 1);
    std::iota(label.begin(), label.end(), 0);
    std::shuffle(label.begin() + 1, label.end(), rng);
    CPertDoc doc;
    for (int k = 1; k <= nodes; ++k) doc.dots.push_back(new CPertDot(&doc));
    std::map<const CPertJob*, GeneratedWork> plan;
    for (const GeneratedWork& g : generated) {
      auto* work = new CPertJob(&doc, g.type);
      work->id = static_cast<int>(doc.tasks.size());
      work->pert_predot = label[static_cast<size_t>(g.from)];
      work->pert_postdot = label[static_cast<size_t>(g.to)];
      work->duration = g.duration;
      doc.tasks.push_back(work);
      plan[work] = g;
    }
    doc.RenumberNodesTopologically();
    doc.ComputeSchedule();

    ASSERT_EQ(doc.total_time, total);
    std::map<int, const CPertDot*> nodeOf;  // hidden number -> node object
    for (const auto& [work, g] : plan) {
      for (auto [hidden, number] : {std::pair{g.from, work->pert_predot}, std::pair{g.to, work->pert_postdot}}) {
        ASSERT_TRUE(number >= 1 && number < static_cast<int>(doc.dots.size()));
        const CPertDot* dot = doc.dots[static_cast<size_t>(number)];
        auto [it, inserted] = nodeOf.emplace(hidden, dot);
        ASSERT_EQ(it->second, dot) << "node " << hidden << " split";
      }
      ASSERT_LT(work->pert_predot, work->pert_postdot);
    }
    ASSERT_EQ(nodeOf.size(), static_cast<size_t>(nodes));
    for (const auto& [hidden, dot] : nodeOf) {
      EXPECT_EQ(dot->early_time, early[static_cast<size_t>(hidden)]) << "node " << hidden;
      EXPECT_EQ(dot->late_time, late[static_cast<size_t>(hidden)]) << "node " << hidden;
      EXPECT_EQ(dot->event_time, early[static_cast<size_t>(hidden)]) << "node " << hidden;
    }
    for (const auto& [work, g] : plan) {
      const int start = early[static_cast<size_t>(g.from)];
      const int totalFloat = late[static_cast<size_t>(g.to)] - start - g.duration;
      const int freeFloat = early[static_cast<size_t>(g.to)] - start - g.duration;
      const std::array<int, 4> floats = work->GetFloats();
      EXPECT_EQ(work->compute_start_time, start) << "work " << work->id;
      EXPECT_EQ(work->compute_stop_time, start + g.duration) << "work " << work->id;
      EXPECT_EQ(floats[2] + floats[3], totalFloat) << "work " << work->id;
      EXPECT_EQ(floats[0] + floats[1], freeFloat) << "work " << work->id;
      EXPECT_EQ(work->is_keywork == 1, totalFloat == 0) << "work " << work->id;
    }
  }
}

// ---- damaged networks ----

TEST_F(Schedule, CyclicNetworkNeitherHangsNorCrashes) {
  Add(1, 2, kDay);
  Add(2, 3, kDay);
  Add(3, 1, kDay);  // back to the start: a cycle
  Add(3, 4, kDay);
  Add(4, 4, 0, 1);  // a virtual work from a node to itself
  Add(4, 5, 0, 1);
  Add(5, 4, 0, 5);  // a loop of virtual and hung works
  doc.RenumberNodesTopologically();
  doc.ComputeSchedule();
  doc.RebuildNodeLinks();
  EXPECT_GE(doc.CountPaths(1, 4), 0);
  std::vector<char> flags;
  doc.MarkPredecessors(doc.tasks[6], flags);
  doc.MarkSuccessors(doc.tasks[6], flags);
  doc.SortWorksByStartNode();
  doc.AssignNodeRows();
  doc.CompactNodeNumbers();
  EXPECT_GE(doc.total_time, 30);
}

TEST_F(Schedule, NodeNumbersOutsideTheListAreLeftOut) {
  Add(1, 2, kDay);
  Add(2, 3, kDay);
  CPertJob* stray = Add(2, 3, kDay);
  stray->pert_postdot = 99;
  CPertJob* negative = Add(1, 2, kDay);
  negative->pert_predot = -4;
  CPertDot* strayStart = Node(2);
  delete doc.dots[3];
  doc.dots[3] = nullptr;  // a gap a damaged file can leave
  doc.RenumberNodesTopologically();
  doc.ComputeSchedule();
  doc.RebuildNodeLinks();
  doc.AssignNodeRows();
  doc.SetEarlyResourceTimes();
  doc.SetLateResourceTimes();
  EXPECT_EQ(doc.total_time, 2 * kDay);
  EXPECT_EQ(stray->pert_postdot, 99);
  EXPECT_EQ(doc.dots[static_cast<size_t>(stray->pert_predot)], strayStart);  // renumbered with its node
  EXPECT_EQ(negative->pert_predot, -4);
  EXPECT_NE(doc.dots[3], nullptr);
}

TEST_F(Schedule, ExtremeTimesSaturate) {
  CPertJob* huge = Add(1, 2, INT32_MAX);
  huge->ask_start_time = INT32_MAX - 5;
  Add(2, 3, INT32_MAX, 0);
  doc.ComputeSchedule();
  EXPECT_EQ(doc.total_time, INT32_MAX);
  std::array<int, 4> floats = huge->GetFloats();
  (void)floats;
}

}  // namespace
