// Large blocks of fresh memory that a pass is about to fill: the tens of megabytes of a plan's
// text as it is unpacked, for instance. The system hands out fresh memory one page at a time,
// on the first touch, and clears every page it hands out; a pass that fills such a block waits
// for that at every 4 KB page. Asked for large pages, the system clears 2 MB at a time, and a
// helper thread can take the pages in while the pass is still busy elsewhere.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

namespace largepages {

inline constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Blocks smaller than this are left to the ordinary pages.
inline constexpr std::size_t kWorthAdvising = std::size_t{8} << 20;

// A block of fresh memory of its own mapping, starting on a large page and asked to lie on
// large pages; given back to the system as a whole when it goes.
class Block {
 public:
  Block() = default;
  // At least `size` bytes (rounded up to whole large pages); an empty block when the system has
  // no memory to give.
  explicit Block(std::size_t size);
  ~Block();
  Block(Block&& other) noexcept;
  Block& operator=(Block&& other) noexcept;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  // Tells the system that the contents are no longer needed: it may take the pages back when
  // it runs short (they read as zero then), else they stay for the next use.
  void MarkFree() const noexcept;

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Asks the system to back the whole large pages inside the block with large pages (a hint;
// without them the block works as before). Smaller blocks are left as they are.
void Advise(void* data, std::size_t size) noexcept;

// Takes in the pages of a block on a thread of its own, from the block's start on, while the
// owner fills it: the owner then finds them ready. The pages are taken in without writing into
// them, so the owner may write anywhere at any time. Stop (or the destructor) ends the work and
// waits for the thread; a system that cannot take pages in that way, or a thread that cannot be
// had, leaves the pages to be taken in on first touch.
class Prefault {
 public:
  Prefault(void* data, std::size_t size);
  ~Prefault() { Stop(); }
  Prefault(const Prefault&) = delete;
  Prefault& operator=(const Prefault&) = delete;

  void Stop() noexcept;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// ---- the program's heap on large pages ----
//
// A paint of a part of a large plan not painted before takes fresh memory for its texts, their
// shapes and its lists on every band thread; the system hands it out one 4 KB page at a time, at
// the first touch, and a window of a 100,000-work plan waited for it at hundreds of pages. The C
// library lays its heap on large pages, and each thread's heap out whole at once, when its
// tunables say so; it reads them from the environment only as the program starts.

// What the tunables should say for such a heap, given what they say now (null: nothing), whether
// a library is preloaded (another allocator or a checking tool, which the restart would leave
// behind), and the system's large-page mode as /sys/kernel/mm/transparent_hugepage/enabled
// shows it ("always [madvise] never"). Empty where the program is to go on as it is: the
// tunables say how to use large pages already (as the restarted program's do, and as a user's
// "glibc.malloc.hugetlb=0" does to keep the ordinary pages), a library is preloaded, or the
// system gives no large pages.
std::string HeapTunables(const char* tunables, bool preloaded, std::string_view mode);

// Starts the program again over `argv` (main's, unchanged) with HeapTunables in its environment,
// at the very start of main: returns only where it is not to (HeapTunables empty) or the restart
// failed, and the program goes on as it is.
void RestartWithLargePageHeap(char** argv) noexcept;

}  // namespace largepages
