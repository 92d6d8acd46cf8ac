// Timing of the schedule computation and of the node numberings on generated plans
// (bench/GeneratedPlan.h describes them), and of the schedule computation in the hard cases on
// deep plans (bench/DeepPlan.h): cold, and after edits that move most of the plan's times; and
// the least that reading and writing the works of those plans costs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "bench/DeepPlan.h"
#include "bench/GeneratedPlan.h"
#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/schedule/ScheduleReuse.h"

namespace {

using benchplans::MakePlan;

// The plan sizes every benchmark here runs at, in milliseconds, with the growth it is fitted to.
void PlanSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}
void PlanSizesNLogN(benchmark::internal::Benchmark* b) {
  PlanSizes(b);
  b->Complexity(benchmark::oNLogN);
}
void PlanSizesN(benchmark::internal::Benchmark* b) {
  PlanSizes(b);
  b->Complexity(benchmark::oN);
}
using testsupport::kDay;

// Gives the nodes new random numbers and shuffles the works list, so that the topological
// numbering has its whole job to do again.
void Scramble(CPertDoc& doc, std::mt19937& rng) {
  const size_t nodes = doc.dots.size();
  const std::vector<int> label = testsupport::ShuffledNodeNumbers(static_cast<int>(nodes) - 1, rng);
  std::vector<int> oldAt(nodes);  // the old number of every new number
  for (size_t k = 0; k < nodes; ++k) oldAt[static_cast<size_t>(label[k])] = static_cast<int>(k);
  doc.dots.Permute(oldAt);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* work = doc.tasks[i];
    work->pert_predot = label[static_cast<size_t>(work->pert_predot)];
    work->pert_postdot = label[static_cast<size_t>(work->pert_postdot)];
  }
  std::vector<int> order(doc.tasks.size());
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin() + 1, order.end(), rng);
  doc.tasks.Permute(order);
}

// Times `round` on a scheduled plan of the case's size; returns the plan.
template <class Round>
std::unique_ptr<CPertDoc> TimeOnScheduledPlan(benchmark::State& state, unsigned seed, Round round) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakePlan(works, seed);
  doc->ComputeSchedule();
  for (auto _ : state) round(*doc);
  state.SetComplexityN(works);
  return doc;
}

// A computation of a plan that has not changed since the computation before: it finds every
// work read as before and reuses what that one kept, so it is the cheapest computation there is,
// not a full one (BM_DeepScheduleCold times a full computation).
void BM_ComputeScheduleOfAnUnchangedPlan(benchmark::State& state) {
  const std::unique_ptr<CPertDoc> doc = TimeOnScheduledPlan(state, 1, [](CPertDoc& plan) {
    plan.ComputeSchedule();
    benchmark::DoNotOptimize(plan.total_time);
  });
  state.counters["T_days"] = doc->total_time / kDay;
}
BENCHMARK(BM_ComputeScheduleOfAnUnchangedPlan)->Apply(PlanSizesNLogN);

// A computation after an edit of a work with float: each round lengthens or shortens the first
// work of the layered plan's list by a day. That work has float, so the edit moves the early
// starts of fewer than one work in a hundred (moved counts them) and never the project's end:
// the easy case of an edit. The deep plans below time the hard ones (BM_DeepScheduleAfter...).
void BM_ComputeScheduleAfterEditOfAFloatingWork(benchmark::State& state) {
  std::vector<int> before;
  int moved = 0;
  const std::unique_ptr<CPertDoc> doc = TimeOnScheduledPlan(state, 1, [&](CPertDoc& plan) {
    CPertJob* edited = plan.tasks[1];
    if (before.empty()) before = benchplans::EarlyStarts(plan);
    edited->duration += edited->duration > 2 * kDay ? -kDay : kDay;
    plan.ComputeSchedule();
    if (moved == 0) moved = benchplans::CountMoved(plan, before);
    benchmark::DoNotOptimize(plan.total_time);
  });
  state.counters["moved"] = moved;
}
BENCHMARK(BM_ComputeScheduleAfterEditOfAFloatingWork)->Apply(PlanSizesNLogN);

// A computation with progress reported at a status date a quarter into the plan: works that
// should have finished by then did, those under way run on with what remains. The plan and the
// forecast pass differ, so both run.
void BM_ComputeScheduleWithProgress(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 1);
  doc->ComputeSchedule();
  const int statusDate = doc->total_time / 4;
  doc->current_time = doc->time_base().gczero_time + 60LL * statusDate;
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    CPertJob* w = doc->tasks[i];
    if (w->job_type != 0 || w->compute_start_time >= statusDate) continue;
    w->real_start_time = w->compute_start_time;
    if (w->compute_stop_time <= statusDate) {
      w->job_status = 1;
      w->real_stop_time = w->compute_stop_time;
      w->leave_time = 0;
    } else {
      w->job_status = 2;
      w->leave_time = w->compute_stop_time - statusDate;
    }
  }
  doc->ComputeSchedule();
  for (auto _ : state) {
    doc->ComputeSchedule();
    benchmark::DoNotOptimize(doc->total_time);
  }
  state.SetComplexityN(works);
  state.counters["T_days"] = doc->total_time / kDay;
  state.counters["forecast_T_days"] = doc->estimate_duration / kDay;
}
BENCHMARK(BM_ComputeScheduleWithProgress)->Apply(PlanSizesNLogN);

// The reference for the schedule computation: a bare longest-path pass, forward for the early
// and backward for the late event times, over the same network held in plain arrays (works by
// end node and by start node, nodes numbered in work order). The schedule computation does much
// more per work (kinds, calendar, constraints, progress, two passes); this is the floor.
class BareLongestPath {
 public:
  // The network of a scheduled plan (the schedule numbers the nodes in work order).
  explicit BareLongestPath(const CPertDoc& doc)
      : nodes_(static_cast<int>(doc.dots.size())),
        first_in_(static_cast<size_t>(nodes_) + 1, 0),
        first_out_(static_cast<size_t>(nodes_) + 1, 0),
        early_(static_cast<size_t>(nodes_), 0),
        late_(static_cast<size_t>(nodes_), 0) {
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      ++first_in_[static_cast<size_t>(doc.tasks[i]->pert_postdot) + 1];
      ++first_out_[static_cast<size_t>(doc.tasks[i]->pert_predot) + 1];
    }
    for (size_t k = 0; k < static_cast<size_t>(nodes_); ++k) {
      first_in_[k + 1] += first_in_[k];
      first_out_[k + 1] += first_out_[k];
    }
    in_.resize(static_cast<size_t>(first_in_.back()));
    out_.resize(static_cast<size_t>(first_out_.back()));
    std::vector<int> fillIn(first_in_.begin(), first_in_.end() - 1);
    std::vector<int> fillOut(first_out_.begin(), first_out_.end() - 1);
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const CPertJob* w = doc.tasks[i];
      const auto from = static_cast<size_t>(w->pert_predot);
      const auto to = static_cast<size_t>(w->pert_postdot);
      in_[static_cast<size_t>(fillIn[to]++)] = {w->pert_predot, w->duration};
      out_[static_cast<size_t>(fillOut[from]++)] = {w->pert_postdot, w->duration};
    }
  }

  // One pass both ways; answers the late time of the first node.
  int Run() {
    for (size_t k = 1; k < static_cast<size_t>(nodes_); ++k) {
      int best = 0;
      for (auto e = static_cast<size_t>(first_in_[k]); e < static_cast<size_t>(first_in_[k + 1]);
           ++e)
        best = std::max(best, early_[static_cast<size_t>(in_[e].node)] + in_[e].length);
      early_[k] = best;
    }
    const int total = *std::max_element(early_.begin(), early_.end());
    for (auto k = static_cast<size_t>(nodes_) - 1; k >= 1; --k) {
      int best = total;
      for (auto e = static_cast<size_t>(first_out_[k]); e < static_cast<size_t>(first_out_[k + 1]);
           ++e)
        best = std::min(best, late_[static_cast<size_t>(out_[e].node)] - out_[e].length);
      late_[k] = best;
    }
    benchmark::DoNotOptimize(late_.data());
    return nodes_ > 1 ? late_[1] : 0;
  }

 private:
  struct Arc {
    int node;  // the other end
    int length;
  };
  int nodes_;
  std::vector<int> first_in_, first_out_;
  std::vector<Arc> in_, out_;
  std::vector<int> early_, late_;
};

void BM_BareLongestPath(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 1);
  doc->ComputeSchedule();  // numbers the nodes in work order
  BareLongestPath pass(*doc);
  for (auto _ : state) benchmark::DoNotOptimize(pass.Run());
  state.SetComplexityN(works);
}
BENCHMARK(BM_BareLongestPath)->Apply(PlanSizesN);

void BM_RenumberNodesTopologically(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 2);
  std::mt19937 rng(3);
  for (auto _ : state) {
    state.PauseTiming();
    Scramble(*doc, rng);
    state.ResumeTiming();
    doc->RenumberNodesTopologically();
    benchmark::DoNotOptimize(doc->dots.back());
  }
  state.SetComplexityN(works);
}
BENCHMARK(BM_RenumberNodesTopologically)->Apply(PlanSizesNLogN);

void BM_RenumberNodesByTime(benchmark::State& state) {
  TimeOnScheduledPlan(state, 4, [](CPertDoc& plan) {
    plan.RenumberNodesByTime();
    benchmark::DoNotOptimize(plan.dots.back());
  });
}
BENCHMARK(BM_RenumberNodesByTime)->Apply(PlanSizesNLogN);

// ---- the hard cases, on deep plans (bench/DeepPlan.h) ----
//
// On the same deep plan of each size: the bare longest-path pass, a cold computation (one that
// reads every work and lays out its records anew, as the first after loading a plan does), and
// computations after three edits. Every edit-benchmark also times the bare pass and cold
// computations of its own plan before its rounds and reports them beside its own time
// (bare_ms, cold_ms, cold_edit_ms; x_bare, x_cold and x_cold_edit are its time over theirs), so
// that each ratio comes from one run. Args: works, milestones (1 as generated; 0 for a plan without
// milestones, whose computations may reuse the results kept from the one before).

void DeepSizes(benchmark::internal::Benchmark* b) {
  for (const int works : {10000, 100000, 300000})
    for (const int milestones : {1, 0}) b->Args({works, milestones});
  b->Unit(benchmark::kMillisecond);
}

std::unique_ptr<CPertDoc> MakeScheduledDeepPlan(const benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc =
      benchplans::MakeDeepPlan(static_cast<int>(state.range(0)), 21, state.range(1) != 0);
  doc->ComputeSchedule();
  return doc;
}

void CountDeepPlan(benchmark::State& state, const CPertDoc& doc) {
  state.counters["works"] = static_cast<double>(doc.tasks.size() - 1);
  state.counters["T_days"] = doc.total_time / kDay;
  state.counters["chain_works"] = benchplans::CriticalChainWorks(doc);
}

// The mean milliseconds of `round` over at least `rounds` rounds and a tenth of a second.
template <typename Round>
double MeanMs(int rounds, Round round) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  int done = 0;
  while (done < rounds || Clock::now() - start < std::chrono::milliseconds(100)) {
    round();
    ++done;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / done;
}

void ComputeCold(CPertDoc& doc) {
  schedule::ForgetKeptComputation();
  doc.ComputeSchedule();
  benchmark::DoNotOptimize(doc.total_time);
}

void BM_DeepBareLongestPath(benchmark::State& state) {
  const std::unique_ptr<CPertDoc> doc = MakeScheduledDeepPlan(state);
  BareLongestPath pass(*doc);
  for (auto _ : state) benchmark::DoNotOptimize(pass.Run());
  CountDeepPlan(state, *doc);
}
BENCHMARK(BM_DeepBareLongestPath)->Apply(DeepSizes);

void BM_DeepScheduleCold(benchmark::State& state) {
  const std::unique_ptr<CPertDoc> doc = MakeScheduledDeepPlan(state);
  for (auto _ : state) ComputeCold(*doc);
  CountDeepPlan(state, *doc);
}
BENCHMARK(BM_DeepScheduleCold)->Apply(DeepSizes);

// An edit of a deep plan: the work it changes and by how much its duration grows (minutes).
struct DeepEdit {
  int work = 0;
  int longer = 0;
};

// Times the computation after an edit: the rounds lengthen the edit's work and shorten it again
// by turns, so that every round moves the same times one way or back and the plan does not
// drift. Before the rounds, the edit is made once to count what it moves (moved, the works whose
// early start changed; dT_days, how far the project's end moved), and three references are
// timed: the bare pass (bare_ms), the cold computation of the unchanged plan (cold_ms, which
// finds every result as it was and writes none back), and the cold computation after the same
// edit (cold_edit_ms: what the round would cost if it kept nothing from the computation before).
// reused is the share of the rounds that reused kept results.
template <typename ChooseEdit>
void TimeDeepEdit(benchmark::State& state, ChooseEdit choose) {
  const std::unique_ptr<CPertDoc> doc = MakeScheduledDeepPlan(state);
  CPertDoc& plan = *doc;
  const DeepEdit edit = choose(plan);
  if (edit.work == 0) {
    state.SkipWithError("no work to edit");
    return;
  }
  CPertJob* work = plan.tasks[static_cast<size_t>(edit.work)];
  const std::vector<int> before = benchplans::EarlyStarts(plan);
  const int total = plan.total_time;
  work->duration += edit.longer;
  plan.ComputeSchedule();
  state.counters["moved"] = benchplans::CountMoved(plan, before);
  state.counters["dT_days"] = static_cast<double>(plan.total_time - total) / kDay;
  work->duration -= edit.longer;
  plan.ComputeSchedule();

  bool lengthen = true;
  auto editOnce = [&] {
    work->duration += lengthen ? edit.longer : -edit.longer;
    lengthen = !lengthen;
  };
  BareLongestPath pass(plan);
  const double bareMs = MeanMs(20, [&pass] { benchmark::DoNotOptimize(pass.Run()); });
  const double coldMs = MeanMs(3, [&plan] { ComputeCold(plan); });
  const double coldEditMs = MeanMs(3, [&] {
    editOnce();
    ComputeCold(plan);
  });
  if (!lengthen) editOnce();
  plan.ComputeSchedule();

  const long reusedBefore = schedule::ComputationsReusingResults();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    editOnce();
    plan.ComputeSchedule();
    benchmark::DoNotOptimize(plan.total_time);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  if (!lengthen) editOnce();
  state.counters["reused"] =
      static_cast<double>(schedule::ComputationsReusingResults() - reusedBefore) /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["bare_ms"] = bareMs;
  state.counters["cold_ms"] = coldMs;
  state.counters["x_bare"] = ms / bareMs;
  state.counters["cold_edit_ms"] = coldEditMs;
  state.counters["x_cold"] = ms / coldMs;
  state.counters["x_cold_edit"] = ms / coldEditMs;
  CountDeepPlan(state, plan);
}

// The earliest critical work whose lengthening by a day moves the early starts of at least half
// of the works, a day longer: nearly every later time of the plan moves, and with the end (when
// it moves: a holiday week near the end may take the day in) the late times of the whole plan.
void BM_DeepScheduleAfterCriticalEdit(benchmark::State& state) {
  TimeDeepEdit(state, [](CPertDoc& plan) {
    return DeepEdit{benchplans::CriticalWorkMovingMost(plan, 0, kDay, 0.5), static_cast<int>(kDay)};
  });
}
BENCHMARK(BM_DeepScheduleAfterCriticalEdit)->Apply(DeepSizes);

// The same for the critical work nearest the middle of the plan's time, one that moves at
// least a quarter of the works: the times of about the later half move.
void BM_DeepScheduleAfterMidCriticalEdit(benchmark::State& state) {
  TimeDeepEdit(state, [](CPertDoc& plan) {
    return DeepEdit{benchplans::CriticalWorkMovingMost(plan, plan.total_time / 2, kDay, 0.25),
                    static_cast<int>(kDay)};
  });
}
BENCHMARK(BM_DeepScheduleAfterMidCriticalEdit)->Apply(DeepSizes);

// A work at the start with float, lengthened by its float and five days more: it becomes
// critical, the critical path runs anew from it, and nearly every time of the plan moves.
void BM_DeepScheduleAfterLargeEdit(benchmark::State& state) {
  TimeDeepEdit(state, [](const CPertDoc& plan) {
    const std::pair<int, int> start = benchplans::FloatingStartWork(plan);
    return DeepEdit{start.first, start.second + 5 * static_cast<int>(kDay)};
  });
}
BENCHMARK(BM_DeepScheduleAfterLargeEdit)->Apply(DeepSizes);

}  // namespace

// ---- what touching the works costs, on the same deep plans ----
//
// The schedule keeps its results in the work objects, which are large and lie far apart in
// memory: a computation after an edit reads every work's input fields (to find what changed,
// since a field may be set directly) and writes the times of every work whose times moved
// (after a critical edit, nearly all). These two sweeps time that floor alone, on the calling
// thread, in list order, with the memory of each work asked for a few works ahead as the
// computation does, and with the caches emptied before each round (outside the time):
// BM_DeepSweepReadingWorks reads the fields the computation compares, and
// BM_DeepSweepWritingTimes gives every work new computed and forecast start and finish times
// (by turns a minute later and back). Nothing else is done and nothing is reused.
// bare_ms is the bare pass on the same plan in the same run (its rounds one after another, so
// that its arrays stay in the caches, as in the benchmarks above), and x_bare each sweep's time
// over it: a computation after an edit that moves nearly every time costs at least the sum of
// the two sweeps.

namespace {

constexpr size_t kSweepAhead = 8;

// A fixed number of rounds: emptying the caches takes far longer than a round.
void DeepSweepSizes(benchmark::internal::Benchmark* b) {
  DeepSizes(b);
  b->Iterations(100);
}

void TimeBareBeside(benchmark::State& state, CPertDoc& plan, double ms) {
  BareLongestPath pass(plan);
  const double bareMs = MeanMs(20, [&pass] { benchmark::DoNotOptimize(pass.Run()); });
  state.counters["bare_ms"] = bareMs;
  state.counters["x_bare"] = ms / bareMs;
  CountDeepPlan(state, plan);
}

// The mean milliseconds of `sweep`, with the caches emptied before each round by writing a
// buffer far larger than them (outside the time): the works are then no longer at hand, as
// after the passes of a computation on a large plan or a machine that other programs share.
template <typename Sweep>
double TimeSweeps(benchmark::State& state, Sweep sweep) {
  std::vector<char> flush(size_t{64} << 20);
  char mark = 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t at = 0; at < flush.size(); at += 64) flush[at] = ++mark;
    benchmark::ClobberMemory();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    sweep();
    total +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  return total / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_DeepSweepReadingWorks(benchmark::State& state) {
  const std::unique_ptr<CPertDoc> doc = MakeScheduledDeepPlan(state);
  const auto& works = doc->tasks;
  const double ms = TimeSweeps(state, [&works] {
    long sum = 0;
    for (size_t i = 1; i < works.size(); ++i) {
      if (i + kSweepAhead < works.size()) works[i + kSweepAhead]->PrefetchScheduleFields();
      const CPertJob& w = *works[i];
      sum += w.job_type + w.pert_predot + w.pert_postdot + w.is_keywork + w.job_status +
             w.duration + w.time1 + w.leave_time + w.is_valid_vaction + w.real_start_time +
             w.real_stop_time + w.ask_start_time + w.ask_stop_time + w.compute_start_time +
             w.compute_stop_time + w.estimate_start_time + w.estimate_stop_time +
             w.plan_start_time + w.plan_stop_time;
    }
    benchmark::DoNotOptimize(sum);
  });
  TimeBareBeside(state, *doc, ms);
}
BENCHMARK(BM_DeepSweepReadingWorks)->Apply(DeepSweepSizes);

void BM_DeepSweepWritingTimes(benchmark::State& state) {
  const std::unique_ptr<CPertDoc> doc = MakeScheduledDeepPlan(state);
  const auto& works = doc->tasks;
  int step = 1;
  const double ms = TimeSweeps(state, [&works, &step] {
    for (size_t i = 1; i < works.size(); ++i) {
      if (i + kSweepAhead < works.size()) {
        __builtin_prefetch(&works[i + kSweepAhead]->job_type, 1);
        __builtin_prefetch(&works[i + kSweepAhead]->plan_stop_time, 1);
      }
      CPertJob& w = *works[i];
      w.compute_start_time += step;
      w.compute_stop_time += step;
      w.estimate_start_time += step;
      w.estimate_stop_time += step;
    }
    step = -step;
  });
  TimeBareBeside(state, *doc, ms);
}
BENCHMARK(BM_DeepSweepWritingTimes)->Apply(DeepSweepSizes);

}  // namespace
