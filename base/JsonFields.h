// Field tables: the plain members of a structure as the members of its JSON object. One table
// names each member once, with where it lives, and serves the writer and the reader alike; the
// writer puts the members out in the table's order. Readers never trust the file: a member that
// is missing or of another type reads as 0 (numbers) or the empty text, as everywhere in the
// file readers.
//
//   constexpr std::tuple kFields{JsonField{"left", &RECT::left}, JsonField{"top", &RECT::top}};
//   JsonWriteFields(out, rect, kFields);  JsonReadFields(members, rect, kFields);
#pragma once

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "base/Json.h"
#include "base/JsonConv.h"
#include "base/JsonMembers.h"
#include "base/JsonNumbers.h"
#include "base/JsonWriter.h"
#include "base/WinTypes.h"

// One member of `Owner` of type `T`, stored under `key`.
template <class Owner, class T>
struct JsonField {
  template <std::size_t N>
  constexpr JsonField(const char (&name)[N], T Owner::*where) : key(name, N - 1), member(where) {}
  JsonKey key;
  T Owner::*member;
};
template <std::size_t N, class Owner, class T>
JsonField(const char (&)[N], T Owner::*) -> JsonField<Owner, T>;

// The value of one member, by its type. Bytes are written as unsigned numbers and read as the
// low byte of one; points are objects of "x" and "y".
inline void JsonWriteFieldValue(JsonWriter& out, BYTE value) { out.Value(unsigned{value}); }
inline void JsonWriteFieldValue(JsonWriter& out, const POINT& value) {
  JsonWritePoint(out, value.x, value.y);
}
// JSON holds no NaN or infinity: such a real is written as 0, which is what the readers make of
// it anyway.
inline void JsonWriteFieldValue(JsonWriter& out, double value) {
  out.Value(std::isfinite(value) ? value : 0.0);
}
template <class T>
void JsonWriteFieldValue(JsonWriter& out, const T& value) {
  out.Value(value);
}

// A member of the table with its value: numbers go out with their names in one piece.
NODRIX_JSON_INLINE void JsonWriteField(JsonWriter& out, JsonKey key, BYTE value) {
  out.Member(key.text(), key.length(), unsigned{value});
}
NODRIX_JSON_INLINE void JsonWriteField(JsonWriter& out, JsonKey key, double value) {
  out.Member(key.text(), key.length(), std::isfinite(value) ? value : 0.0);
}
template <class T>
NODRIX_JSON_INLINE void JsonWriteField(JsonWriter& out, JsonKey key, const T& value) {
  if constexpr (std::is_same_v<T, POINT>) {
    out.Key(key.text(), key.length());
    JsonWriteFieldValue(out, value);
  } else {
    out.Member(key.text(), key.length(), value);
  }
}

inline void JsonReadFieldValue(const JsonValue* member, std::int32_t& value) {
  value = member ? JsonNumberToInt32(*member) : 0;
}
inline void JsonReadFieldValue(const JsonValue* member, std::uint32_t& value) {
  value = member ? static_cast<std::uint32_t>(JsonNumberToInt32(*member)) : 0;
}
inline void JsonReadFieldValue(const JsonValue* member, BYTE& value) {
  value = member ? static_cast<BYTE>(JsonNumberToInt32(*member) & 0xFF) : 0;
}
inline void JsonReadFieldValue(const JsonValue* member, double& value) {
  value = JsonFiniteReal(member);
}
inline void JsonReadFieldValue(const JsonValue* member, QString& value) {
  value = member ? JsonStringToCString(*member) : QString();
}
inline void JsonReadFieldValue(const JsonValue* member, POINT& value) {
  value = POINT{};
  if (member) JsonGetPoint(*member, value);
}

// Writes the members of the table, in its order, into an open object.
template <class Object, class Fields>
void JsonWriteFields(JsonWriter& out, const Object& object, const Fields& fields) {
  std::apply(
      [&](const auto&... field) { (JsonWriteField(out, field.key, object.*field.member), ...); },
      fields);
}

// Reads every member of the table; each one missing or unreadable becomes 0 or empty. The
// members are a JsonMembers index or any other lookup with the same Find (the work reader's
// picked members).
template <class Members, class Object, class Fields>
void JsonReadFields(const Members& members, Object& object, const Fields& fields) {
  std::apply(
      [&](const auto&... field) {
        (JsonReadFieldValue(members.Find(field.key), object.*field.member), ...);
      },
      fields);
}
