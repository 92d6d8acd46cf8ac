// The project calendar: rest days and day widths from 1980-01-01.
#pragma once

class CPertCalendar {
 public:
  CPertCalendar() = default;
};
