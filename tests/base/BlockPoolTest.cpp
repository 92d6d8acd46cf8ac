#include "base/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <random>
#include <utility>
#include <vector>

namespace {

// Blocks in use, each filled with a byte of its own, so that an overlap or a block handed out
// twice shows as a changed byte.
struct Held {
  void* block;
  std::size_t size;
  unsigned char fill;
};

void ExpectIntact(const std::vector<Held>& held) {
  for (const Held& h : held) {
    const auto* bytes = static_cast<const unsigned char*>(h.block);
    ASSERT_TRUE(std::all_of(bytes, bytes + h.size, [&](unsigned char b) { return b == h.fill; }));
  }
}

TEST(BlockPoolTest, BlocksAreAlignedApartAndPackedIntoChunks) {
  BlockPool pool;
  std::vector<Held> held;
  // Works of 896 bytes: a chunk of 2 MiB holds over 2,000 of them.
  for (int i = 0; i < 5000; ++i) {
    void* block = pool.Allocate(896);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % BlockPool::kAlignment, 0u);
    const auto fill = static_cast<unsigned char>(i * 7 + 1);
    std::memset(block, fill, 896);
    held.push_back({block, 896, fill});
  }
  ExpectIntact(held);
  EXPECT_EQ(pool.ChunkCount(), 3u);  // 5,000 blocks of 896 bytes at 2,340 a chunk
  for (const Held& h : held) pool.Free(h.block);
  EXPECT_EQ(pool.ChunkCount(), 1u);  // the last chunk with room stays for the next work
}

TEST(BlockPoolTest, SizesShareNoChunkAndFreedBlocksAreReused) {
  BlockPool pool;
  void* small = pool.Allocate(1);
  void* large = pool.Allocate(BlockPool::kLargestBlock);
  EXPECT_EQ(pool.ChunkCount(), 2u);
  std::memset(large, 0x5A, BlockPool::kLargestBlock);
  pool.Free(small);
  EXPECT_EQ(pool.Allocate(64), small);  // 1 and 64 bytes are the same size of block
  EXPECT_THROW(pool.Allocate(BlockPool::kLargestBlock + 1), std::bad_alloc);
  pool.Free(nullptr);
  pool.Free(small);
  pool.Free(large);
  EXPECT_EQ(pool.ChunkCount(), 2u);  // each size keeps its one chunk
}

// Blocks made and given back in random order never overlap, and chunks that fall empty go back
// to the system.
TEST(BlockPoolTest, RandomAllocationAndRelease) {
  BlockPool pool;
  std::mt19937 rng(11);
  const std::size_t sizes[] = {1, 200, 896, 4000, BlockPool::kLargestBlock};
  std::vector<Held> held;
  for (int round = 0; round < 20000; ++round) {
    if (held.empty() || rng() % 3 != 0) {
      const std::size_t size = sizes[rng() % std::size(sizes)];
      void* block = pool.Allocate(size);
      const auto fill = static_cast<unsigned char>(round);
      std::memset(block, fill, size);
      held.push_back({block, size, fill});
    } else {
      const std::size_t at = rng() % held.size();
      std::swap(held[at], held.back());
      pool.Free(held.back().block);
      held.pop_back();
    }
  }
  ExpectIntact(held);
  const std::size_t busy = pool.ChunkCount();
  for (const Held& h : held) pool.Free(h.block);
  EXPECT_LT(pool.ChunkCount(), busy);
  EXPECT_EQ(pool.ChunkCount(), std::size(sizes));  // one per size
}

}  // namespace
