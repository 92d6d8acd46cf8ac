// Timing of opening a plan of another scheduling program in its JSON dialect (the text parsed,
// the links converted, the plan cleaned up, computed and laid out), on the generated plans of
// tests/common/ForeignPlan.h: plans of 20,000 and 100,000 links (half as many tasks, a few
// leads and lags, some links repeated), and plans whose links are mostly leads. Each case is
// timed on the reader and on the reader as it stood before its links and its clean-up were
// made linear (tests/common/ForeignReference.h), one after the other in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string>

#include "base/Json.h"
#include "common/ForeignPlan.h"
#include "common/ForeignReference.h"
#include "model/document/PertDoc.h"

namespace {

// The reader, timing apart its clean-up of groups and virtual works (the deletions of many
// works in one pass) and the rest of the open (parse, works, links, schedule, layout).
struct ForeignDoc : CPertDoc {
  ForeignDoc() { ClearLists(); }
  void RemoveDuplicateGroups() override {
    const auto start = std::chrono::steady_clock::now();
    CPertDoc::RemoveDuplicateGroups();
    cleanUp = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double cleanUp = 0;
};
struct OldForeignDoc : ReferenceForeignDoc {
  OldForeignDoc() { ClearLists(); }
};

foreignplans::Shape ShapeOf(int links, int leadPercent) {
  foreignplans::Shape shape;
  shape.links = links;
  shape.tasks = links / 2;
  shape.leadPercent = leadPercent;
  shape.seed = 7;
  return shape;
}

// Args: links, per cent of them leads, 1 for the reader or 0 for the earlier one.
void BM_OpenForeign(benchmark::State& state) {
  const std::string text = foreignplans::MakeForeignPlan(
      ShapeOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  const bool current = state.range(2) != 0;
  for (auto _ : state) {
    std::unique_ptr<CPertDoc> doc;
    if (current)
      doc = std::make_unique<ForeignDoc>();
    else
      doc = std::make_unique<OldForeignDoc>();
    const auto start = std::chrono::steady_clock::now();
    JsonDocument parsed;
    parsed.Parse(text.data(), text.size());
    bool read = false;
    try {
      read = !parsed.HasParseError() && doc->ReadJson(parsed);
    } catch (const std::exception&) {
      read = false;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (!read) state.SkipWithError("the plan was not read");
    state.counters["works"] = static_cast<double>(doc->tasks.size() - 1);
    if (const auto* timed = dynamic_cast<const ForeignDoc*>(doc.get())) {
      state.counters["cleanup_ms"] = timed->cleanUp * 1000;
      state.counters["rest_ms"] = (seconds - timed->cleanUp) * 1000;
    }
    state.counters["bytes"] = static_cast<double>(text.size());
  }
}
BENCHMARK(BM_OpenForeign)
    ->ArgNames({"links", "lead%", "new"})
    ->Args({20000, 5, 1})
    ->Args({1000, 100, 1})
    ->Args({1000, 100, 0})
    ->Args({4000, 100, 1})
    ->Args({10000, 100, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// The cases that take tens of seconds to minutes: one round. (The earlier reader is not run on
// 100,000 links and 10,000 leads: it takes more than ten minutes.)
BENCHMARK(BM_OpenForeign)
    ->ArgNames({"links", "lead%", "new"})
    ->Args({20000, 5, 0})
    ->Args({100000, 5, 1})
    ->Args({4000, 100, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
