// The colour pop-up: items of 20 by 20 pixels filled with their colour, the selected one framed
// in the complementary colour and the frame taken away again, and the command a click on an item
// reports.
#include "views/network/ColorMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

namespace {

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

TEST(ColorMenu, ItemsAreFilledWithTheirColourAndFramedInItsComplementWhileSelected) {
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QRect item(2, 2, 20, 20);
  CColorMenu::DrawItem(painter, item, RGB(255, 0, 0), ItemAction::kDrawEntire, false);
  for (const QPoint p : {QPoint(2, 2), QPoint(21, 21), QPoint(12, 12)})
    EXPECT_EQ(At(image, p.x(), p.y()), 0xFF0000u) << p.x() << "," << p.y();
  EXPECT_EQ(At(image, 22, 22), 0xFFFFFFu);

  // Selected: a cyan frame on the item's outermost pixels, the inside still red.
  CColorMenu::DrawItem(painter, item, RGB(255, 0, 0), ItemAction::kSelectionChange, true);
  for (const QPoint p :
       {QPoint(2, 2), QPoint(21, 2), QPoint(2, 21), QPoint(21, 21), QPoint(12, 2), QPoint(2, 12)})
    EXPECT_EQ(At(image, p.x(), p.y()), 0x00FFFFu) << p.x() << "," << p.y();
  EXPECT_EQ(At(image, 3, 3), 0xFF0000u);
  EXPECT_EQ(At(image, 22, 22), 0xFFFFFFu);

  // No longer selected: the frame in the colour itself leaves a plain red item.
  CColorMenu::DrawItem(painter, item, RGB(255, 0, 0), ItemAction::kSelectionChange, false);
  painter.end();
  for (int y = 2; y < 22; ++y)
    for (int x = 2; x < 22; ++x) ASSERT_EQ(At(image, x, y), 0xFF0000u) << x << "," << y;
  EXPECT_EQ(CColorMenu::Complement(RGB(10, 200, 255)), RGB(245, 55, 0));
}

TEST(ColorMenu, ItemsAreTwentyPixelsSquareAndReportTheirCommand) {
  CColorMenu menu;
  EXPECT_TRUE(menu.actions().isEmpty());
  menu.AppendColorItem(200, RGB(255, 0, 0));
  menu.AppendColorItem(201, RGB(0, 128, 0));
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(CColorMenu::CommandOf(menu.actions()[1]), 201);
  EXPECT_EQ(CColorMenu::ColorOf(menu.actions()[1]), RGB(0, 128, 0));
  EXPECT_EQ(CColorMenu::ColorOf(nullptr), std::nullopt);
  std::vector<int> chosen;
  QObject::connect(&menu, &CColorMenu::colorChosen, [&](int id) { chosen.push_back(id); });
  menu.setAttribute(Qt::WA_DontShowOnScreen);
  menu.popup(QPoint(0, 0));
  QApplication::processEvents();
  auto* action = qobject_cast<QWidgetAction*>(menu.actions()[0]);
  ASSERT_NE(action, nullptr);
  QWidget* swatch = action->defaultWidget();
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->size(), QSize(20, 20));
  EXPECT_EQ(At(swatch->grab().toImage(), 10, 10), 0xFF0000u);
  const QPointF at(10, 10);
  QMouseEvent release(QEvent::MouseButtonRelease, at, swatch->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(swatch, &release);
  EXPECT_EQ(chosen, std::vector<int>{200});
  EXPECT_FALSE(menu.isVisible());
}

}  // namespace
