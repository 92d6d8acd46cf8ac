#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>

#include "GridTestSupport.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/print/SGPrintLayout.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingGrid;

// A cell type that records what it is asked to print: "col,row x,y wxh text".
class PrintRecordingType : public CSGCellType {
 public:
  QStringList printed;
  std::vector<QRect> clips;
  void OnPrintCell(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell) override {
    printed << QStringLiteral("%1,%2 %3,%4 %5x%6 %7")
                   .arg(col)
                   .arg(row)
                   .arg(rect.x())
                   .arg(rect.y())
                   .arg(rect.width())
                   .arg(rect.height())
                   .arg(cell->GetText());
    clips.push_back(dc->clipBoundingRect().toAlignedRect());
  }
};

// A sheet of columns of the given widths and `rows` rows of 20 pixels, every cell and heading
// printed by a recording type; an A4 page at 600 dots per inch as the printer.
struct PrintSheet {
  PrintSheet(std::initializer_list<int> widths, int rows) {
    grid.SetNumberCols(int(widths.size()));
    grid.SetNumberRows(rows);
    const int index = grid.AddCellType(&type);
    CSGCell typed;
    typed.SetCellType(index);
    int col = 0;
    for (int width : widths) {
      grid.SetColWidth(col, width);
      grid.SetColDefault(col++, &typed);
    }
    grid.SetHeadingDefault(&typed);
    sink.open(QIODevice::WriteOnly);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    painter = std::make_unique<QPainter>(&writer);
  }
  ~PrintSheet() { painter->end(); }
  CSGPrintLayout& Layout() { return *grid.PrintLayout(); }
  int Init() { return grid.PrintInit(painter.get(), 0, 0, 32000, 1000000); }
  QStringList PrintPage(int page, int expected = 0) {
    type.printed.clear();
    EXPECT_EQ(grid.PrintPage(painter.get(), page), expected);
    return type.printed;
  }
  QBuffer sink;
  QPdfWriter writer{&sink};
  RecordingGrid grid;
  PrintRecordingType type;
  std::unique_ptr<QPainter> painter;
};

QString RangeOf(CSGPrintLayout& layout, int page) {
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  if (layout.GetPageRange(page, &c0, &c1, &r0, &r1) != 0) return QStringLiteral("none");
  return QStringLiteral("%1-%2 x %3-%4").arg(c0).arg(c1).arg(r0).arg(r1);
}

TEST(SGPrintLayout, OptionsScaleAndPageTable) {
  CSGPrintLayout layout;
  struct Case {
    int option, set, expected_answer, expected_value;
  };
  for (const Case& c : {Case{1, 1, 0, 1}, Case{2, 1, 0, 1}, Case{3, 10, 0, 10}, Case{4, 11, 0, 11},
                        Case{5, 12, 0, 12}, Case{6, 13, 0, 13}, Case{10, 5, 0, 1},
                        Case{10, 0, 0, 0}, Case{8, 3, 1, 0}, Case{7, 3, 1, 0}, Case{0, 3, 1, 0}}) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(layout.SetPrintOption(c.option, c.set), 0);
    int value = -7;
    EXPECT_EQ(layout.GetPrintOption(c.option, &value), c.expected_answer);
    EXPECT_EQ(value, c.expected_value);
  }
  for (auto [scale, answer, kept] : {std::tuple{0, 1, 100}, std::tuple{5001, 1, 100},
                                     std::tuple{5000, 0, 5000}, std::tuple{1, 0, 1}}) {
    EXPECT_EQ(layout.SetPrintScale(scale), answer) << scale;
    EXPECT_EQ(layout.GetPrintScale(), kept) << scale;
  }
  layout.SetPageRange(3, 1, 2, 3, 4);
  layout.SetPageRange(3, 5, 6, 7, 8);
  EXPECT_EQ(layout.PageCount(), 1);
  EXPECT_EQ(RangeOf(layout, 3), "5-6 x 7-8");
  EXPECT_EQ(RangeOf(layout, 1), "none");

  RecordingGrid grid;  // the control forwards to its layout
  int value = -1;
  EXPECT_EQ(grid.GetPrintOptions(3, &value), 0);
  EXPECT_EQ(value, 25);
  EXPECT_EQ(grid.SetPrintOptions(3, 30), 0);
  EXPECT_EQ(grid.PrintLayout()->GetPrintOption(3, &value), 0);
  EXPECT_EQ(value, 30);
  EXPECT_EQ(grid.SetPrintScale(0), 1);
  EXPECT_EQ(grid.SetPrintScale(250), 0);
  EXPECT_EQ(grid.PrintLayout()->GetPrintScale(), 250);
}

TEST(SGPrintLayout, PagesAcrossThenDownOnA4) {
  PrintSheet eight({75, 75, 75, 75, 75, 75, 75, 75}, 10);
  EXPECT_EQ(eight.Init(), 1);
  EXPECT_EQ(eight.Layout().PageWidthPixels(), 606);
  EXPECT_EQ(eight.Layout().PageHeightPixels(), 933);
  EXPECT_EQ(eight.Layout().UnitDivisor(), eight.writer.width() / 450);

  // Nine columns need two pages across; 933 / 20 = 46 rows a band, so 100 rows make 3 bands.
  PrintSheet nine({75, 75, 75, 75, 75, 75, 75, 75, 75}, 100);
  EXPECT_EQ(nine.Init(), 6);
  EXPECT_EQ(nine.Layout().PagesAcross(), 2);
  EXPECT_EQ(nine.Layout().PagesDown(), 3);
  const char* expected[] = {"0-7 x 0-45",  "8-8 x 0-45",  "0-7 x 46-91",
                            "8-8 x 46-91", "0-7 x 92-99", "8-8 x 92-99"};
  for (int page = 1; page <= 6; ++page) EXPECT_EQ(RangeOf(nine.Layout(), page), expected[page - 1]);

  // Page 0 and pages past the count print nothing.
  EXPECT_TRUE(nine.PrintPage(0, 1).isEmpty());
  EXPECT_TRUE(nine.PrintPage(7, 1).isEmpty());
  const QStringList page4 = nine.PrintPage(4);
  EXPECT_EQ(page4.size(), 46);  // column 8, rows 46..91
  const QRect area = nine.Layout().PrintableRect();
  EXPECT_TRUE(
      page4.first().startsWith(QStringLiteral("8,46 %1,%2 ").arg(area.left()).arg(area.top())))
      << page4.first().toStdString();

  // Margins wider than the paper leave no pages.
  nine.grid.SetPrintOptions(3, 200);
  EXPECT_EQ(nine.Init(), 0);
  EXPECT_TRUE(nine.PrintPage(1, 1).isEmpty());
}

TEST(SGPrintLayout, OverWideColumnIsAloneAndCutAtThePageEdge) {
  PrintSheet sheet({75, 700, 75}, 3);
  EXPECT_EQ(sheet.Init(), 3);
  EXPECT_EQ(RangeOf(sheet.Layout(), 1), "0-0 x 0-2");
  EXPECT_EQ(RangeOf(sheet.Layout(), 2), "1-1 x 0-2");
  EXPECT_EQ(RangeOf(sheet.Layout(), 3), "2-2 x 0-2");
  const QStringList printed = sheet.PrintPage(2);
  ASSERT_EQ(printed.size(), 3);
  const QRect area = sheet.Layout().PrintableRect();
  const int width = int(700 * sheet.Layout().HFactor());
  EXPECT_TRUE(printed[0].startsWith(
      QStringLiteral("1,0 %1,%2 %3x").arg(area.left()).arg(area.top()).arg(width)));
  EXPECT_GT(area.left() + width, area.right() + 1);
  for (const QRect& clip : sheet.type.clips) EXPECT_LE(clip.right(), area.right());
}

TEST(SGPrintLayout, RepeatedHeadingsAndTheCorner) {
  PrintSheet sheet({75, 75, 75, 75, 75, 75, 75, 75, 75}, 3);
  sheet.grid.SetCellText(7, 0, QStringLiteral("七"));
  sheet.grid.SetPrintOptions(1, 1);
  sheet.grid.SetPrintOptions(2, 1);
  CSGGridInfo& s = *sheet.grid.GetGridInfo();
  ASSERT_EQ(s.side_hdg_width, 40);
  // 40 + 7 x 75 = 565 fits 606, an eighth column does not.
  EXPECT_EQ(sheet.Init(), 2);
  EXPECT_EQ(RangeOf(sheet.Layout(), 1), "0-6 x 0-2");
  EXPECT_EQ(RangeOf(sheet.Layout(), 2), "7-8 x 0-2");
  const QStringList printed = sheet.PrintPage(2);
  CSGPrintLayout& layout = sheet.Layout();
  const QRect area = layout.PrintableRect();
  const int corner_w = int(40 * layout.HFactor());
  const int corner_h = int(s.top_hdg_height * layout.VFactor()) - 1;
  const int row_h = int(20 * layout.VFactor()), col_w = int(75 * layout.HFactor());
  const int hdg_w = int(s.side_hdg_widths[0] * layout.HFactor());
  // Corner, two column headings, then each row with its heading and two cells.
  ASSERT_EQ(printed.size(), 1 + 2 + 3 * 3);
  EXPECT_EQ(printed[0], QStringLiteral("-1,-1 %1,%2 %3x%4 ")
                            .arg(area.left())
                            .arg(area.top())
                            .arg(corner_w)
                            .arg(corner_h));
  EXPECT_TRUE(printed[1].startsWith(
      QStringLiteral("7,-1 %1,%2 ").arg(area.left() + hdg_w).arg(area.top())));
  EXPECT_TRUE(printed[3].startsWith(QStringLiteral("-1,0 %1,").arg(area.left())));
  EXPECT_EQ(printed[4], QStringLiteral("7,0 %1,%2 %3x%4 七")
                            .arg(area.left() + hdg_w)
                            .arg(area.top() + row_h)
                            .arg(col_w)
                            .arg(row_h));
}

TEST(SGPrintLayout, ColumnsTooNarrowBesideHeadingsStillEnd) {
  PrintSheet sheet({75, 75, 75}, 2);
  CSGGridInfo& s = *sheet.grid.GetGridInfo();
  s.side_hdg_width = 600;
  s.top_hdg_height = 1000;
  sheet.grid.SetPrintOptions(1, 1);
  sheet.grid.SetPrintOptions(2, 1);
  EXPECT_EQ(sheet.Init(), 6);
  EXPECT_EQ(RangeOf(sheet.Layout(), 6), "2-2 x 1-1");
}

// The cells of a range as text, join and mask, to show that printing stores nothing.
QStringList StoredCells(CSGCtrl& grid, int c0, int r0, int c1, int r1) {
  QStringList out;
  CSGCell cell;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      grid.GetStoredCell(c, r, &cell);
      qint32 o = 0, dc = 0, dr = 0;
      const int joined = cell.GetJoinInfo(&o, &dc, &dr);
      out << QStringLiteral("%1 %2 %3/%4/%5/%6")
                 .arg(cell.GetText())
                 .arg(cell.GetPropertyMask())
                 .arg(joined)
                 .arg(o)
                 .arg(dc)
                 .arg(dr);
    }
  }
  return out;
}

TEST(SGPrintLayout, JoinAcrossBandsPrintsOnceOnEachWithoutChangingTheSheet) {
  PrintSheet sheet({75, 75, 75}, 100);
  sheet.grid.SetCellText(0, 40, QStringLiteral("合并"));
  sheet.grid.SetCellText(1, 47, QStringLiteral("hidden"));
  ASSERT_EQ(sheet.grid.JoinCells(0, 40, 1, 50), 0);
  const QStringList before = StoredCells(sheet.grid, 0, 38, 2, 52);
  ASSERT_EQ(sheet.Init(), 3);  // bands 0-45, 46-91, 92-99
  CSGPrintLayout& layout = sheet.Layout();
  const QRect area = layout.PrintableRect();
  const int row_h = int(20 * layout.VFactor()), col_w = int(75 * layout.HFactor());

  const QStringList band2 = sheet.PrintPage(2);
  // The join's visible part, rows 46..50 of columns 0 and 1, once, with the start's text.
  EXPECT_EQ(band2.filter(QStringLiteral("合并")),
            QStringList{QStringLiteral("0,46 %1,%2 %3x%4 合并")
                            .arg(area.left())
                            .arg(area.top())
                            .arg(2 * col_w)
                            .arg(5 * row_h)});
  EXPECT_TRUE(band2.filter(QStringLiteral("hidden")).isEmpty());
  EXPECT_EQ(band2.size(), 46 * 3 - 2 * 5 + 1);
  const QStringList band1 = sheet.PrintPage(1);
  EXPECT_EQ(band1.filter(QStringLiteral("合并")),
            QStringList{QStringLiteral("0,40 %1,%2 %3x%4 合并")
                            .arg(area.left())
                            .arg(area.top() + 40 * row_h)
                            .arg(2 * col_w)
                            .arg(6 * row_h)});

  EXPECT_EQ(StoredCells(sheet.grid, 0, 38, 2, 52), before);
  int c = 1, r = 47, lc = 0, lr = 0;
  EXPECT_EQ(sheet.grid.GetJoinRange(&c, &r, &lc, &lr), 0);
  EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(c).arg(r).arg(lc).arg(lr), "0 40 1 50");
}

// Prints every page of a small sheet with headings onto images of A4 at 150 dots per inch,
// through `type` for every cell and heading.
std::vector<QImage> PrintSheetPages(CSGCellType* type) {
  RecordingGrid grid;
  grid.SetNumberCols(5);
  grid.SetNumberRows(60);
  const int index = grid.AddCellType(type);
  CSGCell typed;
  typed.SetCellType(index);
  for (int col = 0; col < 5; ++col) grid.SetColDefault(col, &typed);
  grid.GetGridInfo()->heading_default.SetCellType(index);
  for (int row = 0; row < 60; ++row) {
    grid.SetCellText(0, row, QStringLiteral("行 %1").arg(row));
    grid.SetCellNumber(2, row, row * 0.5);
    grid.SetCellText(4, row, QStringLiteral("cut at the page edge %1").arg(row));
  }
  grid.SetCellText(0, 3, QStringLiteral("a long text running on into the empty cells beside it"));
  grid.SetCellBackColor(2, 5, QColor(255, 220, 200));
  grid.SetCellTextColor(2, 6, QColor(Qt::blue));
  grid.SetCellBorder(2, 8, 0x0F);
  grid.SetCellBorder(2, 9, 0xF0);
  grid.SetCellBorderColor(2, 9, QPen(QColor(200, 0, 0)));
  grid.SetCellTypeEx(0, 10, 0x4000);
  grid.SetCellAlignment(2, 11, 0x2 | 0x20);
  grid.SetCellAlignment(2, 12, 0x4 | 0x10);
  grid.SetCellText(3, 20, QStringLiteral("合并"));
  grid.JoinCells(3, 20, 3, 50);  // across both bands
  grid.SetColWidth(4, 2000);     // alone on its pages, cut at the edge
  grid.SetPrintOptions(1, 1);
  grid.SetPrintOptions(2, 1);
  std::vector<QImage> pages;
  for (int page = 1;; ++page) {
    QImage image(1240, 1754, QImage::Format_RGB32);
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int count = grid.PrintInit(&painter, 0, 0, 4, 59);
    if (page > count) break;
    EXPECT_EQ(grid.PrintPage(&painter, page), 0);
    painter.end();
    pages.push_back(image);
  }
  return pages;
}

TEST(SGPrintLayout, PlainCellsPrintedTogetherLookAsPrintedOneByOne) {
  // The plain type's cells are drawn by the page in one go; a type derived from it without a
  // change prints each cell on its own. The pages are the same, pixel for pixel.
  class OneByOne : public CSGCellType {};
  CSGCellType plain;
  OneByOne one;
  const std::vector<QImage> together = PrintSheetPages(&plain);
  const std::vector<QImage> alone = PrintSheetPages(&one);
  ASSERT_EQ(together.size(), 4u);
  ASSERT_EQ(alone.size(), together.size());
  QImage blank(together[0].size(), QImage::Format_RGB32);
  blank.fill(Qt::white);
  for (size_t i = 0; i < together.size(); ++i) {
    EXPECT_FALSE(together[i] == blank) << i;
    EXPECT_TRUE(together[i] == alone[i]) << i;
  }
}

// Whether any pixel of `area` is dark (text; the grid lines are light grey).
bool HasInk(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

// The columns of each printed row of `grid`'s first page that hold text, as "row: cols", the
// page printed onto an A4 image at 150 dots per inch.
QStringList ColumnsWithInk(CSGCtrl& grid) {
  QImage image(1240, 1754, QImage::Format_RGB32);
  image.setDotsPerMeterX(5906);
  image.setDotsPerMeterY(5906);
  image.fill(Qt::white);
  QPainter painter(&image);
  const int pages =
      grid.PrintInit(&painter, 0, 0, grid.GetNumberCols() - 1, grid.GetNumberRows() - 1);
  EXPECT_GE(pages, 1);
  EXPECT_EQ(grid.PrintPage(&painter, 1), 0);
  painter.end();
  const CSGPrintLayout& layout = *grid.PrintLayout();
  const int unit = layout.UnitDivisor();
  const int rowHeight = int(20 * layout.VFactor());
  QStringList out;
  for (int row = 0; row < grid.GetNumberRows(); ++row) {
    QStringList cols;
    for (const CSGPrintLayout::ColumnEdge& edge : layout.ColumnEdges()) {
      const int top = layout.PrintableRect().top() + row * rowHeight;
      // The cell's inside in device pixels, clear of its lines and of the frame.
      const QRect inside(QPoint(edge.left * unit + 3, top * unit + 3),
                         QPoint(edge.right * unit - 4, (top + rowHeight) * unit - 4));
      if (HasInk(image, inside)) cols << QString::number(edge.col);
    }
    out << QStringLiteral("%1: %2").arg(row).arg(cols.join(QLatin1Char(' ')));
  }
  return out;
}

// The columns of each row that show text on screen: the text's own cell and the empty cells
// its text runs on into (those that take a neighbour's text, as the window draws them).
QStringList ColumnsWithTextOnScreen(CSGCtrl& grid) {
  QStringList out;
  CSGCell cell;
  for (int row = 0; row < grid.GetNumberRows(); ++row) {
    QStringList cols;
    for (int col = 0; col < grid.GetNumberCols(); ++col) {
      grid.GetCell(col, row, &cell);
      int source = -1;
      CSGCell running;
      CSGCellType* type = grid.GetCellType(col, row);
      if (cell.IsPropertySet(CSGCell::kText) ||
          (type->CanOverflow(&cell) &&
           type->GetOverflowSource(nullptr, col, row, &source, &running) != 0))
        cols << QString::number(col);
    }
    out << QStringLiteral("%1: %2").arg(row).arg(cols.join(QLatin1Char(' ')));
  }
  return out;
}

TEST(SGPrintLayout, TextRunsOnIntoEmptyCellsOnPaperAsOnScreen) {
  // A long left-aligned text runs on into its empty neighbours; a neighbour with text of its
  // own, a right-aligned text and a cell that does not take text stop it. The page shows text
  // in the cells the grid window shows it in, whether the cells print together or one by one.
  class OneByOne : public CSGCellType {};
  for (int plain = 0; plain < 2; ++plain) {
    SCOPED_TRACE(plain ? "printed together" : "printed one by one");
    RecordingGrid grid;
    OneByOne one;
    grid.SetNumberCols(6);
    grid.SetNumberRows(4);
    if (!plain) {
      const int index = grid.AddCellType(&one);
      CSGCell typed;
      typed.SetCellType(index);
      for (int col = 0; col < 6; ++col) grid.SetColDefault(col, &typed);
    }
    const QString text = QStringLiteral("a long text that runs on into two cells");
    const int wanted = QFontMetrics(grid.font()).horizontalAdvance(text) + 6;
    for (int col = 0; col < 6; ++col) grid.SetColWidth(col, wanted * 2 / 5);
    for (int row = 0; row < 4; ++row) grid.SetCellText(0, row, text);
    grid.SetCellText(1, 1, QStringLiteral("x"));  // stops the text at its own cell
    grid.SetCellAlignment(0, 2, 0x2);             // right-aligned: never runs on
    grid.SetCellTypeEx(2, 3, 0x2);                // word-wrapped: takes no neighbour's text
    const QStringList screen = ColumnsWithTextOnScreen(grid);
    ASSERT_EQ(screen, (QStringList{"0: 0 1 2", "1: 0 1", "2: 0", "3: 0 1"}));
    EXPECT_EQ(ColumnsWithInk(grid), screen);
  }
}

TEST(SGPrintLayout, SmallDeviceDrawsTheFrameInWholeUnits) {
  // 200 pixels across an A4 width: the unit divisor would be 0 without its floor of 1.
  QImage image(200, 283, QImage::Format_RGB32);
  image.setDotsPerMeterX(952);
  image.setDotsPerMeterY(952);
  image.fill(Qt::white);
  RecordingGrid grid;
  grid.SetNumberCols(2);
  grid.SetNumberRows(2);
  QPainter painter(&image);
  ASSERT_EQ(grid.PrintInit(&painter, 0, 0, 1, 1), 1);
  EXPECT_EQ(grid.PrintLayout()->UnitDivisor(), 1);
  EXPECT_EQ(grid.PrintPage(&painter, 1), 0);
  painter.end();
  const QRect area = grid.PrintLayout()->PrintableRect();
  EXPECT_EQ(image.pixelColor(area.left(), area.top() + 3), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(area.left() + 3, area.top()), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(area.left() + 3, area.top() + 3), QColor(Qt::white));
}

}  // namespace
