// The calendar steps of the schedule's passes, from a table of their own.
//
// CTimeBase::FinishOver and StartOver check every answer they look up against the rest-day
// counts, since the counts may have changed without their index. A computation takes the counts
// once (Follow): when they rise from 0 by at most one day at a time, as counts of rest days do,
// it indexes them itself, and then every lookup in its tables is right without a check. The
// steps answer exactly what the time base answers; times outside the tables, and counts of any
// other shape, go to the time base.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/DayLength.h"
#include "model/calendar/TimeBase.h"

class CalendarSteps {
 public:
  // Takes the counts of `base` (which must outlive the use of Tables()); the index is made again
  // only when they differ from those taken last.
  void Follow(const CTimeBase& base);

  // The tables by value, to be held in registers by a loop.
  class Tables {
   public:
    // As CTimeBase::FinishOver and StartOver; inlined into the passes' loops, which keep the
    // tables in registers.
    [[gnu::always_inline]] int FinishOver(int start, int duration, bool calendar) const;
    [[gnu::always_inline]] int StartOver(int finish, int duration, bool calendar) const;

   private:
    friend class CalendarSteps;
    friend class StartsBefore;
    const CTimeBase* base_ = nullptr;
    const std::int32_t* rest_ = nullptr;   // R, kDayTableSize days
    // The first day with t working days before it, then kDayTableSize.
    const std::int32_t* first_ = nullptr;
    std::size_t indexed_ = 0;  // entries of first_ but the last; 0 when R is not indexed
  };
  Tables tables() const { return tables_; }

  // Tables::StartOver for works that all finish at one time: what depends on the finish alone
  // is looked up once.
  class StartsBefore {
   public:
    StartsBefore(const Tables& tables, int finish);
    [[gnu::always_inline]] int StartOver(int duration, bool calendar) const;

   private:
    const Tables& tables_;
    int finish_;
    bool in_tables_;  // the finish lies in the tables, and they are indexed
    std::int32_t rest_at_finish_;
  };

 private:
  std::vector<std::int32_t> rest_;
  std::vector<std::int32_t> first_;
  bool taken_ = false;
  Tables tables_;
};

namespace calendarsteps {

// The last time whose day lies in the tables, plus one.
constexpr std::int64_t kTimesInTables = std::int64_t{kDayTableSize} * kDay - 1400;

// The day of a time in the tables (see CTimeBase::CalendarFinish).
inline int DayOf(std::int64_t minutes) {
  return static_cast<int>((static_cast<std::uint32_t>(minutes) + 1400u) / 1440u);
}

// `value` as the compiler must take it, so that it keeps the arithmetic on it rather than
// branching on it: which works follow the calendar comes in no order a processor could guess.
template <typename T>
T Unseen(T value) {
  __asm__("" : "+r"(value));
  return value;
}

}  // namespace calendarsteps

// The finish day is the first day from the plain finish day b on with b - R[a] working days
// before it: with R rising by 0 or 1 a day from 0, the indexed day or b itself.
inline int CalendarSteps::Tables::FinishOver(int start, int duration, bool calendar) const {
  using namespace calendarsteps;
  const std::int64_t plain = static_cast<std::int64_t>(start) + duration;
  // Neither negative, and the finish in the tables.
  const bool inTables = (start | duration) >= 0 && plain < kTimesInTables;
  if (!inTables || indexed_ == 0) return base_->FinishOver(start, duration, calendar);
  const int a = DayOf(start);
  const int b = DayOf(plain);
  const std::int32_t target = b - rest_[a];  // at least a - R[a], never negative
  if (static_cast<std::size_t>(target) >= indexed_)
    return base_->FinishOver(start, duration, calendar);
  const int days = std::max(first_[target] - b, 0) & -static_cast<int>(Unseen(calendar ? 1u : 0u));
  return static_cast<int>(plain + std::int64_t{kDay} * days);
}

// The start day is the last day up to a with a - R[c] working days before it: a itself, or the
// day before the first with one more (the entry past the last index holds the day past the
// tables).
inline int CalendarSteps::Tables::StartOver(int finish, int duration, bool calendar) const {
  using namespace calendarsteps;
  const std::int64_t plain = static_cast<std::int64_t>(finish) - duration;
  const bool inTables = duration >= 0 && plain >= 0 && finish < kTimesInTables;
  if (!inTables || indexed_ == 0) return base_->StartOver(finish, duration, calendar);
  int a = DayOf(plain);
  a -= a >= 2 ? 1 : 0;
  const int c = DayOf(finish);
  // At most a - R[a], so at most the last index; negative when more rest days lie before c than
  // days before a.
  const std::int32_t target = a - rest_[c];
  if (target < 0) return base_->StartOver(finish, duration, calendar);
  const int lastOfTarget = first_[target + 1] - 1;
  const int days = std::max(a - lastOfTarget, 0) & -static_cast<int>(Unseen(calendar ? 1u : 0u));
  return static_cast<int>(plain - std::int64_t{kDay} * days);
}

inline CalendarSteps::StartsBefore::StartsBefore(const Tables& tables, int finish)
    : tables_(tables),
      finish_(finish),
      in_tables_(finish >= 0 && finish < calendarsteps::kTimesInTables && tables.indexed_ != 0),
      rest_at_finish_(in_tables_ ? tables.rest_[calendarsteps::DayOf(finish)] : 0) {}

// As Tables::StartOver(finish, duration, calendar), step for step.
inline int CalendarSteps::StartsBefore::StartOver(int duration, bool calendar) const {
  using namespace calendarsteps;
  const std::int64_t plain = static_cast<std::int64_t>(finish_) - duration;
  if (!in_tables_ || duration < 0 || plain < 0)
    return tables_.base_->StartOver(finish_, duration, calendar);
  int a = DayOf(plain);
  a -= a >= 2 ? 1 : 0;
  const std::int32_t target = a - rest_at_finish_;
  if (target < 0) return tables_.base_->StartOver(finish_, duration, calendar);
  const int lastOfTarget = tables_.first_[target + 1] - 1;
  const int days = std::max(a - lastOfTarget, 0) & -static_cast<int>(Unseen(calendar ? 1u : 0u));
  return static_cast<int>(plain - std::int64_t{kDay} * days);
}
