#include "views/print/PageDriver.h"
#include "base/DayLength.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/PdfTextMapping.h"
#include "base/ShellServices.h"
#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/gantt/BarChart.h"
#include "model/layout/DrawContext.h"
#include "model/layout/PassPreparation.h"
#include "model/layout/ScreenLayoutKeeper.h"
#include "model/settings/PertProp.h"
#include "views/ViewTexts.h"
#include "views/print/PrintFlag.h"

namespace printing {
namespace {

constexpr int kCurvesOnly = 2;  // the resource-curve mode that shows the curves alone

// v + 0.5 truncated, kept inside the int range.
int Nearest(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(std::floor(v + 0.5), -2147483647.0, 2147483647.0));
}

// a × b / c rounded, c ≤ 0 answering `fallback`.
int MulDivOr(std::int64_t a, std::int64_t b, std::int64_t c, int fallback) {
  if (c <= 0) return fallback;
  const double v = static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c);
  return Nearest(v);
}

// Pages needed for `extent` on pages of `page` pixels overlapping by `margin`: whole pages
// of (page − margin), one more when the rest exceeds the margin; at least 1.
int PagesFor(int extent, int page, int margin) {
  const int step = page - margin;
  if (step <= 0 || extent <= 0) return 1;
  const int pages = extent / step + (extent % step > margin ? 1 : 0);
  return std::max(1, pages);
}

int YearOf(std::int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds).date().year(); }

// Blanks the project row's name for one print pass and puts it back.
class ProjectNameBlank {
 public:
  explicit ProjectNameBlank(CPertDoc& doc) : m_row(doc.GetWork(0)) {
    if (m_row) m_name = std::exchange(m_row->name, QString());
  }
  ~ProjectNameBlank() {
    if (m_row) m_row->name = m_name;
  }
  ProjectNameBlank(const ProjectNameBlank&) = delete;
  ProjectNameBlank& operator=(const ProjectNameBlank&) = delete;

 private:
  CPertJob* m_row;
  QString m_name;
};

// What a job's pass changes on the plan, put back when it ends: the project row's name is blank,
// the page is laid out for the printer and the elements placed on it, and the print colours show.
class JobPass {
 public:
  explicit JobPass(CPertDoc& doc) : m_doc(doc), m_blank(doc), m_screen(doc) {
    m_doc.color_set = m_doc.pert_prop->p_colorset;
  }
  // After the job the plan shows the colours its setting names.
  ~JobPass() {
    m_doc.color_set =
        m_doc.pert_prop->color_setup ? m_doc.pert_prop->p_colorset : m_doc.pert_prop->s_colorset;
  }
  JobPass(const JobPass&) = delete;
  JobPass& operator=(const JobPass&) = delete;

 private:
  CPertDoc& m_doc;
  ProjectNameBlank m_blank;
  ScreenLayoutKeeper m_screen;
};

// Whether the pass prints the bar chart by its pages of rows: the bar form, unless it shows its
// resource curves alone (printed on the time-scaled network's page).
bool PrintsChartPages(const CPertDoc& doc) {
  const CPertProp& prop = *doc.pert_prop;
  return FormOf(prop.pert_mode) == DiagramForm::kBar && prop.is_show_src != kCurvesOnly;
}

DrawContext PrintContext(const PrinterFacts& facts, bool preview) {
  DrawContext ctx;
  ctx.printing = true;
  ctx.preview = preview;
  ctx.printer_dpi_x = facts.dpi_x;
  ctx.printer_dpi_y = facts.dpi_y;
  ctx.printer_offset = facts.offset;
  return ctx;
}

}  // namespace

int MarginPixels(double mm, int dpi, int offset) {
  return std::max(0, Nearest(mm * dpi / 25.4) - offset);
}

PrinterFacts PrinterFacts::Of(const QPrinter& printer) {
  PrinterFacts facts;
  const int dpi = std::max(1, printer.resolution());
  facts.dpi_x = facts.dpi_y = dpi;
  const QRect paint = printer.pageLayout().paintRectPixels(dpi);
  facts.offset = POINT{paint.left(), paint.top()};
  facts.page_width = paint.width();
  facts.page_height = paint.height();
  facts.tractor_feed = printer.paperSource() == QPrinter::Tractor;
  facts.portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
  return facts;
}

CPrintPageDriver::CPrintPageDriver(CPertDoc& doc) : m_doc(doc) {}

void CPrintPageDriver::Layout(const PrinterFacts& facts, bool preview) {
  DrawContext ctx = PrintContext(facts, preview);
  // A bar chart's scale and tiles are those of its first page of rows, the fullest.
  if (PrintsChartPages(m_doc)) ctx.chart_page = 1;
  m_doc.ComputeDrawOrigin(ctx);
  m_doc.ComputePageLayout(ctx);
}

PageGrid CPrintPageDriver::Prepare(const PrinterFacts& facts, bool preview) {
  // The calendar's pages do not depend on the scale.
  if (!m_calendar) {
    Layout(facts, preview);
    ComputePrintScale(m_mode, facts);
  }
  Layout(facts, preview);
  return ComputePageCount(facts);
}

PageGrid CPrintPageDriver::JobPages(const PrinterFacts& facts) {
  const ScreenLayoutKeeper screen(m_doc);
  return Prepare(facts);
}

PageGrid CPrintPageDriver::ComputePageCount(const PrinterFacts& facts) const {
  PageGrid grid;
  if (m_calendar) {
    const std::int64_t start = m_doc.time_base().gczero_time;
    const std::int64_t days = (std::int64_t{m_doc.total_time} + 1430) / kDay;
    grid.across = YearOf(start + days * 86400) - YearOf(start) + 1;
    grid.down = 1;
  } else {
    grid.margin_x = MarginPixels(m_doc.right_margin, facts.dpi_x, facts.offset.x);
    grid.margin_y = MarginPixels(m_doc.bottom_margin, facts.dpi_y, facts.offset.y);
    if (facts.tractor_feed && !facts.portrait) grid.margin_x = 0;
    const RECT& r = m_doc.page.page_rect;
    const POINT scale = m_doc.page.print_scale;
    const int w = MulDivOr(r.right, scale.x, 100, 0);
    const int h = MulDivOr(r.bottom, scale.y, 100, 0);
    grid.across = PagesFor(w, facts.page_width, grid.margin_x);
    grid.down = PagesFor(h, facts.page_height, grid.margin_y);
    if (PrintsChartPages(m_doc)) grid.chart_pages = gantt::BarChart(m_doc).PageCount();
  }
  if (grid.across < 1 || grid.down < 1) grid.across = grid.down = 1;
  grid.chart_pages = std::max(1, grid.chart_pages);
  return grid;
}

void CPrintPageDriver::ComputePrintScale(int mode, const PrinterFacts& facts) {
  const int mL = MarginPixels(m_doc.left_margin, facts.dpi_x, facts.offset.x);
  const int mR = MarginPixels(m_doc.right_margin, facts.dpi_x, facts.offset.x);
  const int mT = MarginPixels(m_doc.top_margin, facts.dpi_y, facts.offset.y);
  const int mB = MarginPixels(m_doc.bottom_margin, facts.dpi_y, facts.offset.y);
  const RECT& r = m_doc.page.page_rect;
  POINT& scale = m_doc.page.print_scale;
  const int sx = MulDivOr(facts.page_width - mR - mL, 100, r.right - r.left, scale.x);
  const int sy = MulDivOr(facts.page_height - mT - mB, 100, r.bottom - r.top, scale.y);
  switch (mode) {
    case kFillPaper:
      scale = POINT{sx, sy};
      break;
    case kFitWidth:
      scale = POINT{sx, sx};
      break;
    case kFitHeight:
      scale = POINT{sy, sy};
      break;
    default:  // true size: one diagram unit is one 96-dpi pixel
      scale =
          POINT{MulDivOr(facts.dpi_x, 100, 96, scale.x), MulDivOr(facts.dpi_y, 100, 96, scale.y)};
      break;
  }
  // A scale that would draw nothing keeps the page drawable.
  scale.x = std::max<std::int32_t>(1, scale.x);
  scale.y = std::max<std::int32_t>(1, scale.y);
  if (mode != m_mode) {
    if (mode >= kNoScaling && mode <= kFitHeight)
      LogUsageEvent(QByteArray(viewtexts::kPrintScaleModeTexts[mode]), QByteArray());
    m_mode = mode;
  }
}

bool CPrintPageDriver::FitToPaper(const PrinterFacts& facts) {
  LogUsageEvent(QByteArray(viewtexts::kActionFitToPaper), QByteArray());
  CPertProp& prop = *m_doc.pert_prop;
  const DiagramForm form = FormOf(prop.pert_mode);
  if (form == DiagramForm::kBar) {
    AfxMessageBox(QString::fromUtf8(viewtexts::kGanttUnsupportedText), win::MB_OK);
    return false;
  }
  const int mode = m_mode;
  Layout(facts);
  ComputePrintScale(kFillPaper, facts);
  const POINT scale = m_doc.page.print_scale;
  const RECT& page = m_doc.page.page_rect;
  const RECT& rows = m_doc.page.diagram_rect;
  const std::int64_t extent = std::int64_t{page.bottom} - page.top;
  const std::int64_t area = std::int64_t{rows.bottom} - rows.top;
  // The arrow networks (the time-scaled forms and the logic network) keep the first row height,
  // the box networks the second.
  const bool arrowRows = IsTimeScaled(form) || form == DiagramForm::kLogicNetwork;
  int& pitch = arrowRows ? prop.layer_height1 : prop.layer_height2;
  const int old = pitch;
  if (area > 0 && scale.x > 0 && old > 0) {
    const double stretched = static_cast<double>(extent) * scale.y / scale.x + area - extent;
    const int fitted = Nearest(stretched * old / static_cast<double>(area));
    pitch = std::max(1, fitted);
    if (pitch != old)
      for (CAnnotation* a : m_doc.annotations)
        if (a) a->FollowRowHeight(m_doc.page.draw_origin.y, old, pitch);
  }
  Layout(facts);
  ComputePrintScale(mode, facts);
  m_doc.SetModifiedAndUpdate();
  return true;
}

int CPrintPageDriver::ChartPageOf(int page, const PageGrid& grid) const {
  return (std::max(1, page) - 1) / std::max(1, grid.TilesPerChartPage()) + 1;
}

POINT CPrintPageDriver::TileOf(int page, const PageGrid& grid, const PrinterFacts& facts) const {
  const int across = std::max(1, grid.across);
  const int down = std::max(1, grid.down);
  // The tile within its chart page's tiles.
  const int p = (std::max(1, page) - 1) % std::max(1, grid.TilesPerChartPage()) + 1;
  if (facts.tractor_feed && facts.portrait) return POINT{(p + down - 1) / down, (p - 1) % down + 1};
  return POINT{(p - 1) % across + 1, (p + across - 1) / across};
}

POINT CPrintPageDriver::TileOrigin(int page, const PageGrid& grid,
                                   const PrinterFacts& facts) const {
  const POINT tile = TileOf(page, grid, facts);
  return POINT{(grid.margin_x - facts.page_width) * (tile.x - 1),
               (grid.margin_y - facts.page_height) * (tile.y - 1)};
}

void CPrintPageDriver::PrintPage(QPainter& painter, int page, const PageGrid& grid,
                                 const PrinterFacts& facts, bool preview, int pixel_dpi) {
  // What lies beyond the page's edge belongs to the next tile; the paper cuts it off, and so
  // does every picture of the page.
  painter.save();
  painter.setClipRect(QRect(0, 0, facts.page_width, facts.page_height), Qt::IntersectClip);
  if (m_calendar)
    PrintCalendarPage(painter, page, facts);
  else
    PrintDiagramPage(painter, page, grid, facts, preview, pixel_dpi);
  painter.restore();
}

void CPrintPageDriver::PrintDiagramPage(QPainter& painter, int page, const PageGrid& grid,
                                        const PrinterFacts& facts, bool preview, int pixel_dpi) {
  const POINT origin = TileOrigin(page, grid, facts);
  const POINT scale = m_doc.page.print_scale;
  painter.save();
  painter.translate(origin.x, origin.y);
  painter.scale(scale.x / 100.0, scale.y / 100.0);
  {
    CDC dc(&painter);
    dc.SetPrinting(true);
    dc.SetPixelDpi(pixel_dpi);
    DrawDiagramPage(dc, page, grid, facts, preview);
  }
  painter.restore();
}

void CPrintPageDriver::DrawDiagramPage(CDC& dc, int page, const PageGrid& grid,
                                       const PrinterFacts& facts, bool preview) {
  const printflag::Scope printing;
  CPertProp& prop = *m_doc.pert_prop;
  const int stored = prop.pert_mode;
  const bool chartPages = PrintsChartPages(m_doc);
  // A bar plan showing its resource curves alone prints them on the time-scaled network's page.
  if (FormOf(stored) == DiagramForm::kBar && prop.is_show_src == kCurvesOnly)
    prop.pert_mode = ToInt(DiagramForm::kTimeScaledNetwork);
  // A bar chart's page shows its own page of rows.
  DrawContext ctx = PrintContext(facts, preview);
  if (chartPages) ctx.chart_page = ChartPageOf(page, grid);
  const POINT origin = TileOrigin(page, grid, facts);
  const POINT scale = m_doc.page.print_scale;
  // The tile's part of the diagram, in diagram units.
  ctx.clip = RECT{MulDivOr(-origin.x, 100, scale.x, 0), MulDivOr(-origin.y, 100, scale.y, 0),
                  MulDivOr(facts.page_width - origin.x, 100, scale.x, 0),
                  MulDivOr(facts.page_height - origin.y, 100, scale.y, 0)};
  m_doc.detail_flag = 1;
  // The printer's page; the screen's comes back when the job ends.
  passprep::PreparePass(m_doc, &dc, ctx);
  m_doc.Draw(&dc, ctx);
  prop.pert_mode = stored;
}

void CPrintPageDriver::PrintCalendarPage(QPainter& painter, int page, const PrinterFacts& facts) {
  const int inset = MulDivOr(120, facts.dpi_x, 600, 0);
  const QRect area(inset, inset, facts.page_width - 2 * inset, facts.page_height - 2 * inset);
  if (area.width() <= 0 || area.height() <= 0) return;
  const int year = YearOf(m_doc.time_base().gczero_time) + page - 1;
  painter.save();
  const QRect band(area.left() + 4, area.top() + 4, area.width() - 6, area.height() / 10);
  QFont title(QStringLiteral("楷体"));
  title.setPixelSize(std::max(1, MulDivOr(24, facts.dpi_y, 72, 1)));
  painter.setFont(title);
  if (m_doc.pert_prop->language >= 0 && m_doc.pert_prop->language <= 3)
    painter.drawText(band, Qt::AlignCenter, QString::fromUtf8(viewtexts::kCalendarPrintTitle));
  // A pen two pixels wide draws its dotted style solid, as the screen does.
  painter.setPen(QPen(Qt::red, std::max(1, MulDivOr(2, facts.dpi_x, 96, 1))));
  painter.drawLine(band.bottomLeft(), band.bottomRight());
  // Twelve month sheets, three rows of four.
  QFont small(QStringLiteral("宋体"));
  small.setPixelSize(std::max(1, MulDivOr(9, facts.dpi_y, 72, 1)));
  painter.setFont(small);
  const QRect months(area.left() + 4, band.bottom() + 4, area.width() - 6,
                     area.bottom() - band.bottom() - 4);
  {
    // Frames and underlines are one pixel of the device, on paper as in the preview's picture.
    CDC dc(&painter);
    dc.SetPrinting(true);
    dc.SelectFont(small);
    m_doc.calendar.DrawCalendarYear(year, months.left(), months.top(), months.right(),
                                    months.bottom(), &dc);
  }
  painter.restore();
}

void CPrintPageDriver::DrawDayInfoPage(QPainter& painter, const CPertDate& date,
                                       const PrinterFacts& facts) {
  const int inset = MulDivOr(120, facts.dpi_x, 600, 0);
  const QRect area(inset, inset, facts.page_width - 2 * inset, facts.page_height - 2 * inset);
  if (area.width() <= 0 || area.height() <= 0) return;
  painter.save();
  QFont small(QStringLiteral("宋体"));
  small.setPixelSize(std::max(1, MulDivOr(9, facts.dpi_y, 72, 1)));
  {
    CDC dc(&painter);
    dc.SetPrinting(true);
    dc.SelectFont(small);
    dc.SetBkMode(win::TRANSPARENT);
    const int line = dc.GetTextExtent(QStringLiteral("日")).cy;
    RECT caption{area.left(), area.top(), area.left() + area.width(), area.top() + 2 * line};
    dc.DrawText(QString::fromUtf8(viewtexts::kDayInfoPageTitle), caption,
                win::DT_SINGLELINE | win::DT_CENTER | win::DT_VCENTER | win::DT_NOPREFIX);
    // Twelve rows of the table, each two and a half lines high, as far as the page reaches.
    const int top = area.top() + 3 * line;
    const int bottom = std::min(area.top() + area.height(), top + 12 * line * 5 / 2);
    m_doc.calendar.DrawDayInfoBlockAlt(date, &dc, area.left(), top, area.left() + area.width(),
                                       bottom);
  }
  painter.restore();
}

QImage CPrintPageDriver::PagePicture(int page, const PageGrid& grid, const PrinterFacts& facts,
                                     double scale) {
  const int w = std::max(1, facts.page_width);
  const int h = std::max(1, facts.page_height);
  const double s = scale > 0 ? scale : 1.0;
  QImage picture(std::max(1, Nearest(w * s)), std::max(1, Nearest(h * s)), QImage::Format_RGB32);
  picture.fill(Qt::white);
  // The picture reports the printer's resolution, so that the fonts and everything else the
  // page measures by its device come out as on the printer.
  constexpr double kInchesPerMetre = 1 / 0.0254;
  picture.setDotsPerMeterX(Nearest(facts.dpi_x * kInchesPerMetre));
  picture.setDotsPerMeterY(Nearest(facts.dpi_y * kInchesPerMetre));
  QPainter painter(&picture);
  const double sx = static_cast<double>(picture.width()) / w;
  painter.scale(sx, static_cast<double>(picture.height()) / h);
  PrintPage(painter, page, grid, facts, true, std::max(1, Nearest(facts.dpi_x * sx)));
  painter.end();
  return picture;
}

std::pair<int, int> CPrintPageDriver::JobRange(const QPrinter& printer, const PageGrid& grid) {
  int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
  int last = printer.toPage() > 0 ? printer.toPage() : grid.Count();
  last = std::min(last, grid.Count());
  first = std::clamp(first, 1, std::max(1, last));
  return {first, last};
}

int CPrintPageDriver::Print(QPrinter& printer) {
  const PrinterFacts facts = PrinterFacts::Of(printer);
  int printed = 0;
  {
    const JobPass pass(m_doc);
    const PageGrid grid = Prepare(facts);
    const auto [first, last] = JobRange(printer, grid);
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    for (int page = first; page <= last; ++page) {
      if (printed > 0) printer.newPage();
      PrintPage(painter, page, grid, facts);
      ++printed;
    }
    painter.end();
  }
  // A job printed to a PDF file: its Chinese reads as the characters printed.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    pdftext::MapRadicalsInFile(printer.outputFileName());
  return printed;
}

int CPrintPageDriver::PreviewPageCount(const QPrinter& printer) {
  const PrinterFacts facts = PrinterFacts::Of(printer);
  const ScreenLayoutKeeper screen(m_doc);
  const auto [first, last] = JobRange(printer, Prepare(facts, true));
  return std::max(0, last - first + 1);
}

std::vector<QImage> CPrintPageDriver::PreviewPictures(const QPrinter& printer,
                                                      const std::vector<int>& pages, double scale) {
  std::vector<QImage> pictures(pages.size());
  if (pages.empty()) return pictures;
  const PrinterFacts facts = PrinterFacts::Of(printer);
  const JobPass pass(m_doc);
  const PageGrid grid = Prepare(facts, true);
  const auto [first, last] = JobRange(printer, grid);
  // Never finer than the printer, and within a bound of memory for each page.
  constexpr double kPagePixels = 12e6;
  const double pixels = std::max(1.0, static_cast<double>(facts.page_width) * facts.page_height);
  const double s = std::min({scale > 0 ? scale : 1.0, 1.0, std::sqrt(kPagePixels / pixels)});
  for (size_t i = 0; i < pages.size(); ++i) {
    const int page = first + pages[i] - 1;
    if (pages[i] >= 1 && page <= last) pictures[i] = PagePicture(page, grid, facts, s);
  }
  return pictures;
}

}  // namespace printing
