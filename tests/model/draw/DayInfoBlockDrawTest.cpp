// The table of one calendar day: each text in its cell, the values from the day's record (blank
// without one), the headings filled grey, the note wrapped under its heading; in one column of
// rows, or the basic facts and the user-defined values side by side.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

#include "base/gdi/DC.h"
#include "common/RecordingDC.h"
#include "model/calendar/PertCalendar.h"
#include "model/calendar/PertDate.h"

namespace {

// The rectangle each text was drawn in, or none.
std::optional<RECT> PlaceOf(const testsupport::RecordingDC& dc, const QString& text) {
  for (const auto& t : dc.texts)
    if (t.text == text) return t.rect;
  return std::nullopt;
}

class DayInfoBlock : public ::testing::Test {
 protected:
  DayInfoBlock() {
    calendar.SetDefName(0, QStringLiteral("钢筋"));
    calendar.SetDefUnit(0, QStringLiteral("吨"));
    auto info = std::make_unique<CDateInfo>();
    info->date = day;
    info->vaca_reason = 1;
    info->temp_flag = 1;
    info->temperature = 25.5;
    info->money_flag = 1;
    info->moneyInput = 3;
    info->humidity = 80;  // not entered: its flag is off
    info->def_flags[0] = 1;
    info->def_num[0] = 12;
    info->note = QStringLiteral("雨天停工");
    calendar.InsertDayInfo(std::move(info));
    calendar.SetRestDay(day, true);
    calendar.SetDisplayScale(day, 0);
  }

  const CPertDate day{2024, 6, 3};
  CPertCalendar calendar;
  testsupport::RecordingDC dc;
};

TEST_F(DayInfoBlock, OneColumnPutsEachFactInItsRow) {
  // 18 rows of 50 units; the label column 200 wide, a user value's unit from 400.
  calendar.DrawDayInfoBlock(day, &dc, 0, 0, 500, 900);
  const struct {
    const char* text;
    RECT place;
  } cases[] = {
      {"当日基本情况", {0, 0, 500, 50}},  {"休息状态", {0, 50, 200, 100}},
      {"休息", {200, 50, 500, 100}},      {"天气原因", {200, 100, 500, 150}},
      {"消去", {200, 150, 500, 200}},     {"25.5度", {200, 200, 500, 250}},
      {"湿度", {0, 250, 200, 300}},       {"3万元", {200, 300, 500, 350}},
      {"自定义数据", {0, 350, 500, 400}}, {"钢筋", {0, 400, 200, 450}},
      {"12", {200, 400, 400, 450}},       {"吨", {400, 400, 500, 450}},
      {"备注", {0, 650, 500, 700}},       {"雨天停工", {6, 706, 494, 900}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto place = PlaceOf(dc, QString::fromUtf8(c.text));
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(*place, c.place);
  }
  // The humidity was not entered; the note wraps from its cell's top left.
  EXPECT_FALSE(PlaceOf(dc, QStringLiteral("80%")).has_value());
  for (const auto& t : dc.texts) {
    if (t.text == QStringLiteral("雨天停工")) {
      EXPECT_EQ(t.format & (win::DT_WORDBREAK | win::DT_SINGLELINE), win::DT_WORDBREAK);
    }
  }
  // Three headings are filled grey.
  EXPECT_EQ(dc.fills.size(), 3u);
}

TEST_F(DayInfoBlock, ADayWithoutRecordShowsOnlyItsCalendarBits) {
  calendar.DrawDayInfoBlock(CPertDate(2024, 6, 4), &dc, 0, 0, 500, 900);
  EXPECT_EQ(*PlaceOf(dc, QStringLiteral("不休息")), (RECT{200, 50, 500, 100}));
  EXPECT_EQ(*PlaceOf(dc, QStringLiteral("不消去")), (RECT{200, 150, 500, 200}));
  for (const char* absent : {"天气原因", "25.5度", "3万元", "12", "雨天停工"})
    EXPECT_FALSE(PlaceOf(dc, QString::fromUtf8(absent)).has_value()) << absent;
  // The user value's name and unit belong to the calendar and stand on every day.
  EXPECT_TRUE(PlaceOf(dc, QStringLiteral("钢筋")).has_value());
}

TEST_F(DayInfoBlock, TheOtherLayoutPutsBasicFactsAndUserValuesSideBySide) {
  // 12 rows of 50 units; the two tables 400 wide each, their label columns 160.
  calendar.DrawDayInfoBlockAlt(day, &dc, 0, 0, 800, 600);
  EXPECT_EQ(*PlaceOf(dc, QStringLiteral("当日基本情况")), (RECT{0, 0, 400, 50}));
  EXPECT_EQ(*PlaceOf(dc, QStringLiteral("自定义数据")), (RECT{400, 0, 800, 50}));
  EXPECT_EQ(*PlaceOf(dc, QStringLiteral("休息")), (RECT{160, 50, 400, 100}));
  EXPECT_EQ(*PlaceOf(dc, QStringLiteral("钢筋")), (RECT{400, 50, 560, 100}));
  EXPECT_EQ(*PlaceOf(dc, QStringLiteral("3万元")), (RECT{160, 300, 400, 350}));
  EXPECT_EQ(*PlaceOf(dc, QStringLiteral("备注")), (RECT{0, 350, 800, 400}));
  EXPECT_EQ(*PlaceOf(dc, QStringLiteral("雨天停工")), (RECT{10, 410, 790, 600}));
}

TEST_F(DayInfoBlock, DrawsFramesAndGreyHeadingsAndPutsTheContextBack) {
  QImage image(500, 900, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  CDC paint(&painter);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(14);
  paint.SelectFont(font);
  paint.SetTextColor(RGB(0, 128, 0));
  calendar.DrawDayInfoBlock(day, &paint, 0, 0, 500, 900);
  painter.end();
  EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFFu, 0xC0C0C0u);      // the first heading
  EXPECT_EQ(image.pixel(5, 60) & 0xFFFFFFu, 0xFFFFFFu);     // a label cell
  EXPECT_EQ(image.pixel(200, 75) & 0xFFFFFFu, 0x000000u);   // the line between the columns
  EXPECT_EQ(image.pixel(100, 100) & 0xFFFFFFu, 0x000000u);  // the line between two rows
  int dark = 0;  // the label "休息状态" is written in its cell
  for (int y = 52; y < 98; ++y)
    for (int x = 2; x < 198; ++x) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 20);
  EXPECT_EQ(paint.GetTextColor(), RGB(0, 128, 0));
  EXPECT_EQ(paint.GetBkMode(), win::OPAQUE);
}

}  // namespace
