/*
 * Backs JsonMembers lookup. Find's inline path walks the members in order, and the first miss
 * switches for good to FindOutOfOrder's hash index. That index is built once over at most
 * kMaxIndexed members, and Search covers whatever the index could not file.
 */
#include "base/JsonMembers.h"

#include <algorithm>

JsonMembers::JsonMembers(const JsonValue& value) {
  if (!value.IsObject()) return;
  count_ = value.MemberCount();
  // An empty object leaves members_ null; nothing reads it while count_ is 0.
  if (count_ == 0) return;
  members_ = &*value.MemberBegin();
}

void JsonMembers::BuildIndex() const {
  if (count_ < kSearchedBelow) return;

  // At most half the slots are used, so every probe ends at a free slot.
  const std::uint32_t indexable = std::min(count_, kMaxIndexed);
  // For example, 20 members give 64 slots, held inline; 200 members give 512 slots, on the heap.
  const std::uint32_t slots = std::bit_ceil(indexable * 2);
  if (slots <= kInlineSlots) {
    slots_ = inline_slots_;
  } else {
    heap_slots_ = std::make_unique<Slot[]>(slots);
    slots_ = heap_slots_.get();
  }
  std::fill_n(slots_, slots, Slot{0, 0});
  mask_ = slots - 1;
  std::uint32_t i = 0;
  while (i < indexable && Insert(i)) ++i;
  indexed_ = i;
}

bool JsonMembers::Insert(std::uint32_t i) const {
  const JsonValue::Member& member = members_[i];
  const JsonKey key(member.name.GetString(), member.name.GetStringLength());
  std::uint32_t s = key.hash() & mask_;
  for (std::uint32_t probe = 0; probe <= kMaxProbe; ++probe, s = (s + 1) & mask_) {
    Slot& slot = slots_[s];
    if (slot.member == 0) {
      slot = Slot{key.hash(), i + 1};
      return true;
    }
    // A later member of a name already filed is never found: the first one is.
    if (slot.hash == key.hash() && NameIs(members_[slot.member - 1], key)) return true;
  }
  return false;
}

const JsonValue* JsonMembers::FindTaken(JsonKey key) const {
  for (std::uint32_t i = 0; i < next_; ++i) {
    if (i < kKeptHashes && taken_hashes_[i] != key.hash()) continue;
    if (!NameIs(members_[i], key)) continue;
    // When the next member in order repeats this name, it is stepped over so the walk can go on:
    // for names a, b, a, c asked in that order, the second a returns member 0 and c then matches
    // as next.
    if (next_ < count_ && NameIs(members_[next_], key)) TakeNext(key);
    return &members_[i].value;
  }
  return nullptr;
}

const JsonValue* JsonMembers::FindOutOfOrder(JsonKey key) const {
  if (in_order_) {
    if (MayBeTaken(key)) {
      if (const JsonValue* found = FindTaken(key)) return found;
    }
    if (next_ < count_ && NameIs(members_[next_], key)) return TakeNext(key);
    in_order_ = false;
    BuildIndex();
  }
  if (indexed_ != 0) {
    for (std::uint32_t s = key.hash() & mask_;; s = (s + 1) & mask_) {
      const Slot& slot = slots_[s];
      if (slot.member == 0) break;
      if (slot.hash == key.hash() && NameIs(members_[slot.member - 1], key))
        return &members_[slot.member - 1].value;
    }
  }
  return indexed_ == count_ ? nullptr : Search(key, indexed_);
}

const JsonValue* JsonMembers::Search(JsonKey key, std::uint32_t from) const {
  for (std::uint32_t i = from; i < count_; ++i)
    if (NameIs(members_[i], key)) return &members_[i].value;
  return nullptr;
}
