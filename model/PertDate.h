// A calendar date (year, month, day) between 1980-01-01 and 2037-12-31.
#pragma once

class CPertDate {
 public:
  CPertDate() = default;
  CPertDate(int y, int m, int d) : year(y), month(m), day(d) {}
  // Sets the date of a local time, clamped to the calendar's range.
  void SetClamped(long long seconds);
  int year = 1997;
  int month = 1;
  int day = 1;
  friend bool operator==(const CPertDate&, const CPertDate&) = default;
};
