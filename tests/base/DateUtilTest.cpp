/*
 * Checks the date helpers that turn local times in seconds into day texts and back, cap every
 * result at local 2037-12-30 00:00:01, add minutes or calendar days without passing that cap, and
 * count days in a month. All expectations are given in the process's local zone through
 * LocalSeconds, and the zone test requires TZ to be Asia/Shanghai, so the hard-coded second counts
 * hold only there. The version parsing and comparison and the log time format are checked here as
 * well.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "base/DateUtil.h"
#include "common/TestSupport.h"

using testsupport::LocalSeconds;

namespace {

TEST(DateUtilTest, CapIsLocalEndOf2037) {
  EXPECT_EQ(DateCapTime(), LocalSeconds(2037, 12, 30, 0, 0, 1));
  // In Shanghai, at UTC+8, local 2037-12-30 00:00:01 is eight hours earlier in UTC.
  EXPECT_EQ(DateCapTime(), 2145715201);  // 2037-12-29 16:00:01 UTC
}

TEST(DateUtilTest, FormatDateTextTable) {
  const std::int64_t kCap = LocalSeconds(2037, 12, 30, 0, 0, 1);
  struct Case {
    std::int64_t time;
    bool finish;
    const char* text;
  };
  const Case cases[] = {
      {LocalSeconds(2020, 3, 7, 12), false, "2020-03-07"},
      {LocalSeconds(2020, 12, 25), false, "2020-12-25"},
      {LocalSeconds(2020, 10, 1, 23, 59, 59), false, "2020-10-01"},
      {LocalSeconds(2020, 1, 2), true, "2020-01-01"},  // a finish at midnight is the day before
      {LocalSeconds(2020, 1, 2, 0, 0, 1), true, "2020-01-02"},
      {-5, false, "2037-12-30"},                 // negative: the cap
      {0, true, "2037-12-30"},                   // 0 minus a second is negative
      {kCap + 40 * 86400, false, "2037-12-30"},  // later times show the cap
      {kCap, false, "2037-12-30"},
  };
  // A finish time is shown one second earlier, so a finish at midnight belongs to the day before;
  // any time below zero or at or past the cap shows the cap's day.
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateText(c.time, c.finish), QString::fromLatin1(c.text)) << c.time;
}

// The texts and the cap found before follow a change of the process's time zone.
TEST(DateUtilTest, DatesShownFollowAChangeOfTimeZone) {
  // 1970-01-01 20:00 UTC: 1970-01-02 in Shanghai (UTC+8), the day before in UTC.
  constexpr std::int64_t kEvening = 20 * 3600;
  // The whole test relies on starting in Shanghai, so it stops at once when TZ is anything else.
  const std::string was = std::getenv("TZ") ? std::getenv("TZ") : "";
  ASSERT_EQ(was, "Asia/Shanghai");
  EXPECT_EQ(FormatDateText(kEvening), QStringLiteral("1970-01-02"));
  EXPECT_EQ(DateCapTime(), 2145715201);
  setenv("TZ", "UTC", 1);
  tzset();
  // Results under UTC are stored and TZ is restored before they are checked, so the other tests
  // still run in Shanghai.
  const QString utc = FormatDateText(kEvening);
  const std::int64_t utcCap = DateCapTime();
  setenv("TZ", was.c_str(), 1);
  tzset();
  EXPECT_EQ(utc, QStringLiteral("1970-01-01"));
  // 2145744001 - 2145715201 = 28800 seconds, the eight-hour offset, which shows the cap is found
  // again for the new zone.
  EXPECT_EQ(utcCap, 2145744001);  // 2037-12-30 00:00:01 UTC
  EXPECT_EQ(FormatDateText(kEvening), QStringLiteral("1970-01-02"));
  EXPECT_EQ(DateCapTime(), 2145715201);
}

TEST(DateUtilTest, MinutesToDateText) {
  const std::int64_t base = LocalSeconds(2020, 1, 1);
  // A negative minute count gives an empty text rather than a date.
  EXPECT_EQ(MinutesToDateText(-1, base), QString());
  EXPECT_EQ(MinutesToDateText(1440, base), QStringLiteral("2020-01-02"));
  // With the finish flag, 1440 minutes lands exactly on midnight of Jan 2, which shows as Jan 1.
  EXPECT_EQ(MinutesToDateText(1440, base, true), QStringLiteral("2020-01-01"));
  EXPECT_EQ(MinutesToDateText(0, base), QStringLiteral("2020-01-01"));
  EXPECT_EQ(MinutesToDateText(10'000'000, base), QStringLiteral("2037-12-30"));
  // The largest int, and any sum past the cap, shows the cap's day.
  EXPECT_EQ(MinutesToDateText(std::numeric_limits<int>::max(), base), QStringLiteral("2037-12-30"));
}

TEST(DateUtilTest, AddMinutesAndDaysStopAtTheCap) {
  const std::int64_t kCap = LocalSeconds(2037, 12, 30, 0, 0, 1);
  const std::int64_t base = LocalSeconds(2020, 1, 1);
  EXPECT_EQ(AddMinutesCapped(base, 90), base + 5400);
  // Adding one minute to one minute before the cap reaches the cap exactly; one minute earlier
  // still stays below it.
  EXPECT_EQ(AddMinutesCapped(kCap - 60, 1), kCap);
  EXPECT_EQ(AddMinutesCapped(kCap - 120, 1), kCap - 60);
  // A huge minute count must clamp to the cap rather than overflow the sum.
  EXPECT_EQ(AddMinutesCapped(base, std::numeric_limits<std::int64_t>::max()), kCap);

  const std::int64_t dayBefore = LocalSeconds(2037, 12, 29, 0, 0, 1);
  EXPECT_EQ(AddDaysCapped(dayBefore, 1), kCap);
  EXPECT_EQ(AddDaysCapped(dayBefore, 500), kCap);
  // Zero days returns the time unchanged.
  EXPECT_EQ(AddDaysCapped(dayBefore, 0), dayBefore);
  // Adding two days to Feb 28 of a leap year crosses Feb 29 and keeps the 08:00 time of day.
  EXPECT_EQ(AddDaysCapped(LocalSeconds(2020, 2, 28, 8), 2), LocalSeconds(2020, 3, 1, 8));
  // Calendar days keep the time of day across the daylight-saving change of April 1988.
  EXPECT_EQ(AddDaysCapped(LocalSeconds(1988, 4, 16, 12), 2), LocalSeconds(1988, 4, 18, 12));
}

TEST(DateUtilTest, DaysInMonthCountsCalendarDays) {
  EXPECT_EQ(DaysInMonth(LocalSeconds(2020, 2, 10)), 29);
  EXPECT_EQ(DaysInMonth(LocalSeconds(2019, 2, 28, 23, 59, 59)), 28);
  EXPECT_EQ(DaysInMonth(LocalSeconds(2020, 12, 1)), 31);
  // April 1988 lost an hour to daylight saving; it still has 30 days.
  EXPECT_EQ(DaysInMonth(LocalSeconds(1988, 4, 20)), 30);
  EXPECT_EQ(DaysInMonth(LocalSeconds(1988, 9, 20)), 30);

  const int expected[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month indexes run from 0 for January, with the year given apart.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(DaysInMonthIndex(i, 2019), expected[i]) << i;
  EXPECT_EQ(DaysInMonthIndex(1, 2020), 29);
  // 1900 is divisible by 100 but not 400, so its February has 28 days; 2000 has 29.
  EXPECT_EQ(DaysInMonthIndex(1, 1900), 28);
  EXPECT_EQ(DaysInMonthIndex(1, 2000), 29);
}

TEST(DateUtilTest, ParseDateTextTable) {
  struct Case {
    const char* text;
    std::int64_t time;
  };
  const Case accepted[] = {
      {"2020-02-29", LocalSeconds(2020, 2, 29)},
      {"2038-01-19", LocalSeconds(2038, 1, 19)},
      {"2020-01-05abc", LocalSeconds(2020, 1, 5)},
      {" 2020- 3-\t7", LocalSeconds(2020, 3, 7)},
      {"0000000000000002020-01-01", LocalSeconds(2020, 1, 1)},  // a year of 19 digits fits
      {"1971-01-01", LocalSeconds(1971, 1, 1)},
  };
  for (const Case& c : accepted) {
    // -7 is a marker that shows whether a parse wrote the time.
    std::int64_t time = -7;
    EXPECT_TRUE(ParseDateText(QString::fromLatin1(c.text), time)) << c.text;
    EXPECT_EQ(time, c.time) << c.text;
  }
  // Refused texts leave the time as it was. The first has a year of 20 digits, one too many.
  const char* const refused[] = {"00000000000000002020-01-01",
                                 "2019-02-29",
                                 "2020-04-31",
                                 "1970-01-01",
                                 "2039-01-01",
                                 "2020-13-01",
                                 "2020-00-10",
                                 "2020-01-32",
                                 "2020-1",
                                 "-2020-01-01",
                                 "2020--01",
                                 "2020-01-",
                                 "abcd-01-01",
                                 ""};
  for (const char* text : refused) {
    std::int64_t time = -7;
    EXPECT_FALSE(ParseDateText(QString::fromLatin1(text), time)) << text;
    EXPECT_EQ(time, -7) << text;
  }
}

TEST(DateUtilTest, ParseDateToMinutesAndEnd) {
  const std::int64_t base = LocalSeconds(2020, 1, 1, 8);
  int minutes = 5;
  // An empty text is accepted and stands for no date, written as -1.
  EXPECT_TRUE(ParseDateToMinutes(QString(), minutes, base));
  EXPECT_EQ(minutes, -1);
  EXPECT_TRUE(ParseDateToMinutes(QStringLiteral("2020-01-02"), minutes, base));
  // The base is 08:00 on Jan 1, so midnight of Jan 2 is 16 hours later: 16 * 60 = 960.
  EXPECT_EQ(minutes, 960);
  EXPECT_TRUE(ParseDateToMinutes(QStringLiteral("2019-12-31"), minutes, base));
  // Midnight of Dec 31 is 32 hours before the base: -32 * 60 = -1920.
  EXPECT_EQ(minutes, -1920);
  minutes = 5;
  // A refused text leaves the minutes at 5.
  EXPECT_FALSE(ParseDateToMinutes(QStringLiteral("2020/01/02"), minutes, base));
  EXPECT_EQ(minutes, 5);

  std::int64_t time = 0;
  EXPECT_TRUE(ParseDateTextEnd(QStringLiteral("2020-03-01"), time, false));
  EXPECT_EQ(time, LocalSeconds(2020, 3, 1));
  // With the end flag the result is the midnight that follows the day, so Feb 29 ends at Mar 1.
  EXPECT_TRUE(ParseDateTextEnd(QStringLiteral("2020-02-29"), time, true));
  EXPECT_EQ(time, LocalSeconds(2020, 3, 1));
  // The day of the daylight-saving change is 23 hours long; its end is still the next midnight.
  EXPECT_TRUE(ParseDateTextEnd(QStringLiteral("1988-04-17"), time, true));
  EXPECT_EQ(time, LocalSeconds(1988, 4, 18));
  EXPECT_FALSE(ParseDateTextEnd(QStringLiteral("2020-02-30"), time, true));
}

TEST(DateUtilTest, ParseVersionTable) {
  struct Case {
    const char* text;
    bool ok;
    std::array<std::int32_t, 4> parts;
  };
  const Case cases[] = {
      {"2.4.997.0", true, {2, 4, 997, 0}},
      {"1.2.3", false, {}},
      {" 3. 0.\t0.1x", true, {3, 0, 0, 1}},  // white space before a number, trailing text ignored
      {"-1.+2.3.4", true, {-1, 2, 3, 4}},
      {"3 .0.0.1", false, {}},  // the dot must follow the number
      {"1..2.3.4", false, {}},
      {"a.b.c.d", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    std::array<std::int32_t, 4> parts{};
    // Exactly four dot-separated numbers are needed, and a sign before a number is accepted.
    EXPECT_EQ(ParseVersion(QString::fromLatin1(c.text), parts), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(parts, c.parts) << c.text;
    }
  }
}

TEST(DateUtilTest, CompareVersionsPartByPart) {
  using V = std::array<std::uint32_t, 4>;
  EXPECT_EQ(CompareVersions(V{2, 4, 997, 0}, V{2, 4, 997, 0}), 0);
  EXPECT_EQ(CompareVersions(V{2, 4, 997, 0}, V{2, 5, 0, 0}), -1);
  EXPECT_EQ(CompareVersions(V{3, 0, 0, 0}, V{2, 9, 9, 9}), 1);
  // Parts compare as unsigned numbers, so 0xFFFFFFFF is the larger one, not -1.
  EXPECT_EQ(CompareVersions(V{1, 0, 0, 0xFFFFFFFF}, V{1, 0, 0, 1}), 1);
}

TEST(DateUtilTest, FormatLogTime) {
  // Month, day, hour, minute and second are padded to two digits.
  EXPECT_EQ(FormatLogTime(LocalSeconds(2020, 3, 7, 8, 5, 9)),
            QString::fromUtf8("2020年03月07日 08:05:09"));
  EXPECT_EQ(FormatLogTime(LocalSeconds(2021, 12, 31, 23, 59, 58)),
            QString::fromUtf8("2021年12月31日 23:59:58"));
}

}  // namespace
