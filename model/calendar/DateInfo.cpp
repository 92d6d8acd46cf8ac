/*
 * Answers emptiness questions about one calendar day's record and converts the record to and from
 * a JSON object. Reading is tolerant: a member that is missing or of the wrong type leaves its
 * field as it was. Arrays longer than five are cut to five. Writing emits every member and turns
 * non-finite reals into 0. So a written record read into a fresh object gives the same flags,
 * measures, note and lists, except that any non-finite real becomes 0.
 */
#include "model/calendar/DateInfo.h"

#include <algorithm>
#include <cmath>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"

namespace {

// A missing or non-numeric member leaves field unchanged.
void ReadInt(const JsonValue& object, const char* name, int& field) {
  const JsonValue* v = JsonFindMember(object, name);
  if (v && v->IsNumber()) field = JsonNumberToInt32(*v);
}

// A number member; an integer value is accepted, a non-finite one is not.
void ReadReal(const JsonValue& value, double& field) {
  if (!value.IsNumber()) return;
  const double real = value.GetDouble();
  if (std::isfinite(real)) field = real;
}

// Finds the member by name and applies the single-value rule above; an absent member changes
// nothing.
void ReadReal(const JsonValue& object, const char* name, double& field) {
  if (const JsonValue* v = JsonFindMember(object, name)) ReadReal(*v, field);
}

// JSON cannot hold NaN or infinities; they are written as 0.
JsonValue MakeReal(double real) { return JsonValue(std::isfinite(real) ? real : 0.0); }

}  // namespace

// Only the note is trimmed, so a note of only spaces counts as no text. Any nonzero flag counts as
// text, whatever def_num holds.
bool CDateInfo::HasNoText() const {
  if (!note.trimmed().isEmpty() || !pick_list.isEmpty()) return false;
  for (int flag : def_flags)
    if (flag != 0) return false;
  return true;
}

// Unlike HasNoText, a note of only spaces makes the day not blank.
bool CDateInfo::IsBlank() const {
  if (!note.isEmpty()) return false;
  for (int flag : def_flags)
    if (flag != 0) return false;
  return HasNoReasonOrMeasures();
}

void CDateInfo::CopyMeasures(const CDateInfo* other) {
  // Assigns only the DayMeasures part, so the date, note, pick list and user-defined values stay
  // as they are.
  static_cast<DayMeasures&>(*this) = other ? DayMeasures(*other) : DayMeasures();
}

void CDateInfo::ReadJson(const JsonValue& value) {
  // A value that is not an object leaves the whole record untouched.
  if (!value.IsObject()) return;
  if (const JsonValue* d = JsonFindMember(value, "date")) date.ReadJson(*d);
  ReadInt(value, "vaca_reason", vaca_reason);
  ReadInt(value, "temp_flag", temp_flag);
  ReadReal(value, "temperature", temperature);
  ReadInt(value, "hum_flag", hum_flag);
  ReadReal(value, "humidity", humidity);
  ReadInt(value, "money_flag", money_flag);
  ReadReal(value, "moneyInput", moneyInput);
  if (const JsonValue* n = JsonFindMember(value, "note"); n && n->IsString())
    note = JsonStringToCString(*n);
  // Strings are appended to the existing list and non-string entries are skipped, so reading into
  // a record that already has picks keeps the old picks as well.
  if (const JsonValue* list = JsonFindMember(value, "pick_list"); list && list->IsArray()) {
    for (const JsonValue& entry : list->GetArray())
      if (entry.IsString()) pick_list.append(JsonStringToCString(entry));
  }
  if (const JsonValue* flags = JsonFindMember(value, "def_flags"); flags && flags->IsArray()) {
    // A shorter array sets only its own positions; [1,2] changes flags 0 and 1 and leaves the
    // other three as they were.
    const rapidjson::SizeType n = std::min<rapidjson::SizeType>(flags->Size(), kDefCount);
    for (rapidjson::SizeType k = 0; k < n; ++k)
      if ((*flags)[k].IsNumber()) def_flags[k] = JsonNumberToInt32((*flags)[k]);
  }
  if (const JsonValue* nums = JsonFindMember(value, "def_num"); nums && nums->IsArray()) {
    const rapidjson::SizeType n = std::min<rapidjson::SizeType>(nums->Size(), kDefCount);
    // Each entry goes through ReadReal, so an entry that is not a number, or is not finite, keeps
    // its old value.
    for (rapidjson::SizeType k = 0; k < n; ++k) ReadReal((*nums)[k], def_num[k]);
  }
}

// The arrays always hold kDefCount entries, since they are written from the fixed arrays.
JsonValue CDateInfo::WriteJson(JsonAllocator& allocator) const {
  JsonValue object(rapidjson::kObjectType);
  object.AddMember("date", date.WriteJson(allocator), allocator);
  object.AddMember("vaca_reason", vaca_reason, allocator);
  object.AddMember("temp_flag", temp_flag, allocator);
  object.AddMember("temperature", MakeReal(temperature), allocator);
  object.AddMember("hum_flag", hum_flag, allocator);
  object.AddMember("humidity", MakeReal(humidity), allocator);
  object.AddMember("money_flag", money_flag, allocator);
  object.AddMember("moneyInput", MakeReal(moneyInput), allocator);
  object.AddMember("note", JsonMakeString(note, allocator), allocator);
  JsonValue picks(rapidjson::kArrayType);
  for (const QString& text : pick_list) picks.PushBack(JsonMakeString(text, allocator), allocator);
  object.AddMember("pick_list", picks, allocator);
  JsonValue flags(rapidjson::kArrayType);
  for (int flag : def_flags) flags.PushBack(flag, allocator);
  object.AddMember("def_flags", flags, allocator);
  JsonValue nums(rapidjson::kArrayType);
  for (double num : def_num) nums.PushBack(MakeReal(num), allocator);
  object.AddMember("def_num", nums, allocator);
  return object;
}
