/*
 * Tests SGXPThemes, whose drawing depends on a process-wide switch. With the switch off, drawing
 * calls return false and leave every pixel as it was. With it on, DrawBackground paints a kind and
 * state only when the part table has an entry for them, and SetThemeStyle chooses which style's
 * entries LookUpPart returns. SetPartEntry changes an entry until CleanUp, after which the next
 * lookup rebuilds the table. ThemesOn resets the switch and the style, so the first test's
 * expectation that the switch is off holds whatever the order of the tests.
 */
#include "grid/theme/SGXPThemes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Turns the process-wide switch on for one test and off again.
class ThemesOn {
 public:
  ThemesOn() { SGXPThemes::SetUseThemesSwitch(true); }
  // Resets the style as well as the switch, because a test that called SetThemeStyle would
  // otherwise leave its style for the next test.
  ~ThemesOn() {
    SGXPThemes::SetUseThemesSwitch(false);
    SGXPThemes::SetThemeStyle(0);
  }
};

// The test image is filled with this colour first, so any other pixel means something was drawn.
bool ChangedPixels(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 0, 255)) return true;
  return false;
}

TEST(SGXPThemes, TheSwitchStartsOffAndNothingIsDrawn) {
  EXPECT_FALSE(SGXPThemes::UseThemesSwitch());
  EXPECT_FALSE(SGXPThemes::UseThemes());
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(qRgb(255, 0, 255));
  QPainter painter(&image);
  EXPECT_FALSE(SGXPThemes::DrawBackground(nullptr, &painter, 0x400, 1, image.rect()));
  EXPECT_FALSE(
      SGXPThemes::DrawText(nullptr, &painter, 0x10, 1, QStringLiteral("a"), 0, image.rect()));
  painter.end();
  EXPECT_FALSE(ChangedPixels(image));
}

TEST(SGXPThemes, DrawsKnownPartsAndRefusesTheRest) {
  ThemesOn on;
  struct Case {
    int kind, state;
    bool drawn;
  };
  const Case cases[] = {
      {0x400, 1, true},    // checked check box
      {0x8000, 1, true},   // push button
      {0x20000, 2, true},  // down arrow, hot
      {0x80, 1, true},     // heading cell
      {0x100, 8, false},   // no style defines a drop-down button in state 8
      {0x80, 2, false},
  };
  for (const Case& c : cases) {
    // The trace labels each case by its kind and state combined.
    SCOPED_TRACE(c.kind | c.state);
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    QPainter painter(&image);
    EXPECT_EQ(SGXPThemes::DrawBackground(nullptr, &painter, c.kind, c.state, image.rect()),
              c.drawn);
    painter.end();
    EXPECT_EQ(ChangedPixels(image), c.drawn);
  }
  // There is no entry for this kind in state 8, which is why DrawBackground returned false and
  // drew nothing for it.
  EXPECT_EQ(SGXPThemes::LookUpPart(0x100, 8), nullptr);
  // Under style 1 the lookup of (0x20000, 1) gives a SCROLLBAR entry whose own state is 5, so an
  // entry's state need not equal the state asked for.
  SGXPThemes::SetThemeStyle(1);
  ASSERT_NE(SGXPThemes::LookUpPart(0x20000, 1), nullptr);
  EXPECT_EQ(SGXPThemes::LookUpPart(0x20000, 1)->class_name, QStringLiteral("SCROLLBAR"));
  EXPECT_EQ(SGXPThemes::LookUpPart(0x20000, 1)->state, 5);
}

// A painter that cannot paint makes every drawing call report the failure.
TEST(SGXPThemes, AFailedDrawAnswersFalse) {
  ThemesOn on;
  // A QPainter that was never begun on a device can't paint, and a null painter is refused as
  // well.
  QPainter idle;
  EXPECT_FALSE(SGXPThemes::DrawBackground(nullptr, &idle, 0x400, 1, QRect(0, 0, 10, 10)));
  EXPECT_FALSE(SGXPThemes::DrawEdge(nullptr, &idle, 0x80, 1, QRect(0, 0, 10, 10), 0x2000, 15));
  EXPECT_FALSE(SGXPThemes::DrawBackground(nullptr, nullptr, 0x400, 1, QRect(0, 0, 10, 10)));
}

TEST(SGXPThemes, CleanUpRebuildsTheTableOnTheNextCall) {
  ThemesOn on;
  // The override stays in place only until CleanUp drops the table. The next lookup then rebuilds
  // the entry as BUTTON.
  SGXPThemes::SetPartEntry(0x400, 1, QStringLiteral("MINE"), 9, 9);
  EXPECT_EQ(SGXPThemes::LookUpPart(0x400, 1)->class_name, QStringLiteral("MINE"));
  SGXPThemes::CleanUp();
  EXPECT_EQ(SGXPThemes::LookUpPart(0x400, 1)->class_name, QStringLiteral("BUTTON"));
  QImage image(16, 16, QImage::Format_RGB32);
  QPainter painter(&image);
  QRect content;
  // The content rectangle comes back inset by one pixel on each side: 16 x 16 gives (1,1,14,14).
  EXPECT_TRUE(SGXPThemes::DrawEdge(nullptr, &painter, 0x80, 1, image.rect(), 0x2000, 15, &content));
  EXPECT_EQ(content, QRect(1, 1, 14, 14));
}

TEST(SGXPThemes, StateFromFlags) {
  // The four combinations of the two flags map to 6, 4, 2 and 1.
  EXPECT_EQ(SGXPThemes::StateFromFlags(true, true), 6);
  EXPECT_EQ(SGXPThemes::StateFromFlags(true, false), 4);
  EXPECT_EQ(SGXPThemes::StateFromFlags(false, true), 2);
  EXPECT_EQ(SGXPThemes::StateFromFlags(false, false), 1);
}

}  // namespace
