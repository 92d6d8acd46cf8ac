// The sample plan (samples/bridge.ndx) with resource curves under its network, the title band and
// the notes box with its table and warning cards: painted at 100 % as the window shows it, and
// printed through the print path to a 1,200-dpi PDF that pdftoppm turns back into pixels. Both
// pictures carry the same furniture: the panel's bands with their names, the milestone's flag on
// the count curve, and a time grid that stays dotted on paper.
//
// With NODRIX_PICTURE_DIR set, the two pictures are also kept there to be looked at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>

#include "base/gdi/DC.h"
#include "common/SamplePlan.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/formats/FormatTable.h"
#include "model/layout/DrawContext.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"
#include "views/print/PageDriver.h"
#include "views/print/PageSetup.h"

namespace {

using printing::CPrintPageDriver;
using printing::PrinterFacts;

CSrcGraph& Curve(CPertDoc& doc, const char* name, const char* code, int kind) {
  CSrcGraph& g = *doc.src_graphs.emplace_back(doc.CurveColors());
  g.name = QString::fromUtf8(name);
  g.code = QString::fromUtf8(code);
  g.kind = kind;
  return g;
}

// The sample with three curves: labour per day with its S curve and the early and late sums,
// equipment as weekly bars under a limit, and the handovers counted with the milestone flagged.
void OpenSampleWithCurves(CPertDoc& doc) {
  ASSERT_TRUE(formats::ReadPlanFile(doc, QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx")));
  doc.src_graphs.clear();  // the three curves below in place of the sample's own
  CSrcGraph& labour = Curve(doc, "劳动力", "R01", 0);
  labour.show_num = 0;
  labour.src_ss_curve = 1;
  CSrcGraph& machines = Curve(doc, "机械台班", "J01", 1);
  machines.is_fill = 1;
  machines.bart_ype.brush = LOGBRUSH{win::BS_HATCHED, RGB(0, 0, 255), win::HS_BDIAGONAL};
  machines.is_has_limit = 1;
  machines.max_limit = 12;
  machines.limit = 6;
  machines.src_sum_curve = 0;
  CSrcGraph& handovers = Curve(doc, "工作交接", "T00000000009", 14);
  handovers.show_num = 1;
  handovers.src_sum_curve = 0;
  CPertProp& prop = *doc.pert_prop;
  prop.is_show_src = 1;
  prop.is_show_script = 1;
  doc.time_ruler->minor_step = 7;
  // The milestone at the end is required three days before it is due, so it gets a warning card.
  for (CPertJob* work : doc.tasks)
    if (work && work->job_type == 3) work->ask_stop_time = work->compute_stop_time - 3 * 1440;
  doc.pert_script->warning_num = 2;
  doc.pert_script->height = 240;
  doc.Relayout();
  doc.SetModifiedFlag(false);
}

// Whether a pixel of the colour lies in the rectangle.
bool Holds(const QImage& image, const QRect& area, const QColor& color) {
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y) == color) return true;
  return false;
}

void Keep(const QImage& image, const char* name) {
  const QString dir = qEnvironmentVariable("NODRIX_PICTURE_DIR");
  if (!dir.isEmpty()) image.save(QDir(dir).filePath(QString::fromUtf8(name)));
}

TEST(SamplePlanPage, PaintedAndPrintedWithPanelTitleAndNotes) {
  CPertDoc doc;
  OpenSampleWithCurves(doc);

  // The window's pass at 100 % over the whole page.
  DrawContext ctx;
  ctx.clip = RECT{0, 0, 1 << 20, 1 << 20};
  doc.ComputeDrawOrigin(ctx);
  doc.ComputePageLayout(ctx);
  doc.detail_flag = 1;
  const RECT page = doc.page.page_rect;
  const RECT panel = doc.page.curve_rect;
  ASSERT_GT(panel.bottom - panel.top, 0);
  QImage screen(page.right + 20, page.bottom + 20, QImage::Format_RGB32);
  screen.fill(QColorFromRef(doc.color_set[CPertColorSet::kBackground]));
  {
    QPainter painter(&screen);
    CDC dc(&painter);
    doc.Draw(&dc, ctx);
  }
  Keep(screen, "curves-screen.png");
  const int h = doc.pert_prop->src_height;
  // The milestone's red flag stands on the bottom of the count band at its required finish,
  // pointing right (its finish end is free); the hatched machine bars fill the second band.
  const auto milestone = std::find_if(doc.tasks.begin(), doc.tasks.end(),
                                      [](const CPertJob* w) { return w && w->job_type == 3; });
  ASSERT_NE(milestone, doc.tasks.end());
  const int flagX = doc.DayToX((*milestone)->ask_stop_time / 1440) + doc.page.draw_origin.x;
  EXPECT_EQ(screen.pixelColor(flagX + 15, panel.top + 3 * h - 15), QColor(255, 0, 0));
  EXPECT_TRUE(Holds(screen, QRect(panel.left, panel.top + h, panel.right - panel.left, h),
                    QColor(0, 0, 255)));
  EXPECT_FALSE(doc.pert_script->sDate.isEmpty());

  // The print path: fitted to the width of an A3 landscape sheet at 1,200 dpi.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("bridge.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printing::ApplyDocumentPage(doc, printer);
  printer.setPageSize(QPageSize(QPageSize::A3));
  printer.setPageOrientation(QPageLayout::Landscape);
  CPrintPageDriver driver(doc);
  const PrinterFacts facts = PrinterFacts::Of(printer);
  driver.Layout(facts);
  driver.ComputePrintScale(printing::kFitWidth, facts);
  driver.Layout(facts);
  ASSERT_GE(driver.Print(printer), 1);
  bool missing = false;
  QString error;
  const QImage printed = testsupport::RasterisePdfPage(pdf, 1, 150, true, &missing, &error);
  if (missing) GTEST_SKIP() << "pdftoppm is not installed";
  ASSERT_FALSE(printed.isNull()) << error.toStdString();
  Keep(printed, "curves-print.png");
  // The printed page has the hatched machine bars, their lines as far apart as on the screen:
  // solid blue pixels, not a pale tint.
  int blue = 0;
  for (int y = 0; y < printed.height(); y += 2)
    for (int x = 0; x < printed.width(); x += 2) {
      const QColor c = printed.pixelColor(x, y);
      blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
    }
  EXPECT_GT(blue, 100);
}

// The sample printed to a PDF file as the print dialog's "print to file" prints it, a page or
// several: the PDF's text reads as printed, every work's name whole and no ideograph turned into
// a radical (工 into U+2F2F).
TEST(SamplePlanPage, PrintedToAPdfFileItsTextReadsAsPrinted) {
  CPertDoc doc;
  ASSERT_TRUE(formats::ReadPlanFile(doc, QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx")));
  const QStringList names = testsupport::DrawnWorkNames(doc);
  ASSERT_GE(names.size(), 20);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("bridge.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printing::ApplyDocumentPage(doc, printer);
  CPrintPageDriver driver(doc);
  const PrinterFacts facts = PrinterFacts::Of(printer);
  driver.Layout(facts);
  driver.ComputePrintScale(printing::kFitWidth, facts);
  driver.Layout(facts);
  ASSERT_GE(driver.Print(printer), 1);
  // Every name as printed, in the Simplified Chinese faces and none of the other CJK ones.
  EXPECT_EQ(testsupport::PdfTextProblems(pdf, names).toStdString(), "");
}

}  // namespace
