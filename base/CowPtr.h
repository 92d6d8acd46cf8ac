// An owned part of a model object that copies of the object share until one side changes it
// (copy on write). The undo snapshots copy every work of a plan before every edit; the large
// parts that an edit seldom touches are shared with the snapshot instead of copied, and the
// side that changes a shared part first gets a whole copy of its own.
//
// Reading goes through a const holder and never copies. Any access through a non-const holder
// may be a change, so it first makes the value the holder's alone: a reader that holds a
// non-const owner reads through std::as_const(...) to keep the sharing. The value learns its
// owner on every such access, so a value whose first owner was deleted while a copy shared it
// names the right owner before anything can change it.
//
// The value type provides:
//   std::unique_ptr<T> CloneWhole() const;  // a whole, independent copy
//   void AdoptBy(Owner* owner);             // the value now belongs to `owner`
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

template <typename T, typename Owner>
class CowPtr {
 public:
  explicit CowPtr(Owner* owner) : owner_(owner) {}
  CowPtr(const CowPtr&) = delete;
  CowPtr& operator=(const CowPtr&) = delete;

  // A new value of the owner's own.
  CowPtr& operator=(std::unique_ptr<T> value) {
    value_ = std::move(value);
    return *this;
  }
  void reset() { value_.reset(); }

  // The other holder's value, shared; the owner stays this holder's.
  // Sharing the value it holds already leaves the count alone: an undo snapshot shares every
  // work's value again over its copy of the same work.
  void ShareFrom(const CowPtr& other) {
    if (value_ != other.value_) value_ = other.value_;
  }
  bool IsShared() const { return value_ && value_.use_count() > 1; }

  explicit operator bool() const { return value_ != nullptr; }
  friend bool operator==(const CowPtr& p, std::nullptr_t) { return p.value_ == nullptr; }

  // ---- reading ----
  const T* get() const { return value_.get(); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_.get(); }

  // ---- changing: the value is made the holder's alone first ----
  T* get() { return Own(); }
  T& operator*() { return *Own(); }
  T* operator->() { return Own(); }

  // The value as it stands, shared or not, for a change that leaves every sharer's value as
  // good as before (a writer that tidies what it writes). Null when there is none.
  T* SharedForTidying() const { return value_.get(); }

 private:
  T* Own() {
    if (!value_) return nullptr;
    if (value_.use_count() > 1) value_ = std::shared_ptr<T>(value_->CloneWhole());
    value_->AdoptBy(owner_);
    return value_.get();
  }

  Owner* owner_;
  std::shared_ptr<T> value_;
};
