// Timing of the network view's paint on generated plans (bench/GeneratedPlan.h describes them),
// laid out in the time-scaled network form, each work showing its name, at 100 %:
// one paint of the whole diagram of a plan into an image of the diagram's size (a repaint, once
// the view's paints of it cost alike; its first paint kept beside it), and one paint of
// a 1600 × 1000 window scrolled into the middle of the plan, each on the plans whose works cross
// between random lanes and again on plans whose works cross between neighbouring lanes, as a
// real plan's do; and the window repainted as the windowing system has it repainted. Both are
// painted in bands by several threads at once, so timed by the clock on the wall. The window's
// cost should not grow with the plan: the drawing finds what lies in the window through its
// index of the plan.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <ctime>
#include <memory>

#include "bench/ViewPlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"
#include "views/network/BandedPaint.h"
#include "views/network/PertView.h"
#include "views/tools/EditTool.h"

namespace {

using benchplans::MakeViewPlan;
using benchplans::ViewPlanKind;

// A view of the plan shown off screen at the given client size.
std::unique_ptr<CPertView> MakeView(CPertDoc& doc, int width, int height) {
  auto view = std::make_unique<CPertView>(&doc);
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->show();
  view->resize(width, height);
  QCoreApplication::processEvents();
  view->UpdateScrollSizes();
  return view;
}

void PaintInto(CPertView& view, QImage& image) {
  QPainter painter(&image);
  view.PaintClient(painter, image.rect());
}

// With NODRIX_BENCH_PNG_DIR set, the last picture of a benchmark is kept there as <name>.png,
// so that a change meant to make the paint faster can be compared with the picture before it.
void KeepPicture(const QImage& image, const char* name, long long works) {
  const QByteArray dir = qgetenv("NODRIX_BENCH_PNG_DIR");
  if (dir.isEmpty()) return;
  image.save(QStringLiteral("%1/%2-%3.png").arg(QString::fromLocal8Bit(dir)).arg(name).arg(works));
}

// The paints of the whole diagram before those timed (PaintWholeDiagram).
constexpr int kSettlingPaints = 20;

// A clock's reading in seconds: CLOCK_MONOTONIC, the wall; CLOCK_THREAD_CPUTIME_ID, the
// processor time of the calling thread; CLOCK_PROCESS_CPUTIME_ID, that of all threads of the
// process, what a paint costs the machine whatever the other work on it leaves to the paint's
// threads.
double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The milliseconds a clock (Seconds) went on per paint timed since it read `before`.
double MsPerPaint(clockid_t clock, double before, const benchmark::State& state) {
  return (Seconds(clock) - before) * 1000.0 / static_cast<double>(state.iterations());
}

void PaintWholeDiagram(benchmark::State& state, ViewPlanKind kind, const char* name) {
  std::unique_ptr<CPertDoc> doc = MakeViewPlan(static_cast<int>(state.range(0)), kind);
  std::unique_ptr<CPertView> probe = MakeView(*doc, 400, 300);
  QImage first(1, 1, QImage::Format_RGB32);
  PaintInto(*probe, first);  // lays the page out and builds the drawing's index
  const SIZE extent = probe->ScrollExtent();
  probe.reset();
  std::unique_ptr<CPertView> view = MakeView(*doc, extent.cx, extent.cy);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  {
    // NODRIX_BENCH_THREADS and NODRIX_BENCH_BANDS, where set, ask for that many threads and
    // bands (NODRIX_BENCH_BANDS=1: the paint on one thread, whole); by default one band for each
    // thread the machine runs at once.
    bandpaint::BandRules rules;
    rules.threads = qEnvironmentVariableIntValue("NODRIX_BENCH_THREADS");
    rules.bands = qEnvironmentVariableIntValue("NODRIX_BENCH_BANDS");
    view->SetBandRules(rules);
  }
  // The view's first paint starts the threads that paint bands and has every text laid out; the
  // band threads' first paints find the glyphs of their texts; the bands' edges take a dozen
  // paints to settle where the cost lies. The paints timed are those after, as a planner's view
  // repaints the diagram; the first paint and the settling ones are kept beside them.
  const double firstStart = Seconds(CLOCK_MONOTONIC);
  PaintInto(*view, image);
  const double settleStart = Seconds(CLOCK_MONOTONIC);
  for (int i = 1; i < kSettlingPaints; ++i) PaintInto(*view, image);
  state.counters["first_paint_ms"] = (settleStart - firstStart) * 1000.0;
  state.counters["settling_ms"] =
      (Seconds(CLOCK_MONOTONIC) - settleStart) * 1000.0 / static_cast<double>(kSettlingPaints - 1);
  const double cpuBefore = Seconds(CLOCK_THREAD_CPUTIME_ID);
  const double allBefore = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  const long long drawsBefore = CPertDoc::SharedBandWorks();
  for (auto _ : state) {
    PaintInto(*view, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["all_cpu_ms"] = MsPerPaint(CLOCK_PROCESS_CPUTIME_ID, allBefore, state);
  // The works the bands drew, a work two bands drew counted twice.
  state.counters["band_works"] = static_cast<double>(CPertDoc::SharedBandWorks() - drawsBefore) /
                                 static_cast<double>(state.iterations());
  // The figure is the wall time a planner waits (the paint is spread over several threads);
  // the calling thread's own processor time is kept beside it.
  state.counters["main_cpu_ms"] = MsPerPaint(CLOCK_THREAD_CPUTIME_ID, cpuBefore, state);
  state.counters["threads"] = bandpaint::BandRules{}.Threads();
  KeepPicture(image, name, state.range(0));
  state.counters["width"] = image.width();
  state.counters["height"] = image.height();
}
void BM_ViewPaintWholeDiagram(benchmark::State& state) {
  PaintWholeDiagram(state, ViewPlanKind::kRandomLanes, "whole");
}
BENCHMARK(BM_ViewPaintWholeDiagram)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on a plan whose works cross between neighbouring lanes only (ViewPlanKind).
void BM_ViewPaintWholeDiagramLocalCrossings(benchmark::State& state) {
  PaintWholeDiagram(state, ViewPlanKind::kLocalCrossings, "whole-local");
}
BENCHMARK(BM_ViewPaintWholeDiagramLocalCrossings)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void PaintWindowInTheMiddle(benchmark::State& state, ViewPlanKind kind, const char* name) {
  std::unique_ptr<CPertDoc> doc = MakeViewPlan(static_cast<int>(state.range(0)), kind);
  std::unique_ptr<CPertView> view = MakeView(*doc, 1600, 1000);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  PaintInto(*view, image);  // lays the page out and builds the drawing's index
  QScrollBar* h = view->horizontalScrollBar();
  QScrollBar* v = view->verticalScrollBar();
  h->setValue(h->maximum() / 2);
  v->setValue(v->maximum() / 2);
  const double allBefore = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    PaintInto(*view, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["all_cpu_ms"] = MsPerPaint(CLOCK_PROCESS_CPUTIME_ID, allBefore, state);
  KeepPicture(image, name, state.range(0));
  // How much of the plan the window shows: the works whose figure meets it, and the rows.
  int shown = 0;
  const RECT window = view->visible_rect();
  for (size_t i = 1; i < doc->tasks.size(); ++i)
    if (CPertJob* work = doc->tasks[i]) {
      work->CalcRect();
      if (work->HitsRect(window, false)) ++shown;
    }
  state.counters["works_in_window"] = shown;
  state.counters["row_pitch"] = doc->pert_prop->row_pitch;
  state.counters["diagram_width"] = view->ScrollExtent().cx;
  state.counters["diagram_height"] = view->ScrollExtent().cy;
}
void BM_ViewPaintWindowInTheMiddle(benchmark::State& state) {
  PaintWindowInTheMiddle(state, ViewPlanKind::kRandomLanes, "middle");
}
BENCHMARK(BM_ViewPaintWindowInTheMiddle)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ViewPaintWindowLocalCrossings(benchmark::State& state) {
  PaintWindowInTheMiddle(state, ViewPlanKind::kLocalCrossings, "middle-local");
}
BENCHMARK(BM_ViewPaintWindowLocalCrossings)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same window repainted as the windowing system has it repainted: through the view's paint
// event, into the window's backing store.
void BM_ViewRepaintWindowInTheMiddle(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakeViewPlan(static_cast<int>(state.range(0)));
  std::unique_ptr<CPertView> view = MakeView(*doc, 1600, 1000);
  view->viewport()->repaint();  // lays the page out and builds the drawing's index
  QScrollBar* h = view->horizontalScrollBar();
  QScrollBar* v = view->verticalScrollBar();
  h->setValue(h->maximum() / 2);
  v->setValue(v->maximum() / 2);
  view->viewport()->repaint();
  for (auto _ : state) view->viewport()->repaint();
  state.counters["bands"] = view->LastPaintBands();
}
BENCHMARK(BM_ViewRepaintWindowInTheMiddle)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One work drawn with the add tool in the empty space below a plan, from the press to the
// repainted window: the press, two moves and the release go to the view's viewport as the
// windowing system would send them, then the window is painted. The plan grows by one work per
// iteration; every drag is one undo step.
void SendMouse(CPertView& view, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &event);
}

void BM_AddToolDragAddsAWork(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakeViewPlan(static_cast<int>(state.range(0)));
  doc->pert_prop->is_adddlg = 0;
  std::unique_ptr<CPertView> view = MakeView(*doc, 1600, 1000);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  PaintInto(*view, image);
  view->interaction().current_tool = EditTool::kAdd;
  QScrollBar* v = view->verticalScrollBar();
  const size_t before = doc->tasks.size();
  for (auto _ : state) {
    v->setValue(v->maximum());  // the empty space under the last row
    const QPoint from(300, view->viewport()->height() - 40);
    const QPoint to(from.x() + 120, from.y());
    SendMouse(*view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    SendMouse(*view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(*view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    PaintInto(*view, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["added"] = static_cast<double>(doc->tasks.size() - before);
}
BENCHMARK(BM_AddToolDragAddsAWork)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
