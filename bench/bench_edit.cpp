// Timing of one complete network edit on generated plans (bench/GeneratedPlan.h describes
// them): a work is inserted after an existing one, which runs the schedule computation and the
// relayout as every edit does; of the schedule computation alone on the same plans; and of the
// relayout alone. The same edit on the deep plans of bench/DeepPlan.h, where it moves nearly
// every time of the plan, is BM_DeepEditInsertWork.
//
// Every work shows its default name on its arrow, so the relayout needs the width of every
// name. The last argument chooses how texts are measured: 0 with fixed widths (the numbers do
// not depend on the machine), 1 with the machine's fonts as the program measures them.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "base/StepTimes.h"
#include "base/gdi/TextMeasurer.h"
#include "bench/DeepPlan.h"
#include "bench/GeneratedPlan.h"
#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "model/undo/EditDoor.h"
#include "model/undo/UndoStack.h"

namespace {

using benchplans::MakePlan;
using testsupport::kDay;

// The measurer of a case: fixed widths, or none installed (the program's own Qt measurer).
const ITextMeasurer* MeasurerOf(std::int64_t machineFonts) {
  static const FixedTextMeasurer fixed(6, 12);
  return machineFonts ? nullptr : &fixed;
}

// Rows: 0 puts every work on one row (every pair of close nodes must be spaced apart), 1 gives
// each work one of 60 rows. Each work carries its default name ("工作" and the letters of its
// id) and shows it on its arrow.
std::unique_ptr<CPertDoc> MakeLaidOutPlan(int works, int rows, int form) {
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 5);
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> row(1, 60);
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    CPertJob* work = doc->tasks[i];
    work->pert_row = rows ? row(rng) : 1;
    work->ext_enable = 0;
    doc->SetDefaultWorkName(work);
  }
  doc->pert_prop->pert_mode = form;
  doc->RenumberNodesTopologically();
  doc->ComputeSchedule();
  doc->Relayout();
  return doc;
}

// The size of the plan a case ended with, and its project length.
void CountPlan(benchmark::State& state, const CPertDoc& doc) {
  state.counters["works"] = static_cast<double>(doc.tasks.size() - 1);
  state.counters["T_days"] = doc.total_time / kDay;
}

// The plans both the edit and the relayout are timed on, as {works, rows, machine fonts}, and
// one more of the benchmark's own; in milliseconds.
void PlanCases(benchmark::internal::Benchmark* b, std::vector<std::int64_t> own) {
  for (const std::vector<std::int64_t>& args :
       std::initializer_list<std::vector<std::int64_t>>{{1000, 1, 0},
                                                        {10000, 1, 0},
                                                        {10000, 0, 0},
                                                        {10000, 1, 1},
                                                        {100000, 1, 0},
                                                        {100000, 1, 1}})
    b->Args(args);
  b->Args(own);
  b->Unit(benchmark::kMillisecond);
}

// Times `step` on the plan of a case (args: works, rows, machine fonts), laid out in form 0.
template <typename Step>
void TimeOnPlan(benchmark::State& state, Step step) {
  TextMeasure::Scoped scoped(MeasurerOf(state.range(2)));
  std::unique_ptr<CPertDoc> doc =
      MakeLaidOutPlan(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
  for (auto _ : state) {
    step(*doc);
    benchmark::DoNotOptimize(doc->diagram_end_x);
  }
  CountPlan(state, *doc);
}

// An insertion after a random work of the layered plan, a work of two days each round. Those
// plans have much float, so the insertion moves the times of few works; and the plan keeps the
// works inserted, growing by one each round. The easy case of an edit: the deep plans below
// (BM_DeepEditInsertWork) time the hard one. Args: works, rows, machine fonts.
void BM_EditInsertWorkAfterAFloatingWork(benchmark::State& state) {
  std::mt19937 rng(13);
  TimeOnPlan(state, [&rng](CPertDoc& doc) {
    // After a random work, as the add tool inserts it (insertion mode 4).
    std::uniform_int_distribution<int> anchor(1, static_cast<int>(doc.tasks.size()) - 1);
    doc.AddWorkToNetwork(testsupport::PlanBuilder(doc).NewWork(4, 2 * kDay), 0, anchor(rng));
  });
}
BENCHMARK(BM_EditInsertWorkAfterAFloatingWork)->Apply([](benchmark::internal::Benchmark* b) {
  PlanCases(b, {30000, 1, 1});
});

// The schedule computation of the edit's plans when nothing changed since the computation
// before, which reuses what that one kept: the cheapest computation, less than what an edit's
// computation costs, so the edit less this overstates the relayout's share. Args: works.
void BM_ScheduleOfAnUnchangedPlan(benchmark::State& state) {
  TextMeasure::Scoped scoped(MeasurerOf(0));
  std::unique_ptr<CPertDoc> doc = MakeLaidOutPlan(static_cast<int>(state.range(0)), 1, 0);
  for (auto _ : state) {
    doc->ComputeSchedule();
    benchmark::DoNotOptimize(doc->total_time);
  }
}
BENCHMARK(BM_ScheduleOfAnUnchangedPlan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Args: works, form.
void BM_ScheduleAndRelayout(benchmark::State& state) {
  TextMeasure::Scoped scoped(MeasurerOf(0));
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

// The relayout alone; the project length stays about the same at every size (the plans have
// 200 layers), so a linear relayout grows with the works. Args: works, rows, machine fonts.
void BM_Relayout(benchmark::State& state) {
  TimeOnPlan(state, [](CPertDoc& doc) { doc.Relayout(); });
}
BENCHMARK(BM_Relayout)->Apply([](benchmark::internal::Benchmark* b) {
  PlanCases(b, {300000, 1, 0});
});

// Lanes: chains of 200 one-day works side by side, each on a row of its own, from one start
// node to one end node, so that the nodes of every day pile up on one x on rows that never meet.
// Names as above. Args: works.
void BM_RelayoutLanes(benchmark::State& state) {
  TextMeasure::Scoped scoped(MeasurerOf(0));
  auto doc = std::make_unique<CPertDoc>();
  const testsupport::PlanBuilder plan(*doc);
  constexpr int kLength = 200;
  const int lanes = std::max(1, static_cast<int>(state.range(0)) / kLength);
  const int end = 2 + lanes * (kLength - 1);
  int next = 2;
  for (int lane = 0; lane < lanes; ++lane) {
    int from = 1;
    for (int k = 0; k < kLength; ++k) {
      const int to = k + 1 == kLength ? end : next++;
      CPertJob* work = plan.Add(from, to, kDay, 0, 1 + lane);
      work->ext_enable = 0;
      doc->SetDefaultWorkName(work);
      from = to;
    }
  }
  doc->pert_prop->pert_mode = 0;
  doc->RenumberNodesTopologically();
  doc->ComputeSchedule();
  doc->Relayout();
  for (auto _ : state) {
    doc->Relayout();
    benchmark::DoNotOptimize(doc->diagram_end_x);
  }
  CountPlan(state, *doc);
}
BENCHMARK(BM_RelayoutLanes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- one complete edit on deep plans (bench/DeepPlan.h) ----

// The milliseconds since `start`.
double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// One complete edit, as the add tool makes it on a double click at the finish of a work's
// arrow: a new work (the tool's defaults: ten days, the default name) inserted after that work,
// through the edit door with the undo list of a view, so the round takes the undo snapshot,
// inserts, computes the schedule and lays the plan out again, with the machine's fonts. Between
// the rounds and outside the timing, the edit is undone as the view undoes it (the snapshot put
// back, the schedule and the layout computed again), so every round makes the same kind of edit
// on the same plan.
//
// The plans are laid out as LayOutDeepPlan does. Args: works, diagram form (0 the time-scaled
// logic diagram, 1 the time-scaled network), anchor (0 the earliest critical work whose
// lengthening by a day moves at least half of the works, so that the insertion moves nearly
// every time of the plan; 1 a random work each round). Counters: moved, the works whose early start
// the first insertion moved; snapshot_ms, what taking the undo snapshot alone costs (part of the
// round's time); storage_ms, what making the storage of a first snapshot on memory not used
// before costs (CUndoStack::PrepareStorage, outside the rounds); undo_ms, the untimed undo
// between the rounds; ahead_ms, the copy of the plan the view makes after the paint that shows
// the undo, outside the rounds (CUndoStack::PrepareSnapshot, which the round's push then takes
// instead of copying: BM_DeepEditInsertWorkCopiedAtPush times the rounds without it). The
// round's time split into the
// steps of the edit, as means per round in milliseconds (base/StepTimes.h): step_snapshot the
// undo snapshot the door takes, step_insert the insertion less what it runs of the two steps
// after, step_schedule the schedule computation, step_relayout the relayout, step_other the rest
// of the round (the door's notices, making the new work).
void DeepEditInsertWork(benchmark::State& state, bool copiedAhead) {
  TextMeasure::Scoped scoped(MeasurerOf(1));
  std::unique_ptr<CPertDoc> owned = benchplans::MakeDeepPlan(static_cast<int>(state.range(0)), 21);
  CPertDoc& doc = *owned;
  const int rows = benchplans::LayOutDeepPlan(doc, static_cast<int>(state.range(1)));
  const bool critical = state.range(2) == 0;
  const int criticalAnchor = critical ? benchplans::CriticalWorkMovingMost(doc, 0, kDay, 0.5) : 0;
  if (critical && criticalAnchor == 0) {
    state.SkipWithError("no critical work moves much");
    return;
  }
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> randomWork(1, static_cast<int>(doc.tasks.size()) - 1);
  CUndoStack undo;
  auto insert = [&doc, &undo](int anchor) {
    auto work = std::make_unique<CPertJob>(&doc, POINT{}, POINT{});
    work->id = doc.UpdateMaxWorkId() + 1;
    doc.SetDefaultWorkName(work.get());
    work->SetStatusFromTool(ToInt(HitPart::kFinishStretch));
    const bool inserted = CEditDoor(doc, &undo).Apply([&] {
      return doc.AddWorkToNetwork(std::move(work), 0, anchor, 0);
    });
    benchmark::DoNotOptimize(inserted);
  };
  auto undoIt = [&doc, &undo] {
    undo.Undo(doc);
    doc.ComputeSchedule();
    doc.Relayout();
  };

  const std::vector<int> before = benchplans::EarlyStarts(doc);
  insert(critical ? criticalAnchor : randomWork(rng));
  state.counters["moved"] = benchplans::CountMoved(doc, before);
  undoIt();
  undo.Push(doc);  // the snapshots of a session under way are copied over older ones
  undo.DiscardLast();
  auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < 5; ++k) {
    undo.Push(doc);
    undo.DiscardLast();
  }
  state.counters["snapshot_ms"] = MsSince(start) / 5;
  {
    // The storage of a first snapshot, made on memory not used before, as the view makes it
    // once the plan is shown and while the undo list fills up.
    CUndoStack fresh;
    start = std::chrono::steady_clock::now();
    fresh.PrepareStorage(doc);
    state.counters["storage_ms"] = MsSince(start);
  }

  double undoMs = 0;
  double aheadMs = 0;
  double roundMs = 0;
  steptimes::Totals steps{};
  for (auto _ : state) {
    start = std::chrono::steady_clock::now();
    {
      const steptimes::Collect collect(steps);
      insert(critical ? criticalAnchor : randomWork(rng));
    }
    roundMs += MsSince(start);
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    undoIt();
    undoMs += MsSince(start);
    if (copiedAhead) {
      start = std::chrono::steady_clock::now();
      undo.PrepareSnapshot(doc);
      aheadMs += MsSince(start);
    }
    state.ResumeTiming();
  }
  const double rounds =
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["undo_ms"] = undoMs / rounds;
  if (copiedAhead) state.counters["ahead_ms"] = aheadMs / rounds;
  double stepsMs = 0;
  for (const auto& [name, step] : {std::pair{"step_snapshot", steptimes::Step::kSnapshot},
                                   std::pair{"step_insert", steptimes::Step::kChange},
                                   std::pair{"step_schedule", steptimes::Step::kSchedule},
                                   std::pair{"step_relayout", steptimes::Step::kRelayout}}) {
    const double ms = steps[static_cast<size_t>(step)];
    state.counters[name] = ms / rounds;
    stepsMs += ms;
  }
  state.counters["step_other"] = (roundMs - stepsMs) / rounds;
  state.counters["rows"] = rows;
  CountPlan(state, doc);
}
void BM_DeepEditInsertWork(benchmark::State& state) { DeepEditInsertWork(state, true); }
BENCHMARK(BM_DeepEditInsertWork)->Apply([](benchmark::internal::Benchmark* b) {
  for (const int works : {10000, 100000, 300000})
    for (const int form : {0, 1})
      for (const int anchor : {0, 1}) b->Args({works, form, anchor});
  b->Unit(benchmark::kMillisecond);
});

// The same edit when the plan was not copied ahead (an edit right after another input that
// changed the plan, before the view's copy): the round's push copies the plan.
void BM_DeepEditInsertWorkCopiedAtPush(benchmark::State& state) {
  DeepEditInsertWork(state, false);
}
BENCHMARK(BM_DeepEditInsertWorkCopiedAtPush)->Apply([](benchmark::internal::Benchmark* b) {
  for (const int works : {10000, 100000})
    for (const int anchor : {0, 1}) b->Args({works, 0, anchor});
  b->Unit(benchmark::kMillisecond);
});

// What a mouse move over the diagram asks of the plan (CPertDoc::HitTest, as a tool's move
// asks it: the page region, with the project-end forecast box and the works' warning cards
// tested first as the program does while that box is shown, then the work handle under the
// point) on the deep plans laid out in form 0, at points spread over the rows and the width of
// the diagram, on row lines and between them; one point per round, in microseconds. Counter
// on_work: the share of the points that meet a work. Args: works.
void BM_HitTestUnderTheMouse(benchmark::State& state) {
  TextMeasure::Scoped scoped(MeasurerOf(0));
  std::unique_ptr<CPertDoc> doc = benchplans::MakeDeepPlan(static_cast<int>(state.range(0)), 21);
  const int rows = benchplans::LayOutDeepPlan(*doc, 0);
  doc->pert_prop->date_gap = 1;
  std::mt19937 rng(19);
  std::uniform_int_distribution<int> row(1, std::max(1, rows));
  std::uniform_int_distribution<int> x(0, std::max(1, doc->diagram_end_x));
  std::uniform_int_distribution<int> off(-8, 8);
  const POINT origin = doc->page.draw_origin;
  const int pitch = std::max(1, doc->pert_prop->row_pitch);
  std::vector<POINT> points(1024);
  for (POINT& p : points)
    p = POINT{origin.x + x(rng), origin.y + (row(rng) - 1) * pitch + off(rng)};
  size_t next = 0;
  int onWork = 0;
  for (auto _ : state) {
    const POINT& p = points[next];
    next = (next + 1) % points.size();
    const HitResult hit = doc->HitTest(p.x, p.y, nullptr);
    onWork += hit.index > 0 ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["on_work"] = static_cast<double>(onWork) /
                              static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
  CountPlan(state, *doc);
}
BENCHMARK(BM_HitTestUnderTheMouse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The machine's fonts are measured as the program measures them, which needs the GUI
// application; the offscreen platform stands in for a screen.
