#include "views/network/BandedPaint.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QThread>
#include <algorithm>
#include <exception>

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

std::vector<QRect> BandsOf(const QPainter& painter, const QRect& exposed, const BandRules& rules) {
  const QImage* image = RasterImageOf(painter);
  const int wanted = rules.bands > 0 ? rules.bands : rules.Threads();
  if (!image || wanted < 2 || !painter.worldTransform().isIdentity() ||
      !painter.deviceTransform().isIdentity() || painter.hasClipping() || painter.opacity() != 1 ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      !painter.paintEngine()->systemClip().isEmpty())
    return {};
  const QRect area = exposed & image->rect();
  if (static_cast<long long>(area.width()) * area.height() < rules.least_pixels) return {};
  const int count = std::min(wanted, area.height() / std::max(rules.least_rows, 1));
  const int align = std::max(rules.align, 1);
  if (count < 2) return {};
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

std::vector<QRect> BalancedBands(const std::vector<QRect>& bands, const std::vector<int>& loadRows,
                                 int align) {
  if (bands.size() < 2 || loadRows.empty()) return bands;
  const int top = bands.front().top();
  const int height = bands.back().bottom() + 1 - top;
  const int count = static_cast<int>(bands.size());
  if (height < count) return bands;
  align = std::max(align, 1);
  // Per row: the items standing on it, and an even share of a quarter as many, in units of
  // 1 / (4 × height) so that the share is a whole number; summed from the top.
  std::vector<long long> items(static_cast<size_t>(height), 0);
  long long total = 0;
  for (const int row : loadRows)
    if (row >= top && row - top < height) {
      ++items[static_cast<size_t>(row - top)];
      ++total;
    }
  if (total == 0) return bands;
  std::vector<long long> sum(static_cast<size_t>(height) + 1, 0);
  for (int r = 0; r < height; ++r)
    sum[static_cast<size_t>(r) + 1] =
        sum[static_cast<size_t>(r)] + total + items[static_cast<size_t>(r)] * 4 * height;
  std::vector<QRect> out;
  int from = top;
  for (int k = 1; k < count; ++k) {
    const long long goal = sum.back() / count * k;
    const int reached =
        static_cast<int>(std::lower_bound(sum.begin(), sum.end(), goal) - sum.begin());
    // On an aligned row, after this band's first row, leaving a row for each band below.
    const int aligned = (top + reached + align - 1) / align * align;
    const int edge = std::clamp(aligned, from + 1, top + height - (count - k));
    out.push_back(QRect(bands.front().left(), from, bands.front().width(), edge - from));
    from = edge;
  }
  out.push_back(QRect(bands.front().left(), from, bands.front().width(), top + height - from));
  return out;
}

BandPainter::BandPainter(const QPainter& whole, const QRect& band) {
  const QImage& image = *static_cast<const QImage*>(whole.device());
  // The whole image's painter writes into the image's own buffer; the band's rows of it.
  uchar* rows = const_cast<uchar*>(image.constBits());
  image_ = QImage(rows, image.width(), image.height(), image.bytesPerLine(), image.format());
  image_.setDotsPerMeterX(image.dotsPerMeterX());
  image_.setDotsPerMeterY(image.dotsPerMeterY());
  image_.setDevicePixelRatio(image.devicePixelRatio());
  painter_.begin(&image_);
  painter_.setRenderHints(whole.renderHints());
  painter_.setFont(whole.font());
  painter_.setPen(whole.pen());
  painter_.setBrush(whole.brush());
  painter_.setBrushOrigin(whole.brushOrigin());
  painter_.setBackground(whole.background());
  painter_.setBackgroundMode(whole.backgroundMode());
  painter_.setLayoutDirection(whole.layoutDirection());
  painter_.setClipRect(band);
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BandWorkers::Run(int count, int threads, const std::function<void(int)>& paint) {
  const int workers = std::min(count, std::max(threads, 1));
  if (workers <= 1) {
    for (int k = 0; k < count; ++k) paint(k);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (static_cast<int>(threads_.size()) < workers - 1) {
      const int worker = static_cast<int>(threads_.size()) + 1;
      threads_.emplace_back([this, worker, seen = round_] { Serve(worker, seen); });
    }
    job_ = &paint;
    count_ = count;
    workers_ = workers;
    running_ = workers - 1;
    failure_ = nullptr;
    ++round_;
  }
  wake_.notify_all();
  std::exception_ptr own;
  try {
    for (int k = 0; k < count; k += workers) paint(k);
  } catch (...) {
    own = std::current_exception();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
  job_ = nullptr;
  if (!own) own = failure_;
  lock.unlock();
  if (own) std::rethrow_exception(own);
}

void BandWorkers::Serve(int worker, unsigned long long seen) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) return;
    seen = round_;
    if (worker >= workers_) continue;
    const std::function<void(int)>& job = *job_;
    const int count = count_;
    const int workers = workers_;
    lock.unlock();
    std::exception_ptr failed;
    try {
      for (int k = worker; k < count; k += workers) job(k);
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    if (failed && !failure_) failure_ = failed;
    if (--running_ == 0) done_.notify_one();
  }
}

}  // namespace bandpaint
