// The grid control's library with a large sheet: storing a million cells through the control,
// assembling the cells of one screenful as the cell area does when it paints, and sorting a
// hundred thousand rows by two columns in the sheet's memory data source.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QString>
#include <memory>
#include <vector>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/data/SGDataSource.h"

namespace {

// A control whose sheet has `cols` x `rows` cells, each holding a short text.
std::unique_ptr<CSGCtrl> FilledGrid(int cols, int rows) {
  auto grid = std::make_unique<CSGCtrl>();
  grid->SetNumberCols(cols, 0);
  grid->SetNumberRows(rows, 0);
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col)
      grid->SetCellText(col, row, QStringLiteral("R%1C%2").arg(row).arg(col));
  return grid;
}

// A million cells set one by one, 20 columns by 50,000 rows, the texts made beforehand.
void BM_SetMillionCells(benchmark::State& state) {
  constexpr int kCols = 20, kRows = 50000;
  std::vector<QString> texts;
  texts.reserve(kCols * kRows);
  for (int i = 0; i < kCols * kRows; ++i) texts.push_back(QString::number(i));
  for (auto _ : state) {
    CSGCtrl grid;
    grid.SetNumberCols(kCols, 0);
    grid.SetNumberRows(kRows, 0);
    int i = 0;
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kCols; ++col) grid.SetCellText(col, row, texts[i++]);
    benchmark::DoNotOptimize(grid.GetNumberRows());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCols * kRows);
}
BENCHMARK(BM_SetMillionCells)->Unit(benchmark::kMillisecond);

// The cells of a visible window, 20 columns by 30 rows, in the middle of a 50 x 10,000 sheet,
// assembled from the column defaults and the store as painting does.
void BM_GetVisibleWindow(benchmark::State& state) {
  auto grid = FilledGrid(50, 10000);
  CSGCell cell;
  for (auto _ : state) {
    for (int row = 5000; row < 5030; ++row) {
      for (int col = 10; col < 30; ++col) {
        grid->GetCell(col, row, &cell);
        benchmark::DoNotOptimize(cell.GetTextLength());
      }
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 600);
}
BENCHMARK(BM_GetVisibleWindow)->Unit(benchmark::kMicrosecond);

// 100,000 rows sorted by two columns of random texts with many equal first keys; each round
// sorts a freshly filled sheet.
void BM_SortByTwoKeys(benchmark::State& state) {
  constexpr int kRows = 100000;
  QRandomGenerator random(7);
  std::vector<QString> first, second;
  for (int row = 0; row < kRows; ++row) {
    first.push_back(QStringLiteral("K%1").arg(random.bounded(500)));
    second.push_back(QStringLiteral("S%1").arg(random.bounded(100000)));
  }
  for (auto _ : state) {
    state.PauseTiming();
    CSGCtrl grid;
    grid.SetNumberCols(3, 0);
    grid.SetNumberRows(kRows, 0);
    for (int row = 0; row < kRows; ++row) {
      grid.SetCellText(0, row, first[row]);
      grid.SetCellText(1, row, second[row]);
      grid.SetCellText(2, row, QString::number(row));
    }
    int keys[] = {0, 1};
    state.ResumeTiming();
    if (grid.GetDataSource(0)->SortBy(keys, 2, 0) != 0)
      state.SkipWithError("the sort answered a failure");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}
BENCHMARK(BM_SortByTwoKeys)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;  // the benchmark's own switches are not Qt's
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
