// Timing of deleting many works at once on the generated plans of bench/GeneratedPlan.h, as the
// clear command deletes a selection: the works in ascending id order in one step, the schedule
// and the relayout left to the command. Each case is timed on the batch deletion
// (CPertDoc::DeleteWorks) and on the works deleted one by one (CPertDoc::DeleteWork in a loop,
// the road the batch reproduces), one after the other in the same run; and the undo of deleting
// every work, which puts the whole plan back from the snapshot taken before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "bench/GeneratedPlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertUndo.h"

namespace {

using benchplans::MakePlan;

// A plan as a file leaves it after opening: works grouped by start node, nodes in order.
std::unique_ptr<CPertDoc> OpenedPlan(int works) {
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 5);
  doc->SortWorksByStartNode();
  doc->RenumberNodesTopologically();
  return doc;
}

// `count` work ids of the plan chosen at random (all of them when count is the plan's size).
std::vector<int> ChosenIds(const CPertDoc& doc, int count) {
  std::vector<int> ids;
  for (size_t i = 1; i < doc.tasks.size(); ++i) ids.push_back(doc.tasks[i]->id);
  std::mt19937 rng(17);
  std::shuffle(ids.begin(), ids.end(), rng);
  ids.resize(static_cast<size_t>(std::min<int>(count, static_cast<int>(ids.size()))));
  std::sort(ids.begin(), ids.end());
  return ids;
}

void DeleteOneByOne(CPertDoc& doc, const std::vector<int>& ids) {
  for (int id : ids) {
    CPertJob* work = doc.FindWorkById(id);
    const int index = work ? doc.FindWorkIndex(work) : -1;
    if (index >= 1) doc.DeleteWork(index, false);
  }
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Args: works of the plan, works deleted, 1 for the batch or 0 for one by one. The plan is made
// afresh for each round, outside the time.
void BM_DeleteWorks(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const bool batch = state.range(2) != 0;
  for (auto _ : state) {
    std::unique_ptr<CPertDoc> doc = OpenedPlan(works);
    const std::vector<int> ids = ChosenIds(*doc, count);
    const auto start = std::chrono::steady_clock::now();
    if (batch)
      doc->DeleteWorks(ids);
    else
      DeleteOneByOne(*doc, ids);
    state.SetIterationTime(Seconds(start));
    state.counters["works_left"] = static_cast<double>(doc->tasks.size() - 1);
    state.counters["nodes_left"] = static_cast<double>(doc->dots.size() - 1);
  }
}
// The batch and the road one by one case by case; the road one by one takes seconds to
// minutes a round on the large cases, so it runs one round there.
BENCHMARK(BM_DeleteWorks)
    ->Args({10000, 1000, 1})
    ->Args({10000, 1000, 0})
    ->Args({10000, 10000, 1})
    ->Args({100000, 1000, 1})
    ->Args({100000, 100000, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteWorks)
    ->Args({10000, 10000, 0})
    ->Args({100000, 1000, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The undo of deleting every work: the snapshot taken before the deletion put back (the undo
// list exchanges it with the plan's network). Args: works.
void BM_UndoDeleteAll(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::unique_ptr<CPertDoc> doc = OpenedPlan(works);
    CPertUndo snapshot;
    doc->SaveOrRestoreUndo(snapshot, false);
    doc->DeleteWorks(ChosenIds(*doc, works));
    const auto start = std::chrono::steady_clock::now();
    doc->ExchangeUndo(snapshot);
    doc->ComputeSchedule();
    doc->Relayout();
    state.SetIterationTime(Seconds(start));
    state.counters["works_back"] = static_cast<double>(doc->tasks.size() - 1);
  }
}
BENCHMARK(BM_UndoDeleteAll)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
