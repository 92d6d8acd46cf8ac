/*
 * Keeps the calendar's per-day tables and its day records, and moves both to and from JSON. A date
 * becomes a table position through its day number counted from 1980-01-01. The rest bit of
 * position d is bit d & 31 of word d >> 5 of vaca_array, and its width is display_scale_array[d].
 * The single-day accessors and the bulk readers all go through that position, so a date past 2037
 * that still lies inside the 22,400-day table reads and stores normally. The day records sit in
 * date_infos; a copy assigns the plain values first and then rebuilds that list.
 */
#include "model/calendar/PertCalendar.h"

#include <algorithm>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/PertObject.h"

namespace {

// The first `limit` number entries of an array, each handed to `store` with its index; entries
// of another type are skipped (the slot keeps its value), a value that is no array reads
// nothing.
template <typename Store>
void ReadNumbers(const JsonValue* array, rapidjson::SizeType limit, Store store) {
  // A missing member arrives as null, and a value of the wrong type is ignored in the same way, so
  // the slots keep what they held before.
  if (!array || !array->IsArray()) return;
  // The limit keeps each index inside the destination table, however long the JSON array is.
  const rapidjson::SizeType n = std::min(array->Size(), limit);
  for (rapidjson::SizeType i = 0; i < n; ++i)
    if ((*array)[i].IsNumber()) store(i, JsonNumberToInt32((*array)[i]));
}

// Fills at most N slots with the strings of the array; a non-string entry leaves its slot
// unchanged.
template <size_t N>
void ReadTexts(const JsonValue* array, std::array<QString, N>& texts) {
  if (!array || !array->IsArray()) return;
  const rapidjson::SizeType n = std::min<rapidjson::SizeType>(array->Size(), N);
  for (rapidjson::SizeType i = 0; i < n; ++i)
    if ((*array)[i].IsString()) texts[i] = JsonStringToCString((*array)[i]);
}

// Writes every slot, empty ones included, so the reader gets the same positions back.
template <size_t N>
JsonValue MakeTexts(const std::array<QString, N>& texts, JsonAllocator& allocator) {
  JsonValue array(rapidjson::kArrayType);
  for (const QString& text : texts) array.PushBack(JsonMakeString(text, allocator), allocator);
  return array;
}

}  // namespace

// The rest words start zeroed by their member initializer, so a new calendar has no rest days and
// every day has the normal width.
CPertCalendar::CPertCalendar() { display_scale_array.fill(kNormalWidth); }

CPertCalendar::CPertCalendar(const CPertCalendar& other) { CopyFrom(other); }

// CopyFrom appends records without clearing the list, so the old records must go first or the two
// lists would be merged.
CPertCalendar& CPertCalendar::operator=(const CPertCalendar& other) {
  if (this != &other) {
    date_infos.clear();
    CopyFrom(other);
  }
  return *this;
}

CPertCalendar::~CPertCalendar() = default;

void CPertCalendar::CopyFrom(const CPertCalendar& other) {
  // Assigns every plain member of CalendarValues in one step: the picture path, the names, the
  // units, the rest words and the widths.
  static_cast<CalendarValues&>(*this) = other;
  date_infos.reserve(other.date_infos.size());
  // Gives date_infos one entry for each of other's records, built from that record and kept in the
  // same order.
  for (const CDateInfo* info : other.date_infos) date_infos.emplace_back(*info);
}

int CPertCalendar::TableDay(const CPertDate& date) {
  const std::int64_t number = date.DayNumber();
  // Day numbers run from 0 to 22,399; e.g. 1980-01-01 gives 0 and 1979-12-31 gives -1. An invalid
  // date can still land inside the table, because DayNumber carries a bad month or day forward.
  return number >= 0 && number < kTableDays ? static_cast<int>(number) : -1;
}

bool CPertCalendar::IsRestDay(const CPertDate& date) const {
  const int d = TableDay(date);
  return d >= 0 && RestBit(d);
}

std::int16_t CPertCalendar::GetDisplayScale(const CPertDate& date) const {
  const int d = TableDay(date);
  return d >= 0 ? display_scale_array[static_cast<size_t>(d)] : kNormalWidth;
}

void CPertCalendar::SetRestDay(const CPertDate& date, bool rest) {
  const int d = TableDay(date);
  if (d < 0) return;
  // Example: day 40 uses word 40 >> 5 = 1 and mask 1 << (40 & 31) = 1 << 8.
  const std::uint32_t mask = 1u << (d & 31);
  if (rest)
    vaca_array[static_cast<size_t>(d >> 5)] |= mask;
  else
    vaca_array[static_cast<size_t>(d >> 5)] &= ~mask;
}

void CPertCalendar::SetDisplayScale(const CPertDate& date, std::int16_t width) {
  const int d = TableDay(date);
  if (d >= 0) display_scale_array[static_cast<size_t>(d)] = width;
}

int CPertCalendar::GetRestFlags(const CPertDate& start, int count, std::int32_t* out) const {
  // A valid start lies at or before 2037-12-31 (position 21,184), so first stays below kTableDays
  // and the count limit below is positive.
  if (!start.IsValid() || count < 0) return -1;
  const int first = static_cast<int>(start.DayNumber());
  // Example: a start of 2037-12-31 with count 2,000 gives min(2,000, 11,000, 22,400 - 21,184) =
  // 1,216 flags. A count of 0 writes nothing and answers 0.
  const int n = std::min({count, kMaxFlags, kTableDays - first});
  for (int j = 0; j < n; ++j) out[j] = RestBit(first + j) ? 1 : 0;
  return n;
}

int CPertCalendar::GetRestFlagsRange(const CPertDate& first, const CPertDate& last,
                                     std::int32_t* out) const {
  if (!first.IsValid() || !last.IsValid() || first.IsAfter(last)) return -1;
  // The range includes both ends, so first == last asks for one day.
  return GetRestFlags(first, CPertDate::DaysBetween(first, last) + 1, out);
}

int CPertCalendar::GetDisplayScales(const CPertDate& start, int count, std::int16_t* out,
                                    int capacity) const {
  if (!start.IsValid() || count < 0) return -1;
  if (capacity < 1) return 0;
  const int first = static_cast<int>(start.DayNumber());
  // Unlike the rest flags, this copy has no 11,000 limit; it is bounded only by the capacity and
  // by the end of the table.
  const int n = std::min({count, capacity, kTableDays - first});
  std::copy_n(display_scale_array.begin() + first, n, out);
  return n;
}

int CPertCalendar::GetDisplayScalesRange(const CPertDate& first, const CPertDate& last,
                                         std::int16_t* out, int capacity) const {
  if (!first.IsValid() || !last.IsValid() || first.IsAfter(last)) return -1;
  return GetDisplayScales(first, CPertDate::DaysBetween(first, last) + 1, out, capacity);
}

CDateInfo* CPertCalendar::FindDayInfo(const CPertDate& date) const {
  // This is a linear scan that answers the first record with an equal date, whatever order the
  // list is in.
  for (CDateInfo* info : date_infos)
    if (info->date == date) return info;
  return nullptr;
}

CDateInfo* CPertCalendar::InsertDayInfo(std::unique_ptr<CDateInfo> info) {
  if (!info) return nullptr;
  const CPertDate& date = info->date;
  // Records of the same date already in the list stay in front. Example: inserting a 3rd into the
  // dates 1st, 3rd, 3rd, 5th places it before the 5th.
  auto later = std::find_if(date_infos.begin(), date_infos.end(),
                            [&date](const CDateInfo* other) { return other->date.IsAfter(date); });
  return date_infos.Insert(static_cast<size_t>(later - date_infos.begin()), std::move(info));
}

bool CPertCalendar::RemoveDayInfo(const CPertDate& date) {
  auto it = std::find_if(date_infos.begin(), date_infos.end(),
                         [&date](const CDateInfo* info) { return info->date == date; });
  // Only the first match is removed; any later record of the same date stays.
  if (it == date_infos.end()) return false;
  date_infos.Erase(static_cast<size_t>(it - date_infos.begin()));
  return true;
}

void CPertCalendar::PurgeDayInfos() {
  OwnerList<CDateInfo> kept;
  kept.reserve(date_infos.size());
  for (size_t i = 0; i < date_infos.size(); ++i) {
    CDateInfo* info = date_infos[i];
    // Empty records go whatever the day is. A record on a rest day is kept once it holds anything,
    // so its rest reason survives.
    bool drop = info->IsEmpty();
    if (!drop && !IsRestDay(info->date)) {
      // A working day has no rest reason.
      info->vaca_reason = -1;
      drop = info->HasNoMeasuresOrText();
    }
    // The kept records keep their relative order.
    if (!drop) kept.push_back(date_infos.Take(i));
  }
  date_infos = std::move(kept);  // the dropped records go with the old list
}

void CPertCalendar::ClearUnnamedCustomValues() {
  // Runs over the slot indices; a named slot is skipped, so its values in the records stay
  // untouched.
  for (int k = 0; k < CDateInfo::kDefCount; ++k) {
    if (!def_names[static_cast<size_t>(k)].isEmpty()) continue;
    for (CDateInfo* info : date_infos) {
      info->def_flags[static_cast<size_t>(k)] = 0;
      info->def_num[static_cast<size_t>(k)] = 0.0;
    }
  }
}

int CPertCalendar::FindDayInfos(const CPertDate& first, const CPertDate& last, int rest_filter,
                                int width_filter, std::vector<CDateInfo*>& out) const {
  out.clear();
  if (!first.IsValid() || !last.IsValid()) return -1;
  if (first.IsAfter(last)) return 0;
  for (CDateInfo* info : date_infos) {
    // Records are tested in list order. A blank record, or one outside first..last, never reaches
    // either filter.
    if (info->date.IsBefore(first) || info->date.IsAfter(last) || info->IsBlank()) continue;
    // Width filter 0 keeps days of non-zero width and 1 keeps days of width 0. At 2 or more this
    // filter passes only when the rest filter is also 2 or more, which lets every in-range record
    // through. A negative value never passes.
    bool width_passes = false;
    if (width_filter == 0)
      width_passes = GetDisplayScale(info->date) != 0;
    else if (width_filter == 1)
      width_passes = GetDisplayScale(info->date) == 0;
    else if (width_filter >= 2)
      width_passes = rest_filter >= 2;
    // Rest filter 0 keeps rest days and 1 keeps working days; any other value makes this filter
    // fail. Example: rest 0 with width 2 collects only rest days.
    bool rest_passes = false;
    if (rest_filter == 0)
      rest_passes = IsRestDay(info->date);
    else if (rest_filter == 1)
      rest_passes = !IsRestDay(info->date);
    // A record is collected when either filter passes. Example: rest 0 with width 0 collects rest
    // days and every day of non-zero width.
    if (width_passes || rest_passes) out.push_back(info);
  }
  return static_cast<int>(out.size());
}

void CPertCalendar::WalkDays() const {
  int rest_days = 0;
  for (int d = 0; d < kTableDays; ++d) rest_days += RestBit(d) ? 1 : 0;
  static_cast<void>(rest_days);
}

QString CPertCalendar::GetDefName(int k) const {
  // An index outside the slots answers an empty string, and the matching setter ignores it.
  return k >= 0 && k < CDateInfo::kDefCount ? def_names[static_cast<size_t>(k)] : QString();
}

void CPertCalendar::SetDefName(int k, const QString& name) {
  if (k >= 0 && k < CDateInfo::kDefCount) def_names[static_cast<size_t>(k)] = name;
}

QString CPertCalendar::GetDefUnit(int k) const {
  return k >= 0 && k < CDateInfo::kDefCount ? def_units[static_cast<size_t>(k)] : QString();
}

void CPertCalendar::SetDefUnit(int k, const QString& unit) {
  if (k >= 0 && k < CDateInfo::kDefCount) def_units[static_cast<size_t>(k)] = unit;
}

void CPertCalendar::ReadJson(const JsonValue& value, bool full) {
  auto store_word = [this](rapidjson::SizeType i, std::int32_t word) {
    // Words are read as signed 32-bit numbers, because WriteJson writes them that way; a word with
    // bit 31 set comes back through this cast unchanged.
    vaca_array[i] = static_cast<std::uint32_t>(word);
  };
  if (!full) {
    ReadNumbers(&value, kWordCount, store_word);
    return;
  }
  // In the full form, a value that is not an object leaves the whole calendar as it was.
  if (!value.IsObject()) return;
  ReadNumbers(JsonFindMember(value, "vaca_array"), kWordCount, store_word);
  ReadNumbers(JsonFindMember(value, "display_scale_array"), kTableDays,
              [this](rapidjson::SizeType i, std::int32_t width) {
                display_scale_array[i] = static_cast<std::int16_t>(width);
              });
  if (const JsonValue* path = JsonFindMember(value, "pic_path"); path && path->IsString())
    pic_path = JsonStringToCString(*path);
  ReadTexts(JsonFindMember(value, "def_names"), def_names);
  ReadTexts(JsonFindMember(value, "def_units"), def_units);
  // Read records are appended after any records already held; the list is not cleared.
  if (const JsonValue* infos = JsonFindMember(value, "date_infos"); infos && infos->IsArray()) {
    for (const JsonValue& entry : infos->GetArray()) {
      // Each entry becomes a new default record that fills itself through its own reader.
      date_infos.emplace_back()->ReadJson(entry);
    }
  }
}

void CPertCalendar::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  // Members are added, not replaced, so the object is expected to arrive without these keys.
  if (!object.IsObject()) object.SetObject();
  JsonValue words(rapidjson::kArrayType);
  words.Reserve(kWordCount, allocator);
  for (std::uint32_t word : vaca_array) words.PushBack(static_cast<std::int32_t>(word), allocator);
  object.AddMember("vaca_array", words, allocator);
  JsonValue erase(rapidjson::kArrayType);
  erase.Reserve(kWordCount, allocator);
  // erase_array is written as kWordCount zeros, and ReadJson never reads it.
  for (int i = 0; i < kWordCount; ++i) erase.PushBack(0, allocator);
  object.AddMember("erase_array", erase, allocator);
  JsonValue widths(rapidjson::kArrayType);
  widths.Reserve(kTableDays, allocator);
  for (std::int16_t width : display_scale_array)
    widths.PushBack(static_cast<int>(width), allocator);
  object.AddMember("display_scale_array", widths, allocator);
  object.AddMember("pic_path", JsonMakeString(pic_path, allocator), allocator);
  object.AddMember("def_names", MakeTexts(def_names, allocator), allocator);
  object.AddMember("def_units", MakeTexts(def_units, allocator), allocator);
  JsonValue infos(rapidjson::kArrayType);
  for (const CDateInfo* info : date_infos) infos.PushBack(info->WriteJson(allocator), allocator);
  object.AddMember("date_infos", infos, allocator);
}
