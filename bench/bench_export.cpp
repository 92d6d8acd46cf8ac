// The plan's exports on a generated plan of 10,000 works laid out in the time-scaled network
// form: the one-page PDF of the whole diagram (in memory and as a file through the program's
// PDF library), the picture at 25 per cent, and the CSV table; and the picture and the PDF as
// File > Export makes them (the diagram's extent found first, the picture at 100 per cent
// written as a PNG file).
//
// With NODRIX_BENCH_PLAN_FILE set, the plan is also saved there (an .ndx), so that the same plan
// can be opened in the program and exported from its menu.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>

#include "automation/DocumentExports.h"
#include "automation/PdfDraw.h"
#include "automation/PngFile.h"
#include "base/ShellServices.h"
#include "bench/ViewPlan.h"

namespace {

CPertDoc& Plan() {
  static std::unique_ptr<CPertDoc> doc = [] {
    auto plan = benchplans::MakeViewPlan(10000, benchplans::ViewPlanKind::kLocalCrossings,
                                         benchplans::LayoutMeasure::kPaintFonts);
    if (const QByteArray path = qgetenv("NODRIX_BENCH_PLAN_FILE"); !path.isEmpty())
      plan->OnSaveDocument(QString::fromLocal8Bit(path));
    return plan;
  }();
  return *doc;
}

void BM_ExportPdfToMemory(benchmark::State& state) {
  pdfdraw::SetLibraryPathOverride(NODRIX_PDFDRAW_LIBRARY);
  CDocumentExports exports(Plan());
  const RECT extent = exports.DocumentExtent();
  QByteArray data;
  for (auto _ : state) {
    if (!exports.ExportPdfToMemory(extent.right, extent.bottom, data))
      state.SkipWithError("the PDF export failed");
    benchmark::DoNotOptimize(data.data());
  }
  // With NODRIX_BENCH_PDF_DIR set, the last PDF is kept there as plan-10000.pdf, so that what a
  // change meant to make the export faster writes can be looked at and compared.
  if (const QByteArray dir = qgetenv("NODRIX_BENCH_PDF_DIR"); !dir.isEmpty()) {
    QFile kept(QString::fromLocal8Bit(dir) + QStringLiteral("/plan-10000.pdf"));
    if (kept.open(QIODevice::WriteOnly)) kept.write(data);
  }
  state.counters["bytes"] = static_cast<double>(data.size());
  state.counters["width_px"] = extent.right;
  state.counters["height_px"] = extent.bottom;
}
BENCHMARK(BM_ExportPdfToMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExportPdfToFile(benchmark::State& state) {
  pdfdraw::SetLibraryPathOverride(NODRIX_PDFDRAW_LIBRARY);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan.pdf"));
  CDocumentExports exports(Plan());
  const RECT extent = exports.DocumentExtent();
  for (auto _ : state) {
    if (!exports.ExportPdfToFile(extent.right, extent.bottom, path))
      state.SkipWithError("the PDF export failed");
  }
}
BENCHMARK(BM_ExportPdfToFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RenderToBitmapQuarter(benchmark::State& state) {
  CDocumentExports exports(Plan());
  QImage image;
  for (auto _ : state) {
    if (!exports.RenderToBitmap(image, 25)) state.SkipWithError("the picture failed");
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_RenderToBitmapQuarter)->Unit(benchmark::kMillisecond)->Iterations(3);

// The picture as File > Export > 图片 makes it: the extent, then the picture at 100 per cent (the
// plan's picture is below the limit) written as a PNG file.
void BM_ExportPictureMenu(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan.png"));
  CDocumentExports exports(Plan());
  for (auto _ : state) {
    const RECT extent = exports.DocumentExtent();
    if (std::int64_t{extent.right} * extent.bottom > CDocumentExports::kMaxBitmapPixels)
      state.SkipWithError("the plan's picture is past the limit: the menu would scale it");
    if (!exports.ExportPicture(path, 100)) state.SkipWithError("the picture failed");
  }
  // With NODRIX_BENCH_PDF_DIR set, the picture is kept there too, as plan-10000.png.
  if (const QByteArray kept = qgetenv("NODRIX_BENCH_PDF_DIR"); !kept.isEmpty()) {
    const QString target = QString::fromLocal8Bit(kept) + QStringLiteral("/plan-10000.png");
    QFile::remove(target);
    QFile::copy(path, target);
  }
  state.counters["bytes"] = static_cast<double>(QFile(path).size());
}
BENCHMARK(BM_ExportPictureMenu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The two halves of the picture export apart: the drawing of the whole picture at 100 per cent,
// and the PNG file made of a picture drawn once.
void BM_PictureDrawOnly(benchmark::State& state) {
  CDocumentExports exports(Plan());
  QImage image;
  for (auto _ : state) {
    if (!exports.RenderToBitmap(image, 100)) state.SkipWithError("the picture failed");
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PictureDrawOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PictureEncodeOnly(benchmark::State& state) {
  CDocumentExports exports(Plan());
  QImage image;
  if (!exports.RenderToBitmap(image, 100)) state.SkipWithError("the picture failed");
  QByteArray png;
  for (auto _ : state) {
    png = pngfile::Encode(image);
    benchmark::DoNotOptimize(png.constData());
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_PictureEncodeOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The PDF as File > Export > PDF makes it: the extent, then the page written to a file.
void BM_ExportPdfMenu(benchmark::State& state) {
  pdfdraw::SetLibraryPathOverride(NODRIX_PDFDRAW_LIBRARY);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan.pdf"));
  CDocumentExports exports(Plan());
  for (auto _ : state) {
    const RECT extent = exports.DocumentExtent();
    if (!exports.ExportPdfToFile(extent.right - extent.left, extent.bottom - extent.top, path))
      state.SkipWithError("the PDF export failed");
  }
}
BENCHMARK(BM_ExportPdfMenu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CsvBytes(benchmark::State& state) {
  CDocumentExports exports(Plan());
  for (auto _ : state) benchmark::DoNotOptimize(exports.CsvBytes());
}
BENCHMARK(BM_CsvBytes)->Unit(benchmark::kMillisecond);

}  // namespace
