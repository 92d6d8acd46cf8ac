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

void BM_ComputeSchedule(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 1);
  doc->ComputeSchedule();
  for (auto _ : state) {
    doc->ComputeSchedule();
    benchmark::DoNotOptimize(doc->total_time);
  }
  state.SetComplexityN(works);
  state.counters["T_days"] = doc->total_time / kDay;
}
BENCHMARK(BM_ComputeSchedule)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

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
BENCHMARK(BM_RenumberNodesTopologically)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_RenumberNodesByTime(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 4);
  doc->ComputeSchedule();
  for (auto _ : state) {
    doc->RenumberNodesByTime();
    benchmark::DoNotOptimize(doc->dots.back());
  }
  state.SetComplexityN(works);
}
BENCHMARK(BM_RenumberNodesByTime)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace

int main(int argc, char** argv) {
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
