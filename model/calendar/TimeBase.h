// The time base of a plan: minutes from 00:00 of the project start date, their conversion to
// absolute times, the per-day tables taken from the project calendar and the working-time
// arithmetic that skips rest days. The document owns one (CPertDoc::time_base()); its works and
// the schedule compute their times through it.
//
// These run inside the schedule computation for every work, so each is a handful of table
// lookups; the smallest and the usual course of the calendar steps are defined here so that they
// inline into the loops that call them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/DayLength.h"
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
  // The same over the rest days when `calendar` is set, else the plain sum (difference): for a
  // loop over works of both kinds in no order a processor could guess, the usual course takes
  // no branch on the kind nor on whether a rest day lies in between.
  int FinishOver(int start, int duration, bool calendar) const;
  int StartOver(int finish, int duration, bool calendar) const;

  // Refills the rest days, the day widths and the rest-day counts from the calendar, from the
  // project start date on; days past the end of the calendar's table are working days of
  // normal width.
  void RebuildDayTables(const CPertCalendar& calendar);
  // Refills the day widths alone from the calendar.
  void FillDayWidths(const CPertCalendar& calendar);
  // Refills the rest-day counts from the rest days.
  void CountRestDays();

  // A day index bounded to the day tables.
  static int BoundDay(std::int64_t day) {
    return day < 0 ? 0 : day >= kDayTableSize ? kDayTableSize - 1 : static_cast<int>(day);
  }

  std::int64_t gczero_time = 0;  // project start, seconds since 1970

  // ---- per-day tables, index = days since the project start date ----
  std::vector<std::int32_t> rest_flags;   // 1 = rest day
  std::vector<std::int32_t> rest_before;  // R: rest days among 0..d-1
  std::vector<std::int16_t> day_width;    // width of the day in per cent
  std::vector<std::int32_t> day_x;        // X: x of the day's start in 1/100 diagram units

 private:
  // Day index of a time inside the calendar steps: a time belongs to the next day unless it
  // lies in the first 40 minutes of its own day. Division truncates toward zero, negatives
  // give 0.
  static int CalendarDay(std::int64_t minutes) { return BoundDay((minutes + 1400) / kDay); }
  // The same for a time from 0 up to the last time whose day lies in the tables: no sign and no
  // bound to mind, and 32 bits do.
  static constexpr std::int64_t kTimesInTables = kDayTableSize * kDay - 1400;
  static int InTablesDay(std::int64_t minutes) {
    return static_cast<int>((static_cast<std::uint32_t>(minutes) + 1400u) / 1440u);
  }

  // `value` as the compiler must take it: any value, so that it keeps the arithmetic on it
  // instead of branching on what it could tell of it.
  template <typename T>
  static T Unseen(T value) {
    __asm__("" : "+r"(value));
    return value;
  }

  int CalendarFinishBySearch(int start, int duration) const;
  int CalendarStartBySearch(int finish, int duration) const;
  // Fills first_work_day_ from the rest-day counts.
  void IndexWorkingDays();

  // The calendar steps repeat "count the rest days met so far" until the count stands still.
  // Where it stands still is the first day from the plain finish on (the last day up to the
  // plain start) with a given number of working days before it, so the steps look that day up
  // here: entry t is the first day with t working days before it (t up to the working days of
  // the table). The entry found is checked against the counts R, so an index that R has left
  // behind (R changed without CountRestDays) costs only the search.
  std::vector<std::int32_t> first_work_day_;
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

inline int CTimeBase::WorkingMinutes(int start, int end, bool calendar) const {
  const std::int64_t plain = static_cast<std::int64_t>(end) - start;
  if (!calendar || start < 0 || end < 0) return Sat(plain);
  const std::int32_t* r = rest_before.data();
  return Sat(plain - kDay * (r[BoundDay(end / kDay)] - r[BoundDay(start / kDay)]));
}

inline int CTimeBase::CalendarFinish(int start, int duration) const {
  const std::int32_t* r = rest_before.data();
  const std::int64_t plain = static_cast<std::int64_t>(start) + duration;
  int a = 0;
  int b = 0;
  if (start >= 0 && duration >= 0 && plain < kTimesInTables) {
    a = InTablesDay(start);
    b = InTablesDay(plain);
  } else {
    a = CalendarDay(start);
    b = CalendarDay(plain);
  }
  // No rest day between the start day and the plain finish day: the count stands still at 0 and
  // the finish is the plain one. The two counts are read side by side, ahead of the index lookup
  // that would wait for the first.
  const std::int32_t restA = r[a];
  if (restA == r[b]) return Sat(plain);
  // The count k of rest days met from the start day a up to the finish day b + k stands still
  // where b + k has b - R[a] working days before it: the first such day from b on.
  if (a <= b) {
    const std::int32_t target = b - restA;
    if (static_cast<size_t>(target) < first_work_day_.size()) {
      const int d = std::max(b, first_work_day_[static_cast<size_t>(target)]);
      if (d - r[d] == target && (d == b || d - 1 - r[d - 1] < target))
        return Sat(plain + kDay * (d - b));
    }
  }
  return CalendarFinishBySearch(start, duration);
}

// The usual course of CalendarFinish, its steps taken whether or not a rest day lies in between:
// with none, the first day from the plain finish day b on with b - R[a] working days before it
// is b itself. Indexes that the usual course would not reach are bounded, and their answers
// left out by the checks, so that the branch taken is always the same one.
inline int CTimeBase::FinishOver(int start, int duration, bool calendar) const {
  const std::int64_t plain = static_cast<std::int64_t>(start) + duration;
  const bool inTables = start >= 0 && duration >= 0 && plain < kTimesInTables;
  if (calendar && !inTables) return CalendarFinish(start, duration);
  const size_t indexed = first_work_day_.size();
  if (indexed == 0) return calendar ? CalendarFinish(start, duration) : Sat(plain);
  const std::int32_t* r = rest_before.data();
  const int a = inTables ? InTablesDay(start) : 0;
  const int b = inTables ? InTablesDay(plain) : 0;
  // a <= b, and R[a] <= a: the target is never negative.
  const std::int32_t target = b - r[a];
  const size_t at = std::min(static_cast<size_t>(target), indexed - 1);
  const int d = Unseen(std::max(b, first_work_day_[at]));
  // The checks and the choice in plain arithmetic on values the compiler cannot see through,
  // which it would otherwise turn back into branches.
  const unsigned found = static_cast<unsigned>(static_cast<size_t>(target) < indexed) &
                         static_cast<unsigned>(d - r[d] == target) &
                         (static_cast<unsigned>(d == b) |
                          static_cast<unsigned>(d - 1 - r[std::max(d - 1, 0)] < target));
  const unsigned follows = Unseen(calendar ? 1u : 0u);
  if ((follows & ~found) != 0) return CalendarFinish(start, duration);
  const std::int64_t days = static_cast<std::int64_t>(d - b) * follows;
  return Sat(plain + kDay * days);
}

// The usual course of CalendarStart likewise: with no rest day in between, the last day up to
// a with a - R[c] working days before it is a itself.
inline int CTimeBase::StartOver(int finish, int duration, bool calendar) const {
  const std::int64_t plain = static_cast<std::int64_t>(finish) - duration;
  const bool inTables = duration >= 0 && plain >= 0 && finish < kTimesInTables;
  if (calendar && !inTables) return CalendarStart(finish, duration);
  const std::int32_t* r = rest_before.data();
  int a = inTables ? InTablesDay(plain) : 0;
  a -= a >= 2 ? 1 : 0;
  const int c = inTables ? InTablesDay(finish) : 0;
  // a <= c; the target is negative when more rest days lie before c than days before a.
  const std::int32_t target = a - r[c];
  const size_t next = static_cast<size_t>(target) + 1;
  const size_t indexed = first_work_day_.size();
  const int lastOfTarget = next < indexed ? first_work_day_[next] - 1 : kDayTableSize - 1;
  const int d = Unseen(std::max(std::min(a, lastOfTarget), 0));
  const unsigned found =
      static_cast<unsigned>(target >= 0) & static_cast<unsigned>(next <= indexed) &
      static_cast<unsigned>(d - r[d] == target) &
      (static_cast<unsigned>(d == a) |
       static_cast<unsigned>(d + 1 - r[std::min(d + 1, kDayTableSize - 1)] > target));
  const unsigned follows = Unseen(calendar ? 1u : 0u);
  if ((follows & ~found) != 0) return CalendarStart(finish, duration);
  const std::int64_t days = static_cast<std::int64_t>(a - d) * follows;
  return Sat(plain - kDay * days);
}

inline int CTimeBase::CalendarStart(int finish, int duration) const {
  const std::int32_t* r = rest_before.data();
  const std::int64_t plain = static_cast<std::int64_t>(finish) - duration;
  int a = 0;
  int c = 0;
  if (duration >= 0 && plain >= 0 && finish < kTimesInTables) {
    a = InTablesDay(plain);
    if (a >= 2) --a;
    c = InTablesDay(finish);
  } else {
    std::int64_t q = (plain + 1400) / kDay;
    if (q >= 2) q -= 1;
    a = BoundDay(q);
    c = CalendarDay(finish);
  }
  // No rest day between the start day and the finish day: the plain start.
  const std::int32_t restC = r[c];
  if (r[a] == restC) return Sat(plain);
  // The count k of rest days met from the start day a - k up to the finish day c stands still
  // where a - k has a - R[c] working days before it: the last such day up to a.
  if (a <= c) {
    const std::int32_t target = a - restC;
    const size_t next = static_cast<size_t>(target) + 1;
    if (target >= 0 && next <= first_work_day_.size()) {
      const int lastOfTarget =
          next < first_work_day_.size() ? first_work_day_[next] - 1 : kDayTableSize - 1;
      const int d = std::min(a, lastOfTarget);
      if (d >= 0 && d - r[d] == target && (d == a || d + 1 - r[d + 1] > target))
        return Sat(plain - kDay * (a - d));
    }
  }
  return CalendarStartBySearch(finish, duration);
}
