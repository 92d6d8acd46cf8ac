// The owner-drawn lists of fill patterns and of colours: their order, what an entry draws and
// how the selected one is marked, the height of the entries, and the closed box showing its
// entry as the list draws it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>

#include "views/network/ColourCombo.h"
#include "views/network/PatternCombo.h"
#include "views/network/PatternMenu.h"

namespace {

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

std::vector<unsigned> Entries(const COwnerDrawCombo& combo) {
  std::vector<unsigned> data;
  for (int i = 0; i < combo.count(); ++i) data.push_back(combo.ItemData(i));
  return data;
}

TEST(OwnerDrawCombo, ColoursSortDarkestFirstInAnOrderThatHoldsBothWays) {
  const struct {
    COLORREF first, second;
    int order;
  } cases[] = {
      {RGB(0, 0, 0), RGB(1, 0, 0), -1},
      {RGB(255, 255, 255), RGB(0, 0, 255), 1},
      {RGB(255, 0, 0), RGB(0, 255, 0), -1},  // equal sums: the larger red first
      {RGB(0, 255, 0), RGB(255, 0, 0), 1},
      {RGB(10, 20, 30), RGB(10, 30, 20), 1},  // the same red: the larger green first
      {RGB(7, 8, 9), RGB(7, 8, 9), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CColourCombo::CompareColourItems(c.first, c.second), c.order)
        << std::hex << c.first << " " << c.second;

  CColourCombo combo;
  for (COLORREF c : {RGB(255, 255, 255), RGB(0, 255, 0), RGB(0, 0, 0), RGB(255, 0, 0)})
    combo.AddColourComboItem(c);
  EXPECT_EQ(Entries(combo), (std::vector<unsigned>{RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0),
                                                   RGB(255, 255, 255)}));
  EXPECT_EQ(combo.AddColourComboItem(RGB(128, 128, 128)), 3);
}

TEST(OwnerDrawCombo, PatternsKeepTheOrderOfTheirCodes) {
  EXPECT_EQ(CPatternCombo::ComparePatternItems(2, 5), -1);
  EXPECT_EQ(CPatternCombo::ComparePatternItems(5, 2), 1);
  EXPECT_EQ(CPatternCombo::ComparePatternItems(4, 4), 0);
  CPatternCombo combo;
  for (int code : {CPatternMenu::kHollow, 3, CPatternMenu::kSolid, 0})
    combo.AddPatternComboItem(code);
  EXPECT_EQ(Entries(combo), (std::vector<unsigned>{0, 3, 6, 7}));
  EXPECT_EQ(combo.AddPatternComboItem(1), 1);
}

TEST(OwnerDrawCombo, APatternEntryIsItsSwatchFramedLightGreyWhileSelected) {
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 0));
  const QRect item(0, 0, 20, 20);
  CPatternCombo::DrawPatternComboItem(painter, item, CPatternMenu::kSolid, ItemAction::kDrawEntire,
                                      true);
  EXPECT_EQ(At(image, 10, 10), 0x000000u);  // the solid swatch
  EXPECT_EQ(At(image, 0, 10), 0xC8C8C8u);   // the frame's left edge
  EXPECT_EQ(At(image, 18, 10), 0xC8C8C8u);  // and its right edge, two pixels in
  EXPECT_EQ(At(image, 19, 10), 0xFFFFFFu);
  CPatternCombo::DrawPatternComboItem(painter, item, CPatternMenu::kSolid,
                                      ItemAction::kSelectionChange, false);
  painter.end();
  EXPECT_EQ(At(image, 0, 10), 0xFFFFFFu);
  EXPECT_EQ(At(image, 18, 10), 0xFFFFFFu);
  EXPECT_EQ(At(image, 10, 10), 0x000000u);
}

TEST(OwnerDrawCombo, EntriesAreTwentyHighAndTheClosedBoxShowsItsEntry) {
  CColourCombo colours;
  colours.AddColourComboItem(RGB(255, 0, 0));
  colours.AddColourComboItem(RGB(0, 0, 255));
  colours.setCurrentIndex(1);
  colours.resize(120, 30);
  EXPECT_EQ(colours.view()->sizeHintForRow(0), 20);
  const QImage shown = colours.grab().toImage();
  EXPECT_EQ(At(shown, 30, 15), 0x0000FFu);  // the second entry, blue
  CPatternCombo patterns;
  patterns.AddPatternComboItem(CPatternMenu::kSolid);
  patterns.resize(120, 30);
  EXPECT_EQ(patterns.view()->sizeHintForRow(0), 20);
  const QImage pattern = patterns.grab().toImage();
  EXPECT_EQ(At(pattern, 30, 15), 0x000000u);
}

}  // namespace
