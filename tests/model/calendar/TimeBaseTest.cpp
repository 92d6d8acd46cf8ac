#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/calendar/CalendarSteps.h"
#include "model/calendar/PertCalendar.h"
#include "model/calendar/TimeBase.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

using testsupport::LocalSeconds;

namespace {

// A document whose project starts on 2020-01-01; a test marks its rest days (day numbers from the
// project start) in the calendar, which rebuilds the day tables.
class TimeBase : public ::testing::Test {
 protected:
  void SetUp() override { base.gczero_time = LocalSeconds(2020, 1, 1); }

  CPertDoc doc;
  CTimeBase& base = doc.time_base();
  testsupport::PlanBuilder plan{doc};
};

// ---- literal forms of the stepping rules, day by day, with indexes bounded to the tables ----

int Bound(std::int64_t d) {
  return static_cast<int>(std::clamp<std::int64_t>(d, 0, kDayTableSize - 1));
}
int CalDay(std::int64_t t) { return Bound((t + 1400) / kDay); }

std::int64_t RefWorking(const CPertDoc& doc, std::int64_t a, std::int64_t b, bool flag) {
  if (!flag || a < 0 || b < 0) return b - a;
  const auto& r = doc.time_base().rest_before;
  return b - a - std::int64_t{kDay} * (r[Bound(b / kDay)] - r[Bound(a / kDay)]);
}

std::int64_t RefAdd(const CPertDoc& doc, std::int64_t s, std::int64_t d, bool flag) {
  std::int64_t e = s + d;
  if (!flag) return e;
  std::int64_t c = 0;
  if (e < s) {
    do {
      c = RefWorking(doc, s, e, flag);
      e -= kDay;
    } while (d < c);
    return e + kDay;
  }
  do {
    c = RefWorking(doc, s, e, flag);
    e += kDay;
  } while (c < d);
  return e - kDay;
}

std::int64_t RefFinish(const CPertDoc& doc, std::int64_t s, std::int64_t d) {
  const auto& r = doc.time_base().rest_before;
  const int a = CalDay(s), b = CalDay(s + d);
  std::int64_t k = r[b] - r[a];
  for (;;) {
    const std::int64_t next = r[Bound(b + k)] - r[a];
    if (next == k) break;
    k = next;
  }
  return s + d + std::int64_t{kDay} * k;
}

std::int64_t RefStart(const CPertDoc& doc, std::int64_t f, std::int64_t d) {
  const auto& r = doc.time_base().rest_before;
  const int c = CalDay(f);
  std::int64_t q = (f - d + 1400) / kDay;
  if (q >= 2) q -= 1;
  const int a = Bound(q);
  std::int64_t k = r[c] - r[a];
  for (;;) {
    const std::int64_t next = r[c] - r[Bound(a - k)];
    if (next == k) break;
    k = next;
  }
  return f - d - std::int64_t{kDay} * k;
}

// The forms of the steps chosen without a branch answer as the steps do over the rest days, and
// as plain arithmetic without them; and so do the steps a schedule computation takes from its
// own index of the counts (`steps`, kept by the test from call to call as a computation's working
// memory keeps it, through every change of the counts, made in place or not).
void ExpectChoiceFree(const CTimeBase& base, int s, int d, CalendarSteps& steps) {
  ASSERT_EQ(base.FinishOver(s, d, true), base.CalendarFinish(s, d)) << s << " " << d;
  ASSERT_EQ(base.StartOver(s, d, true), base.CalendarStart(s, d)) << s << " " << d;
  ASSERT_EQ(base.FinishOver(s, d, false), Sat(std::int64_t{s} + d)) << s << " " << d;
  ASSERT_EQ(base.StartOver(s, d, false), Sat(std::int64_t{s} - d)) << s << " " << d;
  steps.Follow(base);
  const CalendarSteps::Tables tables = steps.tables();
  for (const bool calendar : {true, false}) {
    ASSERT_EQ(tables.FinishOver(s, d, calendar), base.FinishOver(s, d, calendar))
        << s << " " << d << " " << calendar;
    ASSERT_EQ(tables.StartOver(s, d, calendar), base.StartOver(s, d, calendar))
        << s << " " << d << " " << calendar;
    // The same for works that all finish at s.
    ASSERT_EQ(CalendarSteps::StartsBefore(tables, s).StartOver(d, calendar),
              base.StartOver(s, d, calendar))
        << s << " " << d << " " << calendar;
  }
}

}  // namespace

// ---- conversions ----

TEST_F(TimeBase, MinutesToTimeAndBack) {
  const std::int64_t start = base.gczero_time;
  const std::int64_t cap = LocalSeconds(2037, 12, 30, 0, 0, 1);
  const int last_before_cap = static_cast<int>((cap - start) / 60);  // 60 * m = cap - start - 1

  const struct {
    int minutes;
    std::int64_t time;
  } to_time[] = {
      {-1, 0},
      {0, start},
      {1, start + 60},
      {-2, start - 120},
      {last_before_cap, cap - 1},
      {last_before_cap + 1, cap},
      {std::numeric_limits<int>::max(), cap},
  };
  for (const auto& c : to_time) EXPECT_EQ(doc.MinutesToTime(c.minutes), c.time) << c.minutes;

  const struct {
    std::int64_t time;
    int minutes;
  } from_time[] = {
      {0, -1},
      {-5, -1},
      {start, 0},
      {start + 59, 0},
      {start + 60, 1},
      {start - 59, 0},  // truncated toward zero
      {start - 61, -1},
      {cap, last_before_cap},
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<int>::max()},  // no wrap
  };
  for (const auto& c : from_time) EXPECT_EQ(doc.MinutesFromTime(c.time), c.minutes) << c.time;
}

TEST_F(TimeBase, ConversionsSurviveAProjectStartFromADamagedFile) {
  base.gczero_time = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(doc.MinutesToTime(-2), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(doc.MinutesFromTime(1), std::numeric_limits<int>::max());
  doc.RebuildDayIndex();
  base.gczero_time = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(doc.MinutesToTime(0), LocalSeconds(2037, 12, 30, 0, 0, 1));
  EXPECT_EQ(doc.MinutesFromTime(1), std::numeric_limits<int>::min());
  doc.RebuildDayIndex();
  EXPECT_EQ(base.rest_before[kDayTableSize - 1], 0);
}

// ---- day tables ----

TEST_F(TimeBase, DayTablesFollowTheCalendar) {
  doc.calendar.SetDisplayScale({2020, 1, 3}, 40);
  plan.SetCalendarRestDays({0, 5, 6, 7000});
  EXPECT_EQ(base.rest_flags[0], 1);
  EXPECT_EQ(base.rest_flags[4], 0);
  EXPECT_EQ(base.rest_flags[5], 1);
  EXPECT_EQ(base.rest_flags[7000], 1);
  EXPECT_EQ(base.day_width[2], 40);
  EXPECT_EQ(base.day_width[3], 100);
  const struct {
    int day, rest_before;
  } r[] = {{0, 0}, {1, 1}, {5, 1}, {6, 2}, {7, 3}, {7000, 3}, {7001, 4}, {10999, 4}};
  for (const auto& c : r) EXPECT_EQ(base.rest_before[c.day], c.rest_before) << c.day;
}

TEST_F(TimeBase, DaysPastTheCalendarAreNormalWorkingDays) {
  // From 2037-12-01 the calendar's table holds 1,246 days (up to 2041-04-29).
  base.gczero_time = LocalSeconds(2037, 12, 1, 8, 30);
  doc.calendar.SetRestDay({2041, 4, 29}, true);
  doc.calendar.SetDisplayScale({2041, 4, 29}, 50);
  std::fill(base.rest_flags.begin(), base.rest_flags.end(), 1);  // stale values are replaced
  std::fill(base.day_width.begin(), base.day_width.end(), 0);
  doc.RebuildDayIndex();
  EXPECT_EQ(base.rest_flags[1245], 1);
  EXPECT_EQ(base.day_width[1245], 50);
  EXPECT_TRUE(std::all_of(base.rest_flags.begin() + 1246, base.rest_flags.end(),
                          [](int f) { return f == 0; }));
  EXPECT_TRUE(std::all_of(base.day_width.begin() + 1246, base.day_width.end(),
                          [](int w) { return w == 100; }));
  EXPECT_EQ(base.rest_before[10999], 1);

  // A project start before 1980 takes its month and day into 1980.
  base.gczero_time = LocalSeconds(1975, 3, 10);
  doc.calendar.SetRestDay({1980, 3, 10}, true);
  doc.RebuildDayIndex();
  EXPECT_EQ(base.rest_flags[0], 1);
  EXPECT_EQ(base.rest_flags[1], 0);
}

// ---- working time: the worked examples ----

TEST_F(TimeBase, RestDayExamples) {
  plan.SetCalendarRestDays({5, 6});
  EXPECT_EQ(doc.WorkingMinutes(0, 7 * kDay, true), 5 * kDay);
  EXPECT_EQ(doc.WorkingMinutes(0, 7 * kDay, false), 7 * kDay);
  EXPECT_EQ(doc.WorkingMinutes(-1, 7 * kDay, true), 7 * kDay + 1);  // unset start: plain

  const struct {
    int start, duration, end;
  } add[] = {
      {0, 5 * kDay, 5 * kDay},  // ends at the start of rest day 5
      {0, 6 * kDay, 8 * kDay},
      {0, 0, 0},
      {4 * kDay + 600, kDay, 5 * kDay + 600},  // only day boundaries count
      {8 * kDay, -kDay, 7 * kDay},
      {8 * kDay, -2 * kDay, 4 * kDay},  // back over the rest days
      {kDay, -2 * kDay, -kDay},         // below the project start: plain
      {-100, 10 * kDay, 10 * kDay - 100},
  };
  for (const auto& c : add) {
    EXPECT_EQ(doc.AddWorkingDuration(c.start, c.duration, true), c.end)
        << c.start << " " << c.duration;
    EXPECT_EQ(doc.AddWorkingDuration(c.start, c.duration, false), c.start + c.duration);
  }

  const struct {
    int start, duration, finish;
  } finish[] = {
      {0, 6 * kDay, 8 * kDay},
      {0, 4 * kDay, 4 * kDay},
      {480, 5 * kDay, 480 + 7 * kDay},  // day(480) = 1: counted from day 1
      {9 * kDay, 3 * kDay, 12 * kDay},  // after the rest days
  };
  for (const auto& c : finish)
    EXPECT_EQ(doc.CalendarFinish(c.start, c.duration), c.finish) << c.start;

  const struct {
    int finish, duration, start;
  } start[] = {
      {8 * kDay, 6 * kDay, 0},
      {12 * kDay, 3 * kDay, 9 * kDay},
      {9 * kDay, 4 * kDay, 3 * kDay},
  };
  for (const auto& c : start)
    EXPECT_EQ(doc.CalendarStart(c.finish, c.duration), c.start) << c.finish;
}

// A time counts to the next day unless it lies in the first 40 minutes of its day.
TEST_F(TimeBase, FirstFortyMinutesBelongToTheDay) {
  plan.SetCalendarRestDays({0});
  const struct {
    int start, finish;
  } cases[] = {
      {0, 2 * kDay},        // day 0 is a rest day: one day later
      {39, 39 + 2 * kDay},  // still day 0
      {40, 40 + kDay},      // counts from day 1: the rest day is behind
      {480, 480 + kDay},
  };
  for (const auto& c : cases) EXPECT_EQ(doc.CalendarFinish(c.start, kDay), c.finish) << c.start;
}

TEST_F(TimeBase, WithoutRestDaysEveryStepIsPlainArithmetic) {
  doc.RebuildDayIndex();
  for (int s : std::initializer_list<int>{0, 480, 3 * kDay + 17, 20'000'000}) {
    for (int d : std::initializer_list<int>{0, 30, 5 * kDay}) {
      EXPECT_EQ(doc.CalendarFinish(s, d), s + d);
      EXPECT_EQ(doc.CalendarStart(s + d, d), s);
      EXPECT_EQ(doc.AddWorkingDuration(s, d, true), s + d);
      EXPECT_EQ(doc.WorkingMinutes(s, s + d, true), d);
    }
  }
}

// ---- table end ----

TEST_F(TimeBase, StepsEndAtTheTableEnd) {
  // Every day a rest day: the steps run to the end of the table and stop there.
  base.gczero_time = LocalSeconds(1980, 1, 1);
  for (int d = 0; d < CPertCalendar::kWordCount; ++d)
    doc.calendar.vaca_array[static_cast<size_t>(d)] = ~0u;
  doc.RebuildDayIndex();
  EXPECT_EQ(base.rest_before[10999], 10999);
  EXPECT_EQ(doc.CalendarFinish(0, kDay), kDay * 11000);
  EXPECT_EQ(doc.AddWorkingDuration(0, kDay, true), kDay * 11000);
  EXPECT_EQ(doc.CalendarStart(kDay * 11000, kDay), 0);
  // Times far beyond the tables use the last entry.
  EXPECT_EQ(doc.CalendarFinish(30'000'000, kDay), 30'000'000 + kDay);
  EXPECT_EQ(doc.WorkingMinutes(20'000'000, 30'000'000, true), 10'000'000);
  // Extreme values saturate instead of overflowing.
  EXPECT_EQ(doc.AddWorkingDuration(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                                   false),
            std::numeric_limits<int>::max());
  EXPECT_EQ(doc.CalendarFinish(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()),
            std::numeric_limits<int>::max());
  EXPECT_EQ(doc.CalendarStart(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
            std::numeric_limits<int>::min());
  constexpr int kLeast = std::numeric_limits<int>::min();
  constexpr int kMost = std::numeric_limits<int>::max();
  constexpr int kOneDay = static_cast<int>(kDay);
  constexpr int kTablesEnd = kOneDay * kDayTableSize - 1400;  // the first time past the tables
  CalendarSteps steps;
  for (int s : {kLeast, -1, 0, kTablesEnd - 1, kTablesEnd, 30'000'000, kMost})
    for (int d : {kLeast, -kOneDay, -1, 0, 1, kOneDay, kMost}) ExpectChoiceFree(base, s, d, steps);
}

// The fast forms give exactly what the day-by-day rules give, on calendars from empty to all
// rest days, for starts and durations of every sign and near the end of the tables.
TEST_F(TimeBase, FastStepsMatchTheDayByDayRules) {
  std::mt19937 random(20240611);
  auto pick = [&random](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const double densities[] = {0.0, 0.05, 0.3, 0.9, 1.0};
  base.gczero_time = LocalSeconds(1980, 1, 1);  // the calendar covers all 11,000 days
  CalendarSteps steps;
  for (int calendar_kind = 0; calendar_kind < 7; ++calendar_kind) {
    SCOPED_TRACE(calendar_kind);
    doc.calendar.vaca_array.fill(0);
    const std::int64_t first = 0;
    for (int d = 0; d < kDayTableSize; ++d) {
      bool rest = false;
      if (calendar_kind < 5)
        rest = std::bernoulli_distribution(densities[calendar_kind])(random);
      else if (calendar_kind == 5)
        rest = d % 7 >= 5;  // weekends
      else
        rest = d > 10900;  // only at the end
      doc.calendar.SetRestDay(CPertDate::FromDayNumber(first + d), rest);
    }
    doc.RebuildDayIndex();

    for (int i = 0; i < 1500; ++i) {
      std::int64_t s = 0;
      switch (i % 3) {
        case 0:
          s = pick(-3000, 40 * kDay);
          break;
        case 1:
          s = pick(-3000, 16'500'000);
          break;
        default:
          s = pick(15'800'000 - 20 * kDay, 15'800'000 + 5 * kDay);
          break;
      }
      const std::int64_t d = i % 2 ? pick(-20 * kDay, 20 * kDay) : pick(-2'000'000, 2'000'000);
      const int si = static_cast<int>(s), di = static_cast<int>(d);
      ASSERT_EQ(doc.AddWorkingDuration(si, di, true), RefAdd(doc, s, d, true)) << s << " " << d;
      ASSERT_EQ(doc.CalendarFinish(si, di), RefFinish(doc, s, d)) << s << " " << d;
      ASSERT_EQ(doc.CalendarStart(si, di), RefStart(doc, s, d)) << s << " " << d;
      ASSERT_EQ(doc.WorkingMinutes(si, si + di, true), RefWorking(doc, s, s + d, true))
          << s << " " << d;
      ExpectChoiceFree(base, si, di, steps);
    }
  }
}

// Runs of rest days of every length from 1 to 40 days, between working stretches of 1 to 6 days:
// the steps meet anything from no rest day to several long runs, so they stop after one step, after
// a few, or only after many, and every answer is the day-by-day one.
TEST_F(TimeBase, RunsOfRestDaysOfEveryLengthMatchTheDayByDayRules) {
  std::vector<int> restDays;
  int day = 3;
  for (int run = 1; run <= 40; ++run) {
    for (int d = 0; d < run; ++d) restDays.push_back(day + d);
    day += run + 1 + run % 6;
  }
  plan.SetRestDays(restDays);
  const int lastDay = day + 10;
  CalendarSteps steps;
  for (int s = -kDay; s <= lastDay * kDay; s += 617) {
    for (int days = -12; days <= 30; ++days) {
      for (int extra : {0, 39, 700}) {
        const int d = days * kDay + (days < 0 ? -extra : extra);
        ASSERT_EQ(doc.AddWorkingDuration(s, d, true), RefAdd(doc, s, d, true)) << s << " " << d;
        ASSERT_EQ(doc.CalendarFinish(s, d), RefFinish(doc, s, d)) << s << " " << d;
        ASSERT_EQ(doc.CalendarStart(s, d), RefStart(doc, s, d)) << s << " " << d;
        ExpectChoiceFree(base, s, d, steps);
      }
    }
  }
}

// Counts changed in place (as rest days would have them), without CountRestDays, are what the
// steps follow: whatever the steps keep beside the counts is checked against them.
TEST_F(TimeBase, StepsFollowCountsChangedInPlace) {
  plan.SetRestDays({5, 6, 12, 13, 19, 20, 40, 41, 42});
  std::vector<std::int32_t>& r = base.rest_before;
  CalendarSteps steps;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // The rest days one day later, then a break of ten days, then rest from day 8 on, then
    // counts that do not start at 0.
    if (round == 1)
      for (size_t d = r.size() - 1; d > 0; --d) r[d] = r[d - 1];
    if (round == 2)
      for (size_t d = 30; d < r.size(); ++d) r[d] += std::min<std::int32_t>(10, d - 30);
    if (round == 3)
      for (size_t d = 0; d < r.size(); ++d) r[d] = d < 8 ? 0 : static_cast<std::int32_t>(d - 8);
    if (round == 4)
      for (std::int32_t& count : r) ++count;
    for (int s = -kDay; s <= 60 * kDay; s += 313) {
      for (int days = -3; days <= 12; ++days) {
        const int d = days * kDay + 100;
        ASSERT_EQ(doc.CalendarFinish(s, d), RefFinish(doc, s, d)) << s << " " << d;
        ASSERT_EQ(doc.CalendarStart(s, d), RefStart(doc, s, d)) << s << " " << d;
        ExpectChoiceFree(base, s, d, steps);
      }
    }
  }
}

// A time base is a value of its own: built from a calendar without a document, it gives the
// working time over its own tables, and a document answers what the time base it owns answers.
TEST(TimeBaseValue, WorksWithoutADocument) {
  CTimeBase base;
  base.gczero_time = LocalSeconds(2020, 1, 1);
  CPertCalendar calendar;
  calendar.SetRestDay({2020, 1, 2}, true);  // day 1
  calendar.SetRestDay({2020, 1, 3}, true);  // day 2
  calendar.SetDisplayScale({2020, 1, 4}, 60);
  base.RebuildDayTables(calendar);
  EXPECT_EQ(base.rest_flags[1], 1);
  EXPECT_EQ(base.rest_flags[3], 0);
  EXPECT_EQ(base.rest_before[3], 2);
  EXPECT_EQ(base.day_width[3], 60);
  EXPECT_EQ(base.WorkingMinutes(0, 4 * kDay, true), 2 * kDay);
  EXPECT_EQ(base.WorkingMinutes(0, 4 * kDay, false), 4 * kDay);
  EXPECT_EQ(base.AddWorkingDuration(0, 2 * kDay, true), 4 * kDay);
  EXPECT_EQ(base.CalendarFinish(0, 2 * kDay), 4 * kDay);
  EXPECT_EQ(base.CalendarStart(4 * kDay, 2 * kDay), 0);
  EXPECT_EQ(base.MinutesToTime(kDay), LocalSeconds(2020, 1, 2));
  EXPECT_EQ(base.MinutesFromTime(LocalSeconds(2020, 1, 2)), kDay);

  CPertDoc doc;
  doc.time_base() = base;
  for (int t : std::initializer_list<int>{0, kDay / 2, 3 * kDay, 6 * kDay}) {
    EXPECT_EQ(doc.WorkingMinutes(0, t, true), base.WorkingMinutes(0, t, true)) << t;
    EXPECT_EQ(doc.AddWorkingDuration(t, kDay, true), base.AddWorkingDuration(t, kDay, true)) << t;
    EXPECT_EQ(doc.CalendarFinish(t, kDay), base.CalendarFinish(t, kDay)) << t;
    EXPECT_EQ(doc.CalendarStart(t + kDay, kDay), base.CalendarStart(t + kDay, kDay)) << t;
    EXPECT_EQ(doc.MinutesToTime(t), base.MinutesToTime(t)) << t;
  }
}

// The rest-day counts follow the rest days as they stand in the table, without a calendar.
TEST(TimeBaseValue, CountsTheRestDaysOfItsTable) {
  CTimeBase base;
  base.rest_flags[0] = 1;
  base.rest_flags[4] = 1;
  base.rest_flags[kDayTableSize - 2] = 1;
  base.rest_before[7] = 99;  // a stale count is replaced
  base.CountRestDays();
  const struct {
    int day, rest_before;
  } r[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {7, 2}, {kDayTableSize - 2, 2}, {kDayTableSize - 1, 3}};
  for (const auto& c : r) EXPECT_EQ(base.rest_before[c.day], c.rest_before) << c.day;
}

TEST(TimeText, FollowsTheTimesStyle) {
  CPertDoc doc;
  doc.time_base().gczero_time = testsupport::LocalSeconds(2020, 1, 1);
  CPertJob work(&doc);
  work.time_unit = 0;
  const int t = 3 * 1440;  // the start of day 3
  doc.pert_prop->times_style = 0;
  EXPECT_EQ(doc.FormatTimeText(work, t, false), "2020-01-04");
  EXPECT_EQ(doc.FormatTimeText(work, t, true), "2020-01-03");  // a finish at midnight
  doc.pert_prop->times_style = 1;
  EXPECT_EQ(doc.FormatTimeText(work, t, false), "2020-01-04/  3");
  doc.pert_prop->times_style = 2;
  EXPECT_EQ(doc.FormatTimeText(work, t, false), "  3");
  EXPECT_EQ(doc.FormatTimeText(work, -1, false), "  0");
}
