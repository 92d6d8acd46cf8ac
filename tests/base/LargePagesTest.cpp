#include "base/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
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
