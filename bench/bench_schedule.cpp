// Timing of the schedule computation and of the node numberings on generated plans.
//
// A plan of n works is a layered network: about n / 2 nodes in 200 layers of parallel lanes;
// each node is reached along its lane from the layer before, and the other works cross from a
// random node of the layer before to a random node of the next. Durations are 1 to 5 days (every
// tenth work virtual), and the project calendar rests on Saturdays and Sundays.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "model/PertDate.h"
#include "model/PertDoc.h"
#include "model/PertDot.h"
#include "model/PertJob.h"

namespace {

constexpr int kDay = 1440;
constexpr int kLayers = 200;

std::unique_ptr<CPertDoc> MakePlan(int works, unsigned seed) {
  auto doc = std::make_unique<CPertDoc>();
  doc->gczero_time = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
  doc->gcstop_time = doc->gczero_time + 86400;

  // Weekly rest days over the whole day table.
  CPertDate date;
  date.SetClamped(doc->gczero_time);
  for (int d = 0; d < kDayTableSize; ++d) {
    const int weekday = date.GetDayOfWeek();
    doc->calendar.SetRestDay(date, weekday == 0 || weekday == 6);
    if (!date.NextDay()) break;
  }
  doc->RebuildDayIndex();

  std::mt19937 rng(seed);
  const int lanes = std::max(1, works / 2 / kLayers);
  const int nodes = lanes * kLayers;
  for (int k = 0; k < nodes; ++k) doc->dots.push_back(new CPertDot(doc.get()));
  auto number = [lanes](int layer, int lane) { return 1 + layer * lanes + lane; };
  std::uniform_int_distribution<int> laneOf(0, lanes - 1);
  std::uniform_int_distribution<int> layerOf(1, kLayers - 1);
  std::uniform_int_distribution<int> length(kDay, 5 * kDay);
  std::uniform_int_distribution<int> tenth(0, 9);
  auto add = [&](int from, int to) {
    const bool isVirtual = tenth(rng) == 0;
    auto* work = new CPertJob(doc.get(), isVirtual ? 1 : 0);
    work->id = static_cast<int>(doc->tasks.size());
    work->pert_predot = from;
    work->pert_postdot = to;
    work->duration = isVirtual ? 0 : length(rng) / 60 * 60;
    doc->tasks.push_back(work);
  };
  for (int layer = 1; layer < kLayers; ++layer)
    for (int lane = 0; lane < lanes; ++lane) add(number(layer - 1, lane), number(layer, lane));
  while (static_cast<int>(doc->tasks.size()) <= works) {
    const int layer = layerOf(rng);
    add(number(layer - 1, laneOf(rng)), number(layer, laneOf(rng)));
  }
  return doc;
}

// Gives the nodes new random numbers and shuffles the works list, so that the topological
// numbering has its whole job to do again.
void Scramble(CPertDoc& doc, std::mt19937& rng) {
  const size_t nodes = doc.dots.size();
  std::vector<int> label(nodes);
  std::iota(label.begin(), label.end(), 0);
  std::shuffle(label.begin() + 1, label.end(), rng);
  std::vector<CPertDot*> moved(nodes);
  for (size_t k = 0; k < nodes; ++k) moved[static_cast<size_t>(label[k])] = doc.dots[k];
  doc.dots.swap(moved);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* work = doc.tasks[i];
    work->pert_predot = label[static_cast<size_t>(work->pert_predot)];
    work->pert_postdot = label[static_cast<size_t>(work->pert_postdot)];
  }
  std::shuffle(doc.tasks.begin() + 1, doc.tasks.end(), rng);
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
BENCHMARK(BM_ComputeSchedule)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void BM_RenumberNodesTopologically(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 2);
  std::mt19937 rng(3);
  for (auto _ : state) {
    state.PauseTiming();
    Scramble(*doc, rng);
    state.ResumeTiming();
    doc->RenumberNodesTopologically();
    benchmark::DoNotOptimize(doc->dots.data());
  }
  state.SetComplexityN(works);
}
BENCHMARK(BM_RenumberNodesTopologically)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void BM_RenumberNodesByTime(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 4);
  doc->ComputeSchedule();
  for (auto _ : state) {
    doc->RenumberNodesByTime();
    benchmark::DoNotOptimize(doc->dots.data());
  }
  state.SetComplexityN(works);
}
BENCHMARK(BM_RenumberNodesByTime)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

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
