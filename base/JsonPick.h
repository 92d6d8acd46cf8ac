// Member lookup for a reader that knows every name it may read. The names are listed once in a
// JsonKeySet, hashed into a small table when the program is built; JsonPicked then walks the
// object's members once, files each member whose name is listed under the place of its name,
// and passes over the others. A reader finds a member with one probe of the built table.
//
// The names are listed in the order the program writes them, so the walk first compares a
// member's name with the name listed after the one found last: a file this program wrote needs
// no hash of a name at all, and any other order costs one probe per member.
//
// A name that appears more than once is found where it first appears, as JsonMembers finds it.
// The walk is one probe per member whatever the object holds, so a hostile object costs no more
// than its size.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/Json.h"
#include "base/JsonConv.h"
#include "base/JsonFields.h"
#include "base/JsonMembers.h"
#include "base/JsonNumbers.h"

// The names a reader may read, with the table that finds their places.
template <std::size_t N>
class JsonKeySet {
 public:
  static constexpr std::size_t kSlots = std::bit_ceil(2 * N);
  static_assert(N < 0xFFFF, "a key set holds fewer names");

  consteval explicit JsonKeySet(const std::array<JsonKey, N>& keys) {
    for (std::size_t i = 0; i < N; ++i) {
      text_[i] = keys[i].text();
      length_[i] = keys[i].length();
      hash_[i] = keys[i].hash();
    }
    slot_.fill(0);
    for (std::size_t i = 0; i < N; ++i) {
      for (std::size_t s = hash_[i] & (kSlots - 1);; s = (s + 1) & (kSlots - 1)) {
        if (slot_[s] == 0) {
          slot_[s] = static_cast<std::uint16_t>(i + 1);
          break;
        }
        // A name listed twice would leave its second place unfilled for good.
        if (Same(slot_[s] - 1u, text_[i], length_[i])) throw "a name is listed twice";
      }
    }
  }

  // The place of a name written in the program, worked out when the program is built; -1 when
  // it is not listed.
  consteval int IndexOf(JsonKey key) const {
    for (std::size_t i = 0; i < N; ++i)
      if (Same(i, key.text(), key.length())) return static_cast<int>(i);
    return -1;
  }

  // True when the name is the one listed at place `i` (false past the end of the list).
  bool IsAt(std::size_t i, const char* text, std::size_t length) const {
    return i < N && length_[i] == length && JsonSameBytes(text_[i], text, length);
  }

  // The place of the name, or -1 when it is not listed.
  int Find(const char* text, std::size_t length, std::uint32_t hash) const {
    for (std::size_t s = hash & (kSlots - 1);; s = (s + 1) & (kSlots - 1)) {
      const std::uint16_t entry = slot_[s];
      if (entry == 0) return -1;
      const std::size_t i = entry - 1u;
      if (hash_[i] == hash && length_[i] == length && JsonSameBytes(text_[i], text, length))
        return static_cast<int>(i);
    }
  }

 private:
  constexpr bool Same(std::size_t i, const char* text, std::size_t length) const {
    if (length_[i] != length) return false;
    for (std::size_t k = 0; k < length; ++k)
      if (text_[i][k] != text[k]) return false;
    return true;
  }

  std::array<const char*, N> text_{};
  std::array<std::size_t, N> length_{};
  std::array<std::uint32_t, N> hash_{};
  std::array<std::uint16_t, kSlots> slot_{};
};

// The members of one object under the names of a key set (see above). Anything that is not an
// object has no members. The object and the key set must outlive it.
template <std::size_t N>
class JsonPicked {
 public:
  JsonPicked(const JsonValue& value, const JsonKeySet<N>& keys) : keys_(keys) {
    found_.fill(nullptr);
    if (value.IsObject()) Walk(value);
  }
  JsonPicked(const JsonPicked&) = delete;
  JsonPicked& operator=(const JsonPicked&) = delete;

  // The value of the first member called `key`, or null; `key` must be one of the set's names.
  const JsonValue* Find(JsonKey key) const {
    const int i = keys_.Find(key.text(), key.length(), key.hash());
    assert(i >= 0 && "the name is not in the reader's key set");
    return i < 0 ? nullptr : found_[static_cast<std::size_t>(i)];
  }
  bool Has(JsonKey key) const { return Find(key) != nullptr; }
  // The value of the first member of the name listed at place `i`, or null.
  const JsonValue* At(std::size_t i) const { return found_[i]; }

 private:
  // Out of line: within a large reader the compiler would leave the value accessors as calls.
  [[gnu::noinline]] void Walk(const JsonValue& value) {
    std::size_t expected = 0;  // the place listed after the name found last
    for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m) {
      const char* text = m->name.GetString();
      const std::size_t length = m->name.GetStringLength();
      const int i = keys_.IsAt(expected, text, length)
                        ? static_cast<int>(expected)
                        : keys_.Find(text, length, JsonKey::Hash(text, length));
      if (i < 0) continue;
      const auto place = static_cast<std::size_t>(i);
      if (!found_[place]) found_[place] = &m->value;
      expected = place + 1;
    }
  }

  const JsonKeySet<N>& keys_;
  std::array<const JsonValue*, N> found_;
};

// The checked readers of JsonNumbers.h and JsonConv.h over picked members.
template <std::size_t N>
std::int32_t JsonGetInt32(const JsonPicked<N>& members, JsonKey name) {
  const JsonValue* member = members.Find(name);
  return member ? JsonNumberToInt32(*member) : 0;
}
template <std::size_t N>
std::uint32_t JsonGetUint32(const JsonPicked<N>& members, JsonKey name) {
  return static_cast<std::uint32_t>(JsonGetInt32(members, name));
}
template <std::size_t N>
double JsonGetDouble(const JsonPicked<N>& members, JsonKey name) {
  return JsonFiniteReal(members.Find(name));
}
template <std::size_t N>
bool JsonHasMember(const JsonPicked<N>& members, JsonKey name) {
  return members.Has(name);
}
template <std::size_t N>
QString JsonGetString(const JsonPicked<N>& members, JsonKey name) {
  const JsonValue* member = members.Find(name);
  return member ? JsonStringToCString(*member) : QString();
}

// Reads member `I` of the field table `Fields` (base/JsonFields.h) from members picked under the
// key set `Keys`, as JsonReadFields does; the place of its name is worked out when the program is
// built.
template <const auto& Keys, const auto& Fields, std::size_t I, std::size_t N, class Object>
void JsonReadPickedField(const JsonPicked<N>& members, Object& object) {
  constexpr const auto& field = std::get<I>(Fields);
  constexpr int place = Keys.IndexOf(field.key);
  static_assert(place >= 0, "the field's name is not in the key set");
  JsonReadFieldValue(members.At(static_cast<std::size_t>(place)), object.*field.member);
}

// Reads every member of the field table `Fields` from members picked under the key set `Keys`.
template <const auto& Keys, const auto& Fields, std::size_t N, class Object>
void JsonReadPickedFields(const JsonPicked<N>& members, Object& object) {
  constexpr std::size_t kCount = std::tuple_size_v<std::remove_cvref_t<decltype(Fields)>>;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (JsonReadPickedField<Keys, Fields, I>(members, object), ...);
  }
  (std::make_index_sequence<kCount>{});
}

// The value of the member called `name`, or a null value when there is none.
template <class Members>
const JsonValue& JsonMemberOrNull(const Members& members, JsonKey name) {
  static const JsonValue null;
  const JsonValue* member = members.Find(name);
  return member ? *member : null;
}
