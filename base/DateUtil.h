// Date texts shown on diagrams, tables and print-outs, the date cap that keeps every shown date
// at or before 2037-12-30, the parsing of date and version texts and the time text of the error
// log. Times are absolute seconds since 1970 shown in local time.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "base/DayLength.h"

// The latest time any date text shows: local 2037-12-30 00:00:01.
std::int64_t DateCapTime();

// Number of days of the month of the time's local date.
int DaysInMonth(std::int64_t time);

// base + 60 * minutes when that lies before the date cap, otherwise the date cap.
std::int64_t AddMinutesCapped(std::int64_t base, std::int64_t minutes);

// The time moved by whole calendar days (the time of day is kept) when that lies before the date
// cap, otherwise the date cap.
std::int64_t AddDaysCapped(std::int64_t time, int days);

// "YYYY-MM-DD" of the local date of the time. With the finish flag one second is taken off first,
// so a finish at midnight shows the day before. A negative time, and any time past the date cap,
// shows as the date cap.
QString FormatDateText(std::int64_t time, bool finish = false);

// Date text of a minute count from the base time (the project start); -1 ("unset") gives the
// empty text.
QString MinutesToDateText(int minutes, std::int64_t base, bool finish = false);

// Reads "year-month-day" (year 1971..2038) as local midnight of that day. Trailing characters
// after the day's leading digits are ignored; anything else malformed answers false.
bool ParseDateText(const QString& text, std::int64_t& time);

// Minutes from the base to the parsed date, truncated; the empty text gives -1.
bool ParseDateToMinutes(const QString& text, int& minutes, std::int64_t base);

// ParseDateText, then one calendar day later when the end flag is set.
bool ParseDateTextEnd(const QString& text, std::int64_t& time, bool end);

// Days of a month given as a 0-based index; February by the Gregorian leap rule.
int DaysInMonthIndex(int monthIndex, int year);

// Reads "a.b.c.d"; true only when all four numbers were read.
bool ParseVersion(const QString& text, std::array<std::int32_t, 4>& parts);

// -1, 0 or 1, comparing the four parts from the first.
int CompareVersions(const std::array<std::uint32_t, 4>& a, const std::array<std::uint32_t, 4>& b);

// "%Y年%m月%d日 %H:%M:%S" of the local time.
QString FormatLogTime(std::int64_t time);
