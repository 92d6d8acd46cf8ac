#include "base/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The pages are taken in while the owner writes all over the block, in an order of its own:
// every byte written stays as written, and the untouched bytes read as zero.
TEST(LargePages, PagesTakenInMeanwhileKeepWhatTheOwnerWrites) {
  const std::size_t size = std::size_t{24} << 20;
  std::vector<char> heap(size + 100);  // a block that starts and ends inside pages
  for (char* data : {heap.data(), heap.data() + 100}) {
    largepages::Advise(data, size);
    largepages::Prefault prefault(data, size);
    for (std::size_t at = size - 1; at >= 4096; at -= 4093) data[at] = static_cast<char>(at % 251);
    prefault.Stop();
    for (std::size_t at = size - 1; at >= 4096; at -= 4093)
      ASSERT_EQ(data[at], static_cast<char>(at % 251)) << at;
    EXPECT_EQ(data[size - 2], 0);
    EXPECT_EQ(data[1], 0);
  }
}

// What the C library's tunables are to say for the program's heap on large pages, and where the
// program goes on as it was started. The large pages come first: a C library that reads the
// variable in place leaves only the first tunable in it.
TEST(LargePages, HeapTunablesAddLargePagesOnlyWhereNothingSaysOtherwise) {
  const std::string padded = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";
  struct Case {
    const char* tunables;
    bool preloaded;
    const char* mode;
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, false, "always [madvise] never\n", padded},
      {"", false, "[always] madvise never\n", padded},
      {"glibc.malloc.arena_max=2", false, "always [madvise] never",
       padded + ":glibc.malloc.arena_max=2"},
      // A top pad of the user's own stays.
      {"glibc.malloc.top_pad=1048576", false, "always [madvise] never",
       "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=1048576"},
      // Said already: by the restart itself, or by a user keeping the ordinary pages.
      {"glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864", false, "always [madvise] never", ""},
      {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", false, "always [madvise] never", ""},
      // A name that only begins like it is another tunable.
      {"glibc.malloc.hugetlbx=0", false, "always [madvise] never",
       padded + ":glibc.malloc.hugetlbx=0"},
      // A preloaded library would be left behind; a system without large pages gains nothing.
      {nullptr, true, "always [madvise] never", ""},
      {nullptr, false, "always madvise [never]\n", ""},
      {nullptr, false, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(largepages::HeapTunables(c.tunables, c.preloaded, c.mode), c.expected)
        << (c.tunables ? c.tunables : "(none)") << " / " << c.mode;
}
