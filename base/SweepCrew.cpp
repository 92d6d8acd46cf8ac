#include "base/SweepCrew.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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

class Crew {
 public:
  Crew() {
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned helpers = cores > 1 ? std::min(kMostHelpers, cores - 1) : 0;
    for (unsigned k = 0; k < helpers; ++k) threads_.emplace_back([this] { Serve(); });
  }
  ~Crew() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  bool HasHelpers() const { return !threads_.empty(); }

  void Run(int chunks, const std::function<void(int)>& body) {
    // One sweep at a time: a sweep started on another thread meanwhile waits for this one.
    const std::lock_guard<std::mutex> running(run_mutex_);
    std::uint32_t round = 0;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      round = ++round_;
      body_ = &body;
      chunks_ = chunks;
      left_.store(chunks);
      next_.store(std::uint64_t{round} << 32);
    }
    wake_.notify_all();
    Work(round, chunks, body);
    // What is left are chunks a helper took and runs: they take a fraction of a millisecond,
    // so the calling thread waits for them awake rather than giving up its core.
    for (int spins = 0; left_.load(std::memory_order_acquire) != 0; ++spins) {
      if (spins >= (1 << 20)) std::this_thread::yield();
    }
  }

 private:
  // Takes and runs chunks of round `round` until none is left. A chunk is taken by moving the
  // round's next chunk on, which fails once another round began: a helper that wakes late
  // never takes a chunk of a later sweep with the body of an earlier one.
  void Work(std::uint32_t round, int chunks, const std::function<void(int)>& body) {
    std::uint64_t next = next_.load();
    for (;;) {
      if ((next >> 32) != round) return;
      const int chunk = static_cast<int>(next & 0xFFFFFFFFu);
      if (chunk >= chunks) return;
      if (!next_.compare_exchange_weak(next, next + 1)) continue;
      body(chunk);
      left_.fetch_sub(1, std::memory_order_acq_rel);
      next = next_.load();
    }
  }

  void Serve() {
    std::uint32_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&seen, this] { return stop_ || round_ != seen; });
      if (stop_) return;
      seen = round_;
      // The body of this round stays alive while one of its chunks is not done, and a chunk is
      // taken only while the round lasts.
      const std::function<void(int)>* body = body_;
      const int chunks = chunks_;
      lock.unlock();
      Work(seen, chunks, *body);
      lock.lock();
    }
  }

  std::mutex run_mutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint32_t round_ = 0;
  const std::function<void(int)>* body_ = nullptr;
  int chunks_ = 0;
  // The round in the high half, the next chunk to take in the low half.
  std::atomic<std::uint64_t> next_{0};
  std::atomic<int> left_{0};
  bool stop_ = false;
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
