// Sweeps over the elements of a large plan on several threads at once.
//
// A sweep that reads or writes a few fields of each of a hundred thousand elements waits on
// memory far more than it computes, and one thread can keep only so many reads in flight. The
// crew splits such a sweep into chunks that the calling thread and a few helper threads take in
// turn, so that more reads are in flight together. A chunk taken by a thread that the machine
// stops for a while holds up only that chunk: the others are taken by whoever is free.
//
// The body of a sweep must be safe to run for different chunks at once: each chunk writes only
// what belongs to it (its own entries of arrays sized beforehand, its own elements), and reads
// nothing another chunk writes.
#pragma once

#include <cstddef>
#include <functional>

namespace sweep {

// The number of chunks a sweep over `count` elements is split into (at least 1): small sweeps
// take one chunk, run on the calling thread alone.
int ChunksFor(size_t count);

// The first element of chunk `chunk` of `chunks` over `count` elements (chunk == chunks gives
// `count`): the chunks are runs of elements side by side, in order.
inline size_t ChunkStart(size_t count, int chunks, int chunk) {
  return count * static_cast<size_t>(chunk) / static_cast<size_t>(chunks);
}

// Calls body(chunk) once for every chunk in [0, chunks), on the calling thread and the helper
// threads, and returns when every call has returned. One chunk runs on the calling thread alone.
void Run(int chunks, const std::function<void(int)>& body);

// ChunksFor(count) chunks of ChunkStart runs: body(first, last) for each run [first, last).
// Answers the number of chunks.
int ForRuns(size_t count, const std::function<void(size_t, size_t)>& body);

// For tests: while one lives, sweeps of any size above one element are split into chunks of
// `elements` elements (at most 256 chunks), so that small plans take the paths of large ones.
class ScopedChunking {
 public:
  explicit ScopedChunking(size_t elements);
  ~ScopedChunking();
  ScopedChunking(const ScopedChunking&) = delete;
  ScopedChunking& operator=(const ScopedChunking&) = delete;

 private:
  size_t previous_;
};

}  // namespace sweep
