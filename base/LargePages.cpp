#include "base/LargePages.h"

#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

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

Block::Block(std::size_t size) {
  if (size == 0 || size > (std::size_t{1} << 46)) return;
  const std::size_t rounded = RoundUp(size, kLargePage);
  // A large page more is mapped, and what lies outside one aligned block handed back.
  void* mapped = mmap(nullptr, rounded + kLargePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return;
  const auto first = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = RoundUp(first, kLargePage);
  if (aligned != first) munmap(mapped, aligned - first);
  const std::uintptr_t tail = aligned + rounded;
  const std::uintptr_t end = first + rounded + kLargePage;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  data_ = reinterpret_cast<char*>(aligned);
  size_ = rounded;
#ifdef MADV_HUGEPAGE
  madvise(data_, size_, MADV_HUGEPAGE);
#endif
}

void Block::MarkFree() const noexcept {
#ifdef MADV_FREE
  if (data_) madvise(data_, size_, MADV_FREE);
#endif
}

Block::~Block() {
  if (data_) munmap(data_, size_);
}

Block::Block(Block&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

Block& Block::operator=(Block&& other) noexcept {
  if (this != &other) {
    if (data_) munmap(data_, size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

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

namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
// Large pages where the heap is asked for them (the system's "madvise" mode), and 64 MB asked of
// the system at a time: a thread's heap is then usable whole from the start and lies on large
// pages, instead of being opened a page at a time as it grows.
constexpr std::string_view kHugePages = "glibc.malloc.hugetlb";
constexpr std::string_view kHeap = "glibc.malloc.hugetlb=1";
constexpr std::string_view kTopPad = "glibc.malloc.top_pad";
constexpr std::string_view kPadded = "glibc.malloc.top_pad=67108864";

// Whether the colon-separated tunables name `name`.
bool Names(std::string_view tunables, std::string_view name) {
  while (!tunables.empty()) {
    const size_t colon = tunables.find(':');
    const std::string_view item = tunables.substr(0, colon);
    if (item.substr(0, item.find('=')) == name) return true;
    if (colon == std::string_view::npos) break;
    tunables.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

std::string HeapTunables(const char* tunables, bool preloaded, std::string_view mode) {
  const std::string_view now = tunables ? tunables : "";
  if (preloaded || Names(now, kHugePages)) return {};
  // The mode in use stands in brackets; a system without the setting has no large pages.
  if (mode.find("[always]") == std::string_view::npos &&
      mode.find("[madvise]") == std::string_view::npos)
    return {};
  // Ours first: a C library that reads the variable in place ends it after the first tunable,
  // and the restarted program must still find the large pages named (no tunable is named twice,
  // so the order changes nothing else).
  std::string out(kHeap);
  if (!Names(now, kTopPad)) {
    out += ':';
    out += kPadded;
  }
  if (!now.empty()) {
    out += ':';
    out += now;
  }
  return out;
}

void RestartWithLargePageHeap(char** argv) noexcept {
#ifdef __linux__
  // A program started with raised rights has the C library ignore its tunables: started again,
  // it would find none naming large pages and start again without end.
  if (!argv || !argv[0] || getauxval(AT_SECURE) != 0) return;
  const char* before = std::getenv(kTunables);
  try {
    const std::string kept = before ? before : "";
    std::ifstream modeFile("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string mode((std::istreambuf_iterator<char>(modeFile)),
                           std::istreambuf_iterator<char>());
    const char* preload = std::getenv("LD_PRELOAD");
    const std::string tunables = HeapTunables(before, preload && *preload, mode);
    if (tunables.empty() || setenv(kTunables, tunables.c_str(), 1) != 0) return;
    // The restarted program finds the tunables naming large pages and goes on.
    execv("/proc/self/exe", argv);
    // It could not be started: this one goes on with the environment as it was.
    if (before)
      setenv(kTunables, kept.c_str(), 1);
    else
      unsetenv(kTunables);
  } catch (...) {
  }
#else
  (void)argv;
#endif
}

}  // namespace largepages
