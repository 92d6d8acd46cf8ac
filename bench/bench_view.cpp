// Timing of the network view's paint on generated plans (bench/GeneratedPlan.h describes them),
// laid out in the time-scaled network form, each work showing its name. The paints are painted
// in bands by several threads at once where the view paints so (a large area at 100 %), so they
// are timed by the clock on the wall.
//
// The first benchmarks repaint what the view painted just before, on plans laid out with fixed
// text widths (LayoutMeasure::kFixedWidths): the whole diagram after twenty settling paints (its
// first paint kept beside it), and a 1600 × 1000 window in the middle of the plan, painted again
// and again at the same scroll position, into an image and through the view's paint event. Each
// text there is drawn from what its drawing kept of it at the same place the paint before, so
// they measure a repaint of an unchanged picture, not what a planner waits for on a scroll or a
// zoom.
//
// The benchmarks after them paint what the view has not painted before in the run, on plans laid
// out with the fonts they are painted with (LayoutMeasure::kPaintFonts): a window at a scroll
// position never painted before, a walk across the plan; the whole diagram at a zoom never
// painted before; and the first paint of a plan just opened from its file. Each says what it
// reuses of earlier paints. The window's cost should not grow with the plan: the drawing finds
// what lies in the window through its index of the plan.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include <sys/resource.h>

#include "base/gdi/TextDrawing.h"
#include "base/gdi/TextDrawingPixels.h"
#include "base/gdi/TextMeasurer.h"
#include "bench/ViewPlan.h"
#include "model/document/PertDoc.h"
#include "model/draw/NetworkDrawIndex.h"
#include "model/elements/PertJob.h"
#include "model/formats/FormatTable.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertProp.h"
#include "views/network/BandedPaint.h"
#include "views/network/PertFitView.h"
#include "views/network/PertView.h"
#include "views/tools/EditTool.h"

namespace {

using benchplans::LayoutMeasure;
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

// The band rules of every view the benchmarks paint: NODRIX_BENCH_THREADS and
// NODRIX_BENCH_BANDS, where set, ask for that many threads and bands (NODRIX_BENCH_BANDS=1: the
// paint on one thread, whole); by default one band for each thread the machine runs at once. A
// run with more bands than threads tells what each band costs beside the works it draws.
bandpaint::BandRules BandRulesFromEnvironment() {
  bandpaint::BandRules rules;
  rules.threads = qEnvironmentVariableIntValue("NODRIX_BENCH_THREADS");
  rules.bands = qEnvironmentVariableIntValue("NODRIX_BENCH_BANDS");
  return rules;
}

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
  view->SetBandRules(BandRulesFromEnvironment());
  // The view's first paint, which the windowing system asked for when MakeView showed it, started
  // the threads that paint bands and had every text laid out; the band threads' first paints
  // find the glyphs of their texts; the bands' edges take a dozen paints to settle where the cost
  // lies. The paints timed are those after, the same image painted again; the second paint and
  // the settling ones are kept beside them (BM_ViewFirstPaintOfAnOpenedPlan times a first one).
  const double secondStart = Seconds(CLOCK_MONOTONIC);
  PaintInto(*view, image);
  const double settleStart = Seconds(CLOCK_MONOTONIC);
  for (int i = 1; i < kSettlingPaints; ++i) PaintInto(*view, image);
  state.counters["second_paint_ms"] = (settleStart - secondStart) * 1000.0;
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
  state.counters["threads"] = BandRulesFromEnvironment().Threads();
  KeepPicture(image, name, state.range(0));
  state.counters["width"] = image.width();
  state.counters["height"] = image.height();
}
// The whole diagram painted again as it was painted the twentieth time before: every text is
// drawn from what its drawing kept of it at the same place, and the bands' edges are settled.
void BM_ViewRepaintTheWholeDiagramAfterSettling(benchmark::State& state) {
  PaintWholeDiagram(state, ViewPlanKind::kRandomLanes, "whole");
}
BENCHMARK(BM_ViewRepaintTheWholeDiagramAfterSettling)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same on a plan whose works cross between neighbouring lanes only (ViewPlanKind).
void BM_ViewRepaintTheWholeDiagramAfterSettlingLocalCrossings(benchmark::State& state) {
  PaintWholeDiagram(state, ViewPlanKind::kLocalCrossings, "whole-local");
}
BENCHMARK(BM_ViewRepaintTheWholeDiagramAfterSettlingLocalCrossings)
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
// A window in the middle of the plan painted again at the same scroll position: after the
// first iteration every text is drawn from what its drawing kept of it at the same place.
void BM_ViewRepaintTheSameWindow(benchmark::State& state) {
  PaintWindowInTheMiddle(state, ViewPlanKind::kRandomLanes, "middle");
}
BENCHMARK(BM_ViewRepaintTheSameWindow)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ViewRepaintTheSameWindowLocalCrossings(benchmark::State& state) {
  PaintWindowInTheMiddle(state, ViewPlanKind::kLocalCrossings, "middle-local");
}
BENCHMARK(BM_ViewRepaintTheSameWindowLocalCrossings)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same window repainted as the windowing system has it repainted: through the view's paint
// event, into the window's backing store, at the same scroll position every time.
void BM_ViewRepaintTheSameWindowThroughPaintEvent(benchmark::State& state) {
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
BENCHMARK(BM_ViewRepaintTheSameWindowThroughPaintEvent)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- paints of what the view has not painted before ----

// A plan laid out with the fonts it is painted with, built as though nothing of it had been
// drawn before in the run: every text size, layout and glyph placement that the text measurer
// and the text drawing keep is dropped first (TextMeasure::Forget starts a new generation, and
// what the drawing keeps per thread and for all threads belongs to a generation), then the plan
// is laid out, measuring every text again. What stays is what Qt keeps of its fonts (the faces
// it loaded and their glyphs) and what the text drawing learnt of those glyphs' coverage and of
// the painter's blends of them (gdi::FaceOfFont), as in any program that has shown a text.
std::unique_ptr<CPertDoc> FreshPlan(int works) {
  TextMeasure::Forget();
  return MakeViewPlan(works, ViewPlanKind::kRandomLanes, LayoutMeasure::kPaintFonts);
}

// Swallows the paint events of the widget it watches. A view shown off screen is painted by the
// windowing system as soon as events are processed; the benchmarks below paint their views
// themselves, and that paint would come before the one timed as a first paint.
class PaintsHeldBack : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    return event->type() == QEvent::Paint;
  }
};

// A view of the plan shown off screen whose client area is `size` and which nothing painted yet.
// `frameless`: without frame or scroll bars, so that the image painted is the whole diagram when
// `size` is the diagram's extent.
std::unique_ptr<CPertView> MakeUnpaintedView(CPertDoc& doc, SIZE size, bool frameless) {
  auto view = std::make_unique<CPertView>(&doc);
  view->viewport()->installEventFilter(new PaintsHeldBack(view.get()));
  if (frameless) {
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  view->SetBandRules(BandRulesFromEnvironment());
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->show();
  view->resize(size.cx, size.cy);
  QCoreApplication::processEvents();
  view->UpdateScrollSizes();
  return view;
}

// The processor time of all threads and of the calling thread, the texts laid out, the works the
// bands drew, the page faults of the process and the wall time of the view's preparation of its
// paint, summed over the paints timed.
struct PaintTally {
  double all_cpu = 0;
  double main_cpu = 0;
  double preparing = 0;
  long long laid_out = 0;
  long long band_works = 0;
  long long shapes = 0;
  long long drawn = 0;
  long long tables = 0;
  long long faults = 0;
  std::vector<double> walls;  // each paint's time
  // Of each banded paint: the processor time of its costliest band over that of its mean band.
  std::vector<double> spreads;

  // The page faults of the process so far (all its threads): a fault on fresh memory costs the
  // system a cleared page.
  static long long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
  }

  // Paints the view into the image, its preparation (CPertView::PreparePaint, which the paint
  // calls first) timed of its own. Not inlined, so that a profiler can be told to look at the
  // paints timed only (valgrind's --toggle-collect).
  [[gnu::noinline]] void Paint(CPertView& view, QImage& image) {
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double own = Seconds(CLOCK_THREAD_CPUTIME_ID);
    const long long laid = gdi::TextsLaidOut();
    const long long works = CPertDoc::SharedBandWorks();
    const long long shapesBefore = gdi::GlyphShapesDrawn();
    const long long drawnBefore = gdi::TextsDrawn();
    const long long tablesBefore = gdi::BlendTablesLearnt();
    const long long faultsBefore = PageFaults();
    const double started = Seconds(CLOCK_MONOTONIC);
    view.PreparePaint();
    preparing += Seconds(CLOCK_MONOTONIC) - started;
    PaintInto(view, image);
    walls.push_back(Seconds(CLOCK_MONOTONIC) - started);
    // (The bands' times stay those of the last banded paint while a paint is painted whole.)
    if (const std::vector<double>& bands = view.LastBandSeconds();
        view.LastPaintBands() > 1 && bands.size() > 1) {
      const double total = std::accumulate(bands.begin(), bands.end(), 0.0);
      if (total > 0)
        spreads.push_back(*std::max_element(bands.begin(), bands.end()) * bands.size() / total);
    }
    all_cpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    main_cpu += Seconds(CLOCK_THREAD_CPUTIME_ID) - own;
    laid_out += gdi::TextsLaidOut() - laid;
    band_works += CPertDoc::SharedBandWorks() - works;
    shapes += gdi::GlyphShapesDrawn() - shapesBefore;
    drawn += gdi::TextsDrawn() - drawnBefore;
    tables += gdi::BlendTablesLearnt() - tablesBefore;
    faults += PageFaults() - faultsBefore;
  }

  void Report(benchmark::State& state) const {
    const auto paints = static_cast<double>(state.iterations());
    state.counters["all_cpu_ms"] = all_cpu * 1000.0 / paints;
    state.counters["prepare_ms"] = preparing * 1000.0 / paints;
    state.counters["texts_laid_out"] = static_cast<double>(laid_out) / paints;
    // The calling thread's own processor time (its preparation, its band, what it settles for
    // the bands), and the works the bands drew, a work two bands drew counted twice.
    state.counters["main_cpu_ms"] = main_cpu * 1000.0 / paints;
    state.counters["band_works"] = static_cast<double>(band_works) / paints;
    // The glyph shapes the painter drew to have them looked at, and the blend tables learnt.
    state.counters["glyphs_looked_at"] = static_cast<double>(shapes) / paints;
    state.counters["tables_learnt"] = static_cast<double>(tables) / paints;
    // The texts drawn (about: the threads count them in batches).
    state.counters["texts_drawn"] = static_cast<double>(drawn) / paints;
    state.counters["page_faults"] = static_cast<double>(faults) / paints;
    // The middle paint's time beside the mean: on a machine shared with others (a virtual one
    // whose processors the host takes away for milliseconds now and then), a band thread held
    // up that way holds up its paint, and a few such paints move the mean.
    if (!walls.empty()) state.counters["median_ms"] = Middle(walls) * 1000.0;
    // How evenly the bands shared the middle paint (1: alike; the paint waits for its costliest
    // band). A band whose thread the host held up counts that time as its own, hence the middle.
    if (!spreads.empty()) state.counters["band_spread"] = Middle(spreads);
  }

  // The middle one of the values (not empty).
  static double Middle(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
  }
};

// A walk of a 1600 × 1000 window across a plan: the top-left corners of the windows that tile
// the diagram, row by row, without the first, which the view painted as it opened. No two
// windows overlap, so no text of one was drawn in another.
struct WindowWalk {
  std::unique_ptr<CPertDoc> doc;
  std::unique_ptr<CPertView> view;
  std::vector<QPoint> places;
  size_t next = 0;
  int plans = 0;

  // A fresh plan and a fresh view over it, its first window painted.
  void Open(int works, QImage& image) {
    view.reset();
    doc = FreshPlan(works);
    view = MakeUnpaintedView(*doc, SIZE{1600, 1000}, false);
    if (image.size() != view->viewport()->size())
      image = QImage(view->viewport()->size(), QImage::Format_RGB32);
    PaintInto(*view, image);  // lays the page out, starts the band threads, builds the index
    const QSize window = view->viewport()->size();
    const SIZE extent = view->ScrollExtent();
    places.clear();
    for (int y = 0; y + window.height() <= extent.cy; y += window.height())
      for (int x = 0; x + window.width() <= extent.cx; x += window.width())
        if (x != 0 || y != 0) places.emplace_back(x, y);
    next = 0;
    ++plans;
  }
};

// A window painted at a scroll position the view has not painted before: each iteration scrolls
// to the next window of the walk (WindowWalk) and paints it; when the walk has no window left, a
// fresh plan is built and opened in a fresh view, outside the timing. What a paint reuses is
// what a planner's program has when a scroll shows a part of the plan not seen before: the
// texts' sizes as the layout measured them, the drawing's index of the plan, the band threads,
// and what earlier windows' texts left behind for all texts (the glyphs of their characters,
// the layouts of texts that recur, such as the durations).
void BM_ViewPaintWindowAtANewScrollPosition(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  QImage image;
  WindowWalk walk;
  walk.Open(works, image);
  if (walk.places.empty()) {
    state.SkipWithError("the diagram holds a single window");
    return;
  }
  PaintTally tally;
  for (auto _ : state) {
    if (walk.next == walk.places.size()) {
      state.PauseTiming();
      walk.Open(works, image);
      state.ResumeTiming();
    }
    const QPoint at = walk.places[walk.next++];
    walk.view->horizontalScrollBar()->setValue(at.x());
    walk.view->verticalScrollBar()->setValue(at.y());
    tally.Paint(*walk.view, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  tally.Report(state);
  KeepPicture(image, "new-position", works);
  state.counters["windows_per_plan"] = static_cast<double>(walk.places.size());
  state.counters["plans"] = walk.plans;
  state.counters["bands"] = walk.view->LastPaintBands();
  state.counters["window_width"] = image.width();
  state.counters["window_height"] = image.height();
  state.counters["diagram_width"] = walk.view->ScrollExtent().cx;
  state.counters["diagram_height"] = walk.view->ScrollExtent().cy;
}
BENCHMARK(BM_ViewPaintWindowAtANewScrollPosition)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(48)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole diagram painted at a zoom the view has not painted before: the zoom steps away from
// 100 % by one per cent, a step each iteration, to either side in turn (101 %, 99 %, 102 %, ...),
// and the view is made as large as the diagram at that zoom, outside the timing. A paint up to
// 125 % is painted in bands by several threads, as at 100 %, one above it on one thread, whole.
// What it reuses is what a planner's program has after painting the plan at 100 % and at the
// zooms before: the texts' sizes as the layout measured them, the drawing's index, and what the
// earlier zooms' texts left behind for all texts. With `keptImage` false the image is made afresh
// for each zoom, so the paint touches its memory first (the system clears every page of it); with
// true it lies in memory painted before, as a window's backing store does, which the window
// system keeps from paint to paint while the window keeps its size (a zoom does not change it).
void PaintWholeDiagramAtNewZooms(benchmark::State& state, bool keptImage) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = FreshPlan(works);
  std::unique_ptr<CPertView> view = MakeUnpaintedView(*doc, SIZE{400, 300}, true);
  QImage image(1, 1, QImage::Format_RGB32);
  PaintInto(*view, image);  // lays the page out and builds the drawing's index, at 100 %
  // The memory the kept images lie in: as large as the largest diagram the zooms make, each of
  // its pages written once before the paints.
  QImage memory;
  if (keptImage) {
    const int steps = static_cast<int>(state.max_iterations);
    long long most = 0;
    for (const int zoom : {100 + (steps + 1) / 2, 100 - steps / 2}) {
      view->SetZoom(zoom, zoom);
      view->UpdateScrollSizes();
      const SIZE extent = view->ScrollExtent();
      most = std::max(most, static_cast<long long>(extent.cx) * extent.cy);
    }
    memory =
        QImage(static_cast<int>(std::min<long long>(most, INT_MAX / 4)), 1, QImage::Format_RGB32);
    bandpaint::AdviseLargePages(memory);
    memory.fill(Qt::white);
  }
  int step = 0;
  int zoom = 100;
  double pixels = 0;
  PaintTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    ++step;
    zoom = step % 2 == 1 ? 100 + (step + 1) / 2 : 100 - step / 2;
    view->SetZoom(zoom, zoom);
    view->UpdateScrollSizes();
    const SIZE extent = view->ScrollExtent();
    view->resize(extent.cx, extent.cy);
    view->UpdateScrollSizes();
    const QSize size = view->viewport()->size();
    if (keptImage && static_cast<long long>(size.width()) * size.height() <= memory.width())
      image = QImage(memory.bits(), size.width(), size.height(), qsizetype{size.width()} * 4,
                     QImage::Format_RGB32);
    else
      image = QImage(size, QImage::Format_RGB32);
    pixels += static_cast<double>(image.width()) * image.height();
    state.ResumeTiming();
    tally.Paint(*view, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  tally.Report(state);
  KeepPicture(image, keptImage ? "new-zoom-kept" : "new-zoom", works);
  state.counters["last_zoom"] = zoom;
  state.counters["width"] = image.width();
  state.counters["height"] = image.height();
  state.counters["diagram_width"] = view->ScrollExtent().cx;
  state.counters["diagram_height"] = view->ScrollExtent().cy;
  state.counters["bands"] = view->LastPaintBands();
  state.counters["megapixels"] = pixels / 1e6 / static_cast<double>(state.iterations());
}
// Into an image made afresh for each zoom.
void BM_ViewPaintWholeDiagramAtANewZoom(benchmark::State& state) {
  PaintWholeDiagramAtNewZooms(state, false);
}
BENCHMARK(BM_ViewPaintWholeDiagramAtANewZoom)
    ->Arg(10000)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Into memory painted before, as the program paints a window at a new zoom.
void BM_ViewPaintWholeDiagramAtANewZoomIntoKeptImage(benchmark::State& state) {
  PaintWholeDiagramAtNewZooms(state, true);
}
BENCHMARK(BM_ViewPaintWholeDiagramAtANewZoomIntoKeptImage)
    ->Arg(10000)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first paint of a plan just opened: the plan, laid out with the fonts it is painted with,
// is saved once; each iteration drops every text size, layout and glyph placement kept (as
// FreshPlan does), opens the file into a fresh document (reading it lays the plan out and
// measures its texts) and a fresh view over it, outside the timing; the time is that of the
// view's first paint, with all it sets up: the page's layout for the view, the pass
// preparation, the drawing's index, every text's layout and glyphs. The second argument: 1
// paints the whole diagram into an image of its size, 0 the 1600 × 1000 window at the plan's
// top-left corner, as the program opens it. What it reuses is what Qt keeps of its fonts, and
// the program's band threads (bandpaint::ProgramBandThreads, kept by the benchmarks' main as by
// the program's application object) with the fonts they set up at the paints before, and what the
// paints before learnt of the faces' glyphs' coverage and blends: a plan opened in a program that
// has painted a plan before. Nothing of the texts is kept. As the program's start does
// (CPertView::WarmProgramBandThreads), the band threads are asked to set up the fonts, colours
// and characters of a plan's texts while it is read (planlooks::SetReadHook), between their
// bands: what of that they have not done by the paint, the paint does itself.
// (BM_ViewFirstPaintOfAnOpenedPlanGlyphsForgotten drops what was learnt of the glyphs too.)
void FirstPaintOfAnOpenedPlan(benchmark::State& state, bool glyphsForgotten) {
  const int works = static_cast<int>(state.range(0));
  const bool whole = state.range(1) != 0;
  CPertView::WarmProgramBandThreads();
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/plan.ndx");
  SIZE size{1600, 1000};
  {
    std::unique_ptr<CPertDoc> built = FreshPlan(works);
    if (!built->OnSaveDocument(path)) {
      state.SkipWithError("the plan was not saved");
      return;
    }
    if (whole) {
      // The diagram's extent as the view lays it out; the same for the plan read back.
      std::unique_ptr<CPertView> probe = MakeView(*built, 400, 300);
      QImage first(1, 1, QImage::Format_RGB32);
      PaintInto(*probe, first);
      size = probe->ScrollExtent();
    }
  }
  std::unique_ptr<CPertDoc> doc;
  std::unique_ptr<CPertView> view;
  QImage image;
  double beforePaint = 0;
  PaintTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    view.reset();
    doc.reset();
    if (glyphsForgotten)
      gdi::ForgetGlyphs();
    else
      TextMeasure::Forget();
    doc = std::make_unique<CPertDoc>();
    if (!formats::OpenPlanFile(*doc, path)) {
      state.SkipWithError("the plan was not opened");
      break;
    }
    const long long laidOut = gdi::TextsLaidOut();
    view = MakeUnpaintedView(*doc, size, whole);
    image = QImage(view->viewport()->size(), QImage::Format_RGB32);
    // Texts laid out before the view's first paint (none, unless showing the view painted it).
    beforePaint += static_cast<double>(gdi::TextsLaidOut() - laidOut);
    state.ResumeTiming();
    tally.Paint(*view, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  tally.Report(state);
  KeepPicture(image, whole ? "first-whole" : "first-window", works);
  state.counters["laid_out_before_paint"] = beforePaint / static_cast<double>(state.iterations());
  if (view) {
    state.counters["bands"] = view->LastPaintBands();
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
    state.counters["diagram_width"] = view->ScrollExtent().cx;
    state.counters["diagram_height"] = view->ScrollExtent().cy;
  }
}
void BM_ViewFirstPaintOfAnOpenedPlan(benchmark::State& state) {
  FirstPaintOfAnOpenedPlan(state, false);
}
BENCHMARK(BM_ViewFirstPaintOfAnOpenedPlan)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same first paint in a program that has learnt nothing of the faces' glyphs: each iteration
// also drops what the paints before learnt of the glyphs' coverage and of the painter's blends
// (gdi::ForgetGlyphs, as a change of the machine's fonts drops it), so that the paint looks at its
// glyphs and learns its blends again: the figure without what the program keeps of its faces from
// one plan to the next.
void BM_ViewFirstPaintOfAnOpenedPlanGlyphsForgotten(benchmark::State& state) {
  FirstPaintOfAnOpenedPlan(state, true);
}
BENCHMARK(BM_ViewFirstPaintOfAnOpenedPlanGlyphsForgotten)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The drawing index of a laid-out plan built again, as the first paint after each relayout
// builds it (the layout generation moved on by one per iteration, nothing else changed): the
// works sorted by row and x, the nodes by x, the works by start node and the nodes by rows.
void BM_DrawIndexBuild(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakeViewPlan(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ++doc->layout_generation;
    benchmark::DoNotOptimize(NetworkDrawIndex::For(*doc).entries.data());
  }
}
BENCHMARK(BM_DrawIndexBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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

// The add tool's drag under the plan's last row, scrolled into the window first.
void AddWorkBelowTheLastRow(CPertView& view) {
  QScrollBar* v = view.verticalScrollBar();
  v->setValue(v->maximum());  // the empty space under the last row
  const QPoint from(300, view.viewport()->height() - 40);
  const QPoint to(from.x() + 120, from.y());
  SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void BM_AddToolDragAddsAWork(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakeViewPlan(static_cast<int>(state.range(0)));
  doc->pert_prop->is_adddlg = 0;
  std::unique_ptr<CPertView> view = MakeView(*doc, 1600, 1000);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  PaintInto(*view, image);
  view->interaction().current_tool = EditTool::kAdd;
  const size_t before = doc->tasks.size();
  for (auto _ : state) {
    AddWorkBelowTheLastRow(*view);
    PaintInto(*view, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["added"] = static_cast<double>(doc->tasks.size() - before);
}
BENCHMARK(BM_AddToolDragAddsAWork)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The overview pane's picture of the whole plan painted again after an edit, as the program
// paints it after every change while the window is split (窗口→分割): a plan laid out with the
// fonts it is painted with, a network view of 1560 × 500 pixels under an overview of 1560 × 290
// (as the program shows them split on a 1600 × 1000 screen). Each iteration adds a work with the
// add tool below the plan's last row and repaints the network view, outside the timing (the
// overview learns of the edit and fits the grown plan to its size then); the time is that of the
// overview's picture (CPertFitView::Picture), which the program logs as the overview painted.
// What it reuses is what the program keeps between the edits: the texts' sizes, the drawing's
// index as the network view's paint built it, the band threads.
void BM_OverviewRepaintAfterAnEdit(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  std::unique_ptr<CPertDoc> doc = FreshPlan(works);
  doc->pert_prop->is_adddlg = 0;
  std::unique_ptr<CPertView> view = MakeView(*doc, 1560, 500);
  CPertFitView fit(doc.get(), view.get());
  fit.setAttribute(Qt::WA_DontShowOnScreen);
  fit.show();
  fit.resize(1560, 290);
  QCoreApplication::processEvents();
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  PaintInto(*view, image);
  fit.FitToWindow();
  fit.Picture();  // the overview's first picture, when the window was split
  view->interaction().current_tool = EditTool::kAdd;
  const size_t before = doc->tasks.size();
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AddWorkBelowTheLastRow(*view);
    PaintInto(*view, image);
    const double cpuBefore = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    state.ResumeTiming();
    benchmark::DoNotOptimize(fit.Picture().constBits());
    state.PauseTiming();
    cpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    state.ResumeTiming();
  }
  state.counters["added"] = static_cast<double>(doc->tasks.size() - before);
  state.counters["all_cpu_ms"] = cpu * 1000.0 / static_cast<double>(state.iterations());
  state.counters["zoom_x"] = fit.transform().zoom_x;
  state.counters["zoom_y"] = fit.transform().zoom_y;
  KeepPicture(fit.Picture(), "overview-after-edits", works);
}
BENCHMARK(BM_OverviewRepaintAfterAnEdit)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One step of a bar drag in the bar network form of a 10,000-work plan, every work on a row of
// its own: a move of the pressed bar's finish edge by a day (alternately later and back), which
// recomputes the schedule and relays the plan out, then the window repaints what the view asks
// to repaint, as the windowing system has it repainted: through the view's paint event, over
// the region the step updated (the rows and cells that changed, the link lines that moved, the
// outline, the boxes of the plan's totals). BM_BarDragStepWholeWindow paints the whole window
// after each step instead.
void BarDragSteps(benchmark::State& state, bool whole) {
  std::unique_ptr<CPertDoc> doc = MakeViewPlan(static_cast<int>(state.range(0)));
  doc->pert_prop->pert_mode = 6;
  doc->pert_prop->is_show_src = 0;
  doc->ComputeSchedule();
  doc->Relayout();
  doc->NormalizeGanttOrder();
  doc->BuildBarRowList();
  std::unique_ptr<CPertView> view = MakeView(*doc, 1600, 1000);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  PaintInto(*view, image);
  view->viewport()->repaint();
  CPertJob* work = doc->GetBarRowJob(1);
  RECT bar = gantt::BarChart(*doc).GetBarRect(work->compute_start_time, work->compute_stop_time, 1);
  view->DocRectToClient(bar);
  const QPoint edge(bar.right, (bar.top + bar.bottom) / 2);
  SendMouse(*view, QEvent::MouseMove, edge, Qt::NoButton, Qt::NoButton);
  SendMouse(*view, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  int step = 0;
  double pixels = 0;
  for (auto _ : state) {
    const QPoint at(edge.x() + (++step % 2 ? 17 : 0), edge.y());
    SendMouse(*view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    if (whole) {
      PaintInto(*view, image);
      benchmark::DoNotOptimize(image.constBits());
    } else {
      QCoreApplication::processEvents();
      pixels += static_cast<double>(view->LastPaintPixels());
    }
  }
  // 1 when the moves were drag steps.
  state.counters["dragged"] = doc->Gantt().bar_drag;
  if (!whole) state.counters["repainted_pixels"] = pixels / static_cast<double>(state.iterations());
  SendMouse(*view, QEvent::MouseButtonRelease, edge, Qt::LeftButton, Qt::NoButton);
  state.counters["rows"] = static_cast<double>(doc->Gantt().bar_rows.size());
}

void BM_BarDragStep(benchmark::State& state) { BarDragSteps(state, false); }
BENCHMARK(BM_BarDragStep)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_BarDragStepWholeWindow(benchmark::State& state) { BarDragSteps(state, true); }
BENCHMARK(BM_BarDragStepWholeWindow)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(40);

// Handles the view's events and repaints it until its undo list holds a copy of the plan as it
// is, as the program has it while the planner looks at the plan before the next edit (a large
// plan's undo storage is made on another thread); at most half a minute.
void WaitForUndoSnapshot(CPertView& view, CPertDoc& doc) {
  for (int round = 0; round < 1500 && !view.undo_stack().HasSnapshotOf(doc); ++round) {
    view.viewport()->repaint();
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  QCoreApplication::processEvents();
}

// Deleting works as the planner does in the network view, Ctrl+A (or a selection) then Ctrl+Del,
// and the undo (Ctrl+Z): the whole command as the view runs it (the copy to the clipboard, the
// undo snapshot, the deletion, the schedule, the relayout) and the repaint of a 1600 x 1000
// window after it. Before each, the view's events are handled until its undo list holds a copy
// of the plan as it is (WaitForUndoSnapshot). The
// iteration's time is the clear command with its repaint; undo_ms the undo with its repaint.
// Args: works of the plan, works selected (the plan's size for Ctrl+A).
void BM_ViewClearSelectedWorksAndUndo(benchmark::State& state) {
  const int works = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  double undoSeconds = 0;
  for (auto _ : state) {
    std::unique_ptr<CPertDoc> doc = MakeViewPlan(works);
    std::unique_ptr<CPertView> view = MakeView(*doc, 1600, 1000);
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    PaintInto(*view, image);
    QCoreApplication::processEvents();
    std::vector<CPertWork*> chosen(doc->tasks.begin() + 1, doc->tasks.end());
    std::mt19937 rng(17);
    std::shuffle(chosen.begin(), chosen.end(), rng);
    chosen.resize(static_cast<size_t>(std::min<int>(count, static_cast<int>(chosen.size()))));
    view->SelectWorks(chosen);
    WaitForUndoSnapshot(*view, *doc);
    const double clearStart = Seconds(CLOCK_MONOTONIC);
    view->OnEditCommand(57632);  // 删除 (Ctrl+Del)
    PaintInto(*view, image);
    state.SetIterationTime(Seconds(CLOCK_MONOTONIC) - clearStart);
    state.counters["works_left"] = static_cast<double>(doc->tasks.size() - 1);
    WaitForUndoSnapshot(*view, *doc);
    const double undoStart = Seconds(CLOCK_MONOTONIC);
    view->OnEditCommand(CPertView::kUndoCommand);
    PaintInto(*view, image);
    undoSeconds += Seconds(CLOCK_MONOTONIC) - undoStart;
    state.counters["works_back"] = static_cast<double>(doc->tasks.size() - 1);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["undo_ms"] = undoSeconds * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ViewClearSelectedWorksAndUndo)
    ->Args({10000, 10000})
    ->Args({100000, 1000})
    ->Args({100000, 100000})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
