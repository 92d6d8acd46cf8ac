/*
 * Checks how a sweep over a count of elements is split into chunks and run. ChunksFor keeps small
 * counts in one chunk and keeps large ones within 1 to 256 chunks. ChunkStart gives boundaries
 * from 0 to the count that never go down. ForRuns and Run call their callback once for each chunk.
 */
#include "base/SweepCrew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

TEST(SweepCrew, SmallSweepsStayOneChunk) {
  EXPECT_EQ(sweep::ChunksFor(0), 1);
  EXPECT_EQ(sweep::ChunksFor(1000), 1);
  const int large = sweep::ChunksFor(1000000);
  EXPECT_GE(large, 1);
  EXPECT_LE(large, 256);
}

TEST(SweepCrew, ChunksCoverEveryElementOnceInOrder) {
  for (const size_t count : {size_t{0}, size_t{1}, size_t{7}, size_t{1000}, size_t{100000}}) {
    for (const int chunks : {1, 2, 3, 64, 256}) {
      EXPECT_EQ(sweep::ChunkStart(count, chunks, 0), 0u);
      EXPECT_EQ(sweep::ChunkStart(count, chunks, chunks), count);
      for (int c = 0; c < chunks; ++c)
        EXPECT_LE(sweep::ChunkStart(count, chunks, c), sweep::ChunkStart(count, chunks, c + 1));
    }
  }
}

// Many sweeps one after another, each chunk on whichever thread takes it: every element is
// visited exactly once in every sweep, and a sweep has ended when Run returns.
TEST(SweepCrew, EveryRunVisitsEachElementOnceAndEndsBeforeItReturns) {
  const sweep::ScopedChunking chunking(3);
  std::vector<int> visits(1000, 0);
  for (int round = 1; round <= 300; ++round) {
    // Rounds step the count by 7 modulo 1000, so small counts come up too: round 143 gives 1001 %
    // 1000 = 1.
    const size_t count = static_cast<size_t>(round * 7 % 1000);
    const int chunks = sweep::ForRuns(count, [&](size_t first, size_t last) {
      for (size_t i = first; i < last; ++i) ++visits[i];
    });
    // With ScopedChunking(3) in force, round 5 has count 35 and expects min(256, 35 / 3) = 11
    // chunks, while a count of 1 or 2 stays one chunk.
    EXPECT_EQ(chunks, count < 3 ? 1 : std::min<int>(256, static_cast<int>(count / 3)));
    for (size_t i = 0; i < visits.size(); ++i)
      ASSERT_EQ(visits[i], i < count ? 1 : 0) << "round " << round << " element " << i;
    std::fill(visits.begin(), visits.end(), 0);
  }
}

TEST(SweepCrew, RunCallsEachChunkOnce) {
  std::vector<std::atomic<int>> calls(100);
  sweep::Run(100, [&calls](int chunk) { calls[static_cast<size_t>(chunk)].fetch_add(1); });
  for (const std::atomic<int>& count : calls) EXPECT_EQ(count.load(), 1);
  // The lambda fails the test if it is ever called, so a zero count must run no chunk at all.
  sweep::Run(0, [](int) { FAIL() << "no chunk to run"; });
}

}  // namespace
