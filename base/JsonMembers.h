// Member lookup for the file readers. A reader asks an object for dozens of members by name; a
// search per name would compare every name of the object again and again. JsonMembers walks the
// object once, files each member under a hash of its name, and then finds a member with one
// hash probe and one comparison. The hash of a name written in the program is worked out when
// the program is built (JsonKey).
//
// Readers mostly ask for the members in the order the program writes them. While they do, a
// member is found by comparing the next member's name, and the index is not built at all; the
// first name asked for out of that order builds it.
//
// A name that appears more than once is found where it first appears, as a search from the
// start would find it. The walk is bounded on hostile input: a huge object or names made to
// share one hash leave the rest of the members to a plain search, never to quadratic work.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "base/Json.h"

// The name of a member: its bytes, length and hash.
class JsonKey {
 public:
  // A name written in the program, hashed when the program is built.
  template <std::size_t N>
  consteval JsonKey(const char (&literal)[N])  // NOLINT: converts a literal on purpose
      : JsonKey(literal, N - 1) {}
  constexpr JsonKey(const char* text, std::size_t length)
      : text_(text), length_(length), hash_(Hash(text, length)) {}

  constexpr const char* text() const { return text_; }
  constexpr std::size_t length() const { return length_; }
  constexpr std::uint32_t hash() const { return hash_; }

  // Mixes the length with the first and the last eight bytes: enough to tell apart the names of
  // one object in practice; a shared hash costs one more comparison, never a wrong member.
  static constexpr std::uint32_t Hash(const char* text, std::size_t length) {
    const std::uint64_t head = Load(text, length < 8 ? length : 8);
    const std::uint64_t tail = length > 8 ? Load(text + length - 8, 8) : 0;
    // The finishing steps spread every input bit over every bit of the result.
    std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail + length);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
  }

 private:
  // Up to eight bytes as a little-endian number, the same when built and when run.
  static constexpr std::uint64_t Load(const char* p, std::size_t n) {
    if (!std::is_constant_evaluated() && n == 8 && std::endian::native == std::endian::little) {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      return v;
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
  }

  const char* text_;
  std::size_t length_;
  std::uint32_t hash_;
};

// True when the first and the last words of the `length` bytes at `a` and at `b` are the same:
// all of them when `length` is between one and two words.
template <class Word>
bool JsonSameEnds(const char* a, const char* b, std::size_t length) {
  Word a0, b0, a1, b1;
  std::memcpy(&a0, a, sizeof(Word));
  std::memcpy(&b0, b, sizeof(Word));
  std::memcpy(&a1, a + length - sizeof(Word), sizeof(Word));
  std::memcpy(&b1, b + length - sizeof(Word), sizeof(Word));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// True when the `length` bytes at `a` and at `b` are the same. Names mostly run from 4 to 16
// bytes: their first and last words cover them, compared without a call.
inline bool JsonSameBytes(const char* a, const char* b, std::size_t length) {
  if (a == b) return true;
  if (length > 16) return std::memcmp(a, b, length) == 0;
  if (length >= 8) return JsonSameEnds<std::uint64_t>(a, b, length);
  if (length >= 4) return JsonSameEnds<std::uint32_t>(a, b, length);
  for (std::size_t i = 0; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The members of one JSON object, indexed by name. Anything that is not an object has no
// members. The object must outlive the index.
class JsonMembers {
 public:
  explicit JsonMembers(const JsonValue& value);
  JsonMembers(const JsonMembers&) = delete;
  JsonMembers& operator=(const JsonMembers&) = delete;

  // The value of the first member called `key`, or null.
  const JsonValue* Find(JsonKey key) const;
  bool Has(JsonKey key) const { return Find(key) != nullptr; }

 private:
  // Objects this small are searched: building an index would cost more than it saves.
  static constexpr std::uint32_t kSearchedBelow = 9;
  // Room for the index of an object of up to half this many members without the heap.
  static constexpr std::uint32_t kInlineSlots = 256;
  // The longest probe a member may take to find its slot; past it the index ends there.
  static constexpr std::uint32_t kMaxProbe = 24;
  // Members past this count are searched.
  static constexpr std::uint32_t kMaxIndexed = 1u << 16;
  // The hashes of the names of this many members found in order are kept.
  static constexpr std::uint32_t kKeptHashes = 64;

  struct Slot {
    std::uint32_t hash;
    std::uint32_t member;  // member number + 1; 0 marks a free slot
  };

  static bool NameIs(const JsonValue::Member& member, JsonKey key) {
    return member.name.GetStringLength() == key.length() &&
           JsonSameBytes(member.name.GetString(), key.text(), key.length());
  }
  // Adds member `i` unless a member of the same name is filed already; false when its probe
  // would run too long.
  bool Insert(std::uint32_t i) const;
  void BuildIndex() const;
  // The bit of a name among the kTakenWords words of `taken_`. A resource line asks for some
  // twenty names in order: over one word, most lines would see a few names falsely taken and
  // search the members found before; over four words that is rare.
  static constexpr std::uint32_t kTakenWords = 4;
  static std::uint32_t TakenWord(JsonKey key) { return (key.hash() >> 6) & (kTakenWords - 1); }
  static std::uint64_t TakenBit(JsonKey key) { return std::uint64_t{1} << (key.hash() & 63); }
  bool MayBeTaken(JsonKey key) const { return (taken_[TakenWord(key)] & TakenBit(key)) != 0; }
  // A name whose bit is taken may be one found in order already: its first member is then among
  // those, and a later member of that name next in order is passed over. The members found in
  // order are no more than the names asked for, so the search stays short on any input.
  const JsonValue* FindTaken(JsonKey key) const;
  // The member next in order, found under `key`.
  const JsonValue* TakeNext(JsonKey key) const {
    taken_[TakenWord(key)] |= TakenBit(key);
    if (next_ < kKeptHashes) taken_hashes_[next_] = key.hash();
    return &members_[next_++].value;
  }
  // Find past the member next in order: a name asked for again or out of order.
  const JsonValue* FindOutOfOrder(JsonKey key) const;
  const JsonValue* Search(JsonKey key, std::uint32_t from) const;

  const JsonValue::Member* members_ = nullptr;
  std::uint32_t count_ = 0;  // members of the object
  // The walk in order: the members before `next_` were found in turn, under names whose hashes
  // set bits of `taken_`. A name whose bit is clear is none of theirs, so the next member, when
  // it has that name, is its first. Once `in_order_` is false the index answers.
  mutable std::uint32_t next_ = 0;
  mutable std::uint64_t taken_[kTakenWords] = {};
  mutable bool in_order_ = true;
  // The hash of the name of each of the first members found in order (kKeptHashes of them): a
  // name whose bit is taken is compared only with the members of its own hash.
  mutable std::uint32_t taken_hashes_[kKeptHashes];
  mutable std::uint32_t indexed_ = 0;  // the members before this number are in the index
  mutable std::uint32_t mask_ = 0;     // slots - 1
  mutable Slot* slots_ = nullptr;
  mutable std::unique_ptr<Slot[]> heap_slots_;
  mutable Slot inline_slots_[kInlineSlots];
};

// The member next in order, found inline; everything else out of line.
inline const JsonValue* JsonMembers::Find(JsonKey key) const {
  if (in_order_ && !MayBeTaken(key) && next_ < count_ && NameIs(members_[next_], key))
    return TakeNext(key);
  return FindOutOfOrder(key);
}
