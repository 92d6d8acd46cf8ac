// Pictures of the network view kept as PNG files, for comparing the painting before and after a
// change meant to make it faster: the picture must stay the same, byte for byte.
//
//   view_pictures <folder> [--large | --zooms | --bar]
//
// It paints the sample plan (samples/bridge.ndx) in every form and several display settings,
// whole and through small windows at several scroll positions (each window painted whole and
// again in strips, as a scroll exposes it), and the generated plans of the view benchmark:
// the whole 10,000-work diagram and windows of it, and with --large windows of the
// 100,000-work plan; each for the plans whose works cross between random lanes and for those
// whose works cross between neighbouring lanes (bench/ViewPlan.h), and a plan laid out with the
// fonts it is painted with, at 10,000 works and with --large at 100,000. With --zooms, only the
// whole 10,000-work diagram laid out with its fonts, at every zoom the zoom benchmark of
// bench_view paints (from 100 % a step to either side in turn, 101 %, 99 %, ... 115 %, 85 %) in
// one view as it paints them, then at 50, 75, 150 and 200 %. With --bar, only the sample plan in
// the bar form, on the screen and its printed pages.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchEnvironment.h"
#include "bench/ViewPlan.h"
#include "model/document/PertDoc.h"
#include "model/formats/FormatTable.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertProp.h"
#include "views/network/PertView.h"
#include "views/print/PageDriver.h"
#include "views/print/PageSetup.h"

namespace {

QString g_folder;
int g_written = 0;

void Save(const QImage& image, const QString& name) {
  const QString path = g_folder + QLatin1Char('/') + name + QStringLiteral(".png");
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
  ++g_written;
}

std::unique_ptr<CPertView> MakeView(CPertDoc& doc, int width, int height, int zoom) {
  auto view = std::make_unique<CPertView>(&doc);
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->show();
  view->resize(width, height);
  QCoreApplication::processEvents();
  view->SetZoom(zoom, zoom);
  view->UpdateScrollSizes();
  QImage probe(1, 1, QImage::Format_RGB32);
  QPainter painter(&probe);
  view->PaintClient(painter, QRect(0, 0, 1, 1));  // lays the page out
  return view;
}

QImage Paint(CPertView& view) {
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  view.PaintClient(painter, image.rect());
  return image;
}

// The window painted in horizontal and vertical strips, as scrolling exposes it.
QImage PaintInStrips(CPertView& view, bool across) {
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  const int step = 37;
  const int extent = across ? image.height() : image.width();
  for (int at = 0; at < extent; at += step) {
    const QRect strip = across ? QRect(0, at, image.width(), std::min(step, extent - at))
                               : QRect(at, 0, std::min(step, extent - at), image.height());
    view.PaintClient(painter, strip);
  }
  return image;
}

void PaintWhole(CPertDoc& doc, int zoom, const QString& name) {
  std::unique_ptr<CPertView> probe = MakeView(doc, 400, 300, zoom);
  const SIZE extent = probe->ScrollExtent();
  probe.reset();
  std::unique_ptr<CPertView> view = MakeView(doc, extent.cx, extent.cy, zoom);
  Save(Paint(*view), name);
}

// Windows of the given size at a grid of scroll positions (fractions of the scroll range).
void PaintWindows(CPertDoc& doc, int width, int height, int zoom, int steps, const QString& name,
                  bool strips) {
  std::unique_ptr<CPertView> view = MakeView(doc, width, height, zoom);
  QScrollBar* h = view->horizontalScrollBar();
  QScrollBar* v = view->verticalScrollBar();
  for (int i = 0; i <= steps; ++i)
    for (int j = 0; j <= steps; ++j) {
      h->setValue(static_cast<int>(static_cast<long long>(h->maximum()) * i / steps));
      v->setValue(static_cast<int>(static_cast<long long>(v->maximum()) * j / steps));
      const QString at = QStringLiteral("%1-w%2-%3").arg(name).arg(i).arg(j);
      Save(Paint(*view), at);
      if (!strips) continue;
      Save(PaintInStrips(*view, true), at + QStringLiteral("-rows"));
      Save(PaintInStrips(*view, false), at + QStringLiteral("-cols"));
    }
}

void SamplePlanPictures(const std::vector<int>& forms) {
  struct Setting {
    const char* name;
    int graph_draw;  // -1: as the file has it
    int dot_style;
  };
  const Setting settings[] = {
      {"file", -1, -1}, {"lines", 0, -1}, {"bars", 1, 0}, {"plain", 1, 1}, {"running", 1, 2}};
  for (const int form : forms)
    for (const Setting& s : settings) {
      CPertDoc doc;
      if (!formats::ReadPlanFile(doc, QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx"))) {
        std::fprintf(stderr, "cannot open the sample plan\n");
        std::exit(1);
      }
      doc.pert_prop->pert_mode = form;
      if (s.graph_draw >= 0) doc.pert_prop->graph_draw = s.graph_draw;
      if (s.dot_style >= 0) doc.pert_prop->dot_style = s.dot_style;
      doc.ComputeSchedule();
      doc.Relayout();
      const QString name = QStringLiteral("bridge-f%1-%2").arg(form).arg(QLatin1String(s.name));
      for (const int zoom : {100, 50, 150, 85, 99, 101, 125})
        PaintWhole(doc, zoom, name + QStringLiteral("-z%1").arg(zoom));
      PaintWindows(doc, 330, 210, 100, 3, name, true);
      PaintWindows(doc, 250, 170, 200, 2, name + QStringLiteral("-z200"), false);
    }
}

// The printed pages of the sample plan in the bar form, one page of rows a sheet and all rows on
// one, as the print preview draws them.
void PrintedPictures() {
  for (const int perPage : {0, 15}) {
    CPertDoc doc;
    if (!formats::ReadPlanFile(doc, QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx"))) {
      std::fprintf(stderr, "cannot open the sample plan\n");
      std::exit(1);
    }
    doc.pert_prop->pert_mode = 6;
    if (perPage > 0) {
      doc.pert_prop->row_perpage = perPage;
      doc.pert_prop->show_pagesel = 0;
      doc.Gantt().page = 2;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printing::ApplyDocumentPage(doc, printer);
    printing::CPrintPageDriver driver(doc);
    std::vector<int> pages;
    for (int page = 1; page <= driver.PreviewPageCount(printer); ++page) pages.push_back(page);
    const std::vector<QImage> pictures = driver.PreviewPictures(printer, pages, 0.25);
    for (size_t i = 0; i < pictures.size(); ++i)
      Save(pictures[i], QStringLiteral("bridge-f6-print%1-p%2").arg(perPage).arg(i + 1));
  }
}

void GeneratedPlanPictures(bool large) {
  {
    std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(10000);
    PaintWhole(*doc, 100, QStringLiteral("plan10k-whole"));
    PaintWhole(*doc, 85, QStringLiteral("plan10k-whole-z85"));
    PaintWindows(*doc, 1600, 1000, 110, 1, QStringLiteral("plan10k-z110"), false);
    PaintWindows(*doc, 1600, 1000, 100, 2, QStringLiteral("plan10k"), false);
    PaintWindows(*doc, 700, 500, 100, 3, QStringLiteral("plan10k-small"), true);
  }
  {
    std::unique_ptr<CPertDoc> doc =
        benchplans::MakeViewPlan(10000, benchplans::ViewPlanKind::kLocalCrossings);
    PaintWhole(*doc, 100, QStringLiteral("local10k-whole"));
    PaintWindows(*doc, 1600, 1000, 100, 2, QStringLiteral("local10k"), false);
    PaintWindows(*doc, 700, 500, 100, 1, QStringLiteral("local10k-small"), true);
  }
  {
    // Laid out with the fonts it is painted with, as the paints of what was not painted before
    // in bench_view: every text's box fits it, names a little wider than their work wrap.
    std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(
        10000, benchplans::ViewPlanKind::kRandomLanes, benchplans::LayoutMeasure::kPaintFonts);
    PaintWhole(*doc, 100, QStringLiteral("fonts10k-whole"));
    PaintWindows(*doc, 1600, 1000, 100, 3, QStringLiteral("fonts10k"), false);
    PaintWindows(*doc, 700, 500, 100, 2, QStringLiteral("fonts10k-small"), true);
  }
  if (!large) return;
  {
    std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(
        100000, benchplans::ViewPlanKind::kRandomLanes, benchplans::LayoutMeasure::kPaintFonts);
    PaintWindows(*doc, 1600, 1000, 100, 4, QStringLiteral("fonts100k"), false);
  }
  {
    std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(100000);
    PaintWindows(*doc, 1600, 1000, 100, 4, QStringLiteral("plan100k"), false);
    PaintWindows(*doc, 700, 500, 100, 2, QStringLiteral("plan100k-small"), true);
    PaintWindows(*doc, 1600, 1000, 40, 1, QStringLiteral("plan100k-z40"), false);
  }
  std::unique_ptr<CPertDoc> doc =
      benchplans::MakeViewPlan(100000, benchplans::ViewPlanKind::kLocalCrossings);
  PaintWindows(*doc, 1600, 1000, 100, 2, QStringLiteral("local100k"), false);
}

void ZoomPictures() {
  std::unique_ptr<CPertDoc> doc = benchplans::MakeViewPlan(
      10000, benchplans::ViewPlanKind::kRandomLanes, benchplans::LayoutMeasure::kPaintFonts);
  std::unique_ptr<CPertView> view = MakeView(*doc, 400, 300, 100);
  std::vector<int> zooms;
  for (int step = 1; step <= 30; ++step)
    zooms.push_back(step % 2 == 1 ? 100 + (step + 1) / 2 : 100 - step / 2);
  for (const int zoom : {50, 75, 150, 200}) zooms.push_back(zoom);
  for (const int zoom : zooms) {
    view->SetZoom(zoom, zoom);
    view->UpdateScrollSizes();
    const SIZE extent = view->ScrollExtent();
    view->resize(extent.cx, extent.cy);
    view->UpdateScrollSizes();
    Save(Paint(*view), QStringLiteral("fonts10k-whole-zoom%1").arg(zoom));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: view_pictures <folder> [--large | --zooms | --bar]\n");
    return 2;
  }
  QTemporaryDir home;
  benchplans::PrepareEnvironment(home);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  g_folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(g_folder);
  const bool large = argc > 2 && std::strcmp(argv[2], "--large") == 0;
  if (argc > 2 && std::strcmp(argv[2], "--zooms") == 0) {
    ZoomPictures();
    std::printf("%d pictures in %s\n", g_written, qPrintable(g_folder));
    return 0;
  }
  if (argc > 2 && std::strcmp(argv[2], "--bar") == 0) {
    SamplePlanPictures({6});
    PrintedPictures();
    std::printf("%d pictures in %s\n", g_written, qPrintable(g_folder));
    return 0;
  }
  SamplePlanPictures({0, 1, 2, 3, 4, 5, 6, 7});
  PrintedPictures();
  GeneratedPlanPictures(large);
  std::printf("%d pictures in %s\n", g_written, qPrintable(g_folder));
  return 0;
}
