// Timing of one complete network edit on generated plans (bench/GeneratedPlan.h describes
// them): a work is inserted after an existing one, which runs the schedule computation and the
// relayout as every edit does; and of the relayout alone. Text widths come from a fixed
// measurer, so the numbers do not depend on the machine's fonts.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "base/gdi/TextMeasurer.h"
#include "bench/GeneratedPlan.h"
#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

using benchplans::MakePlan;
using testsupport::kDay;

// Rows: 0 puts every work on one row (every pair of close nodes must be spaced apart), 1 gives
// each work one of 60 rows.
std::unique_ptr<CPertDoc> MakeLaidOutPlan(int works, int rows, int form) {
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 5);
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> row(1, 60);
  for (size_t i = 1; i < doc->tasks.size(); ++i) doc->tasks[i]->pert_row = rows ? row(rng) : 1;
  doc->pert_prop->pert_mode = form;
  doc->RenumberNodesTopologically();
  doc->ComputeSchedule();
  doc->Relayout();
  return doc;
}

void BM_EditInsertWork(benchmark::State& state) {
  static const FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakeLaidOutPlan(works, static_cast<int>(state.range(1)), 0);
  std::mt19937 rng(13);
  for (auto _ : state) {
    // After a random work, as the add tool inserts it (insertion mode 4).
    std::uniform_int_distribution<int> anchor(1, static_cast<int>(doc->tasks.size()) - 1);
    doc->AddWorkToNetwork(testsupport::PlanBuilder(*doc).NewWork(4, 2 * kDay), 0, anchor(rng));
    benchmark::DoNotOptimize(doc->diagram_end_x);
  }
  state.counters["works"] = static_cast<double>(doc->tasks.size() - 1);
  state.counters["T_days"] = doc->total_time / kDay;
}
BENCHMARK(BM_EditInsertWork)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_ScheduleAndRelayout(benchmark::State& state) {
  static const FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  std::unique_ptr<CPertDoc> doc =
      MakeLaidOutPlan(static_cast<int>(state.range(0)), 1, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    doc->ComputeSchedule();
    doc->Relayout();
    benchmark::DoNotOptimize(doc->diagram_end_x);
  }
}
BENCHMARK(BM_ScheduleAndRelayout)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond);

void BM_Relayout(benchmark::State& state) {
  static const FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  std::unique_ptr<CPertDoc> doc =
      MakeLaidOutPlan(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
  for (auto _ : state) {
    doc->Relayout();
    benchmark::DoNotOptimize(doc->diagram_end_x);
  }
}
BENCHMARK(BM_Relayout)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
