// Printing a large sheet of the grid control to PDF: 100,000 rows of five columns laid out in
// pages and every page printed through the cell types into a PDF kept in memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include "grid/ctrl/SGCtrl.h"

namespace {

void BM_PrintSheetToPdf(benchmark::State& state) {
  const int rows = int(state.range(0));
  CSGCtrl grid;
  grid.SetNumberCols(5);
  grid.SetNumberRows(rows);
  for (int row = 0; row < rows; ++row) {
    grid.SetCellText(0, row, QStringLiteral("行 %1").arg(row));
    grid.SetCellNumber(2, row, row * 0.5);
  }
  grid.JoinCells(3, 10, 4, 200);  // a join across several pages
  grid.SetPrintOptions(1, 1);
  grid.SetPrintOptions(2, 1);
  int pages = 0;
  qint64 bytes = 0;
  for (auto _ : state) {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    pages = grid.PrintInit(&painter, 0, 0, 4, rows - 1);
    for (int page = 1; page <= pages; ++page) {
      if (page > 1) writer.newPage();
      grid.PrintPage(&painter, page);
    }
    painter.end();
    bytes = sink.size();
    // With NODRIX_BENCH_PDF_DIR set, the PDF is kept there as grid-print.pdf to be looked at.
    if (const QByteArray dir = qgetenv("NODRIX_BENCH_PDF_DIR"); !dir.isEmpty()) {
      QFile kept(QString::fromLocal8Bit(dir) + QStringLiteral("/grid-print.pdf"));
      if (kept.open(QIODevice::WriteOnly)) kept.write(sink.data());
    }
  }
  state.counters["pages"] = pages;
  state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_PrintSheetToPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;  // the benchmark's own switches are not Qt's
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
