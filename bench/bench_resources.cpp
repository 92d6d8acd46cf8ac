// Timing of the resource curves on generated plans (bench/GeneratedPlan.h describes them): every
// real work uses three resource kinds (labour per day, equipment and a composite material line
// that counts through its sub-resource), and each benchmark computes the three curves as the
// drawing does before it draws them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "bench/GeneratedPlan.h"
#include "model/curves/ResourceCurves.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/resources/CurveArray.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/Kinds.h"

namespace {

const char* const kCodes[] = {"R0000001", "J0000001", "C0000001"};

// A scheduled plan whose real works each carry the three resource kinds, and one curve setting
// per kind.
std::unique_ptr<CPertDoc> PlanWithResources(int works, bool sCurves) {
  std::unique_ptr<CPertDoc> doc = benchplans::MakePlan(works, 11);
  doc->ComputeSchedule();
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> amount(1, 8);
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    CPertJob* work = doc->tasks[i];
    if (KindOf(work->job_type) != WorkKind::kOrdinary) continue;
    const auto add = [&](const char* code, int kind, int perDay) {
      CPertSource* line = work->source_count->submat_array.emplace_back(doc.get());
      line->code = QString::fromUtf8(code);
      line->kind = kind;
      line->plan = amount(rng);
      line->use_count = perDay;
      return line;
    };
    add(kCodes[0], kSrcWorker, 1);
    add(kCodes[1], kSrcEquipment, 0);
    CPertSource* composite = add("M0000001", kSrcMaterial, 0);
    CPertSource* part = composite->sub_srcs.emplace_back(doc.get());
    part->code = QString::fromUtf8(kCodes[2]);
    part->kind = kSrcMaterial;
    part->plan = amount(rng) * 0.5;
  }
  for (const char* code : kCodes) {
    CSrcGraph* graph = doc->src_graphs.emplace_back(doc->CurveColors());
    graph->code = QString::fromUtf8(code);
    graph->is_src_real = 1;
    graph->src_ss_curve = sCurves ? 1 : 0;
  }
  return doc;
}

// Plans of 1,000 to 100,000 works, first without and then with the S-curves.
void CurvePlans(benchmark::internal::Benchmark* b) {
  for (int sCurves : {0, 1})
    for (int works : {1000, 10000, 100000}) b->Args({works, sCurves});
  b->Unit(benchmark::kMillisecond);
}

// Times `pass` over the plan the arguments name: the number of works, and whether the S-curves
// are on.
template <class Pass>
void TimeCurves(benchmark::State& state, Pass&& pass) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = PlanWithResources(works, state.range(1) != 0);
  pass(state, *doc);
  state.SetComplexityN(works);
  state.counters["days"] = doc->CurveDayCount();
}

// The three curves, one after the other.
void BM_ResourceCurves(benchmark::State& state) {
  TimeCurves(state, [](benchmark::State& s, CPertDoc& doc) {
    for (auto _ : s) {
      for (CSrcGraph* graph : doc.src_graphs) curves::ResourceCurves(doc).ComputeCurve(*graph);
      benchmark::DoNotOptimize(doc.curve_buffers[kPlanSum].data());
    }
  });
}
BENCHMARK(BM_ResourceCurves)->Apply(CurvePlans);

// The same three curves computed together, as a panel that draws them all does.
void BM_ResourceCurvesTogether(benchmark::State& state) {
  TimeCurves(state, [](benchmark::State& s, CPertDoc& doc) {
    double total = 0;  // what a drawing reads of each curve while the arrays hold it
    const CPertDoc& plan = doc;
    for (auto _ : s) {
      doc.ComputeCurves([&total, &plan](CSrcGraph&, const std::vector<CurveMarker>&) {
        total += plan.curve_buffers[kPlanSum][0];
      });
    }
    benchmark::DoNotOptimize(total);
  });
}
BENCHMARK(BM_ResourceCurvesTogether)->Apply(CurvePlans);

}  // namespace
