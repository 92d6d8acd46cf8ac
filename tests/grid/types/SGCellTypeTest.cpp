#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <vector>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/types/SGCellType.h"

namespace {

// A control with `cols` columns of `width` pixels and `rows` rows of 20, drawn in a 12-pixel
// font, and its default cell type.
struct CtSheet {
  CtSheet(int cols, int rows, int width = 30) {
    CSGGridInfo& sheet = *grid.GetGridInfo();
    sheet.num_cols = cols;
    sheet.cols.resize(cols);
    for (int c = 0; c < cols; ++c) {
      sheet.cols[c].data_col = c;
      sheet.cols[c].width = width;
    }
    sheet.num_rows = rows;
    QFont font = QApplication::font();
    font.setPixelSize(12);
    sheet.default_font = font;
  }
  CSGCellType& Type() { return *grid.GetCellType(0); }
  QFont Font() { return *grid.GetGridInfo()->default_font; }
  CSGCtrl grid;
};

QImage CtCanvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The smallest rectangle holding every pixel of `area` that `ink` accepts; empty when none.
QRect CtInk(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& ink) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (ink(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

bool CtDark(QRgb pixel) { return qGray(pixel) < 128; }

TEST(SGCellType, BorderInnerRectangles) {
  struct Case {
    int grid_lines, border, depth;
    QRect inner;  // of the cell at (10, 10) sized 40 x 20
  };
  const Case cases[] = {
      {0, 0, 1, QRect(10, 10, 40, 20)},       // no lines, no border: the same rectangle
      {1, 0, 1, QRect(10, 10, 39, 19)},       // grid lines take the right and bottom pixel
      {0, 0x1000, 2, QRect(12, 12, 36, 16)},  // sunken, depth 2
      {1, 0x2000, 1, QRect(11, 11, 38, 18)},  // raised; no grid lines on a 3-D border
      {0, 0x0F, 1, QRect(11, 11, 38, 18)},    // thin on every side
      {0, 0xF0, 1, QRect(12, 12, 36, 16)},    // double
      {0, 0xF00, 1, QRect(13, 13, 34, 14)},   // triple
      {1, 0x11, 1, QRect(12, 10, 37, 19)},    // double left wins over thin left
  };
  for (const Case& c : cases) {
    CtSheet sheet(1, 1);
    sheet.grid.EnableGridLines(c.grid_lines);
    sheet.grid.Set3DBorderDepth(c.depth);
    CSGCell cell;
    if (c.border) cell.SetBorder(short(c.border));
    QImage image = CtCanvas(60, 40);
    QPainter painter(&image);
    QRect inner;
    sheet.Type().DrawBorder(&painter, QRect(10, 10, 40, 20), &inner, &cell);
    painter.end();
    EXPECT_EQ(inner, c.inner) << std::hex << c.border << " lines " << c.grid_lines;
    if (c.border == 0x1000) {
      const QPalette palette = QApplication::palette();
      EXPECT_EQ(image.pixel(11, 11), palette.color(QPalette::Dark).rgb());
      EXPECT_EQ(image.pixel(48, 28), palette.color(QPalette::Light).rgb());
    }
    if (c.grid_lines && !c.border) {
      EXPECT_EQ(image.pixel(49, 15), QColor(220, 220, 220).rgb());
    }
  }
}

TEST(SGCellType, LeftAlignedTextRunsOnIntoEmptyNeighbours) {
  CtSheet sheet(4, 1);
  CSGCtrl& grid = sheet.grid;
  const QString text = QStringLiteral("a long text running on");
  ASSERT_EQ(grid.SetCellText(0, 0, text), 0);
  const int wanted = QFontMetrics(sheet.Font()).horizontalAdvance(text) + 6;
  ASSERT_GT(wanted, 60);

  QImage image = CtCanvas(120, 20);
  QPainter painter(&image);
  for (int col = 1; col < 4; ++col) {
    CSGCell cell;
    int source = -1;
    const int expected = 30 * col < wanted ? -30 * col : 0;
    EXPECT_EQ(sheet.Type().GetOverflowSource(&painter, col, 0, &source, &cell), expected) << col;
    if (expected) {
      EXPECT_EQ(source, 0);
    }
  }

  // Drawn cell by cell, the neighbour shows the rest of the text just where the text's own
  // cell would have put it, and each drawing asks for its right neighbour to be drawn too.
  std::vector<int> repaints;
  const CSGCellType::RepaintSink sink = [&](int col, int row) {
    EXPECT_EQ(row, 0);
    repaints.push_back(col);
  };
  CSGCellType::SetRepaintSink(&sink);
  for (int col = 0; col < 2; ++col) {
    CSGCell cell;
    grid.GetCell(col, 0, &cell);
    sheet.Type().OnDraw(&painter, QRect(30 * col, 0, 30, 20), col, 0, &cell, 0, 0);
  }
  CSGCellType::SetRepaintSink(nullptr);
  painter.end();
  EXPECT_EQ(repaints, std::vector<int>({1, 2}));
  EXPECT_FALSE(CtInk(image, QRect(30, 0, 29, 19), CtDark).isEmpty());

  QImage whole = CtCanvas(120, 20);
  QPainter wide(&whole);
  CSGCell cell;
  grid.GetCell(0, 0, &cell);
  sheet.Type().DrawText(&wide, QRect(0, 0, 120, 19), 0, 0, 0, &cell, 0, 0);
  wide.end();
  EXPECT_EQ(image.copy(30, 0, 29, 19), whole.copy(30, 0, 29, 19));

  // Right-aligned, or short enough to fit, the text stays in its cell.
  for (auto change :
       {std::function<void()>([&] { grid.SetCellAlignment(0, 0, 2); }), std::function<void()>([&] {
          grid.SetCellAlignment(0, 0, 1);
          grid.SetCellText(0, 0, QStringLiteral("ab"));
        })}) {
    change();
    QImage other = CtCanvas(60, 20);
    QPainter p(&other);
    CSGCell empty;
    int source = -1;
    EXPECT_EQ(sheet.Type().GetOverflowSource(&p, 1, 0, &source, &empty), 0);
    grid.GetCell(1, 0, &empty);
    sheet.Type().OnDraw(&p, QRect(30, 0, 30, 20), 1, 0, &empty, 0, 0);
    p.end();
    EXPECT_TRUE(CtInk(other, QRect(30, 0, 29, 19), CtDark).isEmpty());
  }
  // Without text overflow nothing runs on.
  grid.SetCellText(0, 0, text);
  grid.EnableTextOverflow(0);
  CSGCell none;
  int source = -1;
  EXPECT_EQ(sheet.Type().GetOverflowSource(nullptr, 1, 0, &source, &none), 0);
}

TEST(SGCellType, BestSizeFromFontMetricsAndBitmap) {
  CtSheet sheet(1, 1);
  const QFontMetrics fm(sheet.Font());
  CSGCell cell;
  QSize size(75, 20);
  sheet.Type().GetBestSize(nullptr, &size, &cell);
  EXPECT_EQ(size, QSize(6, 2));

  cell.SetText(QStringLiteral("Hello 你好"));
  size = QSize(75, 20);
  sheet.Type().GetBestSize(nullptr, &size, &cell);
  EXPECT_EQ(size, QSize(fm.horizontalAdvance(QStringLiteral("Hello 你好")) + 6, fm.height() + 2));

  // A bitmap adds its width scaled to the incoming height: 48 x 24 at 20 high is 40 wide.
  QPixmap bitmap(48, 24);
  bitmap.fill(Qt::red);
  cell.SetBitmap(bitmap);
  size = QSize(75, 20);
  sheet.Type().GetBestSize(nullptr, &size, &cell);
  EXPECT_EQ(size.width(), 40 + fm.horizontalAdvance(QStringLiteral("Hello 你好")) + 6);
}

TEST(SGCellType, BitmapShrinksToTheRowAndNeverBelowNothing) {
  CtSheet sheet(1, 1);
  sheet.grid.EnableGridLines(0);  // the whole 20-pixel row is the cell's inside
  QPixmap bitmap(48, 48);
  bitmap.fill(QColor(255, 0, 0));
  CSGCell cell;
  cell.SetBitmap(bitmap);
  const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };

  QImage image = CtCanvas(100, 20);
  QPainter painter(&image);
  sheet.Type().OnDraw(&painter, QRect(0, 0, 100, 20), 0, 0, &cell, 0, 0);
  painter.end();
  EXPECT_EQ(CtInk(image, image.rect(), red), QRect(2, 2, 16, 16));

  // A row under 4 pixels leaves no room: nothing is drawn and only the margins are used.
  QImage flat = CtCanvas(100, 3);
  QPainter low(&flat);
  EXPECT_EQ(sheet.Type().DrawBitmap(&low, bitmap, QRect(0, 0, 100, 3), Qt::white), 4);
  low.end();
  EXPECT_TRUE(CtInk(flat, flat.rect(), red).isEmpty());
}

TEST(SGCellType, GreyLabelWrappedAndCutTexts) {
  CtSheet sheet(1, 1);
  sheet.grid.EnableGridLines(0);
  const auto draw = [&](CSGCell& cell, const QSize& size) {
    QImage image = CtCanvas(size.width(), size.height());
    QPainter painter(&image);
    sheet.Type().OnDraw(&painter, image.rect(), 0, 0, &cell, 0, 0);
    return image;
  };
  // Grey text is drawn in grey 140, never darker.
  CSGCell grey;
  grey.SetText(QStringLiteral("Grey"));
  grey.SetCellTypeEx(0x4000);
  const QImage greyImage = draw(grey, QSize(80, 20));
  EXPECT_FALSE(CtInk(greyImage, greyImage.rect(), [](QRgb p) { return qGray(p) < 200; }).isEmpty());
  EXPECT_TRUE(CtInk(greyImage, greyImage.rect(), [](QRgb p) { return qGray(p) < 130; }).isEmpty());

  // The label shows in place of the text.
  CSGCell labelled, plain;
  labelled.SetText(QStringLiteral("Text"));
  labelled.SetLabelText(QStringLiteral("Label"));
  labelled.SetCellTypeEx(0x8);
  plain.SetText(QStringLiteral("Label"));
  EXPECT_EQ(draw(labelled, QSize(80, 20)), draw(plain, QSize(80, 20)));

  // Word wrap puts a long text on several lines; the ellipsis keeps one line inside the cell.
  const QString words = QStringLiteral("one two three four five six");
  const int line = QFontMetrics(sheet.Font()).height();
  CSGCell wrapped;
  wrapped.SetText(words);
  wrapped.SetCellTypeEx(0x2);
  const QImage wrappedImage = draw(wrapped, QSize(60, 80));
  EXPECT_GT(CtInk(wrappedImage, wrappedImage.rect(), CtDark).height(), 2 * line);
  CSGCell cut;
  cut.SetText(words);
  cut.SetCellTypeEx(0x4);
  const QImage cutImage = draw(cut, QSize(60, 20));
  const QRect ink = CtInk(cutImage, cutImage.rect(), CtDark);
  EXPECT_LE(ink.height(), line);
  EXPECT_GE(ink.left(), 3);
}

TEST(SGCellType, ChineseInALatinFontWritesOnTheFontsBaseline) {
  // DejaVu Sans has no Chinese glyphs: another face draws them, one whose line reaches higher
  // than the cell's font. Every text of the font still writes on one baseline, the font's, in
  // every vertical alignment: the digits of "工作 20" stand where "20" alone stands, and a
  // centred Chinese text is centred in its 20-pixel cell, plain or cut with an ellipsis.
  CtSheet sheet(1, 1, 120);
  sheet.grid.EnableGridLines(0);
  QFont latin(QStringLiteral("DejaVu Sans"));
  latin.setPixelSize(13);
  ASSERT_EQ(QFontInfo(latin).family(), QStringLiteral("DejaVu Sans"));
  sheet.grid.GetGridInfo()->default_font = latin;
  const auto ink = [&](const QString& text, short alignment, int style = 0) {
    QImage image = CtCanvas(120, 20);
    QPainter painter(&image);
    CSGCell cell;
    cell.SetText(text);
    cell.SetAlignment(alignment);
    if (style) cell.SetCellTypeEx(style);
    sheet.Type().OnDraw(&painter, image.rect(), 0, 0, &cell, 0, 0);
    painter.end();
    return std::pair{image, CtInk(image, image.rect(), CtDark)};
  };
  const int digits = QFontMetrics(latin).horizontalAdvance(QStringLiteral("20"));
  for (short alignment : {short(0), short(0x20), short(0x10)}) {
    SCOPED_TRACE(alignment);
    const QRect alone = ink(QStringLiteral("20"), alignment).second;
    const auto [mixed, whole] = ink(QStringLiteral("工作 20"), alignment);
    const QRect area(whole.right() + 1 - digits, 0, digits, 20);
    const QRect tail = CtInk(mixed, area, CtDark);
    EXPECT_EQ(tail.top(), alone.top());
    EXPECT_EQ(tail.bottom(), alone.bottom());
  }
  for (int style : {0, 0x4}) {
    SCOPED_TRACE(style);
    const QRect chinese = ink(QStringLiteral("施工准备工作"), 0x20, style).second;
    ASSERT_FALSE(chinese.isEmpty());
    // Its middle within a pixel of the cell's (10 - 0.5).
    EXPECT_NEAR((chinese.top() + chinese.bottom()) / 2.0, 9.5, 1.0)
        << "ink " << chinese.top() << " to " << chinese.bottom();
  }
}

TEST(SGCellType, PrintingScalesTheCellToThePage) {
  CtSheet sheet(1, 1);
  sheet.grid.EnableGridLines(0);
  CSGCell cell;
  cell.SetText(QStringLiteral("Hg"));
  QImage screen = CtCanvas(100, 20), page = CtCanvas(200, 40);
  QPainter onScreen(&screen), onPage(&page);
  sheet.Type().OnDraw(&onScreen, screen.rect(), 0, 0, &cell, 0, 0);
  sheet.Type().OnPrintCell(&onPage, page.rect(), 0, 0, &cell);
  onScreen.end();
  onPage.end();
  const int small = CtInk(screen, screen.rect(), CtDark).height();
  const int large = CtInk(page, page.rect(), CtDark).height();
  EXPECT_GT(small, 0);
  EXPECT_GE(large, 2 * small - 2);
  // The record keeps its own font (none) after the print.
  EXPECT_FALSE(cell.IsPropertySet(CSGCell::kFont));
}

TEST(SGCellType, PrintedPointSizeDoesNotGrowWithThePrinterResolution) {
  CtSheet sheet(1, 1);
  sheet.grid.EnableGridLines(0);
  QFont font = QApplication::font();
  font.setPointSizeF(9);
  sheet.grid.GetGridInfo()->default_font = font;
  CSGCell cell;
  cell.SetText(QStringLiteral("Hg"));
  // The same cell on pages of the same pixels at 96 and at 600 dots per inch: the painter's
  // units are the same, so the text is as large on both.
  int heights[2] = {0, 0};
  const int dpis[2] = {96, 600};
  for (int i = 0; i < 2; ++i) {
    QImage page = CtCanvas(200, 40);
    page.setDotsPerMeterX(int(std::lround(dpis[i] / 0.0254)));
    page.setDotsPerMeterY(int(std::lround(dpis[i] / 0.0254)));
    QPainter painter(&page);
    sheet.Type().OnPrintCell(&painter, page.rect(), 0, 0, &cell);
    painter.end();
    heights[i] = CtInk(page, page.rect(), CtDark).height();
  }
  EXPECT_GT(heights[0], 0);
  EXPECT_LT(heights[0], 30);
  EXPECT_NEAR(heights[1], heights[0], 1);
}

}  // namespace
