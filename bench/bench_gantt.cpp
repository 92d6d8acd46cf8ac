// The bar chart of a generated plan of 10,000 works (bench/GeneratedPlan.h), every work listed
// on its own row with its table of the default columns: one 1600 × 1000 window in the middle of
// the chart, and the whole chart (every row on one page) painted as the overview pane paints
// it, scaled down into a 1600 × 1000 picture.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "base/gdi/DC.h"
#include "bench/GeneratedPlan.h"
#include "model/document/PertDoc.h"
#include "model/gantt/GanttState.h"
#include "model/layout/DrawContext.h"
#include "model/layout/PassPreparation.h"
#include "model/settings/PertProp.h"

namespace {

std::unique_ptr<CPertDoc> MakeBarChart(int works) {
  std::unique_ptr<CPertDoc> doc = benchplans::MakePlan(works, 7);
  for (size_t i = 1; i < doc->tasks.size(); ++i) doc->tasks[i]->pert_row = static_cast<int>(i);
  doc->ComputeSchedule();
  doc->pert_prop->pert_mode = 6;
  doc->pert_prop->is_show_src = 0;
  // Every work on its row, in works-list order (the Gantt rows' own list when they build one).
  passprep::PreparePass(*doc, nullptr, DrawContext{});
  if (doc->Gantt().bar_rows.empty()) {
    for (size_t i = 1; i < doc->tasks.size(); ++i)
      doc->Gantt().bar_rows.push_back(static_cast<int>(i));
    passprep::PreparePass(*doc, nullptr, DrawContext{});
  }
  return doc;
}

void PaintWindow(CPertDoc& doc, QImage& image, const RECT& clip, double scale) {
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  painter.translate(-clip.left, -clip.top);
  CDC dc(&painter);
  DrawContext ctx;
  ctx.clip = clip;
  ctx.overview = scale < 1;
  doc.Draw(&dc, ctx);
}

void BM_BarChartWindow(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakeBarChart(static_cast<int>(state.range(0)));
  QImage image(1600, 1000, QImage::Format_RGB32);
  const RECT page = doc->page.page_rect;
  const int top = (page.top + page.bottom) / 2;
  const RECT clip{page.left, top, page.left + 1600, top + 1000};
  for (auto _ : state) {
    PaintWindow(*doc, image, clip, 1.0);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["rows"] = static_cast<double>(doc->Gantt().bar_rows.size());
}
BENCHMARK(BM_BarChartWindow)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BarChartWhole(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakeBarChart(static_cast<int>(state.range(0)));
  QImage image(1600, 1000, QImage::Format_RGB32);
  const RECT page = doc->page.page_rect;
  const double scale =
      std::min(1600.0 / std::max(1L, long{page.right}), 1000.0 / std::max(1L, long{page.bottom}));
  const RECT clip{0, 0, page.right, page.bottom};
  for (auto _ : state) {
    PaintWindow(*doc, image, clip, scale);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["height"] = page.bottom;
}
BENCHMARK(BM_BarChartWhole)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole chart's preparation before a paint: rows, page, node rows, groups, row marker.
void BM_BarChartPrepare(benchmark::State& state) {
  std::unique_ptr<CPertDoc> doc = MakeBarChart(static_cast<int>(state.range(0)));
  for (auto _ : state) passprep::PreparePass(*doc, nullptr, DrawContext{});
}
BENCHMARK(BM_BarChartPrepare)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
