// Timing of the document JSON (writing and reading) and of saving and opening the .ndx file
// (the JSON inside an encrypted 7z archive) on generated plans.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "base/Json.h"
#include "base/JsonParse.h"
#include "base/PasswordHash.h"
#include "bench/GeneratedPlan.h"
#include "model/gantt/GanttRows.h"
#include "model/gantt/GanttTable.h"
#include "model/settings/PertProp.h"
#include "storage/7zDocArchive.h"
#include "storage/BackupIndex.h"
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
    if (!doc.OpenNdxFile(path)) state.SkipWithError("open failed");
  }
}

// One autosave: the plan's text made on the GUI thread, then the recovery copy written as the
// worker writes it (the encrypted archive beside the copy, renamed over it).
void BM_Autosave(benchmark::State& state) {
  auto doc = ScheduledPlan(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  const QString copy = dir.path() + "/plan.ndx.temp";
  for (auto _ : state) {
    const QByteArray text = doc->WriteJson();
    if (!backupindex::WriteCopy(text, copy)) state.SkipWithError("the copy was not written");
  }
  state.counters["file_bytes"] = static_cast<double>(QFile(copy).size());
}

// One typed password checked against a document's stored hash at the full work factor: what the
// planner waits for after typing the password of a protected plan.
void BM_PasswordCheck(benchmark::State& state) {
  const QString stored = password_hash::Make(QStringLiteral("口令"));
  for (auto _ : state) {
    if (!password_hash::Matches(stored, QStringLiteral("口令")))
      state.SkipWithError("the password did not match");
  }
}

BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNdx)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenNdx)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Autosave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The Gantt table's sort of 100,000 rows: the quicksort over random keys alone, and the sort by
// start over a plan's works (the keys, the sort, the renumbering and the new row list).
void BM_SortGanttRowKeys(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<std::int64_t> pick(0, std::int64_t{1} << 50);
  std::vector<std::int64_t> keys(static_cast<size_t>(n) + 1);
  for (auto& key : keys) key = pick(rng);
  std::vector<int> indexes(keys.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::int64_t> k = keys;
    std::iota(indexes.begin(), indexes.end(), 0);
    state.ResumeTiming();
    gantt::SortRowsByKey(indexes.data(), k.data(), 1, n);
    benchmark::DoNotOptimize(k.data());
  }
}

void BM_SortGanttRowsByStart(benchmark::State& state) {
  auto doc = ScheduledPlan(static_cast<int>(state.range(0)));
  doc->pert_prop->pert_mode = 6;
  doc->ComputeBarVisibility();
  for (auto _ : state) {
    gantt::GanttTable(*doc).SortByStart();
    benchmark::DoNotOptimize(doc->GetBarRowCount());
  }
}

BENCHMARK(BM_SortGanttRowKeys)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortGanttRowsByStart)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
