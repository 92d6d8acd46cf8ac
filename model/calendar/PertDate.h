// A calendar date (year, month, day) of the project calendar. Valid dates run from 1980-01-01
// to 2037-12-31; the day number counts days from 1980-01-01 (day number 0).
#pragma once

#include <QString>
#include <cstdint>

#include "base/Json.h"

class CPertDate {
 public:
  CPertDate() = default;
  CPertDate(int y, int m, int d) : year(y), month(m), day(d) {}

  // First and last year of the calendar.
  static constexpr int kFirstYear = 1980;
  static constexpr int kLastYear = 2037;
  // Number of valid dates (1980-01-01 .. 2037-12-31).
  static constexpr int kValidDays = 21185;

  static bool IsLeapYearOf(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
  // Length of month m (1..12) of year y; 0 for a month outside 1..12.
  static int DaysInMonthOf(int y, int m);

  bool IsLeapYear() const { return IsLeapYearOf(year); }
  int GetDaysInMonth() const { return DaysInMonthOf(year, month); }
  bool IsValid() const;

  // Days from 1980-01-01 to this date (the Gregorian day difference). Values outside the valid
  // range are counted on: a month outside 1..12 carries into the year and the day is added as
  // it is, so 2037-02-29 counts as 2037-03-01. Never overflows.
  std::int64_t DayNumber() const;
  // Word and bit of the day number in the rest-bit table; true only for 1980-01-01..2037-12-31.
  bool GetDayIndex(int& word, int& bit) const;
  // The date of a day number counted from 1980-01-01 (proleptic Gregorian, any value).
  static CPertDate FromDayNumber(std::int64_t number);

  // Clamps the year to 1980..2037, the month to 1..12 and then the day to the month's length.
  void SetClamped(int y, int m, int d);
  // The local date of a time (seconds since 1970), clamped as above.
  void SetClamped(std::int64_t seconds);
  void SetMonthClamped(int m);
  void SetDayClamped(int d);
  void SetYearClamped(int y);
  void SetYearStart(int y);
  void Reset() { *this = CPertDate(1997, 1, 1); }

  bool IsAfter(const CPertDate& other) const { return Compare(other) > 0; }
  bool IsOnOrAfter(const CPertDate& other) const { return Compare(other) >= 0; }
  bool IsOnOrBefore(const CPertDate& other) const { return Compare(other) <= 0; }
  bool IsBefore(const CPertDate& other) const { return Compare(other) < 0; }
  friend bool operator==(const CPertDate&, const CPertDate&) = default;

  // Calendar days from `first` to `last` (negative when `last` is earlier).
  static int DaysBetween(const CPertDate& first, const CPertDate& last);

  // Moves to the next day; at 2037-12-31 (or later) the date stays and false is answered.
  bool NextDay();
  // 0 Sunday .. 6 Saturday; -1 for a date that does not exist.
  int GetDayOfWeek() const;
  // "2020年1月5日".
  QString ToText() const;

  // Moves that no command reaches; each refuses (false, date unchanged) to leave 1980..2037.
  bool ShiftWeek(int n);
  bool ShiftMonth(int n);
  bool ShiftYear(int n);
  // Unit 1 week, 2 month, 3 year; false for any other unit.
  bool Shift(int n, int unit);

  // {"year", "month", "day"}; the reader keeps the numbers as they are (no clamping) and keeps a
  // field whose member is missing or not a number.
  void ReadJson(const JsonValue& value);
  JsonValue WriteJson(JsonAllocator& allocator) const;

  int year = 1997;
  int month = 1;
  int day = 1;

 private:
  // Compares (year, month, day) in that order: negative, 0 or positive.
  int Compare(const CPertDate& other) const {
    if (year != other.year) return year < other.year ? -1 : 1;
    if (month != other.month) return month < other.month ? -1 : 1;
    if (day != other.day) return day < other.day ? -1 : 1;
    return 0;
  }
};
