// The project calendar: for every day from 1980-01-01 a rest bit and a display width (per cent
// of the normal day width), plus optional information records of single days.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Json.h"
#include "base/OwnerList.h"
#include "model/calendar/DateInfo.h"
#include "model/calendar/PertDate.h"

class CDC;

// The values of a calendar that a copy takes over as they are: the picture, the names and units
// of the user-defined day values, the rest words and the day widths.
struct CalendarValues {
  static constexpr int kWordCount = 700;              // rest words
  static constexpr int kTableDays = kWordCount * 32;  // 22,400 days, up to 2041-04-29

  QString pic_path;
  std::array<QString, CDateInfo::kDefCount> def_names;
  std::array<QString, CDateInfo::kDefCount> def_units;
  std::array<std::uint32_t, kWordCount> vaca_array{};
  std::array<std::int16_t, kTableDays> display_scale_array{};
};

class CPertCalendar : public CalendarValues {
 public:
  static constexpr int kMaxFlags = 11000;  // most rest flags handed out at once
  static constexpr std::int16_t kNormalWidth = 100;

  CPertCalendar();
  CPertCalendar(const CPertCalendar& other);
  CPertCalendar& operator=(const CPertCalendar& other);
  ~CPertCalendar();

  // Rest bit and width of a date. A date outside the table reads as a working day of normal
  // width, and the setters ignore it.
  bool IsRestDay(const CPertDate& date) const;
  std::int16_t GetDisplayScale(const CPertDate& date) const;
  void SetRestDay(const CPertDate& date, bool rest);
  void SetDisplayScale(const CPertDate& date, std::int16_t width);

  // Writes 1 (rest day) or 0 for the days start + j, j < count, at most 11,000 values and not
  // past the end of the table; answers the number written, or -1 for an invalid start or a
  // negative count. `out` must hold min(count, 11,000) values.
  int GetRestFlags(const CPertDate& start, int count, std::int32_t* out) const;
  // The same for the days first..last (inclusive); -1 when a date is invalid or first > last.
  int GetRestFlagsRange(const CPertDate& first, const CPertDate& last, std::int32_t* out) const;
  // The rest flags of first..last as the automation interface hands them to its callers.
  int GetRestDayFlags(const CPertDate& first, const CPertDate& last, std::int32_t* out) const {
    return GetRestFlagsRange(first, last, out);
  }
  // Copies the widths of the days start + i, i below count and capacity, not past the end of
  // the table; -1 for an invalid start or a negative count, 0 for a capacity below 1.
  int GetDisplayScales(const CPertDate& start, int count, std::int16_t* out, int capacity) const;
  int GetDisplayScalesRange(const CPertDate& first, const CPertDate& last, std::int16_t* out,
                            int capacity) const;

  // Day records.
  CDateInfo* FindDayInfo(const CPertDate& date) const;

  // The printed calendar sheets (model/draw/CalendarSheetDraw.cpp), drawn with the font the
  // context holds: the twelve months of a year as three rows of four month sheets in the
  // rectangle, and one month (of the date's year and month) with its title, its weekday header
  // and six week rows; rest days red on grey, a day of another width underlined.
  void DrawCalendarYear(int year, int left, int top, int right, int bottom, CDC* dc) const;
  void DrawCalendarMonth(const CPertDate& date, CDC* dc, int left, int top, int right,
                         int bottom) const;
  // A framed table of what the calendar knows of one date, drawn into the rectangle with the
  // context's font: under "当日基本情况" whether it is a rest day and why, whether the
  // diagrams leave it out (width 0), its temperature, humidity and funds put in; under
  // "自定义数据" the five user-defined values with their names and units; under "备注" the
  // note, wrapped. The values come from the date's record, or are blank without one (and for
  // an invalid date). The block puts everything in one column of rows; the other layout puts
  // the basic facts and the user-defined values side by side above the note.
  void DrawDayInfoBlock(const CPertDate& date, CDC* dc, int left, int top, int right,
                        int bottom) const;
  void DrawDayInfoBlockAlt(const CPertDate& date, CDC* dc, int left, int top, int right,
                           int bottom) const;
  // Inserts the record before the first record dated later, else appends it; answers it.
  CDateInfo* InsertDayInfo(std::unique_ptr<CDateInfo> info);
  // Removes and deletes the first record of the date; true when there was one.
  bool RemoveDayInfo(const CPertDate& date);
  // Drops records that hold nothing, and rest reasons of days that are no rest days.
  void PurgeDayInfos();
  // Clears the flag and the value of every user-defined slot that has no name.
  void ClearUnnamedCustomValues();
  // Collects the non-blank records of first..last that pass the rest or the width filter;
  // -1 for an invalid date, 0 when first > last.
  int FindDayInfos(const CPertDate& first, const CPertDate& last, int rest_filter, int width_filter,
                   std::vector<CDateInfo*>& out) const;
  // Steps through every day of the table reading its rest bit; has no effect.
  void WalkDays() const;

  const QString& GetPicPath() const { return pic_path; }
  void SetPicPath(const QString& path) { pic_path = path; }
  QString GetDefName(int k) const;
  void SetDefName(int k, const QString& name);
  QString GetDefUnit(int k) const;
  void SetDefUnit(int k, const QString& unit);

  // With `full` false the value is the bare rest array; otherwise the calendar object.
  // Missing or damaged parts keep their values.
  void ReadJson(const JsonValue& value, bool full);
  void WriteJson(JsonValue& object, JsonAllocator& allocator) const;

  OwnerList<CDateInfo> date_infos;  // in the order read

 private:
  void CopyFrom(const CPertCalendar& other);
  // Table position of a date, or -1 outside the table.
  static int TableDay(const CPertDate& date);
  bool RestBit(int day_number) const {
    return (vaca_array[day_number >> 5] >> (day_number & 31)) & 1u;
  }
};
