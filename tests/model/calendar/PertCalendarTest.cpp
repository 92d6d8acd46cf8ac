/*
 * Tests the date value, the per-day record and the calendar that keeps rest days as bits and
 * display widths as numbers over a table of days counted from day number 0. A date maps to a day
 * number, and that number maps to a 32-bit word and a bit; the calendar's rest words, widths and
 * records are all read and written through those numbers. Records live in an owning list that
 * insertion keeps in date order, and they are filtered, purged and copied with the calendar. The
 * JSON tests write and read the whole calendar and check that damaged input leaves unreadable
 * parts at their old values.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <limits>
#include <memory>
#include <vector>

#include "base/Json.h"
#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "model/calendar/DateInfo.h"
#include "model/calendar/PertCalendar.h"
#include "model/calendar/PertDate.h"

using testsupport::Parse;
using testsupport::ToText;

namespace {

// Writes the calendar into a fresh object document and returns the text, so tests can compare
// outputs as strings and parse them again.
std::string WriteText(const CPertCalendar& calendar) {
  JsonDocument doc(rapidjson::kObjectType);
  calendar.WriteJson(doc, doc.GetAllocator());
  return ToText(doc);
}

// full selects the whole object layout; false reads a bare array of rest words, as
// BareRestArrayChangesOnlyTheRestWords shows.
void ReadText(CPertCalendar& calendar, const std::string& text, bool full = true) {
  calendar.ReadJson(Parse(text), full);
}

// Only the date is set, so every other field keeps its default and the record counts as empty
// until a test fills it.
std::unique_ptr<CDateInfo> MakeInfo(const CPertDate& date) {
  auto info = std::make_unique<CDateInfo>();
  info->date = date;
  return info;
}

}  // namespace

// ---- CPertDate ----

TEST(PertDate, DayNumbersAndTableIndexes) {
  // Word and bit split the day number by 32. For example, 7364 is 230 × 32 + 4, and -1 falls to
  // word -1, bit 31, so the split rounds down rather than toward zero. in_range is false past the
  // valid dates even where the table word exists, as day 21185 shows.
  const struct {
    CPertDate date;
    int number, word, bit;
    bool in_range;
  } cases[] = {
      {{1980, 1, 1}, 0, 0, 0, true},        {{1980, 2, 1}, 31, 0, 31, true},
      {{2000, 2, 29}, 7364, 230, 4, true},  {{2037, 12, 31}, 21184, 662, 0, true},
      {{2038, 1, 1}, 21185, 662, 1, false}, {{1979, 12, 31}, -1, -1, 31, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.ToText().toStdString());
    EXPECT_EQ(c.date.DayNumber(), c.number);
    // Both start at 99, so the checks prove GetDayIndex writes word and bit even when it returns
    // false.
    int word = 99, bit = 99;
    EXPECT_EQ(c.date.GetDayIndex(word, bit), c.in_range);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(bit, c.bit);
  }
}

// Walking every valid date with NextDay: the day number is the Gregorian day difference, every
// date is valid and the week day follows the system's calendar.
TEST(PertDate, EveryValidDateCountsLikeTheGregorianCalendar) {
  // QDate is the reference: its day count from the origin must equal DayNumber for every date
  // walked.
  const QDate origin(1980, 1, 1);
  CPertDate date(1980, 1, 1);
  int count = 0;
  do {
    const QDate q(date.year, date.month, date.day);
    ASSERT_TRUE(date.IsValid());
    ASSERT_EQ(date.DayNumber(), origin.daysTo(q)) << q.toString(Qt::ISODate).toStdString();
    // Qt numbers Monday to Sunday as 1 to 7, so % 7 maps Sunday to 0, the numbering GetDayOfWeek
    // uses.
    ASSERT_EQ(date.GetDayOfWeek(), q.dayOfWeek() % 7);
    // count equals the day number reached, so FromDayNumber must invert the walk at every step.
    ASSERT_EQ(CPertDate::FromDayNumber(count), date);
    ++count;
  } while (date.NextDay());
  // The loop body runs once per valid date, day numbers 0 through 21184, so kValidDays must be
  // that count of 21185.
  EXPECT_EQ(count, CPertDate::kValidDays);
  EXPECT_EQ(date, CPertDate(2037, 12, 31));  // NextDay refused at the end and left the date
}

TEST(PertDate, ValidityAndMonthLengths) {
  const struct {
    CPertDate date;
    bool valid;
    int month_length;
  } cases[] = {
      {{2000, 2, 29}, true, 29},   {{2037, 2, 29}, false, 28}, {{2036, 2, 29}, true, 29},
      {{1980, 4, 31}, false, 30},  {{1980, 13, 1}, false, 0},  {{1980, 0, 1}, false, 0},
      {{1979, 12, 31}, false, 31}, {{2038, 1, 1}, false, 31},  {{2020, 7, 0}, false, 31},
  };
  // Month length depends only on year and month, so an invalid day still reports its month's
  // length, while a month outside 1 to 12 reports 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.ToText().toStdString());
    EXPECT_EQ(c.date.IsValid(), c.valid);
    EXPECT_EQ(c.date.GetDaysInMonth(), c.month_length);
  }
  EXPECT_TRUE(CPertDate::IsLeapYearOf(2000));
  // Century years are leap only when divisible by 400, which is why 2000 is leap and 2100 is not.
  EXPECT_FALSE(CPertDate::IsLeapYearOf(2100));
  EXPECT_FALSE(CPertDate::IsLeapYearOf(2021));
}

TEST(PertDate, ClampingKeepsWhatIsInRange) {
  const struct {
    int y, m, d;
    CPertDate expected;
  } cases[] = {
      {1975, 6, 31, {1980, 6, 30}}, {2040, 0, 0, {2037, 1, 1}},     {2020, 2, 30, {2020, 2, 29}},
      {2021, 2, 29, {2021, 2, 28}}, {2020, 14, 40, {2020, 12, 31}}, {-5, -5, -5, {1980, 1, 1}},
  };
  // Each part is clamped in turn: the year into 1980 to 2037, the month into 1 to 12, then the day
  // into the clamped month's length. So 2020-02-30 becomes the 29th, and 1975-06-31 becomes
  // 1980-06-30.
  for (const auto& c : cases) {
    CPertDate date;
    date.SetClamped(c.y, c.m, c.d);
    EXPECT_EQ(date, c.expected) << c.y << "-" << c.m << "-" << c.d;
  }

  // From a local time: the local date, clamped the same way.
  CPertDate date;
  date.SetClamped(testsupport::LocalSeconds(1975, 8, 15, 23, 59));
  EXPECT_EQ(date, CPertDate(1980, 8, 15));
  date.SetClamped(testsupport::LocalSeconds(2020, 3, 7, 0, 0));
  EXPECT_EQ(date, CPertDate(2020, 3, 7));
  // Extreme second counts must still yield a valid date rather than overflow.
  date.SetClamped(std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(date.IsValid());
  date.SetClamped(std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(date.IsValid());

  date = CPertDate(2020, 3, 31);
  // Changing one part clamps the day again: March 31 moved to February of leap 2020 gives the
  // 29th, and moving that date to 2021 gives the 28th.
  date.SetMonthClamped(2);
  EXPECT_EQ(date, CPertDate(2020, 2, 29));
  date.SetYearClamped(2021);
  EXPECT_EQ(date, CPertDate(2021, 2, 28));
  date.SetDayClamped(40);
  EXPECT_EQ(date, CPertDate(2021, 2, 28));
  // SetYearStart clamps the year and also moves to January 1, so 1900 lands on the first valid
  // day.
  date.SetYearStart(1900);
  EXPECT_EQ(date, CPertDate(1980, 1, 1));
  date.Reset();
  // Reset goes to the same default date that a new CDateInfo holds.
  EXPECT_EQ(date, CPertDate(1997, 1, 1));
}

TEST(PertDate, ComparisonsAndDaysBetween) {
  const CPertDate a(2020, 5, 31), b(2020, 6, 1), c(2021, 1, 1);
  EXPECT_TRUE(b.IsAfter(a));
  EXPECT_FALSE(a.IsAfter(a));
  EXPECT_TRUE(a.IsOnOrAfter(a));
  EXPECT_TRUE(a.IsOnOrBefore(b));
  EXPECT_TRUE(a.IsBefore(c));
  EXPECT_FALSE(c.IsBefore(b));
  EXPECT_TRUE(a != b);
  // Year first, then month, then day.
  EXPECT_TRUE(CPertDate(2020, 12, 31).IsBefore(CPertDate(2021, 1, 1)));
  EXPECT_TRUE(CPertDate(2020, 1, 31).IsBefore(CPertDate(2020, 2, 1)));

  // DaysBetween is the signed count of days from the first date to the second.
  EXPECT_EQ(CPertDate::DaysBetween(a, b), 1);
  EXPECT_EQ(CPertDate::DaysBetween(b, a), -1);
  EXPECT_EQ(CPertDate::DaysBetween(CPertDate(1980, 1, 1), CPertDate(2037, 12, 31)), 21184);
  // Summer time of 1988 (10 April to 11 September): still whole calendar days.
  EXPECT_EQ(CPertDate::DaysBetween(CPertDate(1988, 4, 1), CPertDate(1988, 5, 1)), 30);
  EXPECT_EQ(CPertDate::DaysBetween(CPertDate(1988, 4, 10), CPertDate(1988, 4, 11)), 1);
}

TEST(PertDate, NextDayAndText) {
  const struct {
    CPertDate from, to;
  } cases[] = {
      {{2020, 2, 28}, {2020, 2, 29}}, {{2020, 2, 29}, {2020, 3, 1}}, {{2021, 2, 28}, {2021, 3, 1}},
      {{2020, 12, 31}, {2021, 1, 1}}, {{1980, 1, 31}, {1980, 2, 1}},
  };
  for (const auto& c : cases) {
    CPertDate date = c.from;
    // NextDay crosses month and year ends and honours leap February.
    EXPECT_TRUE(date.NextDay());
    EXPECT_EQ(date, c.to) << c.from.ToText().toStdString();
  }
  CPertDate last(2037, 12, 31);
  // On the last valid date NextDay returns false and leaves the date unchanged; that is what ends
  // the walk in EveryValidDateCountsLikeTheGregorianCalendar.
  EXPECT_FALSE(last.NextDay());
  EXPECT_EQ(last, CPertDate(2037, 12, 31));

  // The text has no zero padding on month or day.
  EXPECT_EQ(CPertDate(2020, 1, 5).ToText(), QString::fromUtf8("2020年1月5日"));
  // Sunday is 0; invalid dates give -1 instead of a computed weekday.
  EXPECT_EQ(CPertDate(2020, 1, 5).GetDayOfWeek(), 0);
  EXPECT_EQ(CPertDate(1980, 1, 1).GetDayOfWeek(), 2);
  EXPECT_EQ(CPertDate(2021, 2, 29).GetDayOfWeek(), -1);
  EXPECT_EQ(CPertDate(2021, 13, 1).GetDayOfWeek(), -1);
}

TEST(PertDate, ShiftsStayInsideTheCalendar) {
  const struct {
    CPertDate from;
    int n, unit;
    bool moved;
    CPertDate to;
  } cases[] = {
      {{2020, 1, 31}, 1, 2, true, {2020, 3, 31}},  // skips the short months
      {{2020, 3, 31}, 0, 2, true, {2020, 1, 31}},  // back over the short February
      {{2020, 12, 15}, 1, 2, true, {2021, 1, 15}},   {{2037, 12, 1}, 1, 2, false, {2037, 12, 1}},
      {{1980, 1, 31}, -1, 2, false, {1980, 1, 31}},  {{2020, 2, 29}, 1, 3, true, {2024, 2, 29}},
      {{2020, 2, 29}, 0, 3, true, {2016, 2, 29}},    {{2020, 2, 28}, 1, 3, true, {2021, 2, 28}},
      {{2037, 6, 1}, 1, 3, false, {2037, 6, 1}},     {{2036, 2, 29}, 1, 3, false, {2036, 2, 29}},
      {{2020, 12, 29}, 1, 1, true, {2021, 1, 5}},    {{2020, 3, 3}, 0, 1, true, {2020, 2, 25}},
      {{2037, 12, 28}, 1, 1, false, {2037, 12, 28}}, {{1980, 1, 6}, 0, 1, false, {1980, 1, 6}},
      {{2020, 3, 3}, 1, 4, false, {2020, 3, 3}},
  };
  // Unit 1 moves by weeks, 2 by months and 3 by years; n 1 moves forward and n 0 back; unit 4
  // moves nothing and returns false. A month move skips months that lack the day, so January 31
  // forward reaches March 31. A year move from February 29 goes on to the next leap year, 2024.
  // Any move that would leave the valid range returns false and keeps the date, as 2036-02-29
  // forward shows, since its next leap year, 2040, is out of range.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from.ToText().toStdString() + " unit " + std::to_string(c.unit) + " n " +
                 std::to_string(c.n));
    CPertDate date = c.from;
    EXPECT_EQ(date.Shift(c.n, c.unit), c.moved);
    EXPECT_EQ(date, c.to);
  }
  // A damaged date never loops or overflows.
  CPertDate odd(2020, 1, 99);
  // Invalid starting dates return false instead of searching without end for a month holding day
  // 99 or a year past the int range.
  EXPECT_FALSE(odd.ShiftMonth(1));
  CPertDate far(std::numeric_limits<int>::max(), 12, 31);
  EXPECT_FALSE(far.ShiftYear(1));
  EXPECT_FALSE(far.ShiftMonth(1));
  EXPECT_FALSE(far.ShiftWeek(1));
}

TEST(PertDate, JsonKeepsTheNumbersAsTheyAre) {
  JsonDocument doc;
  JsonValue value = CPertDate(2020, 2, 29).WriteJson(doc.GetAllocator());
  // The object's members must come in year, month, day order.
  ASSERT_TRUE(value.IsObject());
  auto it = value.MemberBegin();
  EXPECT_STREQ(it->name.GetString(), "year");
  EXPECT_STREQ((++it)->name.GetString(), "month");
  EXPECT_STREQ((++it)->name.GetString(), "day");

  CPertDate date;
  JsonDocument in = Parse(R"({"year":2040,"month":13,"day":40})");
  // Reading does not validate: out-of-range numbers are stored as they are.
  date.ReadJson(in);
  EXPECT_EQ(date, CPertDate(2040, 13, 40));
  // Missing or wrong-typed members keep the field.
  JsonDocument partial = Parse(R"({"year":"x","day":3})");
  // Each member is read on its own: the string year is skipped and the day is taken.
  date.ReadJson(partial);
  EXPECT_EQ(date, CPertDate(2040, 13, 3));
  JsonDocument array = Parse("[1,2,3]");
  // A non-object leaves all three fields unchanged.
  date.ReadJson(array);
  EXPECT_EQ(date, CPertDate(2040, 13, 3));
}

// ---- CDateInfo ----

TEST(DateInfo, ContentTests) {
  // Each case changes one field of a default record and lists what each predicate reports. A
  // reason alone counts as content for every predicate but HasNoMeasures, and def_flags count as
  // text, not measures. A whitespace note is content only to IsBlank, and the pick list is ignored
  // by IsBlank alone.
  enum Change { kNothing, kReason, kTemp, kSpaceNote, kNote, kPick, kDefFlag };
  const struct {
    Change change;
    bool no_measures, no_reason_or_measures, no_text, empty, no_measures_or_text, blank;
  } cases[] = {
      {kNothing, true, true, true, true, true, true},
      {kReason, true, false, true, false, true, false},
      {kTemp, false, false, true, false, false, false},
      {kSpaceNote, true, true, true, true, true, false},  // blank note: only IsBlank sees it
      {kNote, true, true, false, false, false, false},
      {kPick, true, true, false, false, false, true},  // IsBlank ignores the pick list
      {kDefFlag, true, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    CDateInfo info;
    switch (c.change) {
      case kNothing:
        break;
      case kReason:
        // 0 is a set reason; the default -1 leaves the record empty.
        info.vaca_reason = 0;
        break;
      case kTemp:
        info.temp_flag = 1;
        break;
      case kSpaceNote:
        info.note = " \t\r\n";
        break;
      case kNote:
        info.note = "x";
        break;
      case kPick:
        info.pick_list << "a";
        break;
      case kDefFlag:
        info.def_flags[4] = 1;
        break;
    }
    EXPECT_EQ(info.HasNoMeasures(), c.no_measures);
    EXPECT_EQ(info.HasNoReasonOrMeasures(), c.no_reason_or_measures);
    EXPECT_EQ(info.HasNoText(), c.no_text);
    EXPECT_EQ(info.IsEmpty(), c.empty);
    EXPECT_EQ(info.HasNoMeasuresOrText(), c.no_measures_or_text);
    EXPECT_EQ(info.IsBlank(), c.blank);
  }
}

TEST(DateInfo, DefaultsAndCopyMeasures) {
  CDateInfo info;
  EXPECT_EQ(info.date, CPertDate(1997, 1, 1));
  EXPECT_EQ(info.vaca_reason, -1);

  CDateInfo source;
  source.vaca_reason = 1;
  source.temp_flag = 1;
  source.temperature = -3.5;
  source.money_flag = 1;
  source.moneyInput = 12.25;
  source.note = "kept apart";
  // CopyMeasures takes the reason and the measures but not the note.
  info.CopyMeasures(&source);
  EXPECT_EQ(info.vaca_reason, 1);
  EXPECT_EQ(info.temperature, -3.5);
  EXPECT_EQ(info.moneyInput, 12.25);
  EXPECT_TRUE(info.note.isEmpty());
  // A null source clears the reason and zeroes the measures.
  info.CopyMeasures(nullptr);
  EXPECT_TRUE(info.HasNoReasonOrMeasures());
  EXPECT_EQ(info.temperature, 0.0);
}

// ---- CPertCalendar queries ----

TEST(PertCalendar, NewCalendarHasNoRestDaysAndNormalWidths) {
  CPertCalendar calendar;
  // Visits every valid date; NextDay returning false ends the loop.
  for (CPertDate date(1980, 1, 1);;) {
    ASSERT_FALSE(calendar.IsRestDay(date));
    ASSERT_EQ(calendar.GetDisplayScale(date), 100);
    if (!date.NextDay()) break;
  }
  const std::string text = WriteText(calendar);
  JsonDocument doc = Parse(text);
  ASSERT_TRUE(doc["vaca_array"].IsArray());
  // 700 words of 32 bits cover 22400 days, the same length as the width array, so the table runs
  // past the last valid date. The erase array has the same word count.
  EXPECT_EQ(doc["vaca_array"].Size(), 700u);
  EXPECT_EQ(doc["erase_array"].Size(), 700u);
  ASSERT_EQ(doc["display_scale_array"].Size(), 22400u);
  for (const auto& v : doc["vaca_array"].GetArray()) ASSERT_EQ(v.GetInt(), 0);
  for (const auto& v : doc["erase_array"].GetArray()) ASSERT_EQ(v.GetInt(), 0);
  for (const auto& v : doc["display_scale_array"].GetArray()) ASSERT_EQ(v.GetInt(), 100);
  EXPECT_STREQ(doc["pic_path"].GetString(), "");
  // Each of the five custom value slots has a name and a unit, written as empty strings when
  // unset.
  ASSERT_EQ(doc["def_names"].Size(), 5u);
  ASSERT_EQ(doc["def_units"].Size(), 5u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_STREQ(doc["def_names"][k].GetString(), "");
    EXPECT_STREQ(doc["def_units"][k].GetString(), "");
  }
  EXPECT_TRUE(doc["date_infos"].IsArray());
  EXPECT_EQ(doc["date_infos"].Size(), 0u);

  // Members in the writer's order.
  const char* order[] = {"vaca_array", "erase_array", "display_scale_array", "pic_path",
                         "def_names",  "def_units",   "date_infos"};
  int i = 0;
  // Keys are compared by position, so any reordering by the writer fails here.
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it, ++i)
    EXPECT_STREQ(it->name.GetString(), order[i]);
  EXPECT_EQ(i, 7);
}

TEST(PertCalendar, RestBitsSitAtTheirDayNumbers) {
  CPertCalendar calendar;
  calendar.SetRestDay(CPertDate(2000, 2, 29), true);
  calendar.SetRestDay(CPertDate(2037, 12, 31), true);
  calendar.SetRestDay(CPertDate(1980, 1, 1), true);
  // Each date sets the bit its GetDayIndex split names: day 7364 sets bit 4 of word 230, and day
  // 21184 sets bit 0 of word 662.
  EXPECT_EQ(calendar.vaca_array[230], 1u << 4);
  EXPECT_EQ(calendar.vaca_array[662], 1u);
  EXPECT_EQ(calendar.vaca_array[0], 1u);
  EXPECT_TRUE(calendar.IsRestDay(CPertDate(2000, 2, 29)));
  EXPECT_FALSE(calendar.IsRestDay(CPertDate(2000, 3, 1)));
  calendar.SetRestDay(CPertDate(2000, 2, 29), false);
  EXPECT_EQ(calendar.vaca_array[230], 0u);

  // Dates beyond the table are neither read nor written.
  calendar.SetRestDay(CPertDate(2050, 1, 1), true);
  // Setters ignore dates outside the 22400-day table, and reads there report a working day and
  // width 100.
  calendar.SetDisplayScale(CPertDate(1970, 1, 1), 0);
  EXPECT_FALSE(calendar.IsRestDay(CPertDate(2050, 1, 1)));
  EXPECT_EQ(calendar.GetDisplayScale(CPertDate(1970, 1, 1)), 100);
  // The table's last day (2041-04-29) is still inside.
  calendar.SetDisplayScale(CPertDate(2041, 4, 29), 7);
  // The table reaches day 22399 even though CPertDate calls dates after 2037 invalid, so the
  // setters go by table index, not by validity.
  EXPECT_EQ(calendar.display_scale_array[22399], 7);
}

TEST(PertCalendar, RestFlagCountsAndLimits) {
  CPertCalendar calendar;
  calendar.SetRestDay(CPertDate(2037, 12, 1), true);
  calendar.SetRestDay(CPertDate(2041, 4, 29), true);  // day number 22,399
  // Filled with -7 so the checks can see exactly which entries were written.
  std::vector<std::int32_t> out(11000, -7);

  const struct {
    CPertDate start;
    int count, result;
  } cases[] = {
      {{2037, 12, 1}, 11000, 1246},  // stops at the end of the table
      {{1980, 1, 1}, 20000, 11000},  // at most 11,000 values
      {{1980, 1, 1}, 0, 0},         {{1980, 1, 1}, -1, -1},
      {{2037, 2, 29}, 10, -1},      {{2038, 1, 1}, 10, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start.ToText().toStdString() + " " + std::to_string(c.count));
    // Returns the number of flags written. The count is capped at 11000 and at the table's end; it
    // is 0 for count 0, and -1 for a negative count or for a start that is invalid or after 2037.
    // From day 21154 only 22400 − 21154 = 1246 days remain.
    EXPECT_EQ(calendar.GetRestFlags(c.start, c.count, out.data()), c.result);
  }
  std::fill(out.begin(), out.end(), -7);
  ASSERT_EQ(calendar.GetRestFlags(CPertDate(2037, 12, 1), 11000, out.data()), 1246);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
  // Entry 1245 is day 22399, the rest day set beyond the valid dates.
  EXPECT_EQ(out[1245], 1);
  EXPECT_EQ(out[1246], -7);  // nothing written past the count returned

  std::fill(out.begin(), out.end(), -7);
  // Both range bounds are included, so November 30 to December 2 gives three flags.
  EXPECT_EQ(calendar.GetRestFlagsRange(CPertDate(2037, 11, 30), CPertDate(2037, 12, 2), out.data()),
            3);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[3], -7);
  // GetRestDayFlags returns -1 for reversed bounds, an end after 2037 or an invalid start.
  EXPECT_EQ(calendar.GetRestDayFlags(CPertDate(2020, 1, 1), CPertDate(2020, 1, 1), out.data()), 1);
  EXPECT_EQ(calendar.GetRestDayFlags(CPertDate(2020, 1, 2), CPertDate(2020, 1, 1), out.data()), -1);
  EXPECT_EQ(calendar.GetRestDayFlags(CPertDate(2020, 1, 1), CPertDate(2038, 1, 1), out.data()), -1);
  EXPECT_EQ(calendar.GetRestDayFlags(CPertDate(2020, 2, 30), CPertDate(2020, 3, 1), out.data()),
            -1);
}

TEST(PertCalendar, DisplayScaleCopies) {
  CPertCalendar calendar;
  calendar.SetDisplayScale(CPertDate(2037, 12, 31), 50);
  std::vector<std::int16_t> out(30000, -7);

  // The last argument is the room in the output. Zero room writes nothing and returns 0, and room
  // 4 limits ten requested widths to four.
  EXPECT_EQ(calendar.GetDisplayScales(CPertDate(2020, 1, 1), 10, out.data(), 0), 0);
  EXPECT_EQ(out[0], -7);
  EXPECT_EQ(calendar.GetDisplayScales(CPertDate(2020, 1, 1), -1, out.data(), 10), -1);
  EXPECT_EQ(calendar.GetDisplayScales(CPertDate(2020, 2, 30), 1, out.data(), 10), -1);
  EXPECT_EQ(calendar.GetDisplayScales(CPertDate(2020, 1, 1), 10, out.data(), 4), 4);
  EXPECT_EQ(out[3], 100);
  EXPECT_EQ(out[4], -7);
  // No limit of 11,000 here: the table's end (day number 22,399) stops the copy.
  EXPECT_EQ(calendar.GetDisplayScales(CPertDate(1980, 1, 1), 30000, out.data(), 30000), 22400);
  // Index 21184 holds the width set for the last valid date.
  EXPECT_EQ(out[21184], 50);
  EXPECT_EQ(out[22400], -7);
  EXPECT_EQ(calendar.GetDisplayScalesRange(CPertDate(2037, 12, 30), CPertDate(2037, 12, 31),
                                           out.data(), 10),
            2);
  EXPECT_EQ(out[1], 50);
  // Reversed bounds return -1.
  EXPECT_EQ(calendar.GetDisplayScalesRange(CPertDate(2037, 12, 31), CPertDate(2037, 12, 30),
                                           out.data(), 10),
            -1);
}

// ---- day records ----

TEST(PertCalendar, DayRecordListOperations) {
  CPertCalendar calendar;
  // Inserted out of order, to show that InsertDayInfo sorts by date.
  calendar.InsertDayInfo(MakeInfo({2020, 5, 1}));
  calendar.InsertDayInfo(MakeInfo({2020, 3, 1}));
  calendar.InsertDayInfo(MakeInfo({2020, 4, 1}));
  // After the record of the same date.
  CDateInfo* second_april = calendar.InsertDayInfo(MakeInfo({2020, 4, 1}));
  ASSERT_NE(second_april, nullptr);
  ASSERT_EQ(calendar.date_infos.size(), 4u);
  EXPECT_EQ(calendar.date_infos[0]->date, CPertDate(2020, 3, 1));
  EXPECT_EQ(calendar.date_infos[1]->date, CPertDate(2020, 4, 1));
  EXPECT_EQ(calendar.date_infos[2], second_april);
  EXPECT_EQ(calendar.date_infos[3]->date, CPertDate(2020, 5, 1));

  // FindDayInfo returns the first record of a date, and RemoveDayInfo deletes that first one, so
  // the later duplicate is found next.
  EXPECT_EQ(calendar.FindDayInfo({2020, 4, 1}), calendar.date_infos[1]);
  EXPECT_EQ(calendar.FindDayInfo({2020, 4, 2}), nullptr);
  EXPECT_TRUE(calendar.RemoveDayInfo({2020, 4, 1}));
  EXPECT_EQ(calendar.FindDayInfo({2020, 4, 1}), second_april);
  // With no matching date, the call returns false and leaves the list unchanged.
  EXPECT_FALSE(calendar.RemoveDayInfo({2021, 4, 1}));
  EXPECT_EQ(calendar.date_infos.size(), 3u);

  // A copy owns copies of the records.
  CPertCalendar copy(calendar);
  ASSERT_EQ(copy.date_infos.size(), 3u);
  // Different pointers with equal dates show that the copy made new records instead of sharing
  // them.
  EXPECT_NE(copy.date_infos[0], calendar.date_infos[0]);
  EXPECT_EQ(copy.date_infos[0]->date, calendar.date_infos[0]->date);
  CPertCalendar assigned;
  assigned.InsertDayInfo(MakeInfo({1999, 1, 1}));
  // Assignment replaces the target's own records rather than adding to them.
  assigned = calendar;
  ASSERT_EQ(assigned.date_infos.size(), 3u);
  EXPECT_EQ(assigned.date_infos[2]->date, CPertDate(2020, 5, 1));
}

TEST(PertCalendar, PurgeDropsEmptyRecordsAndReasonsOfWorkingDays) {
  CPertCalendar calendar;
  calendar.SetRestDay({2020, 1, 4}, true);
  // push_back appends without sorting and returns the stored record, so these records are set up
  // directly.
  calendar.date_infos.push_back(MakeInfo({2020, 1, 1}));  // empty
  CDateInfo* reason_on_working_day = calendar.date_infos.push_back(MakeInfo({2020, 1, 2}));
  reason_on_working_day->vaca_reason = 0;
  CDateInfo* note_on_working_day = calendar.date_infos.push_back(MakeInfo({2020, 1, 3}));
  note_on_working_day->vaca_reason = 1;
  note_on_working_day->note = "rain";
  CDateInfo* reason_on_rest_day = calendar.date_infos.push_back(MakeInfo({2020, 1, 4}));
  reason_on_rest_day->vaca_reason = 2;

  // A reason on a working day is cleared before the record is judged. So the reason-only record on
  // January 2 vanishes, while the one with a note stays with reason -1. The reason on the rest day
  // is kept.
  calendar.PurgeDayInfos();
  ASSERT_EQ(calendar.date_infos.size(), 2u);
  EXPECT_EQ(calendar.date_infos[0]->date, CPertDate(2020, 1, 3));
  EXPECT_EQ(calendar.date_infos[0]->vaca_reason, -1);
  EXPECT_EQ(calendar.date_infos[1]->date, CPertDate(2020, 1, 4));
  EXPECT_EQ(calendar.date_infos[1]->vaca_reason, 2);
}

TEST(PertCalendar, UnnamedCustomValuesAreCleared) {
  CPertCalendar calendar;
  calendar.SetDefName(1, "crew");
  CDateInfo* info = calendar.date_infos.push_back(MakeInfo({2020, 1, 1}));
  info->def_flags = {1, 1, 1, 1, 1};
  info->def_num = {1, 2, 3, 4, 5};
  // In every record, values in slots without a name are zeroed; slot 1, named "crew", keeps its
  // flag and number.
  calendar.ClearUnnamedCustomValues();
  EXPECT_EQ(info->def_flags, (std::array<int, 5>{0, 1, 0, 0, 0}));
  EXPECT_EQ(info->def_num, (std::array<double, 5>{0, 2, 0, 0, 0}));
  EXPECT_EQ(calendar.GetDefName(1), "crew");
  // An index past the five slots returns an empty string.
  EXPECT_EQ(calendar.GetDefName(5), QString());  // out of range
}

TEST(PertCalendar, FindDayInfosFilters) {
  CPertCalendar calendar;
  calendar.SetRestDay({2020, 1, 2}, true);
  calendar.SetDisplayScale({2020, 1, 3}, 0);
  for (int d : {1, 2, 3, 4}) {
    calendar.date_infos.push_back(MakeInfo({2020, 1, d}))->note = "n";
  }
  // This record has no note, so it is blank and never listed, even on a matching rest day.
  calendar.date_infos.push_back(MakeInfo({2020, 1, 2}));  // blank: never listed
  calendar.date_infos.push_back(MakeInfo({2020, 2, 1}));
  calendar.date_infos.back()->note = "outside the range";

  // Runs FindDayInfos over January by default and returns the days found. out starts with a stale
  // entry, so the size check proves the call replaces its contents.
  auto days = [&](int rest, int width, CPertDate first = {2020, 1, 1},
                  CPertDate last = {2020, 1, 31}) {
    std::vector<CDateInfo*> out{nullptr};
    const int n = calendar.FindDayInfos(first, last, rest, width, out);
    std::vector<int> found;
    for (CDateInfo* info : out) found.push_back(info->date.day);
    EXPECT_EQ(n, static_cast<int>(out.size()));
    return found;
  };
  // A record is listed when it passes either test in use. rest 0 picks rest days, 1 working days
  // and 2 every day; width 1 picks days of width 0, and width 0 picks the others. Other values,
  // such as -1, 2, 3 and 5, add nothing, so days(1, 2) gives only working days and days(3, -1)
  // gives none.
  EXPECT_EQ(days(0, -1), std::vector<int>({2}));          // rest days
  EXPECT_EQ(days(1, -1), std::vector<int>({1, 3, 4}));    // working days
  EXPECT_EQ(days(5, 1), std::vector<int>({3}));           // width 0
  EXPECT_EQ(days(5, 0), std::vector<int>({1, 2, 4}));     // width not 0
  EXPECT_EQ(days(0, 1), std::vector<int>({2, 3}));        // either test
  EXPECT_EQ(days(2, 2), std::vector<int>({1, 2, 3, 4}));  // everything
  EXPECT_EQ(days(1, 2), std::vector<int>({1, 3, 4}));
  EXPECT_EQ(days(3, -1), std::vector<int>());

  std::vector<CDateInfo*> out{nullptr};
  // Reversed bounds return 0 with the output emptied; an invalid first date returns -1.
  EXPECT_EQ(calendar.FindDayInfos({2020, 2, 1}, {2020, 1, 1}, 2, 2, out), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(calendar.FindDayInfos({2020, 2, 30}, {2020, 3, 1}, 2, 2, out), -1);
}

// ---- JSON ----

TEST(PertCalendar, JsonRoundTrip) {
  CPertCalendar calendar;
  calendar.SetRestDay({1980, 1, 1}, true);
  calendar.SetRestDay({1980, 2, 1}, true);  // bit 31: the word is negative as a signed value
  calendar.SetRestDay({2037, 12, 31}, true);
  // Every bit set in the last word checks the signed write of a full word.
  calendar.vaca_array[699] = 0xFFFFFFFFu;
  calendar.SetDisplayScale({2020, 6, 1}, 0);
  // Both extremes of the 16-bit width must survive the round trip.
  calendar.SetDisplayScale({2020, 6, 2}, -32768);
  calendar.SetDisplayScale({2020, 6, 3}, 32767);
  calendar.pic_path = QString::fromUtf8("/图片/plan.png");
  for (int k = 0; k < 5; ++k) {
    calendar.SetDefName(k, QString::fromUtf8("值%1").arg(k));
    calendar.SetDefUnit(k, QString("u%1").arg(k));
  }
  CDateInfo* info = calendar.date_infos.push_back(MakeInfo({2020, 6, 1}));
  info->vaca_reason = 1;
  info->temp_flag = 1;
  info->temperature = -12.5;
  info->hum_flag = 1;
  info->humidity = 87;
  info->money_flag = 1;
  info->moneyInput = 3.75;
  info->note = QString::fromUtf8("暴雨 😀\n停工");
  info->pick_list = QStringList{QString::fromUtf8("甲"), "b", ""};
  info->def_flags = {1, 0, 1, 0, 1};
  info->def_num = {1.5, 0, -2, 0, 1e10};
  // A record with an invalid date is written and read back unchanged, neither dropped nor clamped.
  calendar.date_infos.push_back(MakeInfo({2040, 13, 40}));  // kept as it is

  const std::string text = WriteText(calendar);
  CPertCalendar back;
  ReadText(back, text);

  EXPECT_EQ(back.vaca_array, calendar.vaca_array);
  EXPECT_EQ(back.display_scale_array, calendar.display_scale_array);
  EXPECT_EQ(back.pic_path, calendar.pic_path);
  EXPECT_EQ(back.def_names, calendar.def_names);
  EXPECT_EQ(back.def_units, calendar.def_units);
  ASSERT_EQ(back.date_infos.size(), 2u);
  const CDateInfo& r = *back.date_infos[0];
  EXPECT_EQ(r.date, info->date);
  EXPECT_EQ(r.vaca_reason, 1);
  EXPECT_EQ(r.temp_flag, 1);
  EXPECT_EQ(r.temperature, -12.5);
  EXPECT_EQ(r.hum_flag, 1);
  EXPECT_EQ(r.humidity, 87);
  EXPECT_EQ(r.money_flag, 1);
  EXPECT_EQ(r.moneyInput, 3.75);
  EXPECT_EQ(r.note, info->note);
  EXPECT_EQ(r.pick_list, info->pick_list);
  EXPECT_EQ(r.def_flags, info->def_flags);
  EXPECT_EQ(r.def_num, info->def_num);
  EXPECT_EQ(back.date_infos[1]->date, CPertDate(2040, 13, 40));
  // Writing the copy again gives the same text.
  EXPECT_EQ(WriteText(back), text);

  // The rest word with bit 31 is written as a signed value.
  JsonDocument doc = Parse(text);
  // Word 699 was set to 0xFFFFFFFF, so it appears as -1.
  EXPECT_EQ(doc["vaca_array"][699].GetInt(), -1);
  // Index 0 is day 0, never set, so it holds the default 100.
  EXPECT_EQ(doc["display_scale_array"][0].GetInt(), 100);

  // Reading appends to the records already there.
  ReadText(back, text);
  EXPECT_EQ(back.date_infos.size(), 4u);
}

TEST(PertCalendar, BareRestArrayChangesOnlyTheRestWords) {
  CPertCalendar calendar;
  calendar.SetDisplayScale({2020, 1, 1}, 30);
  calendar.pic_path = "p";
  calendar.date_infos.push_back(MakeInfo({2020, 1, 1}));
  // With full false, the text is a bare array of rest words laid from word 0. -1 and 4294967295
  // both become 0xFFFFFFFF, so signed and unsigned forms read alike. Widths, the picture path and
  // the records are untouched.
  ReadText(calendar, R"([1, -1, 4294967295, 5])", false);
  EXPECT_EQ(calendar.vaca_array[0], 1u);
  EXPECT_EQ(calendar.vaca_array[1], 0xFFFFFFFFu);
  EXPECT_EQ(calendar.vaca_array[2], 0xFFFFFFFFu);
  EXPECT_EQ(calendar.vaca_array[3], 5u);
  EXPECT_EQ(calendar.vaca_array[4], 0u);
  EXPECT_EQ(calendar.GetDisplayScale({2020, 1, 1}), 30);
  EXPECT_EQ(calendar.pic_path, "p");
  EXPECT_EQ(calendar.date_infos.size(), 1u);

  // An object in place of the bare array (or the reverse) reads nothing.
  ReadText(calendar, R"({"vaca_array":[9]})", false);
  ReadText(calendar, R"([9])", true);
  EXPECT_EQ(calendar.vaca_array[0], 1u);
}

// A damaged or hostile calendar object never crashes; what cannot be read keeps its value.
TEST(PertCalendar, HostileCalendarObjects) {
  // The texts cover non-objects, members of the wrong type, arrays holding wrong-typed or
  // out-of-range elements, arrays shorter or longer than the tables, and records whose members are
  // all damaged.
  const char* texts[] = {
      R"(null)",
      R"("calendar")",
      R"({"vaca_array":"x","display_scale_array":{},"pic_path":7,"def_names":"a","def_units":null,"date_infos":{}})",
      R"({"vaca_array":[1,"two",null,[4],{"a":5},true,1e300,-1e300,1.5e10],"display_scale_array":[70000,-70000,2.9,"w",null,[1]]})",
      R"({"vaca_array":[],"display_scale_array":[],"def_names":[],"def_units":[1,2,3,4,5,6],"date_infos":[]})",
      R"({"date_infos":[null, 3, "x", [], {"date":null}, {"date":{"year":"y","month":[],"day":{}}},
          {"vaca_reason":"r","temperature":"hot","humidity":null,"moneyInput":[1],"note":5,
           "pick_list":[1,null,"ok",{}],"def_flags":[1],"def_num":["a",2.5,1e308,-1e308,7,8,9]},
          {"pick_list":"not a list","def_flags":"x","def_num":{}},
          {"date":{"year":2147483647,"month":-2147483648,"day":2147483647}}]})",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    CPertCalendar calendar;
    // Set before reading, so each text shows that unreadable def_names leave the name; def unit 3
    // stays empty even for the text with numbers in def_units.
    calendar.SetDefName(0, "kept");
    EXPECT_NO_THROW(ReadText(calendar, text));
    EXPECT_EQ(calendar.GetDefName(0), "kept");
    EXPECT_EQ(calendar.GetDefUnit(3), QString());
    // Whatever was read, the calendar still answers and writes.
    for (const CDateInfo* info : calendar.date_infos) {
      // Results are ignored; the checks only need these calls to complete on whatever dates were
      // read.
      calendar.IsRestDay(info->date);
      calendar.GetDisplayScale(info->date);
    }
    std::vector<CDateInfo*> out;
    calendar.FindDayInfos({1980, 1, 1}, {2037, 12, 31}, 2, 2, out);
    calendar.PurgeDayInfos();
    EXPECT_FALSE(WriteText(calendar).empty());
  }

  // The readable parts of a damaged object are taken, the rest keeps its value.
  CPertCalendar calendar;
  ReadText(calendar, texts[3]);
  EXPECT_EQ(calendar.vaca_array[0], 1u);
  EXPECT_EQ(calendar.vaca_array[1], 0u);  // "two"
  EXPECT_EQ(calendar.vaca_array[5], 0u);  // true
  // A number outside the 16-bit range is stored as its int16_t conversion, and 2.9 is truncated to
  // 2. Non-numbers and positions past the array keep width 100.
  EXPECT_EQ(calendar.display_scale_array[0], static_cast<std::int16_t>(70000));
  EXPECT_EQ(calendar.display_scale_array[2], 2);
  EXPECT_EQ(calendar.display_scale_array[3], 100);  // "w"
  EXPECT_EQ(calendar.display_scale_array[6], 100);  // beyond the short array

  CPertCalendar records;
  ReadText(records, texts[5]);
  // Every element of date_infos yields a record, even null, numbers, strings and arrays, so nine
  // elements give nine records.
  ASSERT_EQ(records.date_infos.size(), 9u);
  // Record 6 has every member damaged. Its date and scalars keep their defaults, and the pick list
  // keeps only its string element. def_flags takes the single element given, and def_num takes the
  // first five elements, with the string leaving 0.
  const CDateInfo& odd = *records.date_infos[6];
  EXPECT_EQ(odd.date, CPertDate(1997, 1, 1));
  EXPECT_EQ(odd.vaca_reason, -1);
  EXPECT_EQ(odd.temperature, 0.0);
  EXPECT_TRUE(odd.note.isEmpty());
  EXPECT_EQ(odd.pick_list, QStringList{"ok"});
  EXPECT_EQ(odd.def_flags, (std::array<int, 5>{1, 0, 0, 0, 0}));
  EXPECT_EQ(odd.def_num, (std::array<double, 5>{0, 2.5, 1e308, -1e308, 7}));
  // Date numbers are stored as they are, even at the int extremes.
  EXPECT_EQ(records.date_infos[8]->date,
            CPertDate(std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max()));
}
