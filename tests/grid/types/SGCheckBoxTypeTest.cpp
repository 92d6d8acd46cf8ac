#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include "CellTypeTestSupport.h"
#include "grid/types/SGArrowType.h"
#include "grid/types/SGCheckBoxType.h"

namespace {

using celltypetest::NotifyGrid;

constexpr int kCheckBoxIndex = 2;
constexpr int kArrowIndex = 3;

// A sheet of 2 columns and 3 rows; the box of cell (0, 0) spans (3, 4) to (14, 15).
struct CheckSheet {
  CheckSheet() : grid(2, 3) {}
  CSGCheckBoxType& Type() {
    return *static_cast<CSGCheckBoxType*>(grid.GetCellType(kCheckBoxIndex));
  }
  int Click(const QPoint& at, int updn = 1) {
    return Type().OnLeftClick(0, 0, updn, NotifyGrid::CellAt(0, 0), at);
  }
  int Space() {
    int character = ' ';
    return Type().OnChar(0, 0, &character);
  }
  NotifyGrid grid;
};

const QPoint kInsideBox(9, 10);
const QPoint kBesideBox(40, 10);

TEST(SGCheckBoxType, ThreeStatesCycleOnClicksInsideTheBox) {
  CheckSheet sheet;
  sheet.grid.MakeCell(0, 0, kCheckBoxIndex, {}, QStringLiteral("完成"),
                      CSGCheckBoxType::kThreeState);
  EXPECT_EQ(sheet.Click(kBesideBox), 0);
  EXPECT_EQ(sheet.grid.Number(0, 0), 0);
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
  int other = 'x';
  EXPECT_EQ(sheet.Type().OnChar(0, 0, &other), 0);
  sheet.grid.notes.clear();

  // Disabled by its style, or read-only: neither a click in the box nor the space bar toggles.
  sheet.grid.MakeCell(0, 0, kCheckBoxIndex, {}, {}, CSGCheckBoxType::kDisabled);
  EXPECT_EQ(sheet.Click(kInsideBox), 0);
  sheet.Space();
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
    cell.SetUseThemes(false);
    QPainter painter(&image);
    sheet.Type().OnDraw(&painter, QRect(0, 0, 75, 20), 0, 0, &cell, 0, 0);
    return image;
  };
  const QColor black(Qt::black);
  const QImage unchecked = draw(0, 0);
  EXPECT_EQ(unchecked.pixelColor(3, 4), black);    // the frame's corner
  EXPECT_EQ(unchecked.pixelColor(14, 15), black);  // and its opposite one
  EXPECT_NE(unchecked.pixelColor(kInsideBox), black);
  const QImage checked = draw(1, 0);
  EXPECT_EQ(checked.pixelColor(kInsideBox), black);  // the cross runs through the middle
  const QImage third = draw(2, CSGCheckBoxType::kThreeState);
  EXPECT_EQ(third.pixel(kInsideBox), QApplication::palette().color(QPalette::Dark).rgb());
  EXPECT_NE(third.pixelColor(4, 5), third.pixelColor(5, 5));  // the dither alternates
}

TEST(SGArrowType, BestSizeAndGlyphDirection) {
  CSGArrowType arrow;
  struct Case {
    int style, width;
  };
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
  for (const auto& [style, bar_x, tip_x] : {std::tuple{0x10, 14, 17}, std::tuple{0x20, 16, 13}}) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    CSGCell cell;
    cell.SetCellTypeEx(style);
    cell.SetTextColor(Qt::blue);
    cell.SetBackColor(Qt::white);
    cell.SetUseThemes(false);
    QPainter painter(&image);
    type->OnDraw(&painter, QRect(0, 0, 30, 20), 0, 0, &cell, 0, 0);
    painter.end();
    EXPECT_EQ(image.pixelColor(bar_x, 7), QColor(Qt::blue)) << style;
    EXPECT_EQ(image.pixelColor(bar_x, 13), QColor(Qt::blue)) << style;
    EXPECT_EQ(image.pixelColor(tip_x, 10), QColor(Qt::blue)) << style;
    EXPECT_NE(image.pixelColor(tip_x, 9), QColor(Qt::blue)) << style;
  }
}

}  // namespace
