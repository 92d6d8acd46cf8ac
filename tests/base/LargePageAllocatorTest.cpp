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

// A type aligned to a cache line keeps its alignment in small arrays too, which come from the
// ordinary heap: every entry then lies in one line.
TEST(LargePageAllocator, SmallArraysOfAnAlignedTypeKeepItsAlignment) {
  struct alignas(64) Line {
    int values[16];
  };
  std::vector<std::vector<Line, LargePageAllocator<Line>>> arrays;
  for (int k = 1; k <= 8; ++k) {
    arrays.emplace_back(static_cast<size_t>(k) * 100);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(arrays.back().data()) % alignof(Line), 0u);
    arrays.back().back().values[15] = k;
  }
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(arrays[static_cast<size_t>(k) - 1].back().values[15], k);
}

}  // namespace
