// Member lookup for a reader that knows every name it may read. The names are listed once in a
// JsonKeySet, hashed into a small table when the program is built; JsonPicked then walks the
// object's members once, files each member whose name is listed under the place of its name,
// and passes over the others. A reader finds a member with one probe of the built table.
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

#include "base/Json.h"
#include "base/JsonConv.h"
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
    if (!value.IsObject()) return;
    for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m) {
      const char* text = m->name.GetString();
      const std::size_t length = m->name.GetStringLength();
      const int i = keys.Find(text, length, JsonKey::Hash(text, length));
      if (i >= 0 && !found_[static_cast<std::size_t>(i)])
        found_[static_cast<std::size_t>(i)] = &m->value;
    }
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

 private:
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

// The value of the member called `name`, or a null value when there is none.
template <class Members>
const JsonValue& JsonMemberOrNull(const Members& members, JsonKey name) {
  static const JsonValue null;
  const JsonValue* member = members.Find(name);
  return member ? *member : null;
}
