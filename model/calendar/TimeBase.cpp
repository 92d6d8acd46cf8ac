// The conversions and the working-time steps of the time base, and the filling of its day
// tables from the calendar.
//
// The rest-day steps are written as walks: day by day for the working duration, and "count the
// rest days met so far until the count stands still" for the calendar steps. The usual work meets
// few rest days, so the working duration is walked a few days as written, and the calendar steps
// look up the day their walk ends on (inline, in the header). Anything else is finished by a
// binary search over the (monotone) rest-day counts, which lands where the walk would.
#include "model/calendar/TimeBase.h"

#include <algorithm>
#include <limits>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "model/calendar/PertCalendar.h"
#include "model/calendar/PertDate.h"

namespace {

constexpr int kLastDay = kDayTableSize - 1;

// Whole days a working duration is walked day by day before the search takes over.
constexpr std::int64_t kDayWalk = 8;

// Smallest k in [low, high] for which `holds(k)` is true, where `holds` is false up to some
// point and true from there on, and holds(high) is true.
template <typename Pred>
std::int64_t FirstTrue(std::int64_t low, std::int64_t high, Pred holds) {
  while (low < high) {
    const std::int64_t mid = low + (high - low) / 2;
    if (holds(mid))
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

// The same, trying low, low + 1, ... for a few values first: the answer usually lies there.
template <typename Pred>
std::int64_t FirstTrueWalking(std::int64_t low, std::int64_t high, Pred holds) {
  const std::int64_t walked = std::min(high, low + kDayWalk);
  for (; low < walked; ++low)
    if (holds(low)) return low;
  return FirstTrue(low, high, holds);
}

// Result of the iteration k := f(0); repeat k := f(k) until it no longer changes, for a
// non-decreasing f that grows by at most 1 per step and stays within [low, high]. Rising from 0
// it ends at the least fixed point at or above 0, the first k with k >= f(k); falling it ends at
// the greatest fixed point at or below 0.
template <typename F>
std::int64_t IterateFromZero(F f, std::int64_t low, std::int64_t high) {
  const std::int64_t first = f(0);
  if (first == 0) return 0;
  if (first > 0) return FirstTrue(0, high, [&f](std::int64_t k) { return k >= f(k); });
  return FirstTrue(low, 1, [&f](std::int64_t k) { return k > f(k); }) - 1;
}

}  // namespace

CTimeBase::CTimeBase()
    : rest_flags(kDayTableSize, 0),
      rest_before(kDayTableSize, 0),
      day_width(kDayTableSize, 100),
      day_x(kDayTableSize, 0) {
  IndexWorkingDays();
}

// ---- conversions ----

std::int64_t CTimeBase::MinutesToTime(int minutes) const {
  if (minutes == -1) return 0;
  static const std::int64_t cap = DateCapTime();
  const std::int64_t offset = 60 * static_cast<std::int64_t>(minutes);
  // A project start read from a damaged file may lie anywhere: the arithmetic saturates.
  std::int64_t room = 0;
  if (__builtin_sub_overflow(cap, gczero_time, &room))
    room = std::numeric_limits<std::int64_t>::max();
  if (room <= offset) return cap;
  std::int64_t time = 0;
  if (__builtin_add_overflow(gczero_time, offset, &time))
    return std::numeric_limits<std::int64_t>::min();
  return time;
}

// ---- day tables ----

void CTimeBase::RebuildDayTables(const CPertCalendar& calendar) {
  CPertDate start;
  start.SetClamped(gczero_time);
  rest_flags.resize(kDayTableSize);
  const int flags = std::max(0, calendar.GetRestFlags(start, kDayTableSize, rest_flags.data()));
  std::fill(rest_flags.begin() + flags, rest_flags.end(), 0);
  FillDayWidths(calendar);
  CountRestDays();
}

void CTimeBase::FillDayWidths(const CPertCalendar& calendar) {
  CPertDate start;
  start.SetClamped(gczero_time);
  day_width.resize(kDayTableSize);
  const int widths =
      std::max(0, calendar.GetDisplayScales(start, kDayTableSize, day_width.data(), kDayTableSize));
  std::fill(day_width.begin() + widths, day_width.end(), CPertCalendar::kNormalWidth);
}

void CTimeBase::CountRestDays() {
  rest_flags.resize(kDayTableSize);
  rest_before.resize(kDayTableSize);
  rest_before[0] = 0;
  for (size_t d = 1; d < static_cast<size_t>(kDayTableSize); ++d)
    rest_before[d] = rest_before[d - 1] + (rest_flags[d - 1] == 1 ? 1 : 0);
  IndexWorkingDays();
}

void CTimeBase::IndexWorkingDays() {
  first_work_day_.clear();
  for (int d = 0; d < kDayTableSize; ++d)
    if (d - rest_before[static_cast<size_t>(d)] == static_cast<int>(first_work_day_.size()))
      first_work_day_.push_back(d);
}

// ---- working time ----

int CTimeBase::AddWorkingDuration(int start, int duration, bool calendar) const {
  const std::int64_t end = static_cast<std::int64_t>(start) + duration;
  // Before the project start the working minutes are plain differences: nothing to skip.
  if (!calendar || start < 0) return Sat(end);
  const std::int32_t* r = rest_before.data();
  const std::int32_t rest_at_start = r[BoundDay(start / kDay)];

  if (end >= start) {
    // Whole days are added until the working minutes from the start reach the duration: the
    // first k >= 0 with k >= R[day(end) + k] - R[day(start)].
    const std::int64_t end_day = end / kDay;
    const std::int64_t most = std::max<std::int64_t>(0, r[kLastDay] - rest_at_start);
    const std::int64_t k = FirstTrueWalking(0, most, [&](std::int64_t days) {
      return days >= r[BoundDay(end_day + days)] - rest_at_start;
    });
    return Sat(end + kDay * k);
  }

  // Negative duration: whole days are taken off until the working minutes fall to the
  // duration, or the end passes below the project start where they are plain differences.
  if (end < 0) return Sat(end);
  const std::int64_t end_day = end / kDay;
  // The first k >= 0 with k >= R[day(start)] - R[day(end) - k]; it is never above R[day(start)],
  // nor above the first k that takes the end below 0, where the loop stops as well.
  const std::int64_t below_zero = end_day + 1;
  const std::int64_t k = FirstTrueWalking(
      0, std::min<std::int64_t>(below_zero, rest_at_start),
      [&](std::int64_t days) { return days >= rest_at_start - r[BoundDay(end_day - days)]; });
  return Sat(end - kDay * k);
}

// The calendar steps of the header, where the day looked up does not hold: negative durations,
// the end of the tables, or counts changed since they were indexed.

int CTimeBase::CalendarFinishBySearch(int start, int duration) const {
  const std::int32_t* r = rest_before.data();
  const int a = CalendarDay(start);
  const int b = CalendarDay(static_cast<std::int64_t>(start) + duration);
  const std::int32_t rest_a = r[a];
  // k = rest days met from day a up to the finish day b + k.
  const std::int64_t k = IterateFromZero(
      [&](std::int64_t days) -> std::int64_t { return r[BoundDay(b + days)] - rest_a; },
      r[0] - rest_a, r[kLastDay] - rest_a);
  return Sat(static_cast<std::int64_t>(start) + duration + kDay * k);
}

int CTimeBase::CalendarStartBySearch(int finish, int duration) const {
  const std::int32_t* r = rest_before.data();
  const int c = CalendarDay(finish);
  std::int64_t q = (static_cast<std::int64_t>(finish) - duration + 1400) / kDay;
  if (q >= 2) q -= 1;
  const int a = BoundDay(q);
  const std::int32_t rest_c = r[c];
  // k = rest days met from the start day a - k up to day c.
  const std::int64_t k = IterateFromZero(
      [&](std::int64_t days) -> std::int64_t { return rest_c - r[BoundDay(a - days)]; },
      rest_c - r[kLastDay], rest_c - r[0]);
  return Sat(static_cast<std::int64_t>(finish) - duration - kDay * k);
}
