/*
 * Handles the calendar's dates as proleptic Gregorian days counted from 1980-01-01. DayNumber and
 * FromDayNumber convert through a days-from-1970 pair of functions; floor division keeps negative
 * counts exact. The clamping setters pull a date back into 1980..2037 and a real month length. The
 * stepping methods move a date by a day, a week, a month or a year and refuse to leave that range.
 * The date is also read from and written to a JSON object.
 */
#include "model/calendar/PertDate.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

#include "base/JsonNumbers.h"

namespace {

// Floor division and modulo for a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // Unlike the built-in division this rounds toward minus infinity; e.g. FloorDiv(-1, 32) = -1 and
  // FloorMod(-1, 32) = 31.
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

// Days from 1970-01-01 to a proleptic Gregorian date; the month must lie in 1..12, the day is
// added as it is.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // January and February count as the end of the previous year, so a leap day falls last in its
  // shifted year.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;                           // 0..399
  // Counts from 1 March: month 3 gives (153 * 0 + 2) / 5 = 0, and month 1 gives (153 * 10 + 2) / 5
  // = 306.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;  // 0..365, day 1 -> 0
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;   // 0..146096
  // Example: (1970, 1, 1) gives y = 1969, era 4, yoe 369, doy 306 and doe 135,080; then 584,388 +
  // 135,080 - 719,468 = 0.
  return era * 146097 + doe - 719468 + (d - 1);
}

// Inverse of DaysFromCivil (day in 1..31).
void CivilFromDays(std::int64_t z, std::int64_t& y, std::int64_t& m, std::int64_t& d) {
  // This runs the same steps backward, starting again from the 1-March-based era count.
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Comes to 3,652: ten years from 1970 plus the leap days of 1972 and 1976.
const std::int64_t kEpoch1980 = DaysFromCivil(1980, 1, 1);

// Days from 1980-01-01 of any (year, month, day); a month outside 1..12 carries into the year.
std::int64_t DayNumberOf(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Example: (2037, 0, 5) becomes (2036, 12, 5), and (2037, 13, 1) becomes (2038, 1, 1).
  y += FloorDiv(m - 1, 12);
  m = FloorMod(m - 1, 12) + 1;
  return DaysFromCivil(y, m, d) - kEpoch1980;
}

int ClampInt(int value, int low, int high) { return std::min(std::max(value, low), high); }

void ReadIntMember(const JsonValue& object, const char* name, int& field) {
  auto it = object.FindMember(name);
  if (it != object.MemberEnd() && it->value.IsNumber()) field = JsonNumberToInt32(it->value);
}

}  // namespace

// Feeds IsValid and the clamping setters, both of which read the month length from here.
int CPertDate::DaysInMonthOf(int y, int m) {
  switch (m) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeapYearOf(y) ? 29 : 28;
    default:
      return 0;
  }
}

bool CPertDate::IsValid() const {
  // The day is checked against the length of its own month, so 29 February passes only in leap
  // years.
  return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= GetDaysInMonth();
}

std::int64_t CPertDate::DayNumber() const { return DayNumberOf(year, month, day); }

bool CPertDate::GetDayIndex(int& word, int& bit) const {
  const std::int64_t number = DayNumber();
  // Bounded only so that the word index of a far-off date still fits an int.
  const std::int64_t bounded =
      std::clamp<std::int64_t>(number, -(std::int64_t{1} << 35), std::int64_t{1} << 35);
  // The floor split gives a bit in 0..31 even for a negative number; e.g. -1 gives word -1 and bit
  // 31, and the call answers false.
  word = static_cast<int>(FloorDiv(bounded, 32));
  bit = static_cast<int>(FloorMod(bounded, 32));
  return number >= 0 && number < kValidDays;
}

CPertDate CPertDate::FromDayNumber(std::int64_t number) {
  // Keeps the year within the range of an int.
  constexpr std::int64_t kLimit = 700'000'000'000LL;
  // That many days is about 1.9 billion years, which still fits an int.
  number = std::clamp(number, -kLimit, kLimit);
  std::int64_t y = 0, m = 0, d = 0;
  CivilFromDays(number + kEpoch1980, y, m, d);
  return CPertDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

void CPertDate::SetClamped(int y, int m, int d) {
  year = ClampInt(y, kFirstYear, kLastYear);
  month = ClampInt(m, 1, 12);
  // The day is clamped last, against the already clamped year and month; e.g. (2040, 2, 30)
  // becomes 2037-02-28.
  day = ClampInt(d, 1, GetDaysInMonth());
}

void CPertDate::SetClamped(std::int64_t seconds) {
  // Converts in local time, so the date depends on the machine's time zone.
  const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds);
  if (!time.isValid()) {
    // Beyond the range of local times: the nearer end of the calendar.
    SetClamped(seconds < 0 ? kFirstYear : kLastYear, seconds < 0 ? 1 : 12, seconds < 0 ? 1 : 31);
    return;
  }
  const QDate date = time.date();
  SetClamped(date.year(), date.month(), date.day());
}

void CPertDate::SetMonthClamped(int m) {
  month = ClampInt(m, 1, 12);
  // Keeps the day real for the new month; e.g. 31 January moved to month 4 gives 30 April.
  SetDayClamped(day);
}

// The max keeps the upper bound at least 1 when the stored month is outside 1..12 and its length
// reads 0.
void CPertDate::SetDayClamped(int d) { day = ClampInt(d, 1, std::max(1, GetDaysInMonth())); }

void CPertDate::SetYearClamped(int y) {
  year = ClampInt(y, kFirstYear, kLastYear);
  // Example: 2036-02-29 moved to 2037 gives 2037-02-28.
  SetDayClamped(day);
}

void CPertDate::SetYearStart(int y) { *this = CPertDate(ClampInt(y, kFirstYear, kLastYear), 1, 1); }

int CPertDate::DaysBetween(const CPertDate& first, const CPertDate& last) {
  const std::int64_t days = last.DayNumber() - first.DayNumber();
  // Two valid dates differ by far less than an int can hold; the clamp only matters for dates far
  // outside that range.
  return static_cast<int>(std::clamp<std::int64_t>(days, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

bool CPertDate::NextDay() {
  // A day past its month's length also goes to the next month's first day.
  if (day < GetDaysInMonth()) {
    ++day;
  } else if (month < 12) {
    ++month;
    day = 1;
  } else if (year < kLastYear) {
    ++year;
    month = 1;
    day = 1;
  } else {
    return false;
  }
  return true;
}

int CPertDate::GetDayOfWeek() const {
  if (month < 1 || month > 12 || day < 1 || day > GetDaysInMonth()) return -1;
  // 1980-01-01 was a Tuesday.
  return static_cast<int>(FloorMod(DayNumber() + 2, 7));
}

QString CPertDate::ToText() const {
  return QString::fromUtf8("%1年%2月%3日").arg(year).arg(month).arg(day);
}

bool CPertDate::ShiftWeek(int n) {
  // Only the sign of n counts: the date moves one week forward when n is at least 1, and otherwise
  // one week back, including for n = 0.
  const CPertDate moved = FromDayNumber(DayNumber() + (n >= 1 ? 7 : -7));
  if (moved.year < kFirstYear || moved.year > kLastYear) return false;
  *this = moved;
  return true;
}

bool CPertDate::ShiftMonth(int n) {
  if (year < kFirstYear || year > kLastYear) return false;
  int y = year;
  int m = ClampInt(month, 1, 12);
  // Steps month by month until the month is long enough for the day (31 January -> 31 March).
  do {
    if (n >= 1) {
      if (++m > 12) {
        m = 1;
        ++y;
      }
    } else if (--m < 1) {
      m = 12;
      --y;
    }
    if (y < kFirstYear || y > kLastYear) return false;
  } while (DaysInMonthOf(y, m) < day);
  year = y;
  month = m;
  return true;
}

bool CPertDate::ShiftYear(int n) {
  if (year < kFirstYear || year > kLastYear) return false;
  // 29 February exists only every fourth year.
  const int step = (month == 2 && day == 29) ? 4 : 1;
  const int y = n >= 1 ? year + step : year - step;
  if (y < kFirstYear || y > kLastYear) return false;
  year = y;
  return true;
}

bool CPertDate::Shift(int n, int unit) {
  // A failed shift leaves the date unchanged, because each branch checks before writing.
  switch (unit) {
    case 1:
      return ShiftWeek(n);
    case 2:
      return ShiftMonth(n);
    case 3:
      return ShiftYear(n);
    default:
      return false;
  }
}

void CPertDate::ReadJson(const JsonValue& value) {
  // Read values are not checked, so an invalid date can come back.
  if (!value.IsObject()) return;
  ReadIntMember(value, "year", year);
  ReadIntMember(value, "month", month);
  ReadIntMember(value, "day", day);
}

JsonValue CPertDate::WriteJson(JsonAllocator& allocator) const {
  JsonValue object(rapidjson::kObjectType);
  object.AddMember("year", year, allocator);
  object.AddMember("month", month, allocator);
  object.AddMember("day", day, allocator);
  return object;
}
