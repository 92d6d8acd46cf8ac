// An owning list of model objects. It holds every element through a std::unique_ptr, so that an
// element lives exactly as long as it stays in the list (or in the hands of whoever takes it
// out), and it hands out plain pointers for indexing and iteration, so that the many passes
// over a document's lists read like passes over a list of pointers. Elements enter only as
// unique_ptrs and leave either deleted or as unique_ptrs. A slot may be empty: a damaged file
// can leave gaps in a list, and the readers mend them.
#pragma once

#include <cassert>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

template <typename T>
class OwnerList {
  using Items = std::vector<std::unique_ptr<T>>;

 public:
  // Walks the elements as plain pointers; it cannot change the list.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;  // *it is a pointer value, no reference
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using reference = T*;
    using pointer = void;

    Iterator() = default;

    T* operator*() const { return it_->get(); }
    T* operator[](difference_type n) const { return it_[n].get(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++it_;
      return old;
    }
    Iterator& operator--() {
      --it_;
      return *this;
    }
    Iterator operator--(int) {
      Iterator old = *this;
      --it_;
      return old;
    }
    Iterator& operator+=(difference_type n) {
      it_ += n;
      return *this;
    }
    Iterator& operator-=(difference_type n) {
      it_ -= n;
      return *this;
    }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.it_ - b.it_; }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.it_ == b.it_; }
    friend bool operator<(const Iterator& a, const Iterator& b) { return a.it_ < b.it_; }
    friend bool operator>(const Iterator& a, const Iterator& b) { return b < a; }
    friend bool operator<=(const Iterator& a, const Iterator& b) { return !(b < a); }
    friend bool operator>=(const Iterator& a, const Iterator& b) { return !(a < b); }

   private:
    friend class OwnerList;
    explicit Iterator(typename Items::const_iterator it) : it_(it) {}
    typename Items::const_iterator it_{};
  };

  OwnerList() = default;
  OwnerList(const OwnerList&) = delete;
  OwnerList& operator=(const OwnerList&) = delete;
  OwnerList(OwnerList&&) noexcept = default;
  OwnerList& operator=(OwnerList&& other) noexcept {
    if (this != &other) {
      clear();
      items_ = std::move(other.items_);
      other.items_.clear();
    }
    return *this;
  }
  ~OwnerList() { clear(); }

  // ---- reading ----
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* operator[](std::size_t index) const { return items_[index].get(); }
  // Asks for the memory of entry `index` (the owner, not the element), for a sweep that takes
  // the entries out of order and would otherwise wait for each one.
  void PrefetchEntry(std::size_t index) const { __builtin_prefetch(&items_[index]); }
  T* front() const { return items_.front().get(); }
  T* back() const { return items_.back().get(); }
  Iterator begin() const { return Iterator(items_.cbegin()); }
  Iterator end() const { return Iterator(items_.cend()); }
  // Index of the slot holding `item`, or -1 when the list does not hold it.
  int IndexOf(const T* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
  }
  // The elements as plain pointers, for a pass that must not see the list change under it.
  std::vector<T*> Pointers() const { return std::vector<T*>(begin(), end()); }

  // ---- adding: the list takes the element ----
  void reserve(std::size_t count) { items_.reserve(count); }
  T* push_back(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  // Makes a new element (of T or of a class derived from it) at the end.
  template <typename U = T, typename... Args>
  U* emplace_back(Args&&... args) {
    auto item = std::make_unique<U>(std::forward<Args>(args)...);
    U* made = item.get();
    items_.push_back(std::move(item));
    return made;
  }
  // Puts the element before slot `index` (at the end for the size).
  T* Insert(std::size_t index, std::unique_ptr<T> item) {
    assert(index <= items_.size());
    T* inserted = item.get();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return inserted;
  }

  // ---- removing ----
  // Each element leaves the list before it is deleted, and a list is emptied from its last
  // element to its first.
  void pop_back() {
    std::unique_ptr<T> last = std::move(items_.back());
    items_.pop_back();
  }
  void clear() {
    while (!items_.empty()) pop_back();
  }
  // Drops the elements from `count` on (the last first), or appends empty slots.
  void resize(std::size_t count) {
    while (items_.size() > count) pop_back();
    items_.resize(count);
  }
  // Takes the element out of the list, closing its slot; the caller owns it.
  std::unique_ptr<T> Release(std::size_t index) {
    std::unique_ptr<T> item = std::move(items_[index]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    return item;
  }
  // Takes the element out of the list and deletes it, closing its slot.
  void Erase(std::size_t index) { Release(index); }
  // Takes the element out of its slot, which stays in the list empty; the caller owns it.
  std::unique_ptr<T> Take(std::size_t index) { return std::move(items_[index]); }
  // Puts `item` (or nothing) into the slot and deletes the element that was there.
  void Reset(std::size_t index, std::unique_ptr<T> item = nullptr) {
    std::unique_ptr<T> old = std::move(items_[index]);
    items_[index] = std::move(item);
  }

  // ---- reordering ----
  void Swap(std::size_t a, std::size_t b) { std::swap(items_[a], items_[b]); }
  // Reorders the list so that slot k holds the element that stood in slot from[k]. `from` must
  // name every slot once; anything else leaves the list as it is and answers false.
  bool Permute(const std::vector<int>& from) {
    std::vector<char> seen;
    return Permute(std::span<const int>(from), seen);
  }
  // The same in place, each element moved once along the cycles of `from`; `seen` is room that
  // a caller who reorders often keeps, so that nothing is allocated.
  bool Permute(std::span<const int> from, std::vector<char>& seen) {
    const std::size_t count = items_.size();
    if (from.size() != count) return false;
    seen.assign(count, 0);
    for (int k : from) {
      if (k < 0 || static_cast<std::size_t>(k) >= count || seen[static_cast<std::size_t>(k)])
        return false;
      seen[static_cast<std::size_t>(k)] = 1;
    }
    // seen[k] now stands for "slot k is not filled yet".
    for (std::size_t start = 0; start < count; ++start) {
      if (!seen[start]) continue;
      std::unique_ptr<T> held = std::move(items_[start]);
      std::size_t k = start;
      for (;;) {
        seen[k] = 0;
        const auto source = static_cast<std::size_t>(from[k]);
        if (source == start) {
          items_[k] = std::move(held);
          break;
        }
        items_[k] = std::move(items_[source]);
        k = source;
      }
    }
    return true;
  }

 private:
  Items items_;
};
