#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "model/calendar/CalendarSteps.h"
#include "model/calendar/TimeBase.h"

namespace {

// Starts and durations of every sign, near the start of the tables and near their end, the times
// past the tables included.
std::vector<std::pair<int, int>> StepCases(std::mt19937& random) {
  auto pick = [&random](std::int64_t low, std::int64_t high) {
    return static_cast<int>(std::uniform_int_distribution<std::int64_t>(low, high)(random));
  };
  std::vector<std::pair<int, int>> cases;
  for (int i = 0; i < 3000; ++i) {
    int s = 0;
    switch (i % 4) {
      case 0:
        s = pick(-3000, 60 * kDay);
        break;
      case 1:
        s = pick(-3000, 16'500'000);
        break;
      case 2:
        s = pick(15'800'000 - 40 * kDay, 15'800'000 + 5 * kDay);
        break;
      default:
        s = pick(0, 3000 * kDay);
        break;
    }
    const int d = i % 3 == 0 ? pick(-2'000'000, 2'000'000) : pick(-20 * kDay, 40 * kDay);
    cases.emplace_back(s, d);
  }
  constexpr int kDayMinutes = static_cast<int>(kDay);
  for (int day = 0; day < 40; ++day)
    for (const int minute : {0, 39, 40, 41, 1399, 1400, 1401, 1439})
      for (const int d :
           {0, 1, 40, 1440, 1441, 2 * kDayMinutes - 41, 7 * kDayMinutes, 30 * kDayMinutes + 17})
        cases.emplace_back(day * kDayMinutes + minute, d);
  return cases;
}

void ExpectStepsAsTheTimeBase(const CTimeBase& base, std::mt19937& random) {
  CalendarSteps steps;
  steps.Follow(base);
  const CalendarSteps::Tables tables = steps.tables();
  for (const auto& [s, d] : StepCases(random)) {
    for (const bool calendar : {true, false}) {
      ASSERT_EQ(tables.FinishOver(s, d, calendar), base.FinishOver(s, d, calendar))
          << s << " " << d << " " << calendar;
      ASSERT_EQ(tables.StartOver(s, d, calendar), base.StartOver(s, d, calendar))
          << s << " " << d << " " << calendar;
    }
  }
}

}  // namespace

// The steps from the computation's own index answer what the time base answers, on calendars
// from no rest day to nothing but rest days.
TEST(CalendarSteps, AnswerAsTheTimeBaseOnEveryKindOfCalendar) {
  std::mt19937 random(20261215);
  for (int kind = 0; kind < 8; ++kind) {
    SCOPED_TRACE(kind);
    CTimeBase base;
    const double densities[] = {0.0, 0.05, 0.3, 0.9, 1.0};
    for (int d = 0; d < kDayTableSize; ++d) {
      bool rest = false;
      if (kind < 5)
        rest = std::bernoulli_distribution(densities[kind])(random);
      else if (kind == 5)
        rest = d % 7 >= 5;  // weekends
      else if (kind == 6)
        rest = d > 10900;  // only at the end
      else
        rest = d % 7 >= 5 || (d % 365 >= 30 && d % 365 < 37);  // weekends and a holiday week
      base.rest_flags[static_cast<size_t>(d)] = rest ? 1 : 0;
    }
    base.CountRestDays();
    ExpectStepsAsTheTimeBase(base, random);
  }
}

// Counts changed in place, without their index made again, are what the steps follow, whether
// they still rise as counts of rest days do or not.
TEST(CalendarSteps, FollowCountsChangedInPlace) {
  std::mt19937 random(7);
  CTimeBase base;
  for (int d = 0; d < kDayTableSize; ++d) base.rest_flags[static_cast<size_t>(d)] = d % 7 >= 5;
  base.CountRestDays();
  std::vector<std::int32_t>& r = base.rest_before;
  CalendarSteps steps;  // one that follows every change, as a computation's scratch does
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // The rest days one day later; a break of ten days (counts rising by more than one a day);
    // rest from day 8 on; counts that do not start at 0.
    if (round == 1)
      for (size_t d = r.size() - 1; d > 0; --d) r[d] = r[d - 1];
    if (round == 2)
      for (size_t d = 30; d < r.size(); ++d) r[d] += std::min<std::int32_t>(10, d - 30);
    if (round == 3)
      for (size_t d = 0; d < r.size(); ++d) r[d] = d < 8 ? 0 : static_cast<std::int32_t>(d - 8);
    if (round == 4)
      for (std::int32_t& count : r) ++count;
    steps.Follow(base);
    for (const auto& [s, d] : StepCases(random)) {
      ASSERT_EQ(steps.tables().FinishOver(s, d, true), base.FinishOver(s, d, true))
          << s << " " << d;
      ASSERT_EQ(steps.tables().StartOver(s, d, true), base.StartOver(s, d, true)) << s << " " << d;
    }
    ExpectStepsAsTheTimeBase(base, random);
  }
}
