// The schedule computation: the plan and forecast passes on small networks with known answers,
// both passes checked against an independent computation on generated networks, and damaged
// networks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/NetworkFixture.h"
#include "common/PlanBuilder.h"
#include "common/ScheduleState.h"
#include "common/TestSupport.h"
#include "model/elements/PertScript.h"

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

// The notes box's remark is not stored: every schedule run starts it anew; a plan too small to
// schedule leaves it.
TEST_F(Schedule, EachRunEmptiesTheNotesBoxRemark) {
  doc.pert_script->remark = QStringLiteral("工期偏紧");
  doc.ComputeSchedule();
  EXPECT_EQ(doc.pert_script->remark, QStringLiteral("工期偏紧"));
  Add(1, 2, kDay);
  Add(2, 3, kDay);
  doc.ComputeSchedule();
  EXPECT_TRUE(doc.pert_script->remark.isEmpty());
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
  doc.current_time = doc.time_base().gczero_time + 3 * 86400;  // status date: day 3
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

// The forecast pass counts a node as critical only when its late time lies after the status
// date, and a work with nothing left (`leave_time` 0) takes its start node off the critical path;
// unlike a work not yet reported (-1) it does not wait for the status date either. The plan pass
// ignores both.
TEST_F(Schedule, ForecastCriticalNodesAndWorksWithNothingLeft) {
  struct Progress {
    int status, start, stop, leave;
  };
  constexpr Progress kNotReported{0, -1, -1, -1};
  struct Case {
    const char* name;
    int statusDay;
    Progress first, second;               // works 1->2 and 2->3 of two days each
    std::array<int, 4> forecast;          // start and finish of the first work, then of the second
    std::array<int, 5> forecastCritical;  // nodes 1, 2, 3, then the two works
    std::array<int, 5> planCritical;
  };
  const Case cases[] = {
      {"not reported: waits for the status date",
       3,
       kNotReported,
       kNotReported,
       {3 * kDay, 5 * kDay, 5 * kDay, 7 * kDay},
       {0, 1, 1, 1, 1},
       {1, 1, 1, 1, 1}},
      {"nothing left: does not wait for the status date",
       3,
       {0, -1, -1, 0},
       kNotReported,
       {0, 2 * kDay, 3 * kDay, 5 * kDay},
       {0, 0, 1, 0, 1},
       {1, 1, 1, 1, 1}},
      {"running: its start node lies before the status date",
       3,
       {2, 0, -1, kDay},
       kNotReported,
       {0, 4 * kDay, 4 * kDay, 6 * kDay},
       {0, 1, 1, 1, 1},
       {1, 1, 1, 1, 1}},
      {"finished",
       3,
       {1, 0, kDay, 0},
       kNotReported,
       {0, kDay, 3 * kDay, 5 * kDay},
       {0, 0, 1, 0, 1},
       {0, 1, 1, 0, 1}},
      {"nothing left: frees a start node after the status date",
       1,
       kNotReported,
       {0, -1, -1, 0},
       {kDay, 3 * kDay, 3 * kDay, 5 * kDay},
       {0, 0, 1, 1, 1},
       {1, 1, 1, 1, 1}},
      {"a node before the status date is not critical",
       3,
       {2, 0, kDay, 0},
       {2, kDay, -1, kDay},
       {0, kDay, kDay, 4 * kDay},
       {0, 0, 1, 0, 1},
       {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearNetwork();
    doc.forecast_flag = 0;
    doc.current_time = doc.time_base().gczero_time + c.statusDay * 86400LL;
    CPertJob* first = Add(1, 2, 2 * kDay);
    CPertJob* second = Add(2, 3, 2 * kDay);
    for (auto [work, p] : {std::pair{first, c.first}, std::pair{second, c.second}}) {
      work->job_status = p.status;
      work->real_start_time = p.start;
      work->real_stop_time = p.stop;
      work->leave_time = p.leave;
    }
    auto critical = [&] {
      return std::array<int, 5>{StartOf(first)->critical, EndOf(first)->critical,
                                EndOf(second)->critical, first->is_keywork, second->is_keywork};
    };
    doc.ComputeSchedule();
    EXPECT_EQ(critical(), c.planCritical);
    EXPECT_EQ((std::array<int, 4>{first->estimate_start_time, first->estimate_stop_time,
                                  second->estimate_start_time, second->estimate_stop_time}),
              c.forecast);
    doc.forecast_flag = 1;
    doc.ComputeSchedule();
    EXPECT_EQ(critical(), c.forecastCritical);
    EXPECT_EQ((std::array<int, 4>{first->compute_start_time, first->compute_stop_time,
                                  second->compute_start_time, second->compute_stop_time}),
              c.forecast);
    EXPECT_EQ(doc.estimate_duration, c.forecast[3]);
  }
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

TEST_F(Schedule, HungWorkProgressIsDroppedBeforeItCounts) {
  // A hung work loses its actual start and remaining time; the forecast never counts them, so
  // the first computation already gives what every later one gives.
  doc.current_time = doc.time_base().gczero_time + 3 * 86400;
  Add(1, 2, kDay);
  CPertJob* hung = Add(2, 3, 2 * kDay, 5);
  hung->real_start_time = 0;
  hung->leave_time = 6 * kDay;
  doc.ComputeSchedule();
  EXPECT_EQ(hung->real_start_time, -1);
  EXPECT_EQ(hung->leave_time, -1);
  const int first = hung->estimate_stop_time;
  const int firstDuration = doc.estimate_duration;
  doc.ComputeSchedule();
  EXPECT_EQ(hung->estimate_stop_time, first);
  EXPECT_EQ(doc.estimate_duration, firstDuration);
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

// ---- both passes against an independent computation on generated networks ----

constexpr int kNoStatusDate = std::numeric_limits<int>::min() / 2;  // bounds nothing

struct GeneratedWork {
  int from = 0, to = 0, duration = 0, type = 0;
  int calendar = 1;  // follows the rest days
  int askStart = -1, askStop = -1, planStart = -1;
  int status = 0, realStart = -1, realStop = -1, leave = -1;
};

// A connected acyclic network on nodes 1..nodes, every work from a lower to a higher number,
// node 1 the only node without incoming works and `nodes` the only one without outgoing works;
// with the project calendar, the status dates and the days taken as rest days.
struct GeneratedPlan {
  int nodes = 0;
  std::vector<GeneratedWork> works;
  bool plain = true;  // plain durations only: no calendar, milestones, constraints or progress
  int isVcation = 1, suspended = 0;
  std::vector<char> rest = std::vector<char>(kDayTableSize, 0);  // by day from the project start
  int statusDate = kNoStatusDate, previousStatusDate = kNoStatusDate;  // minutes
};

GeneratedPlan GeneratePlan(std::mt19937& rng, unsigned seed) {
  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  auto oneIn = [&pick](int n) { return pick(1, n) == 1; };
  GeneratedPlan plan;
  const int nodes = plan.nodes = 3 + static_cast<int>(seed % 40);
  const bool plainSeed = seed % 5 == 0;
  const bool calendar = !plainSeed && oneIn(2);
  const bool kinds = !plainSeed && oneIn(2);
  const bool constraints = !plainSeed && oneIn(2);
  const bool progress = !plainSeed && oneIn(2);
  plan.plain = !calendar && !kinds && !constraints && !progress;

  if (calendar) {
    // The project starts on a Monday: weekends, a few holidays, sometimes a long break. Mostly
    // the calendar is on; suspended or off only the forecast's remaining time skips rest days.
    for (int d = 0; d < 1000; ++d) plan.rest[static_cast<size_t>(d)] = d % 7 >= 5 ? 1 : 0;
    for (int i = pick(0, 6); i > 0; --i) plan.rest[static_cast<size_t>(pick(0, 200))] = 1;
    if (oneIn(3)) {
      const int first = pick(0, 60);
      for (int d = first; d < first + 9; ++d) plan.rest[static_cast<size_t>(d)] = 1;
    }
    const int mode = pick(0, 5);
    plan.suspended = mode == 4 ? 1 : 0;
    plan.isVcation = mode == 5 ? 0 : 1;
  }
  const int statusDay = pick(1, 25);
  if (progress) {
    plan.statusDate = statusDay * kDay;
    if (oneIn(2)) plan.previousStatusDate = pick(0, statusDay) * kDay;
  }

  auto duration = [&]() -> int {
    switch (pick(0, 9)) {
      case 0:
        return 0;
      case 1:
      case 2:
      case 3:
        return pick(1, 8) * kDay;
      default:
        return pick(1, 8 * kDay);
    }
  };
  // Progress as it is reported: running works count what remains from the status date,
  // finished ones end at their actual finish, and some carry actual times without the state.
  auto report = [&](GeneratedWork& w) {
    switch (pick(0, 9)) {
      case 0:
      case 1:
        w.status = 2;
        w.realStart = pick(0, statusDay) * kDay;
        w.leave = oneIn(5) ? 0 : pick(1, 5 * kDay);
        break;
      case 2:
      case 3:
        w.status = 1;
        w.realStart = pick(0, statusDay) * kDay;
        w.realStop = pick(w.realStart, statusDay * kDay);
        w.leave = 0;
        break;
      case 4:
        w.leave = 0;  // nothing left, though never started
        break;
      case 5:
        w.realStart = pick(0, statusDay) * kDay;
        if (oneIn(2)) w.realStop = pick(w.realStart, statusDay * kDay);
        w.leave = oneIn(3) ? pick(1, 3 * kDay) : pick(-1, 0);
        break;
      default:
        break;
    }
  };
  auto add = [&](int a, int b, int type) {
    GeneratedWork w;
    w.from = a;
    w.to = b;
    w.type = type;
    w.duration = duration();  // the pass itself takes virtual works and milestones as 0
    if (calendar) w.calendar = oneIn(5) ? 0 : 1;
    if (type == 5) {  // a hung work keeps its duration and loses everything else
      plan.works.push_back(w);
      return;
    }
    if (constraints) {
      if (oneIn(4)) w.askStart = pick(0, 30 * kDay);
      if (oneIn(4)) w.planStart = pick(0, 30 * kDay);
      if (type == 3 && oneIn(2)) w.askStop = pick(0, 40 * kDay);
    }
    if (progress) report(w);
    plan.works.push_back(w);
  };
  auto kind = [&]() {
    if (oneIn(6)) return 1;
    if (!kinds) return 0;
    if (oneIn(7)) return 3;
    return oneIn(20) ? 5 : 0;
  };

  // Sometimes a run of five milestones in the middle of the network, each from the node before.
  std::vector<char> chained(static_cast<size_t>(nodes) + 1, 0);
  if (kinds && nodes >= 4 && oneIn(2)) {
    const int first = pick(2, nodes - 1);
    for (int k = first; k < std::min(first + 5, nodes); ++k) chained[static_cast<size_t>(k)] = 1;
  }
  std::vector<int> outgoing(static_cast<size_t>(nodes) + 1, 0);
  for (int k = 2; k <= nodes; ++k) {
    const bool inChain = chained[static_cast<size_t>(k)] != 0;
    const int from = inChain ? k - 1 : pick(1, k - 1);
    add(from, k, inChain ? 3 : kind());
    ++outgoing[static_cast<size_t>(from)];
  }
  for (int k = 1; k < nodes; ++k)
    if (outgoing[static_cast<size_t>(k)] == 0) add(k, pick(k + 1, nodes), kind());
  for (int i = pick(0, nodes); i > 0; --i) {
    int a = pick(1, nodes);
    int b = pick(1, nodes);
    if (a == b) continue;
    if (a > b) std::swap(a, b);
    add(a, b, kind());
  }
  std::shuffle(plan.works.begin(), plan.works.end(), rng);
  return plan;
}

// The schedule worked out afresh from the rules on a generated network: nodes by their generated
// numbers, works by generated index, the milestone rules taking the works in `listOrder` (the
// document's list order). Working time is stepped day by day over the rest days.
class ScheduleOracle {
 public:
  struct Pass {
    int total = 0;
    std::vector<int> early, late, event, firstOut, critical;  // by node
    std::vector<int> start, finish, key;                      // by work
  };

  ScheduleOracle(const GeneratedPlan& plan, std::vector<size_t> listOrder)
      : plan_(plan), order_(std::move(listOrder)) {}

  Pass Compute(bool forecast) const {
    const int n = plan_.nodes;
    const size_t count = plan_.works.size();
    const int m = plan_.statusDate;
    const int o = plan_.previousStatusDate;
    const bool documentCalendar = plan_.isVcation != 0 && plan_.suspended == 0;
    auto at = [](auto& v, int k) -> auto& { return v[static_cast<size_t>(k)]; };

    // The works as the pass sees them.
    std::vector<GeneratedWork> w = plan_.works;
    std::vector<int> length(count);
    std::vector<char> follows(count);
    for (size_t i = 0; i < count; ++i) {
      GeneratedWork& x = w[i];
      length[i] = x.duration;
      if (forecast && x.leave > 0 && x.realStart != -1)
        length[i] = WorkingMinutes(x.realStart, m, x.calendar != 0) + x.leave;
      if (x.type == 1 || x.type == 5) {
        x.askStart = x.askStop = x.planStart = x.realStart = x.realStop = x.leave = -1;
        x.calendar = 0;
      }
      if (x.type == 1 || x.type == 3) {
        length[i] = 0;
        x.calendar = 0;
      }
      follows[i] = documentCalendar && x.calendar != 0;
    }
    auto isReal = [&w](size_t i) { return w[i].type != 1 && w[i].type != 5; };
    auto actualStart = [&](const GeneratedWork& x) {
      return x.realStart != -1 && (forecast || x.status != 0);
    };
    auto actualFinish = [&](const GeneratedWork& x) {
      return x.realStop != -1 && (forecast || x.status == 1);
    };
    auto bounded = [&](const GeneratedWork& x, int s) {
      s = std::max(s, x.askStart);
      if (actualStart(x)) s = x.realStart;
      if (x.status == 0) s = std::max(s, o);
      if (forecast && x.leave < 0) s = std::max(s, m);
      return s;
    };
    auto finishFrom = [&](size_t i, int s) {
      return follows[i] ? CalendarFinish(s, length[i]) : s + length[i];
    };
    auto startBefore = [&](size_t i, int f) {
      return follows[i] ? CalendarStart(f, length[i]) : f - length[i];
    };

    std::vector<int> outDegree(static_cast<size_t>(n) + 1, 0),
        inDegree(static_cast<size_t>(n) + 1, 0);
    for (const GeneratedWork& x : w) {
      ++at(outDegree, x.from);
      ++at(inDegree, x.to);
    }
    std::vector<int> milestoneBound(static_cast<size_t>(n) + 1, 0);
    for (size_t i : order_)
      if (w[i].type == 3 && at(outDegree, w[i].to) == 0 && at(inDegree, w[i].from) != 0)
        at(milestoneBound, w[i].from) = w[i].askStop;

    Pass p;
    p.early.assign(static_cast<size_t>(n) + 1, 0);
    for (int k = 2; k <= n; ++k)
      for (size_t i = 0; i < count; ++i) {
        if (w[i].to != k) continue;
        int s = at(p.early, w[i].from);
        const bool finished = isReal(i) && actualFinish(w[i]);
        if (isReal(i)) s = bounded(w[i], s);
        at(p.early, k) = std::max(at(p.early, k), finished ? w[i].realStop : finishFrom(i, s));
      }
    const int total = *std::max_element(p.early.begin() + 1, p.early.end());

    p.late.assign(static_cast<size_t>(n) + 1, total);
    for (int k = n - 1; k >= 1; --k) {
      int late = total;
      for (size_t i = 0; i < count; ++i) {
        if (w[i].from != k) continue;
        const bool fixed = (w[i].type == 0 || w[i].type == 3) && actualStart(w[i]);
        late = std::min(late, fixed ? w[i].realStart : startBefore(i, at(p.late, w[i].to)));
      }
      late = std::max(late, at(p.early, k));
      const int bound = at(milestoneBound, k);
      if (bound > 0 && bound < late) late = std::max(at(p.early, k), bound);
      at(p.late, k) = late;
    }

    p.event.assign(static_cast<size_t>(n) + 1, 0);
    p.start.assign(count, -1);
    p.finish.assign(count, -1);
    p.key.assign(count, 0);
    for (int k = 2; k <= n; ++k)
      for (size_t i = 0; i < count; ++i) {
        if (w[i].to != k) continue;
        const GeneratedWork& x = w[i];
        int s = at(p.event, x.from);
        int f = 0;
        bool fixed = false;
        if (isReal(i)) {
          s = bounded(x, s);
          if (x.status == 0 && (!forecast || x.realStart == -1) && s < x.planStart) {
            s = x.planStart;
            f = finishFrom(i, s);
            fixed = true;
            if (f > at(p.late, k)) {
              p.key[i] = 1;
              f = at(p.late, k);
              s = startBefore(i, f);
            }
          }
          if (actualFinish(x)) {
            f = x.realStop;
            fixed = true;
          }
        }
        if (!fixed) f = finishFrom(i, s);
        p.start[i] = s;
        p.finish[i] = f;
        at(p.event, k) = std::max({at(p.event, k), f, at(p.event, x.from)});
      }

    p.firstOut.assign(static_cast<size_t>(n) + 1, total);
    for (size_t i = 0; i < count; ++i)
      at(p.firstOut, w[i].from) = std::min(at(p.firstOut, w[i].from), p.start[i]);

    p.critical.assign(static_cast<size_t>(n) + 1, 0);
    for (int k = 1; k <= n; ++k)
      if (at(p.late, k) <= at(p.event, k) && (!forecast || at(p.late, k) > m)) {
        at(p.late, k) = at(p.event, k);
        at(p.critical, k) = 1;
      }
    for (size_t i = 0; i < count; ++i)
      if (w[i].type != 3 && w[i].status != 1 && at(p.critical, w[i].to) &&
          p.finish[i] == at(p.late, w[i].to))
        p.key[i] = 1;

    // The start node lies at the first start of its works.
    int first = at(p.late, 1);
    for (size_t i = 0; i < count; ++i)
      if (w[i].from == 1) first = std::min(first, p.start[i]);
    at(p.event, 1) = std::max(first, 0);

    for (size_t i = 0; i < count; ++i)
      if (w[i].status == 1 || (forecast && w[i].leave == 0)) at(p.critical, w[i].from) = 0;

    // A milestone ties its free end to the time of its other end (its start end when only that
    // one is free, else its finish end), unless another work at the moving node would then lie
    // across it: one entering it that starts, finishes or has its start node later, or one
    // leaving it that starts or has its end node earlier.
    auto canMove = [&](size_t milestone, int node, int time) {
      for (size_t j = 0; j < count; ++j) {
        if (j == milestone) continue;
        if (w[j].to == node &&
            (at(p.event, w[j].from) > time || p.start[j] > time || p.finish[j] > time))
          return false;
        if (w[j].from == node && (at(p.event, w[j].to) < time || p.start[j] < time)) return false;
      }
      return true;
    };
    for (size_t i : order_) {
      if (w[i].type != 3) continue;
      const int s = w[i].from;
      const int e = w[i].to;
      const bool endFree = at(outDegree, e) == 0 && at(inDegree, e) == 1;
      const bool startFree = at(outDegree, s) == 1 && at(inDegree, s) == 0;
      const int node = startFree && !endFree ? s : e;
      const int time = node == s ? at(p.event, e) : at(p.event, s);
      if (canMove(i, node, time)) at(p.event, node) = time;
    }
    p.total = total == 0 ? 30 : total;
    return p;
  }

 private:
  bool IsRest(int day) const {
    return day >= 0 && day < static_cast<int>(plan_.rest.size()) &&
           plan_.rest[static_cast<size_t>(day)] != 0;
  }
  int RestDays(int first, int end) const {  // among the days first..end-1
    int count = 0;
    for (int d = first; d < end; ++d) count += IsRest(d) ? 1 : 0;
    return count;
  }
  // The day a time counts to in the calendar steps: the next one past its first 40 minutes.
  static int CalendarDay(int t) {
    return static_cast<int>(std::max<std::int64_t>(0, (t + 1400) / kDay));
  }

  int WorkingMinutes(int a, int b, bool follows) const {
    if (!follows || a < 0 || b < 0) return b - a;
    const int rest = a <= b ? RestDays(a / kDay, b / kDay) : -RestDays(b / kDay, a / kDay);
    return b - a - kDay * rest;
  }
  // The finish slips by a day for every rest day met between the start day and the finish.
  int CalendarFinish(int start, int length) const {
    int rest = 0;
    for (int day = CalendarDay(start); day < CalendarDay(start + length) + rest; ++day)
      rest += IsRest(day) ? 1 : 0;
    return start + length + kDay * rest;
  }
  // The start moves a day earlier for every rest day met between it and the finish day.
  int CalendarStart(int finish, int length) const {
    int first = (finish - length + 1400) / kDay;
    if (first >= 2) --first;
    first = std::max(first, 0);
    int rest = RestDays(first, CalendarDay(finish));
    for (int day = first; day > std::max(0, first - rest);) rest += IsRest(--day) ? 1 : 0;
    return finish - length - kDay * rest;
  }

  const GeneratedPlan& plan_;
  std::vector<size_t> order_;
};

// Differences between the document and the expected values, the first few spelled out.
struct Differences {
  std::string text;
  int count = 0;
  void Equal(long long actual, long long expected, const std::string& what) {
    if (actual == expected) return;
    if (++count <= 12)
      text +=
          what + ": " + std::to_string(actual) + ", expected " + std::to_string(expected) + "\n";
  }
};

// Everything a computation leaves in the nodes and works, labelled.
std::vector<std::pair<std::string, long long>> ScheduleState(
    const CPertDoc& doc, const std::vector<CPertJob*>& jobs,
    const std::vector<const CPertDot*>& nodeOf) {
  std::vector<std::pair<std::string, long long>> state{{"T", doc.total_time},
                                                       {"forecast T", doc.estimate_duration}};
  for (size_t k = 1; k < nodeOf.size(); ++k) {
    const CPertDot* dot = nodeOf[k];
    const std::string at = " of node " + std::to_string(k);
    const auto number = std::find(doc.dots.begin(), doc.dots.end(), dot) - doc.dots.begin();
    state.emplace_back("number" + at, static_cast<long long>(number));
    testsupport::AppendNodeTimes(state, *dot, at);
  }
  for (size_t i = 0; i < jobs.size(); ++i) {
    const CPertJob* w = jobs[i];
    const std::string at = " of work " + std::to_string(i);
    testsupport::AppendWorkTimes(state, *w, at);
  }
  return state;
}

// Compares the computed fields (and nodes) with one pass, and the forecast fields with the
// forecast pass, under the labels ScheduleState gives them.
void CompareWith(const CPertDoc& doc, const std::vector<CPertJob*>& jobs,
                 const std::vector<const CPertDot*>& nodeOf, const ScheduleOracle::Pass& shown,
                 const ScheduleOracle::Pass& forecast, Differences& diff) {
  using Field = std::pair<const char*, const std::vector<int>*>;
  const Field nodeFields[] = {{"ET", &shown.early},
                              {"LT", &shown.late},
                              {"NT", &shown.event},
                              {"first start", &shown.firstOut},
                              {"critical", &shown.critical}};
  const Field workFields[] = {{"start", &shown.start},
                              {"finish", &shown.finish},
                              {"critical", &shown.key},
                              {"forecast start", &forecast.start},
                              {"forecast finish", &forecast.finish}};
  std::map<std::string, long long> expected{{"T", shown.total}, {"forecast T", forecast.total}};
  for (size_t k = 1; k < nodeOf.size(); ++k)
    for (const auto& [name, values] : nodeFields)
      expected[name + (" of node " + std::to_string(k))] = (*values)[k];
  for (size_t i = 0; i < jobs.size(); ++i)
    for (const auto& [name, values] : workFields)
      expected[name + (" of work " + std::to_string(i))] = (*values)[i];
  size_t compared = 0;
  for (const auto& [label, value] : ScheduleState(doc, jobs, nodeOf)) {
    const auto it = expected.find(label);
    if (it == expected.end()) continue;
    diff.Equal(value, it->second, label);
    ++compared;
  }
  diff.Equal(static_cast<long long>(compared), static_cast<long long>(expected.size()),
             "values compared");
}

// The node object of every generated node, found through the works; empty when a node was split
// or a work points outside the list. Also checks that the numbering follows the works, in
// number and in time.
std::vector<const CPertDot*> NodesOf(const CPertDoc& doc, const GeneratedPlan& plan,
                                     const std::vector<CPertJob*>& jobs, Differences& diff) {
  std::vector<const CPertDot*> nodeOf(static_cast<size_t>(plan.nodes) + 1, nullptr);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const CPertJob* w = jobs[i];
    const std::string at = " of work " + std::to_string(i);
    for (auto [hidden, number] :
         {std::pair{plan.works[i].from, w->pert_predot}, {plan.works[i].to, w->pert_postdot}}) {
      if (number < 1 || number >= static_cast<int>(doc.dots.size())) {
        diff.Equal(number, 1, "node number" + at);
        return {};
      }
      const CPertDot*& seen = nodeOf[static_cast<size_t>(hidden)];
      if (seen && seen != doc.dots[static_cast<size_t>(number)]) {
        diff.Equal(hidden, -1, "split node");
        return {};
      }
      seen = doc.dots[static_cast<size_t>(number)];
    }
    diff.Equal(w->pert_predot < w->pert_postdot, true, "numbered in order" + at);
    diff.Equal(doc.dots[static_cast<size_t>(w->pert_predot)]->event_time <=
                   doc.dots[static_cast<size_t>(w->pert_postdot)]->event_time,
               true, "NT in order" + at);
  }
  return nodeOf;
}

TEST(ScheduleCheck, PassesEqualAnIndependentComputation) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const GeneratedPlan plan = GeneratePlan(rng, seed);
    const int nodes = plan.nodes;

    // The document gets the network under shuffled node numbers and numbers it itself, as
    // after a load.
    CPertDoc doc;
    const testsupport::PlanBuilder builder(doc);
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    std::vector<int> restDays;
    for (int d = 0; d < static_cast<int>(plan.rest.size()); ++d)
      if (plan.rest[static_cast<size_t>(d)]) restDays.push_back(d);
    builder.SetCalendarRestDays(restDays);
    doc.is_vcation = plan.isVcation;
    doc.vcationin_valid = plan.suspended;
    if (plan.statusDate != kNoStatusDate)
      doc.current_time = doc.time_base().gczero_time + 60LL * plan.statusDate;
    if (plan.previousStatusDate != kNoStatusDate)
      doc.last_current_time = doc.time_base().gczero_time + 60LL * plan.previousStatusDate;

    const std::vector<int> label = testsupport::ShuffledNodeNumbers(nodes, rng);
    builder.GrowNodes(nodes);
    std::vector<CPertJob*> jobs;
    for (const GeneratedWork& g : plan.works) {
      CPertJob* work =
          builder.Add(label[static_cast<size_t>(g.from)], label[static_cast<size_t>(g.to)],
                      g.duration, g.type, testsupport::kNoRow);
      work->is_valid_vaction = g.calendar;
      work->ask_start_time = g.askStart;
      work->ask_stop_time = g.askStop;
      work->plan_start_time = g.planStart;
      work->job_status = g.status;
      work->real_start_time = g.realStart;
      work->real_stop_time = g.realStop;
      work->leave_time = g.leave;
      jobs.push_back(work);
    }
    doc.RenumberNodesTopologically();
    std::vector<size_t> listOrder;
    for (size_t i = 1; i < doc.tasks.size(); ++i)
      listOrder.push_back(
          static_cast<size_t>(std::find(jobs.begin(), jobs.end(), doc.tasks[i]) - jobs.begin()));

    const ScheduleOracle oracle(plan, listOrder);
    const ScheduleOracle::Pass planned = oracle.Compute(false);
    const ScheduleOracle::Pass forecast = oracle.Compute(true);

    doc.ComputeSchedule();
    Differences diff;
    const std::vector<const CPertDot*> nodeOf = NodesOf(doc, plan, jobs, diff);
    ASSERT_EQ(diff.count, 0) << diff.text;
    CompareWith(doc, jobs, nodeOf, planned, forecast, diff);
    ASSERT_EQ(diff.count, 0) << "plan shown\n" << diff.text;

    if (plan.plain) {
      // Without constraints and progress the floats have closed forms.
      for (size_t i = 0; i < jobs.size(); ++i) {
        const GeneratedWork& g = plan.works[i];
        const int length = g.type == 1 ? 0 : g.duration;
        const int start = planned.early[static_cast<size_t>(g.from)];
        const std::array<int, 4> floats = jobs[i]->GetFloats();
        diff.Equal(floats[2] + floats[3], planned.late[static_cast<size_t>(g.to)] - start - length,
                   "total float of work " + std::to_string(i));
        diff.Equal(floats[0] + floats[1], planned.early[static_cast<size_t>(g.to)] - start - length,
                   "free float of work " + std::to_string(i));
      }
      ASSERT_EQ(diff.count, 0) << diff.text;
    }

    // One computation gives the final result: a second one changes nothing.
    const auto state = ScheduleState(doc, jobs, nodeOf);
    doc.ComputeSchedule();
    const auto again = ScheduleState(doc, jobs, nodeOf);
    for (size_t i = 0; i < state.size(); ++i)
      diff.Equal(again[i].second, state[i].second, state[i].first + " again");
    ASSERT_EQ(diff.count, 0) << diff.text;

    // With the forecast flag set the computed fields and the nodes show the forecast pass.
    doc.forecast_flag = 1;
    doc.ComputeSchedule();
    ASSERT_EQ(doc.forecast_flag, 1);
    const std::vector<const CPertDot*> forecastNodes = NodesOf(doc, plan, jobs, diff);
    ASSERT_EQ(diff.count, 0) << diff.text;
    ASSERT_EQ(forecastNodes, nodeOf);
    CompareWith(doc, jobs, nodeOf, forecast, forecast, diff);
    ASSERT_EQ(diff.count, 0) << "forecast shown\n" << diff.text;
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
  doc.dots.Reset(3);  // a gap a damaged file can leave
  doc.RenumberNodesTopologically();
  doc.ComputeSchedule();
  doc.RebuildNodeLinks();
  doc.AssignNodeRows();
  doc.SetEarlyResourceTimes();
  doc.SetLateResourceTimes();
  EXPECT_EQ(doc.total_time, 2 * kDay);
  EXPECT_EQ(stray->pert_postdot, 99);
  EXPECT_EQ(doc.dots[static_cast<size_t>(stray->pert_predot)],
            strayStart);  // renumbered with its node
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
