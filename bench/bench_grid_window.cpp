// The grid control's cell area on a sheet of 1,000 columns by 1,000 rows (a million cells with
// texts in the sheet's memory store), its cell area 1600 x 1000 pixels: a full repaint, and the
// repaint after a scroll by one row, which moves the pixels and draws the uncovered row only.
// Each runs through the window's paint events as the window system would send them (offscreen
// platform). The cells are drawn once by the control's default cell type and once by a type
// that fills each cell and writes its text, as a measure of the pass with real drawing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

constexpr int kCols = 1000;
constexpr int kRows = 1000;

class TextCellType : public CSGCellType {
 public:
  void OnDraw(QPainter* dc, const QRect& rect, int, int, CSGCell* cell, int, int) override {
    dc->fillRect(rect, Qt::white);
    dc->setPen(Qt::black);
    dc->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, cell->GetText());
  }
};

// A control with the big sheet, shown in a window of its own.
struct BigGrid {
  BigGrid() {
    CSGGridInfo* s = grid.GetGridInfo();
    s->vscroll_width = 16;
    s->hscroll_height = 16;
    s->num_cols = kCols;
    s->cols.resize(kCols);
    for (int c = 0; c < kCols; ++c) s->cols[c].data_col = c;
    s->num_rows = kRows;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        grid.SetCellText(c, r, QStringLiteral("R%1C%2").arg(r).arg(c));
    host.resize(1700, 1100);
    host.show();
    grid.CreateGrid(Qt::Widget, QRect(0, 0, 40 + 1600 + 16, 20 + 1000 + 16), &host, 1);
    window = grid.GridWindow();
    QApplication::processEvents();
  }
  void UseTextType() {
    const int index = grid.AddCellType(&text_type);
    CSGCell cell;
    cell.SetCellType(index);
    for (int c = 0; c < kCols; ++c) grid.SetColDefault(c, &cell);
  }
  QWidget host;
  CSGCtrl grid;
  TextCellType text_type;
  CSGGrid* window = nullptr;
};

BigGrid& Big() {
  static BigGrid* big = new BigGrid;
  return *big;
}

void FullRepaint(benchmark::State& state, bool text) {
  BigGrid& big = Big();
  if (text) big.UseTextType();
  if (big.grid.GetGridInfo()->grid_width != 1600) state.SkipWithError("cell area is not 1600");
  for (auto _ : state) {
    big.window->RepaintAll();
    QApplication::processEvents();
  }
}

void OneRowScroll(benchmark::State& state, bool text) {
  BigGrid& big = Big();
  if (text) big.UseTextType();
  CSGGridInfo* s = big.grid.GetGridInfo();
  int step = 1;
  for (auto _ : state) {
    if (s->top_row + step >= kRows - 60 || s->top_row + step < 0) step = -step;
    s->last_top_row = s->top_row;
    s->top_row += step;
    big.window->Moved();
    s->last_top_row = s->top_row;
    QApplication::processEvents();
  }
}

void BM_GridFullRepaint(benchmark::State& state) { FullRepaint(state, false); }
void BM_GridOneRowScroll(benchmark::State& state) { OneRowScroll(state, false); }
void BM_GridFullRepaintText(benchmark::State& state) { FullRepaint(state, true); }
void BM_GridOneRowScrollText(benchmark::State& state) { OneRowScroll(state, true); }

}  // namespace

BENCHMARK(BM_GridFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridOneRowScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFullRepaintText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridOneRowScrollText)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
