// Timing of the schedule computation and of the node numberings on generated plans
// (bench/GeneratedPlan.h describes them).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "bench/GeneratedPlan.h"
#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"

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
std::unique_ptr<CPertDoc> TimeOnScheduledPlan(benchmark::State& state, unsigned seed,
                                              Round round) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakePlan(works, seed);
  doc->ComputeSchedule();
  for (auto _ : state) round(*doc);
  state.SetComplexityN(works);
  return doc;
}

void BM_ComputeSchedule(benchmark::State& state) {
  const std::unique_ptr<CPertDoc> doc = TimeOnScheduledPlan(state, 1, [](CPertDoc& plan) {
    plan.ComputeSchedule();
    benchmark::DoNotOptimize(plan.total_time);
  });
  state.counters["T_days"] = doc->total_time / kDay;
}
BENCHMARK(BM_ComputeSchedule)->Apply(PlanSizesNLogN);

// A computation after an edit: each round moves one work near the start of the network by a day
// and back, so that the times of the works after it change and are written back.
void BM_ComputeScheduleAfterEdit(benchmark::State& state) {
  TimeOnScheduledPlan(state, 1, [](CPertDoc& plan) {
    CPertJob* edited = plan.tasks[1];
    edited->duration += edited->duration > 2 * kDay ? -kDay : kDay;
    plan.ComputeSchedule();
    benchmark::DoNotOptimize(plan.total_time);
  });
}
BENCHMARK(BM_ComputeScheduleAfterEdit)->Apply(PlanSizesNLogN);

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
void BM_BareLongestPath(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 1);
  doc->ComputeSchedule();  // numbers the nodes in work order
  const int nodes = static_cast<int>(doc->dots.size());
  std::vector<int> firstIn(static_cast<size_t>(nodes) + 1, 0);
  std::vector<int> firstOut(static_cast<size_t>(nodes) + 1, 0);
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    ++firstIn[static_cast<size_t>(doc->tasks[i]->pert_postdot) + 1];
    ++firstOut[static_cast<size_t>(doc->tasks[i]->pert_predot) + 1];
  }
  for (int k = 0; k < nodes; ++k) {
    firstIn[static_cast<size_t>(k) + 1] += firstIn[static_cast<size_t>(k)];
    firstOut[static_cast<size_t>(k) + 1] += firstOut[static_cast<size_t>(k)];
  }
  struct Arc {
    int node;  // the other end
    int length;
  };
  std::vector<Arc> in(static_cast<size_t>(firstIn.back()));
  std::vector<Arc> out(static_cast<size_t>(firstOut.back()));
  {
    std::vector<int> fillIn(firstIn.begin(), firstIn.end() - 1);
    std::vector<int> fillOut(firstOut.begin(), firstOut.end() - 1);
    for (size_t i = 1; i < doc->tasks.size(); ++i) {
      const CPertJob* w = doc->tasks[i];
      in[static_cast<size_t>(fillIn[static_cast<size_t>(w->pert_postdot)]++)] = {w->pert_predot,
                                                                                 w->duration};
      out[static_cast<size_t>(fillOut[static_cast<size_t>(w->pert_predot)]++)] = {w->pert_postdot,
                                                                                  w->duration};
    }
  }
  std::vector<int> early(static_cast<size_t>(nodes), 0);
  std::vector<int> late(static_cast<size_t>(nodes), 0);
  for (auto _ : state) {
    for (int k = 1; k < nodes; ++k) {
      int best = 0;
      for (int e = firstIn[static_cast<size_t>(k)]; e < firstIn[static_cast<size_t>(k) + 1]; ++e)
        best = std::max(best, early[static_cast<size_t>(in[static_cast<size_t>(e)].node)] +
                                  in[static_cast<size_t>(e)].length);
      early[static_cast<size_t>(k)] = best;
    }
    const int total = *std::max_element(early.begin(), early.end());
    for (int k = nodes - 1; k >= 1; --k) {
      int best = total;
      for (int e = firstOut[static_cast<size_t>(k)]; e < firstOut[static_cast<size_t>(k) + 1]; ++e)
        best = std::min(best, late[static_cast<size_t>(out[static_cast<size_t>(e)].node)] -
                                  out[static_cast<size_t>(e)].length);
      late[static_cast<size_t>(k)] = best;
    }
    benchmark::DoNotOptimize(late.data());
  }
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

}  // namespace
