// A table of values kept by key for a thread's drawing of texts: found by one probe of a flat
// index, and made in place without moving what is kept already.
//
// A paint at a part of the plan not shown before keeps something of every text it draws, a few
// thousand a window. A node hash moves its nodes as it grows and frees them all when dropped, so
// that the next fill takes fresh memory again; here the values stand in blocks that keep their
// places until the table is emptied, and an emptied table keeps its blocks and index for the next
// fill. The index holds 8-byte numbers of values, so that growing it moves no value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace gdi {

template <class Key, class Value>
class KeptTable {
 public:
  KeptTable() = default;
  KeptTable(const KeptTable&) = delete;
  KeptTable& operator=(const KeptTable&) = delete;
  KeptTable(KeptTable&&) noexcept = default;
  KeptTable& operator=(KeptTable&&) noexcept = default;

  // The value kept for the key whose hash is `hash`, or null.
  Value* Find(const Key& key, size_t hash) {
    if (count_ == 0) return nullptr;
    const std::uint32_t tag = TagOf(hash);
    for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const std::uint64_t held = index_[at];
      if (held == 0) return nullptr;
      if (static_cast<std::uint32_t>(held >> 32) != tag) continue;
      Slot& slot = SlotAt(static_cast<std::uint32_t>(held) - 1);
      if (slot.hash == hash && slot.key == key) return &slot.value;
    }
  }

  // The value kept for the key, made (a Value()) where none is; `made` tells which.
  Value& Entry(const Key& key, size_t hash, bool* made = nullptr) {
    if ((count_ + 1) * 2 > index_.size()) Grow();
    const std::uint32_t tag = TagOf(hash);
    size_t at = hash & mask_;
    for (;; at = (at + 1) & mask_) {
      const std::uint64_t held = index_[at];
      if (held == 0) break;
      if (static_cast<std::uint32_t>(held >> 32) != tag) continue;
      Slot& slot = SlotAt(static_cast<std::uint32_t>(held) - 1);
      if (slot.hash == hash && slot.key == key) {
        if (made) *made = false;
        return slot.value;
      }
    }
    if (count_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<Slot[]>(kBlock));
    Slot& slot = SlotAt(count_);
    slot.key = key;
    slot.hash = hash;
    index_[at] = Held(tag, ++count_);
    if (made) *made = true;
    return slot.value;
  }

  size_t size() const { return count_; }

  // Drops every value (each put back to a Value()); the memory stays for the next fill.
  void Clear() {
    for (size_t i = 0; i < count_; ++i) {
      Slot& slot = SlotAt(i);
      slot.key = Key();
      slot.value = Value();
    }
    if (count_ > 0) std::memset(index_.data(), 0, index_.size() * sizeof(std::uint64_t));
    count_ = 0;
  }

  // Drops every value and the memory they took.
  void Release() {
    blocks_.clear();
    index_.clear();
    mask_ = 0;
    count_ = 0;
  }

  // Calls `visit` with every value kept.
  template <class Visit>
  void ForEach(const Visit& visit) {
    for (size_t i = 0; i < count_; ++i) visit(SlotAt(i).value);
  }

 private:
  static constexpr size_t kBlock = 256;
  // The hash beside the key, so that a probe that finds a slot reads one line of it.
  struct Slot {
    size_t hash = 0;
    Key key;
    Value value;
  };

  Slot& SlotAt(size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  // Bits of the hash beside the value's number in the index, so that a probe reads a value only
  // where they agree (the low bits choose the place).
  static std::uint32_t TagOf(size_t hash) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(hash) >> 32) ^ hash);
  }
  static std::uint64_t Held(std::uint32_t tag, size_t number) {
    return (static_cast<std::uint64_t>(tag) << 32) | static_cast<std::uint32_t>(number);
  }

  void Grow() {
    const size_t size = index_.empty() ? 1024 : index_.size() * 2;
    index_.assign(size, 0);
    mask_ = size - 1;
    for (size_t i = 0; i < count_; ++i) {
      const size_t hash = SlotAt(i).hash;
      size_t at = hash & mask_;
      while (index_[at] != 0) at = (at + 1) & mask_;
      index_[at] = Held(TagOf(hash), i + 1);
    }
  }

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  // The number of a value + 1 in the low half, its hash's tag in the high; 0 for none.
  std::vector<std::uint64_t> index_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

// Values kept by key in two tables, the newer taking the values made: when it holds `per_age`
// values, the older is emptied and the two change places. So at most twice that many values
// are kept, the ones made last among them, and the memory of the values dropped is
// filled again by the next ones: a walk across a large plan draws thousands of texts it never
// draws again, which would otherwise take fresh memory at every paint. A value stays where it is
// until its table is emptied, at the earliest by the next value made.
template <class Key, class Value>
class AgedKeptTable {
 public:
  explicit AgedKeptTable(size_t per_age) : per_age_(per_age) {}

  // The value kept for the key whose hash is `hash`, or null.
  Value* Find(const Key& key, size_t hash) {
    if (Value* found = newer_.Find(key, hash)) return found;
    return older_.Find(key, hash);
  }

  // The value kept for the key, made (a Value()) where none is; `made` tells which.
  Value& Entry(const Key& key, size_t hash, bool* made = nullptr) {
    if (Value* found = Find(key, hash)) {
      if (made) *made = false;
      return *found;
    }
    if (newer_.size() >= per_age_) {
      older_.Clear();
      std::swap(newer_, older_);
    }
    return newer_.Entry(key, hash, made);
  }

  size_t size() const { return newer_.size() + older_.size(); }

  // Drops every value; the memory stays for the next fill.
  void Clear() {
    newer_.Clear();
    older_.Clear();
  }

  // Drops every value and the memory they took.
  void Release() {
    newer_.Release();
    older_.Release();
  }

  // Calls `visit` with every value kept.
  template <class Visit>
  void ForEach(const Visit& visit) {
    newer_.ForEach(visit);
    older_.ForEach(visit);
  }

 private:
  size_t per_age_;
  KeptTable<Key, Value> newer_;
  KeptTable<Key, Value> older_;
};

}  // namespace gdi
