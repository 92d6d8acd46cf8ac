#include "base/LargePageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using LargeInts = std::vector<int, LargePageAllocator<int>>;

TEST(LargePageAllocator, LargeArraysLieOnLargePageBoundaries) {
  LargeInts values(3 << 20 >> 2);  // 3 MB
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % LargePageAllocator<int>::kLargePage,
            0u);
  std::iota(values.begin(), values.end(), 0);
  EXPECT_EQ(values.back(), static_cast<int>(values.size()) - 1);
}

// Arrays move between the two kinds of memory as they grow and shrink, keeping their contents.
TEST(LargePageAllocator, GrowingAndShrinkingKeepsTheContents) {
  LargeInts values(1000);
  std::iota(values.begin(), values.end(), 0);
  values.resize(1 << 20);  // 4 MB: now on large pages
  values.resize(10);
  values.shrink_to_fit();  // back on the ordinary heap
  ASSERT_EQ(values.size(), 10u);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(values[static_cast<size_t>(k)], k);
}

}  // namespace
