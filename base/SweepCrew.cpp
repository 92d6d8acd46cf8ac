#include "base/SweepCrew.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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

// One sweep: the body, the chunks not yet taken and those not yet done.
struct Job {
  const std::function<void(int)>* body = nullptr;
  int chunks = 0;
  std::atomic<int> next{0};
  std::atomic<int> left{0};
};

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
    Job job;
    job.body = &body;
    job.chunks = chunks;
    job.left.store(chunks);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      job_ = &job;
      ++round_;
    }
    wake_.notify_all();
    Work(job);
    std::unique_lock<std::mutex> lock(mutex_);
    // The job lives on this stack: it ends when every chunk is done and no helper holds it.
    done_.wait(lock, [&job, this] { return job.left.load() == 0 && users_ == 0; });
    job_ = nullptr;
  }

 private:
  static void Work(Job& job) {
    for (int chunk = job.next.fetch_add(1); chunk < job.chunks; chunk = job.next.fetch_add(1)) {
      (*job.body)(chunk);
      job.left.fetch_sub(1);
    }
  }

  void Serve() {
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&seen, this] { return stop_ || (job_ && round_ != seen); });
      if (stop_) return;
      seen = round_;
      Job& job = *job_;
      ++users_;
      lock.unlock();
      Work(job);
      lock.lock();
      --users_;
      done_.notify_all();
    }
  }

  std::mutex run_mutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  Job* job_ = nullptr;
  unsigned round_ = 0;
  int users_ = 0;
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
