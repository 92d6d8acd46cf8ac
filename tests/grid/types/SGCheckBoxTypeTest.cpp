/*
 * Tests the check-box cell type and the arrow type, which NotifyGrid registers at indices 2 and 3.
 * Clicks inside the box and the space bar change the stored number and record a "53 n" note.
 * Read-only cells and the kDisabled style block both. A table pins down PlaceBox's geometry, and
 * pixel reads check the drawn frame, cross and third-state dither. One test prints to a PDF,
 * rasterises it with pdftoppm and compares it with the screen drawing cell for cell. The arrow
 * type's best width and the side of its bar and tip are checked last.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "CellTypeTestSupport.h"
#include "common/TestSupport.h"
#include "grid/types/SGArrowType.h"
#include "grid/types/SGCheckBoxType.h"

namespace {

using celltypetest::NotifyGrid;

// GetCellType is cast by these indices, so they must match the order NotifyGrid registers types
// in.
constexpr int kCheckBoxIndex = 2;
constexpr int kArrowIndex = 3;

// A sheet of 2 columns and 3 rows; the box of cell (0, 0) spans (3, 4) to (14, 15).
struct CheckSheet {
  // No cell is made here; each test makes cell (0, 0) with the style it needs.
  CheckSheet() : grid(2, 3) {}
  CSGCheckBoxType& Type() {
    return *static_cast<CSGCheckBoxType*>(grid.GetCellType(kCheckBoxIndex));
  }
  // updn 1 is a press and 0 a release, always on cell (0, 0) with that cell's rectangle.
  int Click(const QPoint& at, int updn = 1) {
    return Type().OnLeftClick(0, 0, updn, NotifyGrid::CellAt(0, 0), at);
  }
  int Space() {
    int character = ' ';
    return Type().OnChar(0, 0, &character);
  }
  NotifyGrid grid;
};

// (9, 10) is the middle of the box spanning (3, 4) to (14, 15); (40, 10) is in the cell but past
// the box.
const QPoint kInsideBox(9, 10);
const QPoint kBesideBox(40, 10);

TEST(SGCheckBoxType, ThreeStatesCycleOnClicksInsideTheBox) {
  CheckSheet sheet;
  sheet.grid.MakeCell(0, 0, kCheckBoxIndex, {}, QStringLiteral("完成"),
                      CSGCheckBoxType::kThreeState);
  // Beside the box the click returns 0 and the state stays 0.
  EXPECT_EQ(sheet.Click(kBesideBox), 0);
  EXPECT_EQ(sheet.grid.Number(0, 0), 0);
  // A three-state box goes 0 → 1 → 2 → 0, one step per press.
  for (int expected : {1, 2, 0}) {
    EXPECT_EQ(sheet.Click(kInsideBox), 1);
    EXPECT_EQ(sheet.Click(kInsideBox, 0), 0);  // the release changes nothing
    EXPECT_EQ(sheet.grid.Number(0, 0), expected);
  }
  EXPECT_EQ(sheet.grid.notes,
            QStringList({QStringLiteral("53 1"), QStringLiteral("53 2"), QStringLiteral("53 0")}));
}

TEST(SGCheckBoxType, SpaceTogglesUnlessDisabledOrReadOnly) {
  CheckSheet sheet;
  sheet.grid.MakeCell(0, 0, kCheckBoxIndex, {});
  EXPECT_EQ(sheet.Space(), 1);
  EXPECT_EQ(sheet.grid.Number(0, 0), 1);
  EXPECT_EQ(sheet.Space(), 1);
  EXPECT_EQ(sheet.grid.Number(0, 0), 0);
  // Characters other than the space return 0.
  int other = 'x';
  EXPECT_EQ(sheet.Type().OnChar(0, 0, &other), 0);
  // Notes are cleared so the emptiness check below covers only the blocked attempts.
  sheet.grid.notes.clear();

  // Disabled by its style, or read-only: neither a click in the box nor the space bar toggles.
  sheet.grid.MakeCell(0, 0, kCheckBoxIndex, {}, {}, CSGCheckBoxType::kDisabled);
  EXPECT_EQ(sheet.Click(kInsideBox), 0);
  // The results are not checked here; the unchanged number and the empty notes below show nothing
  // toggled.
  sheet.Space();
  // Remade without kDisabled, so only the read-only flag blocks the toggle.
  sheet.grid.MakeCell(0, 0, kCheckBoxIndex, {});
  sheet.grid.MakeReadOnly(0, 0);
  EXPECT_EQ(sheet.Click(kInsideBox), 0);
  sheet.Space();
  EXPECT_EQ(sheet.grid.Number(0, 0), 0);
  EXPECT_TRUE(sheet.grid.notes.isEmpty());
}

TEST(SGCheckBoxType, PlaceBoxTable) {
  const QRect cell(0, 0, 100, 30);
  struct Case {
    const char* what;
    QRect rect;
    int alignment, style;
    double scale;
    QRect box;
  };
  const int only = CSGCheckBoxType::kBoxOnly;
  // Centred: (100 − 12) / 2 = 44 across and (30 − 12) / 2 = 9 down. Right: the box ends at 94. Low
  // cell: 14 high gives an 8-pixel box at 20 + 3. Scale 2: a 24-pixel box at (60 − 24) / 2 = 18.
  const Case cases[] = {
      {"left, centred up and down", cell, 0, 0, 1.0, QRect(3, 9, 12, 12)},
      {"round is one wider", cell, 0, CSGCheckBoxType::kRound, 1.0, QRect(3, 9, 13, 12)},
      {"alone, centred", cell, 4, only, 1.0, QRect(44, 9, 12, 12)},
      {"alone, right", cell, 2, only, 1.0, QRect(82, 9, 12, 12)},
      {"alone, left", cell, 1, only, 1.0, QRect(3, 9, 12, 12)},
      {"alone, top", cell, 8, only, 1.0, QRect(3, 3, 12, 12)},
      {"alone, bottom", cell, 0x10, only, 1.0, QRect(3, 12, 12, 12)},
      {"alone, centre and bottom", cell, 4 | 0x10, only, 1.0, QRect(44, 12, 12, 12)},
      {"alignment ignored without box-only", cell, 4, 0, 1.0, QRect(3, 9, 12, 12)},
      {"a low cell shrinks the box", QRect(10, 20, 100, 14), 0, 0, 1.0, QRect(13, 23, 8, 8)},
      {"a tall cell keeps 12 pixels", QRect(0, 0, 100, 40), 0, 0, 1.0, QRect(3, 14, 12, 12)},
      {"printing scales the cap", QRect(0, 0, 100, 60), 0, 0, 2.0, QRect(3, 18, 24, 24)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CSGCheckBoxType::PlaceBox(c.rect, c.alignment, c.style, c.scale), c.box) << c.what;
}

TEST(SGCheckBoxType, DrawsFrameCrossAndDither) {
  CheckSheet sheet;
  auto draw = [&sheet](int state, int style) {
    QImage image(75, 20, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 10));
    CSGCell cell;
    cell.SetCellTypeEx(style);
    cell.SetNumber(state);
    // Themes are off so the pixel checks read the type's plain frame, cross and dither.
    cell.SetUseThemes(false);
    QPainter painter(&image);
    sheet.Type().OnDraw(&painter, QRect(0, 0, 75, 20), 0, 0, &cell, 0, 0);
    return image;
  };
  const QColor black(Qt::black);
  const QImage unchecked = draw(0, 0);
  // The frame's corners sit exactly on the box bounds given above.
  EXPECT_EQ(unchecked.pixelColor(3, 4), black);    // the frame's corner
  EXPECT_EQ(unchecked.pixelColor(14, 15), black);  // and its opposite one
  EXPECT_NE(unchecked.pixelColor(kInsideBox), black);
  const QImage checked = draw(1, 0);
  EXPECT_EQ(checked.pixelColor(kInsideBox), black);  // the cross runs through the middle
  const QImage third = draw(2, CSGCheckBoxType::kThreeState);
  EXPECT_EQ(third.pixel(kInsideBox), QApplication::palette().color(QPalette::Dark).rgb());
  // Neighbouring pixels differ because the third state is drawn as a dither, not a flat fill.
  EXPECT_NE(third.pixelColor(4, 5), third.pixelColor(5, 5));  // the dither alternates
}

// Which of the `n` by `n` pixels of a box are dark, row by row ("#" dark, "." not), each read
// at the middle of its share of `box` in `image`.
QString BoxPixels(const QImage& image, const QRect& box, int n) {
  QString pixels;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // Each sample is taken at the middle of its 1/n share; for a 12-pixel box and n of 12 that
      // is left + i.
      const int x = box.left() + int((i + 0.5) * box.width() / n);
      const int y = box.top() + int((j + 0.5) * box.height() / n);
      pixels += qGray(image.pixel(x, y)) < 128 ? u'#' : u'.';
    }
    pixels += u'\n';
  }
  return pixels;
}

TEST(SGCheckBoxType, PrintsTheBoxAsTheScreenShowsIt) {
  // A checked box alone in a 20-pixel row, printed on A4 at 300 dots per inch (a printer unit
  // of 5 dots, the box a few units across): the printed box, read back pixel for screen pixel,
  // is the screen's frame and cross, not a frame a unit thick with a few dots in it.
  for (int style : {0, int(CSGCheckBoxType::kTick)}) {
    SCOPED_TRACE(style);
    NotifyGrid grid(1, 1);
    // 75 pixels matches the 75-pixel screen image, so both drawings place the box alike.
    grid.SetColWidth(0, 75);
    grid.MakeCell(0, 0, kCheckBoxIndex, {}, {}, CSGCheckBoxType::kBoxOnly | style);
    grid.SetCellAlignment(0, 0, 4);
    grid.SetCellNumber(0, 0, 1);
    CSGCell cell;
    grid.GetCell(0, 0, &cell);
    QImage screen(75, 20, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
      QPainter painter(&screen);
      grid.GetCellType(kCheckBoxIndex)->OnDraw(&painter, QRect(0, 0, 75, 20), 0, 0, &cell, 0, 0);
    }
    // The box is recomputed with the same rectangle and alignment the cell uses, to find where to
    // sample.
    const QRect box = CSGCheckBoxType::PlaceBox(QRect(0, 0, 75, 20), 4, CSGCheckBoxType::kBoxOnly);
    ASSERT_EQ(box.size(), QSize(12, 12));
    const QString shown = BoxPixels(screen, box, 12);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("box.pdf"));
    {
      QPdfWriter writer(pdf);
      writer.setResolution(300);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      QPainter painter(&writer);
      grid.SetPrintOptions(10, 0);  // no frame line: the box is the only dark ink
      ASSERT_EQ(grid.PrintInit(&painter, 0, 0, 0, 0), 1);
      ASSERT_EQ(grid.PrintPage(&painter, 1), 0);
    }
    bool missing = false;
    QString error;
    // missing is set when the rasteriser is absent, and the test is then skipped rather than
    // failed.
    const QImage page = testsupport::RasterisePdfPage(pdf, 1, 300, false, &missing, &error);
    if (missing) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    QRect ink;
    // With no frame line printed, the bounds of all dark ink are the printed box, which is then
    // sampled 12 by 12.
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    const QString printed = BoxPixels(page, ink, 12);
    int differ = 0;
    // The newlines match in both strings, so at most 6 of the 144 box samples may differ.
    for (int i = 0; i < shown.size(); ++i) differ += shown[i] != printed[i];
    EXPECT_LE(differ, 6) << "screen:\n"
                         << shown.toStdString() << "printed:\n"
                         << printed.toStdString();
  }
}

TEST(SGArrowType, BestSizeAndGlyphDirection) {
  CSGArrowType arrow;
  struct Case {
    int style, width;
  };
  // 0x40 and 0x80 widen to 14, but 0x40 with 0x10 stays at 10.
  for (const Case& c : {Case{0, 10}, Case{0x10, 10}, Case{0x20, 10}, Case{0x40, 14}, Case{0x80, 14},
                        Case{0x40 | 0x10, 10}}) {
    CSGCell cell;
    cell.SetCellTypeEx(c.style);
    QSize size(75, 20);
    arrow.GetBestSize(nullptr, &size, &cell);
    EXPECT_EQ(size.width(), c.width) << c.style;
  }
  // The bar stands one pixel behind the centre (15, 10), on the side the arrow comes from.
  NotifyGrid grid(1, 1);
  CSGCellType* type = grid.GetCellType(kArrowIndex);
  // Style 0x10 has its bar at x 14 and its tip at 17; style 0x20 has its bar at 16 and its tip at
  // 13.
  for (const auto& [style, bar_x, tip_x] : {std::tuple{0x10, 14, 17}, std::tuple{0x20, 16, 13}}) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    CSGCell cell;
    cell.SetCellTypeEx(style);
    // The arrow is drawn in the text colour, so blue pixels mark the glyph against the white
    // background.
    cell.SetTextColor(Qt::blue);
    cell.SetBackColor(Qt::white);
    cell.SetUseThemes(false);
    QPainter painter(&image);
    type->OnDraw(&painter, QRect(0, 0, 30, 20), 0, 0, &cell, 0, 0);
    painter.end();
    EXPECT_EQ(image.pixelColor(bar_x, 7), QColor(Qt::blue)) << style;
    EXPECT_EQ(image.pixelColor(bar_x, 13), QColor(Qt::blue)) << style;
    EXPECT_EQ(image.pixelColor(tip_x, 10), QColor(Qt::blue)) << style;
    // The tip reaches only row 10, not the row above it.
    EXPECT_NE(image.pixelColor(tip_x, 9), QColor(Qt::blue)) << style;
  }
}

}  // namespace
