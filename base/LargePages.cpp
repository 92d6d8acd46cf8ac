#include "base/LargePages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace largepages {

namespace {

// Takes in the pages of a range for writing, without changing what they hold (Linux 5.14).
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

constexpr std::uintptr_t kPage = 4096;

std::uintptr_t RoundUp(std::uintptr_t value, std::uintptr_t unit) {
  return (value + unit - 1) & ~(unit - 1);
}
std::uintptr_t RoundDown(std::uintptr_t value, std::uintptr_t unit) { return value & ~(unit - 1); }

}  // namespace

void Advise(void* data, std::size_t size) noexcept {
#ifdef MADV_HUGEPAGE
  if (size < kWorthAdvising) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t from = RoundUp(start, kLargePage);
  const std::uintptr_t to = RoundDown(start + size, kLargePage);
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

Prefault::Prefault(void* data, std::size_t size) {
  if (size < kWorthAdvising) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // Only the pages the block covers whole: a page it shares with other memory is left alone.
  const std::uintptr_t from = RoundUp(start, kPage);
  const std::uintptr_t to = RoundDown(start + size, kPage);
  if (from >= to) return;
  try {
    thread_ = std::thread([this, from, to] {
      // A large page at a time, so that Stop is heard soon.
      for (std::uintptr_t at = from; at < to && !stop_.load(std::memory_order_relaxed);) {
        const std::uintptr_t next = std::min(RoundDown(at, kLargePage) + kLargePage, to);
        if (madvise(reinterpret_cast<void*>(at), next - at, kPopulateWrite) != 0) return;
        at = next;
      }
    });
  } catch (const std::system_error&) {
  }
}

void Prefault::Stop() noexcept {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

}  // namespace largepages
