// The print preview draws a page only when it comes into view: a page drawn alone, in any order,
// is the picture the whole job draws for it in turn, the page count is the job's, and the dialog
// shows its first page without drawing the others.
#include "views/print/PreviewPages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPrinter>
#include <functional>
#include <vector>

#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/formats/FormatTable.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertProp.h"
#include "views/print/PageDriver.h"
#include "views/print/PageSetup.h"
#include "views/print/PrintPreviewDialog.h"

namespace {

using printing::CPrintPageDriver;
using printing::PrinterFacts;

// A chain of `works` works over several rows, long enough for many pages at true size.
void BuildChain(CPertDoc& doc, int works) {
  doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
  testsupport::PlanBuilder plan(doc);
  for (int i = 1; i <= works; ++i)
    plan.Add(i, i + 1, (i % 5 + 2) * testsupport::kDay, 0, i % 6 + 1);
  doc.ComputeSchedule();
  doc.Relayout();
}

struct PlanCase {
  const char* name;
  std::function<void(CPertDoc&)> make;
};

const PlanCase kPlans[] = {
    {"sample",
     [](CPertDoc& doc) {
       ASSERT_TRUE(formats::ReadPlanFile(doc, QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx")));
     }},
    {"sample as bar chart",
     [](CPertDoc& doc) {
       ASSERT_TRUE(formats::ReadPlanFile(doc, QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx")));
       doc.pert_prop->pert_mode = 6;
       doc.pert_prop->row_perpage = 15;
       doc.pert_prop->show_pagesel = 0;
       doc.Gantt().page = 2;  // the window shows the second page of rows
     }},
    {"generated chain", [](CPertDoc& doc) { BuildChain(doc, 120); }},
};

QPrinter& PreparedPrinter(QPrinter& printer, const CPertDoc& doc) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printing::ApplyDocumentPage(doc, printer);
  return printer;
}

TEST(PreviewPages, APageDrawnAloneIsThePageTheWholeJobDraws) {
  for (const PlanCase& c : kPlans) {
    SCOPED_TRACE(c.name);
    CPertDoc doc;
    c.make(doc);
    if (::testing::Test::HasFatalFailure()) return;
    QPrinter printer(QPrinter::HighResolution);
    PreparedPrinter(printer, doc);
    CPrintPageDriver driver(doc);
    const int pages = driver.PreviewPageCount(printer);
    // The count comes from the layout, as the print dialog's page range takes it.
    ASSERT_EQ(pages, driver.JobPages(PrinterFacts::Of(printer)).Count());
    ASSERT_GT(pages, 2);
    const RECT screenPage = doc.page.page_rect;
    const int screenChartPage = doc.Gantt().page;
    constexpr double kScale = 0.08;
    std::vector<int> all;
    for (int page = 1; page <= pages; ++page) all.push_back(page);
    const std::vector<QImage> whole = driver.PreviewPictures(printer, all, kScale);
    ASSERT_EQ(static_cast<int>(whole.size()), pages);
    for (const int page : {pages, 2, 1, pages / 2 + 1}) {
      SCOPED_TRACE(page);
      const std::vector<QImage> alone = driver.PreviewPictures(printer, {page}, kScale);
      ASSERT_EQ(alone.size(), 1u);
      ASSERT_FALSE(alone[0].isNull());
      EXPECT_TRUE(alone[0] == whole[static_cast<size_t>(page - 1)]);
    }
    // Pages drawn in pairs out of order, as the view asks for those in sight.
    const std::vector<QImage> pair = driver.PreviewPictures(printer, {pages - 1, 1}, kScale);
    EXPECT_TRUE(pair[0] == whole[static_cast<size_t>(pages - 2)]);
    EXPECT_TRUE(pair[1] == whole[0]);
    // No page past the job, and the window's layout as it was.
    EXPECT_TRUE(driver.PreviewPictures(printer, {pages + 1}, kScale)[0].isNull());
    EXPECT_EQ(doc.page.page_rect.right, screenPage.right);
    EXPECT_EQ(doc.page.page_rect.bottom, screenPage.bottom);
    EXPECT_EQ(doc.Gantt().page, screenChartPage);
  }
}

// Pictures shown are the job's own; the preview draws those in view and those the planner
// pages to, never every page.
TEST(PreviewPages, TheDialogDrawsThePagesInViewOnly) {
  CPertDoc doc;
  BuildChain(doc, 300);
  QPrinter printer(QPrinter::HighResolution);
  PreparedPrinter(printer, doc);
  CPrintPageDriver driver(doc);
  const int pages = driver.JobPages(PrinterFacts::Of(printer)).Count();
  ASSERT_GT(pages, 6);
  printing::CPrintPreviewDialog dialog(driver, printer);
  dialog.resize(900, 700);
  dialog.show();
  printing::CPreviewPages& view = *dialog.Preview();
  EXPECT_EQ(view.pageCount(), pages);
  for (int i = 0; i < 20 && view.Picture(1).isNull(); ++i) QCoreApplication::processEvents();
  ASSERT_FALSE(view.Picture(1).isNull());
  EXPECT_EQ(view.currentPage(), 1);
  EXPECT_LE(view.PicturesDrawn(), 2);
  const auto shows = [&](int page) {
    for (int i = 0; i < 20 && view.Picture(page).isNull(); ++i) QCoreApplication::processEvents();
    const QImage picture = view.Picture(page);
    EXPECT_FALSE(picture.isNull()) << page;
    EXPECT_TRUE(picture == driver.PreviewPictures(printer, {page}, view.PictureScale())[0]) << page;
  };
  view.setCurrentPage(pages);
  EXPECT_EQ(view.currentPage(), pages);
  shows(pages);
  view.setCurrentPage(3);
  EXPECT_EQ(view.currentPage(), 3);
  shows(3);
  EXPECT_LT(view.PicturesDrawn(), pages);
  // A zoom draws the pages in view again, at the new zoom.
  view.zoomIn(2);
  EXPECT_EQ(view.currentPage(), 3);
  shows(3);
}

}  // namespace
