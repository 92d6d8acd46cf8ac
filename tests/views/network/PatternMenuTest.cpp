// The fill-pattern pop-up: its items' size, what each swatch draws (hatch, solid, hollow), the
// inverted frame of the selected item, and the command a click on an item reports.
#include "views/network/PatternMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

namespace {

// The item drawn on white at (0, 0), with the black one-pixel pen the menu draws with.
QImage DrawnItem(int code, bool selected) {
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 0));
  CPatternMenu::DrawItem(painter, QRect(0, 0, 20, 20), code, selected);
  painter.end();
  return image;
}

int DarkPixelsInside(const QImage& image) {
  // Strictly inside the swatch's outline: x 3..16, y 7..12.
  int dark = 0;
  for (int y = 7; y <= 12; ++y)
    for (int x = 3; x <= 16; ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  return dark;
}

TEST(PatternMenu, SwatchesFillByTheirPatternInsideTheirOutline) {
  static constexpr struct {
    int code;
    int least;  // dark pixels inside the outline, at least
    int most;
  } kCases[] = {
      {CPatternMenu::kSolid, 84, 84},  // all 14 × 6
      {CPatternMenu::kHollow, 0, 0},   // only the outline
      {0, 6, 40},                      // horizontal hatch
      {1, 6, 40},                      // vertical
      {4, 12, 60},                     // cross
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    const QImage image = DrawnItem(c.code, false);
    const int dark = DarkPixelsInside(image);
    EXPECT_GE(dark, c.least);
    EXPECT_LE(dark, c.most);
    // The outline runs from (2, 6) to (17, 13); nothing is drawn outside it.
    EXPECT_EQ(qGray(image.pixel(2, 6)), 0);
    EXPECT_EQ(qGray(image.pixel(17, 13)), 0);
    EXPECT_EQ(qGray(image.pixel(18, 13)), 255);
    EXPECT_EQ(qGray(image.pixel(2, 14)), 255);
    EXPECT_EQ(qGray(image.pixel(1, 10)), 255);
  }
  // The horizontal hatch draws rows, the vertical one columns.
  const QImage rows = DrawnItem(0, false);
  const QImage columns = DrawnItem(1, false);
  bool wholeRow = false;
  bool wholeColumn = false;
  for (int y = 7; y <= 12; ++y) {
    bool all = true;
    for (int x = 3; x <= 16; ++x) all = all && qGray(rows.pixel(x, y)) < 128;
    wholeRow = wholeRow || all;
  }
  for (int x = 3; x <= 16; ++x) {
    bool all = true;
    for (int y = 7; y <= 12; ++y) all = all && qGray(columns.pixel(x, y)) < 128;
    wholeColumn = wholeColumn || all;
  }
  EXPECT_TRUE(wholeRow);
  EXPECT_TRUE(wholeColumn);
}

TEST(PatternMenu, TheSelectedItemIsFramedByInvertingWhatLiesUnder) {
  const QImage image = DrawnItem(CPatternMenu::kHollow, true);
  // The frame's left edge at x 0 and its right edge at x 18 turn white to black.
  EXPECT_EQ(qGray(image.pixel(0, 10)), 0);
  EXPECT_EQ(qGray(image.pixel(18, 10)), 0);
  EXPECT_EQ(qGray(image.pixel(10, 0)), 0);
  EXPECT_EQ(qGray(image.pixel(19, 10)), 255);
}

TEST(PatternMenu, ItemsAreTwentyPixelsSquareAndReportTheirCommand) {
  CPatternMenu menu;
  static constexpr int kItems[][2] = {{135, 6}, {136, 3}, {140, 4}, {143, 0}};
  for (const auto& item : kItems) menu.AppendPatternItem(item[0], item[1]);
  ASSERT_EQ(menu.actions().size(), 4);
  EXPECT_EQ(CPatternMenu::CommandOf(menu.actions()[2]), 140);
  EXPECT_EQ(CPatternMenu::PatternOf(menu.actions()[2]), 4);
  EXPECT_EQ(CPatternMenu::PatternOf(nullptr), -1);
  std::vector<int> chosen;
  QObject::connect(&menu, &CPatternMenu::patternChosen, [&](int id) { chosen.push_back(id); });
  menu.setAttribute(Qt::WA_DontShowOnScreen);
  menu.popup(QPoint(0, 0));
  QApplication::processEvents();
  auto* action = qobject_cast<QWidgetAction*>(menu.actions()[1]);
  ASSERT_NE(action, nullptr);
  QWidget* swatch = action->defaultWidget();
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->size(), QSize(20, 20));
  const QPointF at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, swatch->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, swatch->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(swatch, &press);
  QApplication::sendEvent(swatch, &release);
  EXPECT_EQ(chosen, std::vector<int>{136});
  EXPECT_FALSE(menu.isVisible());
}

}  // namespace
