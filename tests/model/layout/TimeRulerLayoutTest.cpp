/*
 * Tests for the time ruler's drawing: each band, day-number ruler, grid and frame is drawn into a
 * RulerFigure, a sequence of items holding a kind, a rectangle and a text, and the expected cells,
 * ticks and numbers are read back from it. RulerPlan builds a document with a start date, a length
 * in days, a scale (denominator) and a ruler rectangle. Its X(day) gives the x a test compares
 * edges with. The free helpers filter a figure down to texts, cells right of a column, the longest
 * tick at an x, or the numbers centred on an x. Band tests draw through member-function pointers
 * at x0 = 0, y = 100, so every expected edge is a plain X(day).
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <tuple>
#include <vector>

#include "common/LayoutTestSupport.h"
#include "model/elements/FrontLineRecord.h"
#include "model/layout/RulerFigure.h"
#include "model/settings/TimeRuler.h"

using layouttest::PlanDoc;
using testsupport::kDay;

namespace {

// Seconds since the epoch of the date's midnight in local time; the plan start and the ruler start
// are both taken from it, so day 0 begins a calendar day.
std::int64_t Midnight(const QDate& date) { return QDateTime(date, QTime(0, 0)).toSecsSinceEpoch(); }

// A text item copied out of a figure, so that cells can be compared by label and edges after the
// figure is gone.
struct Text {
  QString text;
  RECT rect;
};

// A network-form plan starting on `start` and lasting `days`, its ruler walking from the
// project start over (0, 0, right, 300) with bands of 20 units.
struct RulerPlan : PlanDoc {
  // The scale and the start are set before Relayout. The status date is put in 1980, well before
  // any start used here, which the progress-ruler tests rely on. The ruler's left edge of -70
  // leaves the columns left of x 0 for band captions.
  RulerPlan(const QDate& start, int days, int denominator = 2880, int right = 100000) {
    doc.time_base().gczero_time = Midnight(start);
    doc.pert_prop->denominator = denominator;
    doc.pert_prop->table_logfont.lfHeight = -12;
    doc.Relayout();
    doc.total_time = days * kDay;
    doc.current_time = Midnight(QDate(1980, 1, 1));
    ruler().start_time = doc.time_base().gczero_time;
    ruler().ruler_rect = RECT{-70, 0, right, 300};
  }
  // The document's time ruler; tests change its fields (start, step, unit, switches) directly
  // between draws.
  CTimeRuler& ruler() { return *doc.time_ruler; }
  // The x of a day at the plan's scale; for example, at denominator 720, X(1) is 34 and at the
  // default 2880, X(10) is 85.
  int X(int day) const { return doc.DayToX(day); }
  // The cell texts of a band drawn at x0 = 0, y = 100.
  template <typename Band>
  std::vector<Text> Cells(Band band);
  // Moves the status date to midnight of the given day after the start, widening first so a large
  // day count times 86400 is computed in 64 bits.
  void SetStatusDay(int day) {
    doc.current_time = doc.time_base().gczero_time + static_cast<std::int64_t>(day) * 86400;
  }
};

// Only kText items are kept, in drawing order, so tests can index them as the ruler wrote them.
std::vector<Text> TextsOf(const RulerFigure& figure) {
  std::vector<Text> texts;
  for (const RulerItem& item : figure)
    if (item.kind == RulerItemKind::kText) texts.push_back({item.text, item.rect});
  return texts;
}

// The texts of a band: those whose rectangle starts at or right of x0 (the captions lie left).
std::vector<Text> CellTexts(const RulerFigure& figure, int x0 = 0) {
  std::vector<Text> cells;
  for (const Text& t : TextsOf(figure))
    if (t.rect.left >= x0) cells.push_back(t);
  return cells;
}

// The number of items of a kind.
long CountKind(const RulerFigure& figure, RulerItemKind kind) {
  // count_if yields the iterator difference, returned as long.
  return std::count_if(figure.begin(), figure.end(),
                       [kind](const RulerItem& i) { return i.kind == kind; });
}

// The length of the tick drawn up from `bottom` at x, 0 when there is none.
int TickAt(const RulerFigure& figure, int x, int bottom) {
  // Only vertical lines standing exactly at x and rising from the bottom count, and where several
  // share x (a day tick beside an hour tick) the longest one wins.
  int longest = 0;
  for (const RulerItem& item : figure) {
    const RECT& r = item.rect;
    if (item.kind == RulerItemKind::kLine && r.left == x && r.right == x && r.top == bottom &&
        r.bottom < bottom)
      longest = std::max(longest, bottom - static_cast<int>(r.bottom));
  }
  return longest;
}

// The day-number texts written centred on x.
QStringList NumbersAt(const RulerFigure& figure, int x) {
  QStringList numbers;
  for (const Text& t : TextsOf(figure))
    if (t.rect.left == x - 35 && t.rect.right == x + 35) numbers << t.text.trimmed();
  return numbers;
}

// Draws one band into a fresh figure with x0 = 0 and y = 100 through the given CTimeRuler member
// pointer and keeps only the cells, not the caption.
template <typename Band>
std::vector<Text> RulerPlan::Cells(Band band) {
  RulerFigure out;
  (ruler().*band)(out, 0, 100);
  return CellTexts(out);
}

::testing::AssertionResult IsCell(const Text& t, const char* label, int left, int right) {
  // The label is compared as UTF-8 so the test literals with CJK text match; the failure message
  // shows both the drawn and the expected cell.
  if (t.text == QString::fromUtf8(label) && t.rect.left == left && t.rect.right == right)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "cell \"" << t.text.toStdString() << "\" " << t.rect.left << ".." << t.rect.right
         << ", expected \"" << label << "\" " << left << ".." << right;
}

// ---- date bands ----

TEST(RulerBands, TenDaysFromTheTenth) {
  // Ruler right edge 300. From 10 March, X(11) is 21 March, X(22) is 1 April (21 days left in
  // March plus 1) and X(32) is 11 April.
  RulerPlan p(QDate(2024, 3, 10), 100, 2880, 300);
  const std::vector<Text> cells = p.Cells(&CTimeRuler::DrawDayMarks2);
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_TRUE(IsCell(cells[0], "中", 0, p.X(11)));        // to 21 March
  EXPECT_TRUE(IsCell(cells[1], "下", p.X(11), p.X(22)));  // to 1 April
  EXPECT_TRUE(IsCell(cells[2], "上", p.X(22), p.X(32)));  // to 11 April
  // The period is cut one past the ruler's right edge 300, and a zero-width cell follows it.
  EXPECT_TRUE(IsCell(cells[3], "中", p.X(32), 301));      // reaches R
  EXPECT_TRUE(IsCell(cells[4], "下", 301, 301));          // the month ends the band
  // A cell drawn at y = 100 is inset by 2 at the top and ends 20 below the band's top.
  EXPECT_EQ(cells[0].rect.top, 102);
  EXPECT_EQ(cells[0].rect.bottom, 120);
}

TEST(RulerBands, TenDaysTakeTheirFirstPeriodFromTheRulerStart) {
  // The ruler starts later than the plan: its own first day decides the first period.
  RulerPlan p(QDate(2024, 3, 2), 100, 2880, 300);
  // The ruler starts 20 days into the plan, so its x 0 is 22 March and X(10) lands on 1 April.
  p.ruler().start_time = Midnight(QDate(2024, 3, 22));
  const std::vector<Text> cells = p.Cells(&CTimeRuler::DrawDayMarks2);
  ASSERT_FALSE(cells.empty());
  EXPECT_TRUE(IsCell(cells[0], "下", 0, p.X(10)));  // 22 March to 1 April
}

TEST(RulerBands, HalfMonthsFromTheTwentieth) {
  // From 20 March: 12 days to 1 April, then 15 to 16 April (X(27)), then 15 to 1 May (X(42)).
  RulerPlan p(QDate(2024, 3, 20), 100);
  const std::vector<Text> cells = p.Cells(&CTimeRuler::DrawDayMarks);
  ASSERT_GE(cells.size(), 3u);
  EXPECT_TRUE(IsCell(cells[0], "下", 0, p.X(12)));        // to 1 April
  EXPECT_TRUE(IsCell(cells[1], "上", p.X(12), p.X(27)));  // to 16 April
  EXPECT_TRUE(IsCell(cells[2], "下", p.X(27), p.X(42)));  // to 1 May
}

TEST(RulerBands, MinorMonthsFromMay) {
  RulerPlan p(QDate(2024, 5, 10), 400);
  // Months in steps of three; the labels are padded to width 2 before the month sign.
  p.ruler().minor_step = 3;
  const std::vector<Text> cells = p.Cells(&CTimeRuler::DrawMinorMonths);
  ASSERT_GE(cells.size(), 4u);
  // From 10 May: 22 days of May plus 30 of June give 52; adding 31 + 31 + 30 gives 144, 31 + 30 +
  // 31 gives 236, and 31 + 28 + 31 of 2025 gives 326.
  EXPECT_TRUE(IsCell(cells[0], " 6月", 0, p.X(52)));          // to 1 July
  EXPECT_TRUE(IsCell(cells[1], " 9月", p.X(52), p.X(144)));   // to 1 October
  EXPECT_TRUE(IsCell(cells[2], "12月", p.X(144), p.X(236)));  // to 1 January
  EXPECT_TRUE(IsCell(cells[3], " 3月", p.X(236), p.X(326)));  // to 1 April
}

TEST(RulerBands, LanguageFourWritesNoCaptionsAndBareNumbers) {
  RulerPlan p(QDate(2024, 5, 10), 400);
  p.doc.pert_prop->language = 4;
  p.ruler().minor_step = 3;
  RulerFigure out;
  p.ruler().DrawMinorMonths(out, 0, 100);
  p.ruler().DrawDayMarks2(out, 0, 150);
  p.ruler().DrawEngineeringBands(out, 0, 200);
  // With language 4 no text of any of the three bands lies left of x 0, so none of them draws a
  // caption.
  for (const Text& t : TextsOf(out)) EXPECT_GE(t.rect.left, 0) << t.text.toStdString();
  EXPECT_EQ(CellTexts(out)[0].text, QString(" 6"));
}

TEST(RulerBands, EngineeringWeeksFromTheProjectStart) {
  RulerPlan p(QDate(2024, 3, 4), 100);
  RulerFigure out;
  p.ruler().DrawEngineeringBands(out, 0, 100);
  // Drawing the engineering band leaves the ruler's step at 1.
  EXPECT_EQ(p.ruler().gc_step, 1);
  const std::vector<Text> texts = TextsOf(out);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_TRUE(IsCell(texts[0], "工程周", -70, 0));  // the caption
  // Weeks are numbered from 1, right-aligned to width 3, each 7 days wide.
  EXPECT_TRUE(IsCell(texts[1], "  1", 0, p.X(7)));
  EXPECT_TRUE(IsCell(texts[2], "  2", p.X(7), p.X(14)));
  EXPECT_TRUE(IsCell(texts[3], "  3", p.X(14), p.X(21)));
}

TEST(RulerBands, EngineeringMonthsCountFromTheProjectStartWhenTheRulerStartsLater) {
  RulerPlan p(QDate(2024, 3, 4), 400);
  p.ruler().gc_unit = CTimeRuler::kEngineeringMonth;
  // The ruler starts on day 45 of the plan while the month numbers still count from the plan
  // start.
  p.ruler().start_time = p.doc.time_base().gczero_time + 45 * 86400;  // day 45
  const std::vector<Text> cells = p.Cells(&CTimeRuler::DrawEngineeringBands);
  ASSERT_GE(cells.size(), 2u);
  // o = 45: the first cell would be number 45 / 30 + 1 = 2, ending on day 60 - 45 = 15 of the
  // ruler; narrower than a unit and with the next unit's end closer than 1.5 units, it gives
  // way to number 3, ending on day 45.
  EXPECT_TRUE(IsCell(cells[0], "  3", 0, p.X(45)));
  EXPECT_TRUE(IsCell(cells[1], "  4", p.X(45), p.X(75)));
}

TEST(RulerBands, MajorMonthsAndYearsEndAtTheYear2038) {
  // The plan runs from 1 October 2037 for 80 days; each band stops at the end of 2037.
  RulerPlan p(QDate(2037, 10, 1), 80);
  RulerFigure months;
  p.ruler().DrawMajorMonths(months, 0, 100);
  QStringList labels;
  for (const Text& t : CellTexts(months)) labels << t.text;
  EXPECT_EQ(labels, QStringList({"2037.10", "2037.11"}));

  RulerFigure years;
  p.ruler().DrawYears(years, 0, 100);
  labels.clear();
  for (const Text& t : CellTexts(years)) labels << t.text;
  EXPECT_EQ(labels, QStringList({"2037"}));

  RulerFigure tens;
  p.ruler().DrawDayMarks2(tens, 0, 100);
  const std::vector<Text> cells = CellTexts(tens);
  ASSERT_EQ(cells.size(), 9u);                  // October to December 2037
  // 31 + 30 + 31 days after 1 October is 1 January 2038, where the last ten-day cell ends.
  EXPECT_EQ(cells.back().rect.right, p.X(92));  // 1 January 2038
}

TEST(RulerBands, DayCellsWriteTheDaysAndTheWeekdays) {
  // 4 March 2024 is a Monday, so the weekday row begins with the first weekday label.
  RulerPlan p(QDate(2024, 3, 4), 10, 720);  // a Monday; 34 units a day
  RulerFigure out;
  p.ruler().minor_step = 1;
  p.ruler().DrawMinorBand(out, 0, 100);
  QStringList days;
  QStringList weekdays;
  // Day numbers are written at the band's top y 100; anything else in the band is taken as a
  // weekday.
  for (const Text& t : CellTexts(out)) (t.rect.top == 100 ? days : weekdays) << t.text;
  EXPECT_EQ(days.mid(0, 3), QStringList({" 4", " 5", " 6"}));
  EXPECT_EQ(weekdays.mid(0, 3), QStringList({"一", "二", "三"}));
  EXPECT_EQ(days.size(), 10);  // stops at the last day
  EXPECT_EQ(days.back(), QString("13"));
}

TEST(RulerBands, DayCellsDrawNoTimeLinesWithoutTheDayLineSwitch) {
  RulerPlan p(QDate(2024, 3, 4), 10, 720);
  // Each call redraws into a new figure with the day-line switch set to the given value.
  const auto lines = [&](int svline) {
    p.ruler().is_svline = svline;
    RulerFigure out;
    p.ruler().DrawMinorBand(out, 0, 100);
    return CountKind(out, RulerItemKind::kDottedLine);
  };
  EXPECT_GT(lines(1), 0);
  EXPECT_EQ(lines(0), 0);
}

// ---- day-number rulers ----

TEST(RulerDays, ProjectRulerAtTheDefaultScale) {
  RulerPlan p(QDate(2024, 3, 4), 30);
  RulerFigure out;
  p.ruler().DrawProjectRuler(out, 0, 0);
  // The ruler is drawn at y 0, so its ticks rise from 20.
  const int yb = 20;
  for (int day : {0, 10, 20}) {
    SCOPED_TRACE(day);
    EXPECT_EQ(NumbersAt(out, p.X(day)), QStringList({QString::number(day)}));
    EXPECT_EQ(TickAt(out, p.X(day), yb), 8);
  }
  // At the default scale: every tenth day carries a number and a tick of 8, every fifth a tick of
  // 7, and every other day a tick of 4.
  for (int day : {5, 15, 25}) EXPECT_EQ(TickAt(out, p.X(day), yb), 7) << day;
  for (int day : {1, 4, 9, 11, 29}) EXPECT_EQ(TickAt(out, p.X(day), yb), 4) << day;
  // The plan's last day is written once, at the ruler's right edge 100000.
  EXPECT_EQ(NumbersAt(out, 100000), QStringList({"30"}));  // the last day at R, once
}

TEST(RulerDays, ProjectRulerWithHourTicks) {
  RulerPlan p(QDate(2024, 3, 4), 30, 720);  // 34 units a day
  RulerFigure out;
  p.ruler().DrawProjectRuler(out, 0, 0);
  // At 720 a day is 34 units, so numbers move to every second day and day 1 keeps only a tick.
  EXPECT_EQ(p.X(1), 34);
  EXPECT_EQ(NumbersAt(out, p.X(2)), QStringList({"2"}));
  EXPECT_TRUE(NumbersAt(out, p.X(1)).isEmpty());
  EXPECT_EQ(TickAt(out, p.X(1), 20), 7);  // day ticks grow beside the hour ticks
  // Six hour ticks in the first day: at 34 - j * 34 / 6.
  for (int x : {34, 29, 23, 17, 12, 6}) EXPECT_GE(TickAt(out, x, 20), 4) << x;
}

TEST(RulerDays, ProjectRulerInStepsOfThreeDays) {
  // At 9000 the numbers fall every 30 days and the ticks every 3 days, so day 4 has none.
  RulerPlan p(QDate(2024, 3, 4), 90, 9000);
  RulerFigure out;
  p.ruler().DrawProjectRuler(out, 0, 0);
  for (int day : {0, 30, 60})
    EXPECT_EQ(NumbersAt(out, p.X(day)), QStringList({QString::number(day)}));
  EXPECT_TRUE(NumbersAt(out, p.X(15)).isEmpty());
  EXPECT_GT(TickAt(out, p.X(3), 20), 0);
  EXPECT_EQ(TickAt(out, p.X(4), 20), 0);
}

TEST(RulerDays, ANumberWithoutRoomKeepsItsTick) {
  // The ruler ends at 100 here, 15 right of day 10.
  RulerPlan p(QDate(2024, 3, 4), 30, 2880, 100);  // day 10 at 85
  RulerFigure out;
  p.ruler().DrawProjectRuler(out, 0, 0);
  EXPECT_TRUE(NumbersAt(out, p.X(10)).isEmpty());  // 12 x 2 is not below 100 - 85
  EXPECT_EQ(TickAt(out, p.X(10), 20), 8);
}

TEST(RulerDays, ProgressRulerCountsFromTheStatusDay) {
  RulerPlan p(QDate(2024, 3, 4), 30);
  // Day 5 becomes 0: day 15 reads 10, day 25 reads 20, and days before the status day get the
  // step's distance without a sign.
  p.SetStatusDay(5);
  RulerFigure out;
  p.ruler().DrawProgressRuler(out, 0);
  // The progress ruler is drawn at the ruler's bottom 300 less 60, with its ticks rising from 20
  // below that.
  const int y = 300 - 60;  // B - H
  const int yb = y + 20;
  EXPECT_EQ(NumbersAt(out, p.X(5)), QStringList({"0"}));
  EXPECT_EQ(NumbersAt(out, p.X(15)), QStringList({"10"}));
  EXPECT_EQ(NumbersAt(out, p.X(25)), QStringList({"20"}));
  EXPECT_EQ(TickAt(out, p.X(10), yb), 7);
  EXPECT_EQ(TickAt(out, p.X(0), yb), 5);  // the step -5
  EXPECT_EQ(TickAt(out, p.X(3), yb), 4);
  for (const Text& t : TextsOf(out)) EXPECT_FALSE(t.text.contains('-')) << t.text.toStdString();
  EXPECT_EQ(NumbersAt(out, 100000), QStringList({"30"}));
}

TEST(RulerDays, ProgressRulerBeforeTheStartNumbersLikeTheProjectRuler) {
  // The constructor's 1980 status date lies before the start, so progress numbers equal plan days.
  RulerPlan p(QDate(2024, 3, 4), 30);
  RulerFigure progress;
  p.ruler().DrawProgressRuler(progress, 0);
  for (int day : {0, 10, 20})
    EXPECT_EQ(NumbersAt(progress, p.X(day)), QStringList({QString::number(day)}));
}

TEST(RulerDays, ProgressRulerBeyondRDrawsNothing) {
  RulerPlan p(QDate(2024, 3, 4), 100, 2880, 200);
  // At the default scale day 60 is at 510, past the ruler's right edge 200.
  p.SetStatusDay(60);  // at 510, right of R
  RulerFigure out;
  p.ruler().DrawProgressRuler(out, 0);
  EXPECT_EQ(CellTexts(out).size(), 0u);
  EXPECT_EQ(CountKind(out, RulerItemKind::kLine), 0);
}

// ---- the whole ruler and the grid ----

TEST(RulerFigure, EngineeringTimeMovesTheBands) {
  RulerPlan p(QDate(2024, 3, 4), 30);
  p.doc.page.ruler_frame_rect = RECT{-70, 0, 500, 300};
  // With engineering time no band writes the month caption, and week 1 appears once with top 2,
  // the top band at y 0 inset by 2.
  p.doc.pert_prop->is_gctime = 1;
  const RulerFigure out =
      p.ruler().BuildRuler(p.doc.time_base().gczero_time, POINT{0, 0}, RECT{}, false);
  int months = 0;
  int weeks = 0;
  for (const Text& t : TextsOf(out)) {
    if (t.text == QString::fromUtf8("月")) ++months;
    if (t.text == QString("  1")) weeks += t.rect.top == 2 ? 1 : 0;  // repeated in the top band
  }
  EXPECT_EQ(months, 0);
  EXPECT_EQ(weeks, 1);
  // The project day numbers move to the second band, the progress numbers to the bottom ruler's
  // second band.
  std::vector<int> tops;
  for (const Text& t : TextsOf(out))
    if (t.text == "10" && t.rect.left == p.X(10) - 35) tops.push_back(t.rect.top);
  // Number boxes sit 5 above their band's top: the second band at 20, and the bottom ruler's
  // second band at 300 - 40.
  EXPECT_EQ(tops, (std::vector<int>{20 - 5, 300 - 40 - 5}));
}

TEST(RulerFigure, OnTheScreenTheRulerKeepsToTheClip) {
  RulerPlan p(QDate(2024, 3, 4), 300);
  p.doc.page.ruler_frame_rect = RECT{-70, 0, 5000, 300};
  // On the screen the ruler rectangle takes its columns from the clip; otherwise from the frame.
  p.ruler().BuildRuler(p.doc.time_base().gczero_time, POINT{0, 0}, RECT{100, 0, 400, 300}, true);
  EXPECT_EQ(p.ruler().ruler_rect.left, 100);
  EXPECT_EQ(p.ruler().ruler_rect.right, 400);
  p.ruler().BuildRuler(p.doc.time_base().gczero_time, POINT{0, 0}, RECT{100, 0, 400, 300}, false);
  EXPECT_EQ(p.ruler().ruler_rect.right, 5000);
}

// A window far right of the ruler's start: what lies wholly left of its columns (by more than
// any pen or glyph reaches) is left out of the figures; what lies within them is what a figure
// built from the ruler's start holds there.
TEST(RulerFigure, OnTheScreenTheFiguresLeaveOutWhatLiesLeftOfTheClip) {
  RulerPlan p(QDate(2024, 3, 4), 600);
  p.doc.page.ruler_frame_rect = RECT{-70, 0, 20000, 300};
  // All days are cleared, then days 5 and 6 of each week are marked (9 and 10 March 2024 are a
  // Saturday and a Sunday), giving the grid rest runs across the window.
  std::fill(p.doc.time_base().rest_flags.begin(), p.doc.time_base().rest_flags.end(), 0);
  for (size_t d = 5; d + 1 < p.doc.time_base().rest_flags.size(); d += 7)
    p.doc.time_base().rest_flags[d] = p.doc.time_base().rest_flags[d + 1] = 1;
  const std::int64_t start = p.doc.time_base().gczero_time;
  const RECT window{6000, 0, 7600, 300};
  const RECT fromStart{-70, 0, 7600, 300};
  // The items whose every x lies in the window's columns.
  const auto within = [&](const RulerFigure& figure) {
    std::vector<std::tuple<int, int, int, int, int, QString>> items;
    for (const RulerItem& i : figure)
      if (std::min(i.rect.left, i.rect.right) > window.left &&
          std::max(i.rect.left, i.rect.right) <= window.right)
        items.emplace_back(static_cast<int>(i.kind), i.rect.left, i.rect.top, i.rect.right,
                           i.rect.bottom, i.text);
    return items;
  };
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "ruler");
    const auto build = [&](const RECT& clip) {
      return grid ? p.ruler().BuildGridLines(start, POINT{0, 0}, clip, true, false)
                  : p.ruler().BuildRuler(start, POINT{0, 0}, clip, true);
    };
    const RulerFigure kept = build(window);
    const RulerFigure whole = build(fromStart);
    for (const RulerItem& i : kept)
      EXPECT_GE(std::max(i.rect.left, i.rect.right), window.left - 256) << i.text.toStdString();
    EXPECT_LT(kept.size(), whole.size());
    EXPECT_FALSE(within(kept).empty());
    EXPECT_EQ(within(kept), within(whole));
  }
}

TEST(RulerFigure, GridShadesRestRunsAndDrawsTheStatusLines) {
  RulerPlan p(QDate(2024, 3, 4), 30);
  // A frame wider than the plan's 30 days, so every rest day lies in the ruler.
  p.doc.page.ruler_frame_rect = RECT{-70, 0, 5000, 300};
  std::vector<std::int32_t>& rest = p.doc.time_base().rest_flags;
  std::fill(rest.begin(), rest.end(), 0);
  // Rest days 5–6 form one run and day 12 another, giving shades 5..7 and 12..13 between the top
  // ruler's lower edge 60 and the bottom ruler's top 240.
  rest[5] = rest[6] = 1;
  rest[12] = 1;
  // Status lines are expected at the flagged entries on days 3 and 8; the unflagged entry on day 4
  // draws none, and the current line takes day 11.
  p.doc.progresses = {
      {true, 3 * kDay, {}}, {false, 4 * kDay, {}}, {true, 8 * kDay, {}}, {true, 11 * kDay, {}}};
  p.SetStatusDay(20);
  const RulerFigure out =
      p.ruler().BuildGridLines(p.doc.time_base().gczero_time, POINT{0, 0}, RECT{}, false, false);
  std::vector<RECT> shades;
  std::vector<int> status;
  std::vector<int> current;
  for (const RulerItem& i : out) {
    if (i.kind == RulerItemKind::kShade) shades.push_back(i.rect);
    if (i.kind == RulerItemKind::kStatusLine) status.push_back(i.rect.left);
    if (i.kind == RulerItemKind::kCurrentLine) current.push_back(i.rect.left);
  }
  ASSERT_EQ(shades.size(), 2u);
  EXPECT_EQ(shades[0].left, p.X(5));
  EXPECT_EQ(shades[0].right, p.X(7));
  EXPECT_EQ(shades[0].top, 60);
  EXPECT_EQ(shades[0].bottom, 240);
  EXPECT_EQ(shades[1].left, p.X(12));
  EXPECT_EQ(shades[1].right, p.X(13));
  EXPECT_EQ(status, (std::vector<int>{p.X(3), p.X(8)}));
  EXPECT_EQ(current, (std::vector<int>{p.X(11)}));  // the day of the last displayed entry

  // Printed with the hatching switch: dotted hatching instead of shading.
  p.doc.pert_prop->print_rest_hatched = 1;
  const RulerFigure printed =
      p.ruler().BuildGridLines(p.doc.time_base().gczero_time, POINT{0, 0}, RECT{}, false, true);
  EXPECT_EQ(CountKind(printed, RulerItemKind::kHatch), 2);
}

TEST(RulerFigure, AStatusDateBeforeTheStartPutsTheCurrentLineAtDayZero) {
  RulerPlan p(QDate(2024, 3, 4), 30);
  p.doc.page.ruler_frame_rect = RECT{-70, 0, 5000, 300};
  // Five days before the start; with the origin at x 40, day 0 lies at 40.
  p.doc.current_time = p.doc.time_base().gczero_time - 5 * 86400;
  const RulerFigure out =
      p.ruler().BuildGridLines(p.doc.time_base().gczero_time, POINT{40, 0}, RECT{}, false, false);
  const auto line = std::find_if(out.begin(), out.end(), [](const RulerItem& i) {
    return i.kind == RulerItemKind::kCurrentLine;
  });
  ASSERT_NE(line, out.end());
  EXPECT_EQ(line->rect.left, 40);
}

}  // namespace

namespace {

TEST(RulerFigure, WindowMarkersShadeOutsideTheWindowAndDateItsEnds) {
  RulerPlan p(QDate(2024, 3, 4), 100);
  // The window runs from day 10 to day 40, so the frame shades origin 50 to 50 + X(10), and 50 +
  // X(40) to the ruler's right edge 1000.
  p.doc.pert_prop->show_fromtime = 10 * kDay;
  p.doc.pert_prop->show_totime = 40 * kDay;
  p.ruler().ruler_rect = RECT{-70, 0, 1000, 300};
  const RulerFigure out = p.ruler().BuildFrame(POINT{50, 0});
  std::vector<RECT> shades;
  std::vector<RECT> markers;
  for (const RulerItem& i : out) {
    if (i.kind == RulerItemKind::kShade) shades.push_back(i.rect);
    if (i.kind == RulerItemKind::kWindowMarker) markers.push_back(i.rect);
  }
  ASSERT_EQ(shades.size(), 2u);
  EXPECT_EQ(shades[0].left, 50);
  EXPECT_EQ(shades[0].right, 50 + p.X(10));
  EXPECT_EQ(shades[1].left, 50 + p.X(40));
  EXPECT_EQ(shades[1].right, 1000);
  ASSERT_EQ(markers.size(), 4u);
  // Apex on the top ruler's lower edge, base 4 below; the bottom one mirrored.
  EXPECT_EQ(markers[0].left, 50 + p.X(10));
  EXPECT_EQ(markers[0].top, 60);
  EXPECT_EQ(markers[0].right, 50 + p.X(10) - 4);
  EXPECT_EQ(markers[0].bottom, 64);
  EXPECT_EQ(markers[1].top, 240);
  EXPECT_EQ(markers[1].bottom, 236);
  const std::vector<Text> texts = TextsOf(out);
  ASSERT_EQ(texts.size(), 4u);
  // 4 March plus 10 days is 14 March; plus 40 days is 13 April.
  EXPECT_EQ(texts[0].text, QString("2024-03-14"));
  EXPECT_EQ(texts[2].text, QString("2024-04-13"));
  EXPECT_EQ(texts[0].rect.top, 65);
  EXPECT_EQ(texts[1].rect.bottom, 235);
}

TEST(RulerFigure, BarStripHeadingGrowsByOneBandAndAddsTheEngineeringCells) {
  RulerPlan p(QDate(2024, 3, 4), 100);
  const auto heading = [&](int bottom) {
    return p.ruler().BuildTicks(p.doc.time_base().gczero_time, POINT{0, 0},
                                RECT{0, 0, 400, bottom});
  };
  RulerFigure low = heading(60);
  // A clip of height 60 gives a ruler 80 deep, one band of 20 more.
  EXPECT_EQ(p.ruler().ruler_rect.bottom, 80);
  RulerFigure high = heading(100);
  const auto weeks = [](const RulerFigure& f) {
    return std::count_if(f.begin(), f.end(), [](const RulerItem& i) {
      return i.kind == RulerItemKind::kText && i.text == QString("  1");
    });
  };
  EXPECT_EQ(weeks(low), 0);   // 80 is less than two rulers
  EXPECT_EQ(weeks(high), 1);  // 120: the engineering band at B - H
}

}  // namespace
