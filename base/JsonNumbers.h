// Checked readers of JSON numbers for the file readers. A file is outside input: a member that
// is missing, of another type or out of range must read as a plain value, never abort.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/Json.h"
#include "base/JsonMembers.h"

// The member `name` of `object`, or null when `object` is no object or lacks the member.
const JsonValue* JsonFindMember(const JsonValue& object, const char* name);

// The 32-bit integer value of any JSON number: integers keep their low 32 bits, reals their
// integer part's low 32 bits; NaN, infinities and non-numbers read as 0.
std::int32_t JsonNumberToInt32(const JsonValue& value);

// The member `name` of `object` as a 32-bit integer (see JsonNumberToInt32); 0 when `object` is
// not an object or the member is missing or not a number.
std::int32_t JsonGetInt32(const JsonValue& object, const char* name);
// The same bits as an unsigned value (colours, styles).
std::uint32_t JsonGetUint32(const JsonValue& object, const char* name);
// The member `name` as a real; 0 when missing, not a number or not finite.
double JsonGetDouble(const JsonValue& object, const char* name);
// True when `object` is an object holding a member `name` (of any type).
bool JsonHasMember(const JsonValue& object, const char* name);

// The same readers over an object's member index: one lookup each instead of a search.
inline const JsonValue* JsonFindMember(const JsonMembers& members, JsonKey name) {
  return members.Find(name);
}
inline std::int32_t JsonGetInt32(const JsonMembers& members, JsonKey name) {
  const JsonValue* member = members.Find(name);
  return member ? JsonNumberToInt32(*member) : 0;
}
inline std::uint32_t JsonGetUint32(const JsonMembers& members, JsonKey name) {
  return static_cast<std::uint32_t>(JsonGetInt32(members, name));
}
// The real value of a number; 0 for anything else and for values that are not finite. Inline:
// a resource line reads a dozen reals.
inline double JsonFiniteReal(const JsonValue* member) {
  if (!member || !member->IsNumber()) return 0;
  const double real = member->GetDouble();
  return std::isfinite(real) ? real : 0;
}
inline double JsonGetDouble(const JsonMembers& members, JsonKey name) {
  return JsonFiniteReal(members.Find(name));
}
inline bool JsonHasMember(const JsonMembers& members, JsonKey name) { return members.Has(name); }
