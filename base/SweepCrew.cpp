#include "base/SweepCrew.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace sweep {

namespace {

// Below this many elements a sweep is not split: waking the helpers costs more than it saves.
constexpr size_t kSplitFrom = 16384;
// Elements per chunk, about: small enough that a chunk held up by a stopped thread is short,
// large enough that taking a chunk costs nothing against it.
constexpr size_t kChunkElements = 4096;
constexpr int kMostChunks = 256;
// Helper threads besides the calling one: a few reads in flight more per thread, without
// taking every core of a machine that also paints.
constexpr unsigned kMostHelpers = 3;

// The sweep under way, as one word that threads take chunks from: the round (which sweep), the
// number of chunks and the next chunk to take. A chunk is taken by moving the word on; a thread
// holding the word of an earlier round fails to and reads it again.
constexpr std::uint64_t Word(std::uint32_t round, int chunks, int next) {
  return (std::uint64_t{round} << 32) | (static_cast<std::uint64_t>(chunks) << 16) |
         static_cast<std::uint64_t>(next);
}
constexpr int ChunksOf(std::uint64_t word) { return static_cast<int>((word >> 16) & 0xFFFF); }
constexpr int NextOf(std::uint64_t word) { return static_cast<int>(word & 0xFFFF); }
static_assert(kMostChunks < 0xFFFF);

class Crew {
 public:
  Crew() {
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned helpers = cores > 1 ? std::min(kMostHelpers, cores - 1) : 0;
    for (unsigned k = 0; k < helpers; ++k) threads_.emplace_back([this] { Serve(); });
  }
  ~Crew() {
    stop_.store(true);
    round_.fetch_add(1);
    round_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  bool HasHelpers() const { return !threads_.empty(); }

  void Run(int chunks, const std::function<void(int)>& body) {
    // One sweep at a time: a sweep started on another thread meanwhile waits for this one.
    const std::lock_guard<std::mutex> running(run_mutex_);
    // The calling thread never waits for a helper to start: whoever is awake takes chunks.
    const std::uint32_t round = round_.load() + 1;
    body_.store(&body);
    left_.store(chunks);
    next_.store(Word(round, chunks, 0));
    round_.store(round);
    round_.notify_all();
    Work();
    // What is left are chunks a helper took and runs: they take a fraction of a millisecond,
    // so the calling thread waits for them awake rather than giving up its core.
    for (int spins = 0; left_.load() != 0; ++spins)
      if (spins >= (1 << 20)) std::this_thread::yield();
  }

 private:
  // Takes and runs chunks of the sweep under way until none is left. The body is that of the
  // round the chunk was taken in: the round lasts until its chunks are done.
  void Work() {
    std::uint64_t word = next_.load();
    for (;;) {
      if (NextOf(word) >= ChunksOf(word)) return;
      if (!next_.compare_exchange_weak(word, word + 1)) continue;
      (*body_.load())(NextOf(word));
      left_.fetch_sub(1);
      word = next_.load();
    }
  }

  void Serve() {
    std::uint32_t seen = 0;
    for (;;) {
      round_.wait(seen);
      if (stop_.load()) return;
      seen = round_.load();
      Work();
    }
  }

  std::mutex run_mutex_;
  std::atomic<std::uint32_t> round_{0};
  std::atomic<std::uint64_t> next_{0};
  std::atomic<const std::function<void(int)>*> body_{nullptr};
  std::atomic<int> left_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

Crew& Shared() {
  static Crew crew;
  return crew;
}

// The chunk size a test asked for; 0 for the sizes above.
std::atomic<size_t> g_test_chunk{0};

}  // namespace

int ChunksFor(size_t count) {
  const size_t testChunk = g_test_chunk.load();
  if (testChunk > 0) return static_cast<int>(std::clamp<size_t>(count / testChunk, 1, kMostChunks));
  if (count < kSplitFrom || !Shared().HasHelpers()) return 1;
  return static_cast<int>(std::min<size_t>(kMostChunks, count / kChunkElements));
}

void Run(int chunks, const std::function<void(int)>& body) {
  if (chunks <= 0) return;
  if (chunks == 1) {
    body(0);
    return;
  }
  Shared().Run(chunks, body);
}

int ForRuns(size_t count, const std::function<void(size_t, size_t)>& body) {
  const int chunks = ChunksFor(count);
  Run(chunks, [&](int chunk) {
    body(ChunkStart(count, chunks, chunk), ChunkStart(count, chunks, chunk + 1));
  });
  return chunks;
}

ScopedChunking::ScopedChunking(size_t elements) : previous_(g_test_chunk.exchange(elements)) {}

ScopedChunking::~ScopedChunking() { g_test_chunk.store(previous_); }

}  // namespace sweep
