#include "views/print/PageDriver.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "base/PdfTextMapping.h"
#include "base/gdi/DC.h"
#include "common/PlanBuilder.h"
#include "common/RecordingDC.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/formats/FormatTable.h"
#include "model/gantt/GanttState.h"
#include "model/layout/DrawContext.h"
#include "model/settings/PertProp.h"
#include "views/ViewTexts.h"
#include "views/print/PageSetup.h"
#include "views/print/PrintFlag.h"
#include "views/print/PrintPreviewDialog.h"

namespace {

using printing::CPrintPageDriver;
using printing::PageGrid;
using printing::PrinterFacts;

// A4 landscape at `dpi`, printable from the paper's corner.
PrinterFacts A4Landscape(int dpi) {
  PrinterFacts facts;
  facts.dpi_x = facts.dpi_y = dpi;
  facts.page_width = (297 * dpi * 10 + 127) / 254;
  facts.page_height = (210 * dpi * 10 + 127) / 254;
  facts.portrait = false;
  return facts;
}

TEST(PrintPages, TrueSizeCountsAreTheSameAtEveryResolution) {
  // 96-dpi A4 landscape: 1123 × 794 pixels, 20 mm margins of 76 pixels; tiles step 1047 across
  // and 718 down. A rest no larger than the margin adds no page.
  const struct {
    RECT page;
    int across;
    int down;
  } plans[] = {
      {{0, 0, 2500, 1200}, 3, 2},
      {{0, 0, 1047 * 2 + 50, 718 + 40}, 2, 1},
      {{0, 0, 1000, 700}, 1, 1},
  };
  for (const int dpi : {96, 300, 600, 1200}) {
    for (const auto& plan : plans) {
      CPertDoc doc;
      doc.page.page_rect = plan.page;
      CPrintPageDriver driver(doc);
      const PrinterFacts facts = A4Landscape(dpi);
      driver.ComputePrintScale(printing::kNoScaling, facts);
      EXPECT_EQ(doc.page.print_scale.x, (dpi * 100 + 48) / 96) << dpi;
      const PageGrid grid = driver.ComputePageCount(facts);
      EXPECT_EQ(grid.across, plan.across) << dpi << " " << plan.page.right;
      EXPECT_EQ(grid.down, plan.down) << dpi << " " << plan.page.bottom;
    }
  }
}

TEST(PrintPages, DegeneratePagesAndDiagramsGiveOnePageAndKeepTheScale) {
  CPertDoc doc;
  CPrintPageDriver driver(doc);
  PrinterFacts facts = A4Landscape(1200);
  doc.page.page_rect = RECT{0, 0, 0, 0};
  const struct {
    int mode;
    std::int32_t x, y;
  } cases[] = {{1, 321, 123}, {2, 321, 321}, {3, 123, 123}};
  for (const auto& c : cases) {
    doc.page.print_scale = POINT{321, 123};
    driver.ComputePrintScale(c.mode, facts);
    EXPECT_EQ(doc.page.print_scale.x, c.x) << c.mode;
    EXPECT_EQ(doc.page.print_scale.y, c.y) << c.mode;
  }
  doc.page.page_rect = RECT{0, 0, 5000, 5000};
  facts.page_width = facts.page_height = 0;  // margins larger than the page
  const PageGrid grid = driver.ComputePageCount(facts);
  EXPECT_EQ(grid.Count(), 1);
}

TEST(PrintPages, TheFitModesScaleToThePaper) {
  CPertDoc doc;
  doc.page.page_rect = RECT{0, 0, 2000, 500};
  doc.left_margin = doc.right_margin = doc.top_margin = doc.bottom_margin = 0;
  CPrintPageDriver driver(doc);
  PrinterFacts facts;
  facts.dpi_x = facts.dpi_y = 600;
  facts.page_width = 4000;
  facts.page_height = 3000;
  const struct {
    int mode;
    std::int32_t x, y;
  } cases[] = {{1, 200, 600}, {2, 200, 200}, {3, 600, 600}, {0, 625, 625}};
  for (const auto& c : cases) {
    driver.ComputePrintScale(c.mode, facts);
    EXPECT_EQ(doc.page.print_scale.x, c.x) << c.mode;
    EXPECT_EQ(doc.page.print_scale.y, c.y) << c.mode;
    EXPECT_EQ(driver.ScaleMode(), c.mode);
  }
}

TEST(PrintPages, TractorFeedInPortraitRunsDownFirst) {
  PageGrid grid;
  grid.across = 3;
  grid.down = 2;
  const struct {
    bool tractor;
    bool portrait;
    POINT page2;
    POINT page4;
  } cases[] = {
      {false, true, {2, 1}, {1, 2}},
      {false, false, {2, 1}, {1, 2}},
      {true, true, {1, 2}, {2, 2}},
      {true, false, {2, 1}, {1, 2}},
  };
  CPertDoc doc;
  CPrintPageDriver driver(doc);
  for (const auto& c : cases) {
    PrinterFacts facts = A4Landscape(300);
    facts.tractor_feed = c.tractor;
    facts.portrait = c.portrait;
    const POINT p2 = driver.TileOf(2, grid, facts);
    const POINT p4 = driver.TileOf(4, grid, facts);
    EXPECT_EQ(p2.x, c.page2.x);
    EXPECT_EQ(p2.y, c.page2.y);
    EXPECT_EQ(p4.x, c.page4.x);
    EXPECT_EQ(p4.y, c.page4.y);
  }
  // Each tile starts one page less the margin further; tractor feed off portrait has no x margin.
  CPertDoc plan;
  plan.page.page_rect = RECT{0, 0, 4000, 1000};
  CPrintPageDriver wide(plan);
  PrinterFacts facts = A4Landscape(96);
  facts.tractor_feed = true;
  const PageGrid tractor = wide.ComputePageCount(facts);
  EXPECT_EQ(tractor.margin_x, 0);
  EXPECT_EQ(wide.TileOrigin(2, tractor, facts).x, -facts.page_width);
}

TEST(PrintPages, TheCalendarPrintsAYearAPage) {
  CPertDoc doc;
  doc.time_base().gczero_time = testsupport::LocalSeconds(2019, 11, 1);
  doc.total_time = 100 * 1440;
  CPrintPageDriver driver(doc);
  driver.SetCalendarPrint(true);
  const PageGrid grid = driver.ComputePageCount(A4Landscape(600));
  EXPECT_EQ(grid.across, 2);
  EXPECT_EQ(grid.down, 1);
  doc.total_time = 30 * 1440;
  EXPECT_EQ(driver.ComputePageCount(A4Landscape(600)).Count(), 1);
}

class PrintToPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    testsupport::PlanBuilder plan(doc);
    for (int i = 1; i <= 30; ++i) plan.Add(i, i + 1, (i % 5 + 2) * testsupport::kDay, 0, i % 6 + 1);
    doc.ComputeSchedule();
    doc.Relayout();
    if (doc.GetWork(0)) doc.GetWork(0)->name = QStringLiteral("大桥工程");
    doc.SetModifiedFlag(false);
  }
  QString Pdf() const { return dir.path() + "/plan.pdf"; }
  static int PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    int pages = 0;
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0;
         at = bytes.indexOf("/Type /Page", at + 1))
      if (bytes.mid(at + 11, 1) != "s") ++pages;
    return pages;
  }

  // The page count pdfinfo (poppler-utils, installed by scripts/install-deps.sh) reads.
  static int PdfinfoPages(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty()) {
      ADD_FAILURE() << "pdfinfo is missing: run scripts/install-deps.sh";
      return -1;
    }
    QProcess info;
    info.start(tool, {path});
    if (!info.waitForFinished(30000) || info.exitCode() != 0) return -1;
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }

  CPertDoc doc;
  QTemporaryDir dir;
};

TEST_F(PrintToPdf, EveryPageIsPrintedAndTheDocumentStaysAsItWas) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Pdf());
  printing::ApplyDocumentPage(doc, printer);
  CPrintPageDriver driver(doc);
  const PrinterFacts facts = PrinterFacts::Of(printer);
  EXPECT_EQ(facts.dpi_x, 1200);
  driver.Layout(facts);
  driver.ComputePrintScale(printing::kFitHeight, facts);
  driver.Layout(facts);  // the margins follow the new scale
  const int expected = driver.ComputePageCount(facts).Count();
  ASSERT_GE(expected, 1);
  // The plan as the window showed it before the job: a screen pass lays it out and settles
  // what any drawing settles (the works' day length for their duration texts).
  {
    QImage screen(800, 600, QImage::Format_ARGB32);
    QPainter painter(&screen);
    CDC dc(&painter);
    DrawContext ctx;
    ctx.clip = RECT{0, 0, 1 << 20, 1 << 20};  // the window shows the whole plan
    doc.ComputeDrawOrigin(ctx);
    doc.ComputePageLayout(ctx);
    doc.detail_flag = 1;  // a window at 100 % draws the works' texts
    doc.Draw(&dc, ctx);
  }
  const QByteArray before = doc.WriteJson();
  EXPECT_EQ(driver.Print(printer), expected);
  EXPECT_EQ(PdfPages(Pdf()), expected);
  EXPECT_EQ(PdfinfoPages(Pdf()), expected);
  EXPECT_EQ(doc.GetWork(0)->name, QStringLiteral("大桥工程"));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(printflag::IsPrinting());
  EXPECT_EQ(doc.WriteJson(), before);
}

TEST_F(PrintToPdf, ThePreviewsScaleComboFitsTheWidth) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printing::ApplyDocumentPage(doc, printer);
  CPrintPageDriver driver(doc);
  printing::CPrintPreviewDialog dialog(driver, printer);
  ASSERT_EQ(dialog.ScaleCombo()->count(), 4);
  EXPECT_EQ(dialog.ScaleCombo()->itemText(2), QString::fromUtf8("按宽度适应纸张"));
  dialog.OnScaleCombo(printing::kFitWidth);
  EXPECT_EQ(driver.ScaleMode(), printing::kFitWidth);
  EXPECT_EQ(doc.page.print_scale.x, doc.page.print_scale.y);
  EXPECT_GT(doc.page.print_scale.x, 0);
  EXPECT_TRUE(doc.IsModified());
}

// The sample plan's bar chart prints its pages of rows one after the other: its 39 rows at 15 a
// page are three pages of rows (each in the tiles its width and height need), and every printed
// page's table numbers the rows of its own page; the screen's page of rows is left as it was.
// With NODRIX_PICTURE_DIR set, the printed file is also kept there to be looked at.
TEST_F(PrintToPdf, TheBarChartPrintsItsPagesOfRowsInTurn) {
  CPertDoc sample;
  ASSERT_TRUE(formats::ReadPlanFile(sample, QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx")));
  CPertProp& prop = *sample.pert_prop;
  prop.pert_mode = 6;
  prop.row_perpage = 15;
  prop.show_pagesel = 0;
  sample.Gantt().page = 2;  // the window shows the second page
  CPrintPageDriver driver(sample);
  const PrinterFacts facts = A4Landscape(300);
  const PageGrid grid = driver.Prepare(facts);
  EXPECT_EQ(grid.chart_pages, 3);
  // The job's page of rows is its own: the window's stays, even with no keeper around the job.
  EXPECT_EQ(sample.Gantt().page, 2);
  EXPECT_EQ(grid.Count(), 3 * grid.across * grid.down);
  struct Case {
    int chartPage;
    int firstRow;
    int rows;
  };
  for (const Case& c : {Case{1, 1, 15}, Case{2, 16, 15}, Case{3, 31, 9}}) {
    SCOPED_TRACE(c.chartPage);
    const int page = (c.chartPage - 1) * grid.TilesPerChartPage() + 1;
    EXPECT_EQ(driver.ChartPageOf(page, grid), c.chartPage);
    testsupport::RecordingDC dc;
    driver.DrawDiagramPage(dc, page, grid, facts);
    EXPECT_EQ(sample.Gantt().page, 2);
    // The number column: the numbers under the heading "序号", in its column (the bottom
    // ruler's captions stand there too).
    const auto heading = std::find_if(dc.texts.begin(), dc.texts.end(), [](const auto& t) {
      return t.text == QStringLiteral("序号");
    });
    ASSERT_NE(heading, dc.texts.end());
    std::vector<int> numbers;
    for (const auto& t : dc.texts) {
      bool number = false;
      const int row = t.text.trimmed().toInt(&number);
      if (number && t.rect.left == heading->rect.left && t.rect.top > heading->rect.top)
        numbers.push_back(row);
    }
    ASSERT_EQ(static_cast<int>(numbers.size()), c.rows);
    EXPECT_EQ(numbers.front(), c.firstRow);
    EXPECT_EQ(numbers.back(), c.firstRow + c.rows - 1);
  }
  // Every row on one page: one page of rows.
  prop.show_pagesel = 1;
  EXPECT_EQ(driver.Prepare(facts).chart_pages, 1);
  prop.show_pagesel = 0;

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Pdf());
  printing::ApplyDocumentPage(sample, printer);
  driver.ComputePrintScale(printing::kFitWidth, PrinterFacts::Of(printer));
  sample.Gantt().page = 2;
  const PageGrid job = driver.JobPages(PrinterFacts::Of(printer));
  EXPECT_EQ(job.chart_pages, 3);
  EXPECT_EQ(sample.Gantt().page, 2);
  EXPECT_EQ(driver.Print(printer), job.Count());
  EXPECT_EQ(PdfPages(Pdf()), job.Count());
  EXPECT_EQ(sample.Gantt().page, 2);
  const QString kept = qEnvironmentVariable("NODRIX_PICTURE_DIR");
  if (!kept.isEmpty()) QFile::copy(Pdf(), QDir(kept).filePath(QStringLiteral("bar-pages.pdf")));
}

TEST_F(PrintToPdf, FitToPaperIsRefusedInTheBarNetwork) {
  testsupport::ScriptedPrompt prompt;
  doc.pert_prop->pert_mode = 6;
  const int pitch = doc.pert_prop->layer_height2;
  CPrintPageDriver driver(doc);
  EXPECT_FALSE(driver.FitToPaper(A4Landscape(600)));
  EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(viewtexts::kGanttUnsupportedText)});
  EXPECT_EQ(doc.pert_prop->layer_height2, pitch);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(PrintToPdf, PrintAndPreviewTakeTheScaleModeTheListShows) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Pdf());
  printing::ApplyDocumentPage(doc, printer);
  CPrintPageDriver driver(doc);
  // The list shows "无缩放": true size, several pages across for this plan.
  const PrinterFacts facts = PrinterFacts::Of(printer);
  driver.Layout(facts);
  driver.ComputePrintScale(driver.ScaleMode(), facts);
  driver.Layout(facts);
  const int expected = driver.ComputePageCount(facts).Count();
  ASSERT_GT(expected, 1);
  // A scale left over from before the job (another printer, another mode) is not the list's.
  doc.page.print_scale = POINT{200, 200};
  EXPECT_EQ(driver.Print(printer), expected);
  EXPECT_EQ(PdfPages(Pdf()), expected);
  doc.page.print_scale = POINT{200, 200};
  QPrinter screen(QPrinter::HighResolution);
  printing::ApplyDocumentPage(doc, screen);
  printing::CPrintPreviewDialog dialog(driver, screen);
  EXPECT_EQ(dialog.ScaleCombo()->currentText(), QString::fromUtf8("无缩放"));
  dialog.Preview()->updatePreview();
  EXPECT_EQ(dialog.Preview()->pageCount(), expected);
}

// Vertical runs of dark pixels down column x, as their lengths.
std::vector<int> DarkRunsDown(const QImage& image, int x) {
  std::vector<int> runs;
  int run = 0;
  for (int y = 0; y < image.height(); ++y) {
    if (x >= 0 && x < image.width() && qGray(image.pixel(x, y)) < 160) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (run > 0) runs.push_back(run);
  return runs;
}

// The share of runs of at most three pixels (the dots of a dotted line at screen resolution).
double DotShare(const std::vector<int>& runs) {
  if (runs.empty()) return 0;
  return static_cast<double>(
             std::count_if(runs.begin(), runs.end(), [](int n) { return n <= 3; })) /
         static_cast<double>(runs.size());
}

// The preview at true size, on screen, against the printed page rasterised at the screen's
// resolution: the dotted day lines are the same fine dots, and nothing is drawn on the grey
// beyond the paper's edge, where the printer cuts the page.
TEST_F(PrintToPdf, ThePreviewAtTrueSizeShowsThePrintedPageAndNothingBeyondIt) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Pdf());
  printing::ApplyDocumentPage(doc, printer);
  CPrintPageDriver driver(doc);
  printing::CPrintPreviewDialog dialog(driver, printer);
  dialog.resize(1500, 1100);
  dialog.show();
  printing::CPreviewPages* preview = dialog.Preview();
  preview->setZoomFactor(1.0);
  preview->setCurrentPage(1);
  for (int i = 0; i < 5 && preview->Picture(1).isNull(); ++i) QCoreApplication::processEvents();
  ASSERT_FALSE(preview->Picture(1).isNull());
  QCoreApplication::processEvents();
  const QRect onView = preview->SheetRect(1);
  const QImage shot = preview->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(shot.rect().contains(onView.adjusted(-40, -10, 40, 0))) << onView.width();

  // Beyond the paper's right edge and its shadow: the view's grey only.
  const QRgb grey = shot.pixel(onView.right() + 30, onView.top() - 10);
  int drawn = 0;
  for (int y = onView.top(); y <= onView.bottom(); ++y)
    for (int x = onView.right() + onView.width() / 50; x <= onView.right() + 40; ++x)
      drawn += shot.pixel(x, y) != grey;
  EXPECT_EQ(drawn, 0);

  // The printed page at the view's resolution.
  ASSERT_GE(driver.Print(printer), 1);
  const int dpi = qRound(printer.resolution() * preview->PictureScale());
  bool missing = false;
  QString error;
  const QImage printed = testsupport::RasterisePdfPage(Pdf(), 1, dpi, false, &missing, &error);
  if (missing) GTEST_SKIP() << "pdftoppm is not installed";
  ASSERT_FALSE(printed.isNull()) << error.toStdString();
  const QImage shown = shot.copy(QRect(onView.topLeft(), printed.size()));
  // Every column that prints as a dotted line shows dotted in the preview too.
  int dotted = 0;
  double share = 0;
  for (int x = 0; x < printed.width(); ++x) {
    const std::vector<int> paperRuns = DarkRunsDown(printed, x);
    if (paperRuns.size() < 40 || DotShare(paperRuns) < 0.9) continue;
    double best = 0;
    for (int dx = -1; dx <= 1; ++dx) {
      const std::vector<int> runs = DarkRunsDown(shown, x + dx);
      if (runs.size() >= 20) best = std::max(best, DotShare(runs));
    }
    ++dotted;
    share += best;
  }
  ASSERT_GE(dotted, 10);
  EXPECT_GT(share / dotted, 0.8) << dotted;
}

TEST_F(PrintToPdf, TheCalendarPageShowsTheRestDaysRedOnGrey) {
  for (const bool rests : {false, true}) {
    // The plan's year without rest days, then with the first week of May off.
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1))
      doc.calendar.SetRestDay(CPertDate(d.year(), d.month(), d.day()),
                              rests && d.month() == 5 && d.day() <= 7);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Pdf());
    printing::ApplyDocumentPage(doc, printer);
    CPrintPageDriver driver(doc);
    driver.SetCalendarPrint(true);
    ASSERT_EQ(driver.Print(printer), 1);
    bool missing = false;
    QString error;
    const QImage page = testsupport::RasterisePdfPage(Pdf(), 1, 100, false, &missing, &error);
    if (missing) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    // Red day numbers standing on grey, below the title's red line.
    const auto red = [&](int x, int y) {
      const QColor c = page.pixelColor(x, y);
      return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    const auto grey = [&](int x, int y) {
      const QColor c = page.pixelColor(x, y);
      return std::abs(c.red() - 192) < 8 && c.red() == c.green() && c.green() == c.blue();
    };
    int redOnGrey = 0;
    for (int y = page.height() / 5; y < page.height() - 3; ++y)
      for (int x = 3; x < page.width() - 3; ++x)
        if (red(x, y) && (grey(x - 3, y) || grey(x + 3, y) || grey(x, y - 3) || grey(x, y + 3)))
          ++redOnGrey;
    EXPECT_EQ(redOnGrey > 0, rests) << redOnGrey;
  }
}

TEST_F(PrintToPdf, ADayPageShowsTheDaysDetailsUnderItsCaption) {
  const CPertDate day(2024, 5, 2);
  doc.calendar.SetRestDay(day, true);
  auto info = std::make_unique<CDateInfo>();
  info->date = day;
  info->vaca_reason = 0;
  info->temp_flag = 1;
  info->temperature = 18.5;
  info->note = QStringLiteral("劳动节假期");
  doc.calendar.InsertDayInfo(std::move(info));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Pdf());
  const printing::PrinterFacts facts = printing::PrinterFacts::Of(printer);
  {
    QPainter painter(&printer);
    CPrintPageDriver(doc).DrawDayInfoPage(painter, day, facts);
  }
  // As a print job does, the file's text is made to read as the ideographs drawn.
  ASSERT_TRUE(pdftext::MapRadicalsInFile(Pdf()));
  bool missing = false;
  const QString text = testsupport::PdfText(Pdf(), &missing);
  if (missing) GTEST_SKIP() << "pdftotext is not installed";
  // The caption above the two tables side by side, the note below them.
  const int caption = text.indexOf(QStringLiteral("每日详细情况"));
  const int basic = text.indexOf(QStringLiteral("当日基本情况"));
  const int custom = text.indexOf(QStringLiteral("自定义数据"));
  const int note = text.indexOf(QStringLiteral("劳动节假期"));
  ASSERT_GE(caption, 0) << text.toStdString();
  EXPECT_LT(caption, basic);
  EXPECT_LT(basic, custom);
  EXPECT_EQ(text.left(custom).count(QLatin1Char('\n')), text.left(basic).count(QLatin1Char('\n')));
  EXPECT_LT(custom, note);
  for (const char* shown : {"休息", "节假日", "不消去", "18.5度", "备注"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
  EXPECT_FALSE(text.contains(QStringLiteral("不休息")));

  // The caption stands inside the calendar pages' margins, the table below it.
  QImage picture(facts.page_width / 8, facts.page_height / 8, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    painter.scale(0.125, 0.125);
    CPrintPageDriver(doc).DrawDayInfoPage(painter, day, facts);
  }
  const int inset = 120 * facts.dpi_x / 600 / 8;
  int firstDarkRow = -1;
  for (int y = 0; y < picture.height() && firstDarkRow < 0; ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qGray(picture.pixel(x, y)) < 128) {
        firstDarkRow = y;
        EXPECT_GE(x, inset - 1);
        break;
      }
  EXPECT_GE(firstDarkRow, inset - 1);
  EXPECT_LT(firstDarkRow, picture.height() / 4);
}

TEST(PageSetupDocument, TheDialogsChoiceComesBackIntoTheDocument) {
  CPertDoc doc;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printing::ApplyDocumentPage(doc, printer);
  EXPECT_FALSE(printing::TakePageSetup(doc, printer, doc.left_margin, doc.top_margin,
                                       doc.right_margin, doc.bottom_margin));
  printer.setPageSize(QPageSize(QPageSize::A3));
  printer.setPageOrientation(QPageLayout::Portrait);
  EXPECT_TRUE(printing::TakePageSetup(doc, printer, 10, 15, 20, 25));
  EXPECT_EQ(doc.paper_size, 8);
  EXPECT_EQ(doc.orientation, 1);
  EXPECT_DOUBLE_EQ(doc.top_margin, 15);
}

}  // namespace
