// Timing of the commands a planner runs on a plan of 100,000 works (bench/ViewPlan.h describes
// the plan: local crossings, laid out with the fonts it is painted with), each as the network
// view or the document window runs it, up to the paint that shows its outcome in a 1600 x 1000
// network view: select all, copy, cut, paste of 10,000 works, delete and its undo, the four
// stretch and compress commands, the switch to each of the eight diagram forms and to the Gantt
// table, the print preview up to its first page and its next page, the four exports of the File
// menu, save, autosave and the opening of the plan's .ndx and .pet files.
//
// One plan serves every benchmark: a command that changes it is put back after its time (by the
// view's undo, or by the opposite command), outside the time. The figures are wall times: the
// paint spreads over several threads.
//
// Measured elsewhere: the deletion alone (bench_delete), the schedule and relayout after an edit
// (bench_edit), the exports of a 10,000-work plan (bench_export), the grid print
// (bench_grid_print).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "app/frame/BarRows.h"
#include "automation/DocumentExports.h"
#include "automation/PdfDraw.h"
#include "bench/ViewPlan.h"
#include "model/document/ClipboardDocument.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/formats/FormatTable.h"
#include "model/formats/PetFormat.h"
#include "model/gantt/GanttState.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "storage/BackupIndex.h"
#include "views/gantt/BarView.h"
#include "views/gantt/IndexView.h"
#include "views/network/PertView.h"
#include "views/print/PageDriver.h"
#include "views/print/PageSetup.h"
#include "views/print/PreviewPages.h"
#include "views/print/PrintPreviewDialog.h"

namespace {

constexpr int kWorks = 100000;

// The plan and its network view, shown off screen, made once for all the benchmarks.
struct Window {
  std::unique_ptr<CPertDoc> doc;
  std::unique_ptr<CPertView> view;
};

// Kept to the end of the process: its widgets may not outlive the application object, which
// ends before the statics.
Window& Plan() {
  static Window& window = *new Window([] {
    Window made;
    made.doc = benchplans::MakeViewPlan(kWorks, benchplans::ViewPlanKind::kLocalCrossings,
                                        benchplans::LayoutMeasure::kPaintFonts);
    // Two work types, so that the floor chart has its floors.
    while (made.doc->task_types.size() < 3) made.doc->task_types.emplace_back(made.doc.get());
    made.view = std::make_unique<CPertView>(made.doc.get());
    made.view->setAttribute(Qt::WA_DontShowOnScreen);
    made.view->show();
    made.view->resize(1600, 1000);
    QCoreApplication::processEvents();
    made.view->UpdateScrollSizes();
    made.view->viewport()->repaint();
    // The clipboard file is packed on a thread of its own, as the program packs it.
    clipboard::Current().launch = [](const std::function<bool()>& write) {
      return std::async(std::launch::async, write);
    };
    return made;
  }());
  return window;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the command and the events it leaves (the paint of the view), and sets the iteration's
// time to theirs.
void TimeCommand(benchmark::State& state, const std::function<void()>& command) {
  const auto start = std::chrono::steady_clock::now();
  command();
  QCoreApplication::processEvents();
  Plan().view->viewport()->repaint();
  state.SetIterationTime(Seconds(start));
}

std::vector<CPertWork*> WorksFrom(CPertDoc& doc, size_t first, size_t count) {
  std::vector<CPertWork*> works;
  for (size_t i = first; i < doc.tasks.size() && works.size() < count; ++i)
    works.push_back(doc.tasks[i]);
  return works;
}

// Waits for the clipboard file of the last copy (outside the command's time: the planner goes on
// meanwhile) and adds its wait to the counter `file_ms`.
void SettleClipboard(benchmark::State& state) {
  const auto start = std::chrono::steady_clock::now();
  clipboard::Settle();
  state.counters["file_ms"] += Seconds(start) * 1000.0 / static_cast<double>(state.max_iterations);
}

void PutBack(CPertView& view) {
  view.OnUndo();
  view.ClearSelection();
  QCoreApplication::processEvents();
}

// ---- selection, clipboard, deletion ----

void BM_SelectAll(benchmark::State& state) {
  Window& w = Plan();
  for (auto _ : state) {
    TimeCommand(state, [&] { w.view->OnEditSelectAll(); });
    w.view->ClearSelection();
  }
}
BENCHMARK(BM_SelectAll)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Ctrl+C (Arg 0) or Ctrl+X (Arg 1) over every work of the plan. Cut copies only.
void BM_CopyAll(benchmark::State& state) {
  Window& w = Plan();
  w.view->OnEditSelectAll();
  for (auto _ : state) {
    TimeCommand(state, [&] { state.range(0) ? w.view->OnEditCut() : w.view->OnEditCopy(); });
    SettleClipboard(state);
  }
  state.counters["copied"] = static_cast<double>(clipboard::Current().document->tasks.size() - 1);
  w.view->ClearSelection();
}
BENCHMARK(BM_CopyAll)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_Copy10000(benchmark::State& state) {
  Window& w = Plan();
  w.view->SelectWorks(WorksFrom(*w.doc, 40001, 10000));
  for (auto _ : state) {
    TimeCommand(state, [&] { w.view->OnEditCopy(); });
    SettleClipboard(state);
  }
  w.view->ClearSelection();
}
BENCHMARK(BM_Copy10000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Ctrl+V of 10,000 copied works after one work in the middle of the plan; undone afterwards.
void BM_Paste10000(benchmark::State& state) {
  Window& w = Plan();
  w.view->SelectWorks(WorksFrom(*w.doc, 40001, 10000));
  w.view->OnEditCopy();
  clipboard::Settle();
  for (auto _ : state) {
    w.view->SelectWorks(WorksFrom(*w.doc, kWorks / 2, 1));
    TimeCommand(state, [&] { w.view->OnEditPaste(); });
    state.counters["works_after"] = static_cast<double>(w.doc->tasks.size() - 1);
    PutBack(*w.view);
  }
}
BENCHMARK(BM_Paste10000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// Delete over a selection of Arg works (the clear command copies them first), undone afterwards.
void BM_Delete(benchmark::State& state) {
  Window& w = Plan();
  for (auto _ : state) {
    w.view->SelectWorks(WorksFrom(*w.doc, 1, static_cast<size_t>(state.range(0))));
    TimeCommand(state, [&] { w.view->OnEditClear(); });
    state.counters["works_left"] = static_cast<double>(w.doc->tasks.size() - 1);
    SettleClipboard(state);
    PutBack(*w.view);
  }
}
BENCHMARK(BM_Delete)->Arg(1000)->Arg(kWorks)->UseManualTime()->Iterations(2)->Unit(
    benchmark::kMillisecond);

// Ctrl+Z after deleting Arg works.
void BM_UndoDelete(benchmark::State& state) {
  Window& w = Plan();
  for (auto _ : state) {
    w.view->SelectWorks(WorksFrom(*w.doc, 1, static_cast<size_t>(state.range(0))));
    w.view->OnEditClear();
    clipboard::Settle();
    QCoreApplication::processEvents();
    TimeCommand(state, [&] { w.view->OnUndo(); });
    state.counters["works_back"] = static_cast<double>(w.doc->tasks.size() - 1);
    w.view->ClearSelection();
  }
}
BENCHMARK(BM_UndoDelete)
    ->Arg(1000)
    ->Arg(kWorks)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// ---- stretch and compress ----

// Arg: 0 stretch horizontally, 1 compress horizontally, 2 stretch vertically, 3 compress
// vertically; the opposite command puts the scale back after each.
void BM_StretchCompress(benchmark::State& state) {
  Window& w = Plan();
  CPertDoc& doc = *w.doc;
  using Command = void (CPertDoc::*)();
  static const Command kCommands[] = {
      &CPertDoc::OnStretchHorizontally, &CPertDoc::OnCompressHorizontally,
      &CPertDoc::OnStretchVertically, &CPertDoc::OnCompressVertically};
  const int which = static_cast<int>(state.range(0));
  const Command command = kCommands[which];
  const Command opposite = kCommands[which ^ 1];
  for (auto _ : state) {
    TimeCommand(state, [&] { (doc.*command)(); });
    (doc.*opposite)();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_StretchCompress)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// ---- diagram forms and the Gantt table ----

// The row views of the Gantt table, hidden until the table is shown.
struct RowViews {
  std::unique_ptr<CIndexView> index;
  std::unique_ptr<CBarView> bars;
};

RowViews& Rows() {
  static RowViews& views = *new RowViews([] {
    Window& w = Plan();
    const auto undo = [] { return Plan().view->UndoSeam(); };
    RowViews made;
    made.index = std::make_unique<CIndexView>(*w.doc, undo);
    made.bars = std::make_unique<CBarView>(*w.doc, undo);
    for (QWidget* view :
         {static_cast<QWidget*>(made.index.get()), static_cast<QWidget*>(made.bars.get())}) {
      view->setAttribute(Qt::WA_DontShowOnScreen);
      view->resize(800, 1000);
    }
    return made;
  }());
  return views;
}

// The window's switch to a diagram form, from the time-scaled network it is put back to after.
void SwitchForm(CPertDoc& doc, int form) {
  CPertProp& prop = *doc.pert_prop;
  prop.pert_mode = form;
  if (FormOf(form) != DiagramForm::kBar) {
    doc.ComputeSchedule();
    doc.Relayout();
  } else {
    bars::RefreshBarRows(doc);
  }
  doc.SetModifiedAndUpdate();
}

constexpr int kStartForm = 1;  // the time-scaled network

// Arg: the form's number (0 to 7).
void BM_SwitchForm(benchmark::State& state) {
  Window& w = Plan();
  const int form = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TimeCommand(state, [&] { SwitchForm(*w.doc, form); });
    SwitchForm(*w.doc, kStartForm);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SwitchForm)
    ->DenseRange(0, 7)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The Gantt table shown in place of the network, and its first paint.
void BM_ShowGanttTable(benchmark::State& state) {
  Window& w = Plan();
  RowViews& rows = Rows();
  CPertProp& prop = *w.doc->pert_prop;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    prop.is_network_view = 0;
    bars::RefreshBarRows(*w.doc);
    w.view->hide();
    rows.index->show();
    rows.bars->show();
    QCoreApplication::processEvents();
    rows.index->viewport()->repaint();
    rows.bars->viewport()->repaint();
    state.SetIterationTime(Seconds(start));
    state.counters["rows"] = static_cast<double>(w.doc->Gantt().bar_rows.size());
    rows.index->hide();
    rows.bars->hide();
    prop.is_network_view = 1;
    w.view->show();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ShowGanttTable)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// ---- print preview and exports ----

// The print preview of the plan as File > Print shows it, off screen, on the process-wide
// printer.
struct ShownPreview {
  printing::CPrintPageDriver driver{*Plan().doc};
  printing::CPrintPreviewDialog dialog{driver, ReadyPrinter()};

  ShownPreview() {
    dialog.setAttribute(Qt::WA_DontShowOnScreen);
    dialog.resize(1200, 900);
    dialog.show();
  }
  static QPrinter& ReadyPrinter() {
    QPrinter& printer = printing::SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printing::ApplyDocumentPage(*Plan().doc, printer);
    return printer;
  }
  printing::CPreviewPages& Pages() { return *dialog.Preview(); }
  // Shows page `page` and runs the events until its picture is drawn; whether it was.
  bool Show(int page) {
    Pages().setCurrentPage(page);
    for (int i = 0; i < 100 && Pages().Picture(page).isNull(); ++i)
      QCoreApplication::processEvents();
    return !Pages().Picture(page).isNull();
  }
};

// File > Print preview: the dialog made and shown, up to its first page drawn as its picture.
void BM_PrintPreview(benchmark::State& state) {
  Plan();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ShownPreview preview;
    const bool drawn = preview.Show(1);
    state.SetIterationTime(Seconds(start));
    if (!drawn) state.SkipWithError("the first page was not drawn");
    state.counters["pages"] = preview.Pages().pageCount();
  }
}
BENCHMARK(BM_PrintPreview)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The preview's next page (its toolbar's 下页) from a page in the middle of the plan, up to the
// page drawn.
void BM_PreviewNextPage(benchmark::State& state) {
  Plan();
  ShownPreview preview;
  int page = preview.Pages().pageCount() / 2;
  for (auto _ : state) {
    preview.Show(page);
    const auto start = std::chrono::steady_clock::now();
    const bool drawn = preview.Show(++page);
    state.SetIterationTime(Seconds(start));
    if (!drawn) state.SkipWithError("the page was not drawn");
  }
}
BENCHMARK(BM_PreviewNextPage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The picture's scale as the menu chooses it: 100 per cent, or less past the picture limit.
int PicturePercent(long long width, long long height) {
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  if (pixels <= static_cast<double>(CDocumentExports::kMaxBitmapPixels)) return 100;
  const double scale = std::sqrt(CDocumentExports::kMaxBitmapPixels / pixels);
  return std::max(1, static_cast<int>(std::floor(scale * 100)));
}

// Arg: 0 the picture, 1 the PDF, 2 the CSV table, 3 the text table, as File > Export writes them.
void BM_Export(benchmark::State& state) {
  pdfdraw::SetLibraryPathOverride(NODRIX_PDFDRAW_LIBRARY);
  Window& w = Plan();
  QTemporaryDir dir;
  static const char* const kNames[] = {"plan.png", "plan.pdf", "plan.csv", "plan.txt"};
  const int kind = static_cast<int>(state.range(0));
  const QString path = dir.filePath(QString::fromLatin1(kNames[kind]));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CDocumentExports exports(*w.doc);
    bool done = false;
    if (kind == 0) {
      const RECT extent = exports.DocumentExtent();
      const int percent = PicturePercent(extent.right - extent.left, extent.bottom - extent.top);
      state.counters["percent"] = percent;
      done = exports.ExportPicture(path, percent);
    } else if (kind == 1) {
      const RECT extent = exports.DocumentExtent();
      done = exports.ExportPdfToFile(extent.right - extent.left, extent.bottom - extent.top, path);
    } else if (kind == 2) {
      done = exports.ExportCsv(path);
    } else {
      done = exports.ExportTextTable(path);
    }
    state.SetIterationTime(Seconds(start));
    if (!done) state.SkipWithError("the export failed");
  }
  state.counters["bytes"] = static_cast<double>(QFile(path).size());
}
BENCHMARK(BM_Export)->DenseRange(0, 3)->UseManualTime()->Iterations(1)->Unit(
    benchmark::kMillisecond);

// ---- files ----

// Save: the plan written to its .ndx file.
void BM_Save(benchmark::State& state) {
  Window& w = Plan();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan.ndx"));
  for (auto _ : state) TimeCommand(state, [&] { w.doc->OnSaveDocument(path); });
  state.counters["file_bytes"] = static_cast<double>(QFile(path).size());
}
BENCHMARK(BM_Save)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// One autosave: the text made on the window's thread (what the planner waits for; the counter
// gui_ms) and the recovery copy written as the worker writes it.
void BM_Autosave(benchmark::State& state) {
  Window& w = Plan();
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("plan.ndx.temp"));
  double gui = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const QByteArray text = w.doc->TakeJsonSnapshot();
    gui += Seconds(start);
    if (!backupindex::WriteCopy(text, copy)) state.SkipWithError("the copy was not written");
    state.SetIterationTime(Seconds(start));
  }
  state.counters["gui_ms"] = gui * 1000.0 / static_cast<double>(state.iterations());
  state.counters["file_bytes"] = static_cast<double>(QFile(copy).size());
}
BENCHMARK(BM_Autosave)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// File > Open of the plan's .ndx (Arg 0) or of the plan written as an older .pet (Arg 1), into
// a fresh document as the open road reads it.
void BM_Open(benchmark::State& state) {
  Window& w = Plan();
  QTemporaryDir dir;
  const bool pet = state.range(0) != 0;
  const QString path = dir.filePath(pet ? QStringLiteral("plan.pet") : QStringLiteral("plan.ndx"));
  if (pet) {
    const QByteArray bytes = formats::CPetFormat::Write(*w.doc);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      state.SkipWithError("the file could not be written");
      return;
    }
  } else if (!w.doc->OnSaveDocument(path)) {
    state.SkipWithError("the file could not be written");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CPertDoc opened;
    if (!formats::ReadPlanFile(opened, path)) state.SkipWithError("open failed");
    state.SetIterationTime(Seconds(start));
    state.counters["works"] = static_cast<double>(opened.tasks.size() - 1);
  }
  state.counters["file_bytes"] = static_cast<double>(QFile(path).size());
}
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
