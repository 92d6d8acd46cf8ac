// Timing of the undo snapshot on generated plans (bench/GeneratedPlan.h describes them). Every
// edit takes a snapshot of the plan first, and undo and redo put one back, either by copying it
// (SaveOrRestoreUndo) or by exchanging it with the document's network (ExchangeUndo). Taking a
// snapshot and putting it back should cost a few milliseconds on a large plan.
//
// A snapshot shares the works' resource counters with the plan (copy on write), and the undo
// lists take each new snapshot over one that left them: BM_UndoTake times a snapshot made
// afresh (the first edits of a session), BM_UndoStackPush the push of a session under way (its
// first ten rounds make their snapshots afresh), BM_UndoStackPushOverWithdrawn a push over the
// snapshot the round before withdrew, as the first edit copies over the storage a view makes
// ahead (CUndoStack::PrepareStorage).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/GeneratedPlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertUndo.h"
#include "model/undo/UndoStack.h"

namespace {

using benchplans::MakePlan;

std::unique_ptr<CPertUndo> Take(CPertDoc& doc) {
  auto snapshot = std::make_unique<CPertUndo>();
  doc.SaveOrRestoreUndo(*snapshot, false);
  return snapshot;
}

// The snapshot taken before an edit; deleting it is timed on its own.
void BM_UndoTake(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakePlan(static_cast<int>(state.range(0)), 5);
  for (auto _ : state) {
    std::unique_ptr<CPertUndo> snapshot = Take(*doc);
    state.PauseTiming();
    snapshot.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoTake)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Deleting a snapshot, as the oldest one drops off a full undo list.
void BM_UndoDelete(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakePlan(static_cast<int>(state.range(0)), 5);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CPertUndo> snapshot = Take(*doc);
    state.ResumeTiming();
    snapshot.reset();
  }
}
BENCHMARK(BM_UndoDelete)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UndoRestoreByCopy(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakePlan(static_cast<int>(state.range(0)), 5);
  const std::unique_ptr<CPertUndo> snapshot = Take(*doc);
  for (auto _ : state) {
    doc->SaveOrRestoreUndo(*snapshot, true);
    benchmark::DoNotOptimize(doc->tasks.size());
  }
}
BENCHMARK(BM_UndoRestoreByCopy)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UndoRestoreByExchange(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakePlan(static_cast<int>(state.range(0)), 5);
  const std::unique_ptr<CPertUndo> snapshot = Take(*doc);
  for (auto _ : state) {
    doc->ExchangeUndo(*snapshot);
    benchmark::DoNotOptimize(doc->tasks.size());
  }
}
BENCHMARK(BM_UndoRestoreByExchange)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One snapshot taken and put back, then deleted: an edit and its undo, without the schedule and
// the layout that follow both.
void BM_UndoTakeAndRestoreByCopy(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakePlan(static_cast<int>(state.range(0)), 5);
  for (auto _ : state) {
    std::unique_ptr<CPertUndo> snapshot = Take(*doc);
    doc->SaveOrRestoreUndo(*snapshot, true);
  }
}
BENCHMARK(BM_UndoTakeAndRestoreByCopy)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UndoTakeAndRestoreByExchange(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakePlan(static_cast<int>(state.range(0)), 5);
  for (auto _ : state) {
    std::unique_ptr<CPertUndo> snapshot = Take(*doc);
    doc->ExchangeUndo(*snapshot);
  }
}
BENCHMARK(BM_UndoTakeAndRestoreByExchange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// An edit's push onto a full undo list (the oldest snapshot goes to the spare, the previous spare
// is deleted) followed by its undo through the same stack, as the view runs them.
void BM_UndoStackPushAndUndo(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakePlan(static_cast<int>(state.range(0)), 5);
  CUndoStack stack;
  for (int i = 0; i < CUndoStack::kLimit; ++i) stack.Push(*doc);
  for (auto _ : state) {
    stack.Push(*doc);
    stack.Undo(*doc);
    benchmark::DoNotOptimize(doc->tasks.size());
  }
}
BENCHMARK(BM_UndoStackPushAndUndo)->Arg(10000)->Unit(benchmark::kMillisecond);

// The push alone, as it runs before every edit.
void BM_UndoStackPush(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakePlan(static_cast<int>(state.range(0)), 5);
  CUndoStack stack;
  for (auto _ : state) stack.Push(*doc);
}
BENCHMARK(BM_UndoStackPush)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The push of a session under way alone: each round's snapshot is taken over the one the round
// before withdrew (the copy in place that every edit after the first few makes).
void BM_UndoStackPushOverWithdrawn(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakePlan(static_cast<int>(state.range(0)), 5);
  CUndoStack stack;
  stack.Push(*doc);
  stack.DiscardLast();
  for (auto _ : state) {
    stack.Push(*doc);
    state.PauseTiming();
    stack.DiscardLast();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoStackPushOverWithdrawn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
