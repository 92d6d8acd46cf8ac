// The time base of a plan: minutes from 00:00 of the project start date, their conversion to
// absolute times, the per-day tables taken from the project calendar and the working-time
// arithmetic that skips rest days. The document owns one (CPertDoc::time_base()); its works and
// the schedule compute their times through it.
//
// These run inside the schedule computation for every work, so each is a handful of table
// lookups; the smallest is defined here so that it inlines into the loops that call it.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "base/IntMath.h"

class CPertCalendar;

// Number of days covered by the per-day tables, counted from the project start date.
constexpr int kDayTableSize = 11000;

class CTimeBase {
 public:
  // Tables of kDayTableSize days: working days of normal width, all starting at x 0.
  CTimeBase();

  // Minutes from the project start <-> absolute seconds; minute -1 and times up to 0 stand for
  // "no time" (0 and -1).
  std::int64_t MinutesToTime(int minutes) const;
  int MinutesFromTime(std::int64_t seconds) const;

  // Working minutes from `start` to `end`, rest days left out when `calendar` is set; and the
  // time `duration` working minutes after `start`. Day indexes derived from times are bounded
  // to the tables (0..kDayTableSize-1).
  int WorkingMinutes(int start, int end, bool calendar) const;
  int AddWorkingDuration(int start, int duration, bool calendar) const;
  // Earliest finish of `duration` working minutes from `start`, and latest start of
  // `duration` working minutes that finish at `finish`, both over the rest days.
  int CalendarFinish(int start, int duration) const;
  int CalendarStart(int finish, int duration) const;

  // Refills the rest days, the day widths and the rest-day counts from the calendar, from the
  // project start date on; days past the end of the calendar's table are working days of
  // normal width.
  void RebuildDayTables(const CPertCalendar& calendar);
  // Refills the day widths alone from the calendar.
  void FillDayWidths(const CPertCalendar& calendar);
  // Refills the rest-day counts from the rest days.
  void CountRestDays();

  std::int64_t gczero_time = 0;  // project start, seconds since 1970

  // ---- per-day tables, index = days since the project start date ----
  std::vector<std::int32_t> rest_flags;   // 1 = rest day
  std::vector<std::int32_t> rest_before;  // R: rest days among 0..d-1
  std::vector<std::int16_t> day_width;    // width of the day in per cent
  std::vector<std::int32_t> day_x;        // X: x of the day's start in 1/100 diagram units
};

inline int CTimeBase::MinutesFromTime(std::int64_t seconds) const {
  if (seconds <= 0) return -1;
  // A time so far from the project start that its minutes do not fit 32 bits gives the
  // nearest representable value instead of a wrapped one.
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(seconds, gczero_time, &difference))
    difference = std::numeric_limits<std::int64_t>::max();
  return Sat(difference / 60);
}
