// The one page driver of printing and of the print preview: it paginates the plan for a printer
// (or the preview's printer pages), computes the print scale of the four scale modes, places
// each page's tile and draws it through the document's drawing dispatch. All of its arithmetic
// is in the printer's device pixels; every divisor is guarded, so a degenerate page or diagram
// gives one page and leaves the scale as it was.
#pragma once

#include <QImage>
#include <QString>
#include <utility>
#include <vector>

#include "base/WinTypes.h"

class CDC;
class CPertDoc;
class CPertDate;
class QPainter;
class QPrinter;

namespace printing {

// What the arithmetic needs of a printer, in its device pixels.
struct PrinterFacts {
  int dpi_x = 96;
  int dpi_y = 96;
  POINT offset{};      // physical offset of the printable area
  int page_width = 0;  // printable area
  int page_height = 0;
  bool tractor_feed = false;  // the default paper source feeds continuous paper
  bool portrait = true;

  static PrinterFacts Of(const QPrinter& printer);
};

// The pages of one job: columns across, rows down and the overlap margins of the tiles. A bar
// chart prints its pages of rows ("row_perpage" rows each) one after the other, each in its
// own tiles: `chart_pages` of them, each `across` × `down` tiles.
struct PageGrid {
  int across = 1;
  int down = 1;
  int margin_x = 0;
  int margin_y = 0;
  int chart_pages = 1;
  int TilesPerChartPage() const { return across * down; }
  int Count() const { return across * down * chart_pages; }
};

enum ScaleMode : int { kNoScaling = 0, kFillPaper = 1, kFitWidth = 2, kFitHeight = 3 };

// A length in millimetres as device pixels less the physical offset, never negative:
// max(0, round(mm × dpi / 25.4) − offset).
int MarginPixels(double mm, int dpi, int offset);

class CPrintPageDriver {
 public:
  explicit CPrintPageDriver(CPertDoc& doc);

  CPertDoc& Document() const { return m_doc; }
  int ScaleMode() const { return m_mode; }
  // Calendar print: one page per calendar year of the project instead of the diagram.
  bool CalendarPrint() const { return m_calendar; }
  void SetCalendarPrint(bool calendar) { m_calendar = calendar; }

  // Lays the page out for the printer (the document's page geometry).
  void Layout(const PrinterFacts& facts, bool preview = false);
  // Readies a job on the printer and answers its pages: the page laid out, the print scale of
  // the driver's mode (the one the preview's list shows), and the page laid out again at that
  // scale, whose margins are diagram units. Print, preview and the print dialog's page range all
  // take their pages from here, so that they agree.
  PageGrid Prepare(const PrinterFacts& facts, bool preview = false);
  // The pages a job on the printer has (as Prepare finds them), the plan's page left as it was.
  PageGrid JobPages(const PrinterFacts& facts);
  // The pages of the job for the laid-out page.
  PageGrid ComputePageCount(const PrinterFacts& facts) const;
  // The print scale of a mode into the document's page geometry; records a usage event with
  // the mode's text when the mode changes. A diagram without extent keeps the scale.
  void ComputePrintScale(int mode, const PrinterFacts& facts);
  // Stretches the rows so that, printed at the width's scale of "fill the paper", the diagram
  // fills the page height; annotations keep their height and follow their rows. The bar
  // network refuses with "甘特图不支持此功能！" and answers false. Marks the document modified.
  bool FitToPaper(const PrinterFacts& facts);
  // The bar chart's page of rows (1-based) that printed page `page` shows; 1 outside the bar
  // chart.
  int ChartPageOf(int page, const PageGrid& grid) const;
  // Column and row (1-based) of page `page` (1-based) within its chart page's tiles: across
  // first; down first on tractor feed in portrait.
  POINT TileOf(int page, const PageGrid& grid, const PrinterFacts& facts) const;
  // The device origin of page `page`'s tile: each tile starts one page less the margin further.
  POINT TileOrigin(int page, const PageGrid& grid, const PrinterFacts& facts) const;

  // Draws page `page` on a painter whose coordinates are the printer's pixels of the printable
  // area, cut at the page's edges. `pixel_dpi`: the resolution of the pixels the painter finally
  // sets where it is not the printer's (a smaller picture of the page).
  void PrintPage(QPainter& painter, int page, const PageGrid& grid, const PrinterFacts& facts,
                 bool preview = false, int pixel_dpi = 0);
  // Draws the diagram of page `page` in diagram units on a device context whose mapping the
  // caller has set to the page's tile: the bar chart's page of rows the page belongs to, or the
  // network.
  void DrawDiagramPage(CDC& dc, int page, const PageGrid& grid, const PrinterFacts& facts,
                       bool preview = false);
  // Page `page` as the preview shows it: the printed page, drawn at the printer's resolution
  // into a white picture of the page `scale` times its size in printer pixels. Lines, their dots
  // and hatches keep their length on paper, and one-pixel lines are one pixel of the picture,
  // as they are one pixel of the printer; nothing lies beyond the paper's edge.
  QImage PagePicture(int page, const PageGrid& grid, const PrinterFacts& facts, double scale);
  // Prints the job's page range (all pages when none is set) to the printer. The project row's
  // name is blank during the pass only; the document is not changed. Answers the pages printed.
  int Print(QPrinter& printer);

  // The pages a preview of the job on the printer shows: its page range (all pages when none is
  // set), counted from the page layout without drawing any page.
  int PreviewPageCount(const QPrinter& printer);
  // Pictures of the preview's pages `pages` (1-based within the preview's pages) at `scale`
  // picture pixels per printer pixel (at most the printer's own resolution and a bounded size),
  // each drawn as the job prints it, in one pass over the plan that leaves it as it was. A page
  // outside the preview gives a null picture.
  std::vector<QImage> PreviewPictures(const QPrinter& printer, const std::vector<int>& pages,
                                      double scale);
  // A page of one calendar day's details on a painter whose coordinates are the printer's
  // pixels of the printable area: the caption "每日详细情况" over the day's table (the calendar's
  // side-by-side layout), both in 9-point "宋体", inside the margins of the calendar pages.
  void DrawDayInfoPage(QPainter& painter, const CPertDate& date, const PrinterFacts& facts);

 private:
  void PrintDiagramPage(QPainter& painter, int page, const PageGrid& grid,
                        const PrinterFacts& facts, bool preview, int pixel_dpi);
  void PrintCalendarPage(QPainter& painter, int page, const PrinterFacts& facts);
  // The first and last page of the job's range on the printer, for the job's pages.
  static std::pair<int, int> JobRange(const QPrinter& printer, const PageGrid& grid);

  CPertDoc& m_doc;
  int m_mode = kNoScaling;
  bool m_calendar = false;
};

}  // namespace printing
