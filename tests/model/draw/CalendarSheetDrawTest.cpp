#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "base/gdi/DC.h"
#include "model/calendar/PertCalendar.h"
#include "model/calendar/PertDate.h"

namespace {

// A month sheet of 700 x 400 pixels: columns of 100 and rows of 50 pixels, the title on row 0,
// the weekdays on row 1 and the weeks on rows 2 to 7.
class CalendarSheet : public ::testing::Test {
 protected:
  CalendarSheet() : image(700, 400, QImage::Format_RGB32) {
    font.setPixelSize(12);
    image.fill(Qt::white);
  }

  void Draw(int year, int month) {
    QPainter painter(&image);
    CDC dc(&painter);
    dc.SelectFont(font);
    calendar.DrawCalendarMonth(CPertDate(year, month, 20), &dc, 0, 0, 700, 400);
  }

  // Dark pixels inside the cell of column i on row j, its frame and border lines left out.
  int DarkIn(int i, int j) const {
    int dark = 0;
    for (int y = j * 50 + 2; y < j * 50 + 48; ++y)
      for (int x = i * 100 + 2; x < i * 100 + 98; ++x) dark += qGray(image.pixel(x, y)) < 160;
    return dark;
  }

  // The day-number box of a cell: one text line high and two characters and two pixels wide,
  // centred.
  QRect Box(int i, int j) const {
    const QFontMetrics m(font);
    const int h = m.height();
    const int w = 2 * (m.averageCharWidth() + 1);
    return QRect(i * 100 + (100 - w) / 2, j * 50 + (50 - h) / 2, w, h);
  }

  QFont font{QStringLiteral("宋体")};
  QImage image;
  CPertCalendar calendar;
};

TEST_F(CalendarSheet, FebruaryOf2015StartsOnSundayAndFillsFourWeeks) {
  Draw(2015, 2);
  EXPECT_GT(DarkIn(0, 2), 0);  // the 1st, a Sunday
  EXPECT_GT(DarkIn(6, 5), 0);  // the 28th, a Saturday
  for (int j = 6; j <= 7; ++j)
    for (int i = 0; i < 7; ++i) EXPECT_EQ(DarkIn(i, j), 0) << i << "," << j;
  // The weekday header is grey.
  EXPECT_EQ(image.pixel(3, 53) & 0xFFFFFF, 0xC0C0C0u);
}

TEST_F(CalendarSheet, OctoberOf2022StartsOnSaturdayAndUsesSixWeeks) {
  Draw(2022, 10);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(DarkIn(i, 2), 0) << i;
  EXPECT_GT(DarkIn(6, 2), 0);  // the 1st
  EXPECT_GT(DarkIn(0, 7), 0);  // the 30th
  EXPECT_GT(DarkIn(1, 7), 0);  // the 31st
  EXPECT_EQ(DarkIn(2, 7), 0);
}

TEST_F(CalendarSheet, RestDaysAreRedOnGreyAndOtherWidthsUnderlined) {
  calendar.SetRestDay(CPertDate(2015, 2, 1), true);
  calendar.SetDisplayScale(CPertDate(2015, 2, 2), 50);
  Draw(2015, 2);
  const QRect rest = Box(0, 2);
  EXPECT_EQ(image.pixel(rest.left() + 1, rest.top() + 1) & 0xFFFFFF, 0xC0C0C0u);
  int red = 0;
  for (int y = rest.top(); y <= rest.bottom(); ++y)
    for (int x = rest.left(); x <= rest.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 90 && c.blue() < 90;
    }
  EXPECT_GT(red, 0);
  // The 2nd: black on white with a navy line one pixel under its box.
  const QRect other = Box(1, 2);
  EXPECT_EQ(image.pixel(other.left() + 1, other.top() + 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(other.left() + 2, other.bottom() + 2) & 0xFFFFFF, 0x000080u);
  EXPECT_EQ(image.pixel(other.left() + 2, other.bottom() + 1) & 0xFFFFFF, 0xFFFFFFu);
  // The 3rd, a working day of normal width: no line.
  const QRect plain = Box(2, 2);
  EXPECT_EQ(image.pixel(plain.left() + 2, plain.bottom() + 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(CalendarSheet, AYearIsTwelveMonthsInThreeRowsOfFour) {
  QImage year(800, 600, QImage::Format_RGB32);
  year.fill(Qt::white);
  {
    QPainter painter(&year);
    CDC dc(&painter);
    dc.SelectFont(font);
    calendar.DrawCalendarYear(2015, 0, 0, 800, 600, &dc);
  }
  // Each month's frame starts one row of its sheet (25 pixels) below the sheet's top, at the
  // sheet's left edge; neighbouring frames share their line.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const int x = c * 200;
      const int y = r * 200 + 25;
      EXPECT_LT(qGray(year.pixel(x + 5, y)), 100) << r << "," << c;
    }
  EXPECT_LT(qGray(year.pixel(200, 100)), 100);  // the shared line of January and February
}

}  // namespace
