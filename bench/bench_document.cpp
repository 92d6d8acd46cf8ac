// Timing of the document JSON (writing and reading) and of saving and opening the .ndx file
// (the JSON inside an encrypted 7z archive) on generated plans.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "base/Json.h"
#include "base/JsonParse.h"
#include "bench/GeneratedPlan.h"
#include "storage/7zDocArchive.h"
#include "storage/DocumentFile.h"

namespace {

// A fresh document as the open road hands it to the reader.
struct EmptiedDoc : CPertDoc {
  EmptiedDoc() { ClearLists(); }
};

std::unique_ptr<CPertDoc> ScheduledPlan(int works) {
  auto doc = benchplans::MakePlan(works, 7);
  doc->InitAfterLoad();
  return doc;
}

void BM_WriteJson(benchmark::State& state) {
  auto doc = ScheduledPlan(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    const QByteArray text = doc->WriteJson();
    bytes = static_cast<size_t>(text.size());
    benchmark::DoNotOptimize(text.constData());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// A copy of the text for each parse: the parse rewrites the bytes it is given.
QByteArray FreshCopy(benchmark::State& state, const QByteArray& text) {
  state.PauseTiming();
  QByteArray copy(text.constData(), text.size());
  state.ResumeTiming();
  return copy;
}

// The text parsed as the open road parses it, then read into an empty document.
void BM_ReadJson(benchmark::State& state) {
  const QByteArray text = ScheduledPlan(static_cast<int>(state.range(0)))->WriteJson();
  for (auto _ : state) {
    QByteArray copy = FreshCopy(state, text);
    EmptiedDoc doc;
    JsonParsedText parsed;
    if (!parsed.ParseInPlace(std::move(copy))) state.SkipWithError("the text did not parse");
    if (!doc.ReadJson(parsed.Root())) state.SkipWithError("the reader refused the plan");
  }
}

// The parse alone.
void BM_ParseJson(benchmark::State& state) {
  const QByteArray text = ScheduledPlan(static_cast<int>(state.range(0)))->WriteJson();
  for (auto _ : state) {
    QByteArray copy = FreshCopy(state, text);
    JsonParsedText parsed;
    if (!parsed.ParseInPlace(std::move(copy))) state.SkipWithError("the text did not parse");
  }
}

void BM_SaveNdx(benchmark::State& state) {
  auto doc = ScheduledPlan(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  const QString path = dir.path() + "/plan.ndx";
  for (auto _ : state) {
    if (!doc->OnSaveDocument(path)) state.SkipWithError("save failed");
  }
  state.counters["file_bytes"] = static_cast<double>(QFile(path).size());
}

void BM_OpenNdx(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/plan.ndx";
  if (!ScheduledPlan(static_cast<int>(state.range(0)))->OnSaveDocument(path)) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    EmptiedDoc doc;
    if (!doc.OpenNativeDocument(path)) state.SkipWithError("open failed");
  }
}

BENCHMARK(BM_WriteJson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNdx)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenNdx)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
