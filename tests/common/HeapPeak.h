// The most heap a piece of code holds at once, read from the address sanitizer's own count of
// the bytes in use at every allocation: exact and the same on every run, unlike the resident
// size of the process. Without the sanitizer the count is not there (Available() is false).
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's interface (its header is not installed here).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testsupport {

class HeapPeak {
 public:
  static bool Available() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(&Note, &Ignore) != 0;
    return hooked;
#else
    return false;
#endif
  }

  // The most bytes in use while `run` ran, beyond those in use when it started.
  template <class F>
  static std::size_t GrowthDuring(F run) {
    if (!Available()) {
      run();
      return 0;
    }
    const std::size_t start = InUse();
    most_ = start;
    watching_ = true;
    run();
    watching_ = false;
    return most_ > start ? most_ - start : 0;
  }

 private:
  static std::size_t InUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return 0;
#endif
  }
  static void Note(const volatile void*, std::size_t) {
    if (!watching_.load(std::memory_order_relaxed)) return;
    const std::size_t now = InUse();
    std::size_t seen = most_.load();
    while (now > seen && !most_.compare_exchange_weak(seen, now)) {
    }
  }
  static void Ignore(const volatile void*) {}

  static inline std::atomic<bool> watching_{false};
  static inline std::atomic<std::size_t> most_{0};
};

}  // namespace testsupport
