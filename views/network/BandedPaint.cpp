#include "views/network/BandedPaint.h"

#include "base/gdi/DC.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <exception>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace bandpaint {

namespace {

// The image the painter paints on, where it paints through the raster engine into a 32-bit
// image at one device pixel per pixel; null otherwise.
const QImage* RasterImageOf(const QPainter& painter) {
  if (!painter.isActive() || !painter.paintEngine() ||
      painter.paintEngine()->type() != QPaintEngine::Raster || !painter.device() ||
      painter.device()->devType() != QInternal::Image)
    return nullptr;
  const QImage* image = static_cast<const QImage*>(painter.device());
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  return image->devicePixelRatio() == 1 ? image : nullptr;
}

}  // namespace

int BandRules::Threads() const {
  return std::max(1, threads > 0 ? threads : QThread::idealThreadCount());
}

int BandRules::Bands() const { return bands > 0 ? bands : Threads(); }

bool BandRules::Banded(const QSize& area) const {
  return Bands() >= 2 && static_cast<long long>(area.width()) * area.height() >= least_pixels &&
         area.height() / std::max(least_rows, 1) >= 2;
}

bool BandsHoldUnder(const QTransform& toClient) {
  constexpr double kBandedZoom = 1.25;
  return std::abs(toClient.m11()) <= kBandedZoom && std::abs(toClient.m22()) <= kBandedZoom;
}

void DrawOnWholePage(QPainter& painter, const QRect& exposed, const QTransform& toClient,
                     const std::function<void(CDC&)>& draw) {
  painter.save();
  painter.setClipRect(exposed);
  painter.setTransform(toClient);
  CDC whole(&painter);
  draw(whole);
  painter.restore();
}

std::vector<QRect> BandsOf(const QPainter& painter, const QRect& exposed, const BandRules& rules) {
  const QImage* image = RasterImageOf(painter);
  if (!image || !painter.worldTransform().isIdentity() || !painter.deviceTransform().isIdentity() ||
      painter.hasClipping() || painter.opacity() != 1 ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      !painter.paintEngine()->systemClip().isEmpty())
    return {};
  const QRect area = exposed & image->rect();
  if (!rules.Banded(area.size())) return {};
  const int count = std::min(rules.Bands(), area.height() / std::max(rules.least_rows, 1));
  const int align = std::max(rules.align, 1);
  std::vector<QRect> bands;
  int top = area.top();
  for (int k = 1; k <= count; ++k) {
    int bottom = area.bottom() + 1;
    if (k < count) {
      const long long even = area.top() + static_cast<long long>(area.height()) * k / count;
      bottom = static_cast<int>(even / align * align);
    }
    if (bottom <= top) continue;
    bands.push_back(QRect(area.left(), top, area.width(), bottom - top));
    top = bottom;
  }
  if (bands.size() < 2) return {};
  return bands;
}

std::vector<QRect> BandBalance::Bands(const std::vector<QRect>& bands,
                                      const std::vector<int>& loadRows, int align) {
  if (bands.size() < 2) return bands;
  const int top = bands.front().top();
  const int height = bands.back().bottom() + 1 - top;
  const int count = static_cast<int>(bands.size());
  if (height < count) return bands;
  align = std::max(align, 1);
  const size_t rows = static_cast<size_t>(height);

  // What the last bands over the same rows cost against what they were estimated to cost: the
  // rows of a band that cost more than its share count for more from now on, half the way (in
  // proportion, by at most a factor of two). Only a paint that cost about what the one before
  // it cost teaches anything: the first paints of new threads fill their caches of texts and
  // cost them far more than the calling thread, which has painted before; and a band's time
  // varies from paint to paint, while a row handed to another thread costs that thread what a
  // first paint costs.
  double cost = 0;
  for (const double m : measured_) cost += m;
  const bool steady =
      cost > 0 && last_total_ > 0 && std::abs(cost - last_total_) <= 0.15 * last_total_;
  last_total_ = cost;
  const int width = bands.front().width();
  // The same area at another zoom: from the same top row, its width and height both grown or
  // shrunk by about one ratio (a strip of the area keeps its width and is no such thing).
  const bool zoomed = top == top_ && !factor_.empty() && factor_.size() != rows && width_ > 0 &&
                      width != width_ && edges_.size() == bands.size() + 1 &&
                      std::abs(static_cast<double>(width) / width_ -
                               static_cast<double>(rows) / static_cast<double>(factor_.size())) <=
                          0.05 * static_cast<double>(width) / width_;
  width_ = width;
  if (zoomed) {
    // What the rows were learnt to cost, and the last edges, are stretched to the new height,
    // each row taking the factor of the row it was before.
    const size_t before = factor_.size();
    std::vector<double> stretched(rows);
    for (size_t r = 0; r < rows; ++r) stretched[r] = factor_[r * before / rows];
    factor_.swap(stretched);
    for (int& edge : edges_)
      edge = top + static_cast<int>(static_cast<long long>(edge - top) *
                                    static_cast<long long>(rows) / static_cast<long long>(before));
  }
  if (top != top_ || factor_.size() != rows || edges_.size() != bands.size() + 1) {
    top_ = top;
    factor_.assign(rows, 1.0);
    last_total_ = 0;
  } else if (steady) {
    double measured = 0;
    double predicted = 0;
    for (size_t k = 0; k < measured_.size(); ++k)
      if (measured_[k] > 0 && predicted_[k] > 0) {
        measured += measured_[k];
        predicted += predicted_[k];
      }
    if (measured > 0 && predicted > 0) {
      for (size_t k = 0; k < measured_.size(); ++k) {
        if (measured_[k] <= 0 || predicted_[k] <= 0) continue;
        const double full =
            std::clamp(measured_[k] / measured / (predicted_[k] / predicted), 0.5, 2.0);
        const double ratio = std::sqrt(full);
        for (int r = edges_[k]; r < edges_[k + 1]; ++r)
          factor_[static_cast<size_t>(r - top)] *= ratio;
      }
      double sum = 0;
      for (const double f : factor_) sum += f;
      for (double& f : factor_) f = f * static_cast<double>(rows) / sum;
    }
  }

  // Per row: the items standing on it, and an even share of a quarter as many, weighed by what
  // the row was learnt to cost; summed from the top.
  std::vector<double> items(rows, 0);
  double total = 0;
  for (const int row : loadRows)
    if (row >= top && row - top < height) {
      ++items[static_cast<size_t>(row - top)];
      ++total;
    }
  std::vector<double> sum(rows + 1, 0);
  for (size_t r = 0; r < rows; ++r) {
    const double estimate = total > 0 ? total + items[r] * 4 * height : 1;
    sum[r + 1] = sum[r] + estimate * factor_[r];
  }

  std::vector<QRect> out;
  edges_.assign(1, top);
  for (int k = 1; k < count; ++k) {
    const double goal = sum.back() * k / count;
    const int reached =
        static_cast<int>(std::lower_bound(sum.begin(), sum.end(), goal) - sum.begin());
    // On the aligned row nearest, after this band's first row, leaving a row for each band
    // below.
    const int aligned = (top + reached + align / 2) / align * align;
    const int edge = std::clamp(aligned, edges_.back() + 1, top + height - (count - k));
    edges_.push_back(edge);
  }
  edges_.push_back(top + height);
  predicted_.assign(bands.size(), 0);
  measured_.assign(bands.size(), 0);
  for (int k = 0; k < count; ++k) {
    const int from = edges_[static_cast<size_t>(k)];
    const int to = edges_[static_cast<size_t>(k) + 1];
    predicted_[static_cast<size_t>(k)] =
        sum[static_cast<size_t>(to - top)] - sum[static_cast<size_t>(from - top)];
    out.push_back(QRect(bands.front().left(), from, bands.front().width(), to - from));
  }
  return out;
}

void BandBalance::Measured(int band, double seconds) {
  if (band >= 0 && static_cast<size_t>(band) < measured_.size())
    measured_[static_cast<size_t>(band)] = seconds;
}

void AdviseLargePages(const QImage& image) {
#ifdef __linux__
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  constexpr qsizetype kLeastBytes = qsizetype{16} << 20;
  if (image.sizeInBytes() < kLeastBytes) return;
  const auto from = reinterpret_cast<std::uintptr_t>(image.constBits());
  const std::uintptr_t first = (from + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end =
      (from + static_cast<std::uintptr_t>(image.sizeInBytes())) & ~(kLargePage - 1);
  // Only a hint: where the system has no large pages to give, the image is paged as before.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)image;
#endif
}

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void TakeStateOf(QPainter& into, const QPainter& from) {
  into.setRenderHints(from.renderHints());
  into.setFont(from.font());
  into.setPen(from.pen());
  into.setBrush(from.brush());
  into.setBrushOrigin(from.brushOrigin());
  into.setBackground(from.background());
  into.setBackgroundMode(from.backgroundMode());
  into.setLayoutDirection(from.layoutDirection());
}

namespace {

// An image on the bytes of the image the painter paints on, of its size, format, line length
// and resolution.
QImage OnTheSameBytes(const QPainter& whole) {
  const QImage& image = *static_cast<const QImage*>(whole.device());
  // The whole image's painter writes into the image's own buffer; so does this one.
  uchar* rows = const_cast<uchar*>(image.constBits());
  QImage same(rows, image.width(), image.height(), image.bytesPerLine(), image.format());
  same.setDotsPerMeterX(image.dotsPerMeterX());
  same.setDotsPerMeterY(image.dotsPerMeterY());
  same.setDevicePixelRatio(image.devicePixelRatio());
  return same;
}

}  // namespace

BandPainter::BandPainter(const QPainter& whole, const QRect& band, Keep keep)
    : image_(OnTheSameBytes(whole)), owned_(painter_, band) {
  // The image's engine takes its system clip as it begins.
  if (keep == Keep::kSystemClip) image_.paintEngine()->setSystemClip(QRegion(band));
  painter_.begin(&image_);
  TakeStateOf(painter_, whole);
  if (keep == Keep::kClip) painter_.setClipRect(band);
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  first_wake_.notify_all();
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

int BandWorkers::Started() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(threads_.size());
}

void BandWorkers::PaintBands(int worker, const std::function<void(int)>& paint, int count,
                             int workers, std::atomic<bool>* taken) {
  for (int k = worker; k < count; k += workers)
    if (!taken || !taken[k].exchange(true, std::memory_order_relaxed)) paint(k);
  if (!taken) return;
  for (int k = count - 1; k >= 0; --k)
    if (!taken[k].load(std::memory_order_relaxed) &&
        !taken[k].exchange(true, std::memory_order_relaxed))
      paint(k);
}

void BandWorkers::Run(int count, int threads, const std::function<void(int)>& paint, Share share) {
  const int workers = std::min(count, std::max(threads, 1));
  bool idle = false;
  if (workers <= 1 || !busy_.compare_exchange_strong(idle, true)) {
    // The bands paint what one band paints, on any number of threads.
    for (int k = 0; k < count; ++k) paint(k);
    return;
  }
  struct Release {
    std::atomic<bool>& busy;
    ~Release() { busy.store(false); }
  } release{busy_};
  bool firstWaits = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    StartWorkers(workers - 1);
    job_ = &paint;
    count_ = count;
    workers_ = workers;
    running_ = workers - 1;
    inside_ = 0;
    failure_ = nullptr;
    shared_ = share == Share::kIdleThreadsHelp;
    if (shared_) {
      if (taken_size_ < count) {
        taken_ = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(count));
        taken_size_ = count;
      }
      for (int k = 0; k < count; ++k) taken_[k].store(false, std::memory_order_relaxed);
    }
    ++round_;
    firstWaits = first_waiting_;
  }
  // The first worker alone is woken here, where it waits, and it wakes the others (Serve): a
  // caller that woke them all was often held up for milliseconds on a busy machine before it
  // painted its own band.
  first_wake_.notify_all();
  if (!firstWaits) wake_.notify_all();
  std::exception_ptr own;
  try {
    PaintBands(0, paint, count, workers, shared_ ? taken_.get() : nullptr);
  } catch (...) {
    own = std::current_exception();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (shared_) {
    // Every band has been begun by a thread that took up the job: those are waited for. A
    // thread the system has not let run since the job was handed out finds it gone and paints
    // nothing, so the paint does not wait for it.
    job_ = nullptr;
    done_.wait(lock, [this] { return inside_ == 0; });
  } else {
    done_.wait(lock, [this] { return running_ == 0; });
  }
  job_ = nullptr;
  if (!own) own = failure_;
  lock.unlock();
  if (own) std::rethrow_exception(own);
}

void BandWorkers::StartWorkers(int workers) {
  while (static_cast<int>(threads_.size()) < workers) {
    const int worker = static_cast<int>(threads_.size()) + 1;
    warmed_.push_back(0);
    threads_.emplace_back([this, worker, seen = round_] { Serve(worker, seen); });
  }
}

void BandWorkers::Warm(int threads, std::vector<std::function<void()>> steps) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    StartWorkers(threads - 1);
    if (!steps.empty()) warm_calls_.push_back(warm_steps_.size());
    for (std::function<void()>& step : steps) warm_steps_.push_back(std::move(step));
  }
  first_wake_.notify_all();
  wake_.notify_all();
}

void BandWorkers::WaitWarmed() {
  std::unique_lock<std::mutex> lock(mutex_);
  warm_done_.wait(lock, [this] {
    for (const size_t done : warmed_)
      if (done < warm_steps_.size()) return false;
    return true;
  });
}

void BandWorkers::Serve(int worker, unsigned long long seen) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Its count of steps run is looked up afresh each time: threads started later grow warmed_.
  const size_t own = static_cast<size_t>(worker - 1);
  for (;;) {
    const auto due = [&] {
      return stopping_ || round_ != seen || warmed_[own] < warm_steps_.size();
    };
    if (worker == 1) {
      first_waiting_ = true;
      first_wake_.wait(lock, due);
      first_waiting_ = false;
    } else {
      wake_.wait(lock, due);
    }
    if (stopping_) return;
    if (round_ == seen) {
      // A step of warming, between bands: a job handed out meanwhile is taken up after it. The
      // steps of one call are taken from the worker's own one on, round.
      const size_t next = warmed_[own];
      const auto after = std::upper_bound(warm_calls_.begin(), warm_calls_.end(), next);
      const size_t first = *(after - 1);
      const size_t end = after == warm_calls_.end() ? warm_steps_.size() : *after;
      const std::function<void()> step = warm_steps_[first + (next - first + own) % (end - first)];
      lock.unlock();
      try {
        // Left off while a paint goes on: what the paint needs of it, it sets up itself.
        if (!Painting()) step();
      } catch (...) {
        // What a step failed to set up is set up at the first paint that needs it.
      }
      lock.lock();
      ++warmed_[own];
      warm_done_.notify_all();
      continue;
    }
    seen = round_;
    if (woken_ != round_) {
      // The first thread to come to the job wakes the others (the lock held: the job stays
      // the one it came to).
      woken_ = round_;
      wake_.notify_all();
    }
    // A shared job whose bands were all begun before this thread came to it is gone.
    if (worker >= workers_ || !job_) continue;
    const std::function<void(int)>& job = *job_;
    const int count = count_;
    const int workers = workers_;
    std::atomic<bool>* const taken = shared_ ? taken_.get() : nullptr;
    if (taken) ++inside_;
    lock.unlock();
    std::exception_ptr failed;
    try {
      PaintBands(worker, job, count, workers, taken);
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    if (failed && !failure_) failure_ = failed;
    if (taken ? --inside_ == 0 : --running_ == 0) done_.notify_one();
  }
}

namespace {
std::atomic<BandWorkers*> g_programWorkers{nullptr};
}  // namespace

ProgramBandThreads::ProgramBandThreads() : workers_(std::make_unique<BandWorkers>()) {
  BandWorkers* none = nullptr;
  if (!g_programWorkers.compare_exchange_strong(none, workers_.get())) workers_.reset();
}

ProgramBandThreads::~ProgramBandThreads() {
  if (!workers_) return;
  BandWorkers* mine = workers_.get();
  g_programWorkers.compare_exchange_strong(mine, nullptr);
}

BandWorkers* ProgramWorkers() { return g_programWorkers.load(); }

BandWorkers& ProgramWorkersOr(std::unique_ptr<BandWorkers>& own) {
  if (BandWorkers* program = ProgramWorkers()) return *program;
  if (!own) own = std::make_unique<BandWorkers>();
  return *own;
}

}  // namespace bandpaint
