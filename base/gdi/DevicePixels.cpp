#include "base/gdi/DevicePixels.h"

#include "base/gdi/DC.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {

std::optional<DeviceTarget> DeviceTargetOf(QPainter& painter) {
  if (!painter.isActive() || !painter.paintEngine() ||
      painter.paintEngine()->type() != QPaintEngine::Raster || painter.opacity() != 1 ||
      painter.testRenderHint(QPainter::Antialiasing) ||
      painter.testRenderHint(QPainter::SmoothPixmapTransform))
    return std::nullopt;
  QPaintDevice* device = painter.paintEngine()->paintDevice();
  if (!device || device->devType() != QInternal::Image) return std::nullopt;
  const QImage& image = *static_cast<const QImage*>(device);
  if (image.format() != QImage::Format_RGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied)
    return std::nullopt;
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
      t.dy() != std::floor(t.dy()) || std::abs(t.dx()) > 1e8 || std::abs(t.dy()) > 1e8)
    return std::nullopt;
  DeviceTarget target;
  target.offset = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  target.writable = image.rect();
  if (painter.hasClipping()) {
    const QRegion clip = painter.clipRegion();
    // A clip of one rectangle on whole pixels; anything else is left to the painter.
    if (clip.rectCount() > 1 || painter.clipBoundingRect() != QRectF(clip.boundingRect()))
      return std::nullopt;
    target.writable &= clip.boundingRect().translated(target.offset);
  }
  const QRegion system = painter.paintEngine()->systemClip();
  if (!system.isEmpty()) {
    if (system.rectCount() > 1) return std::nullopt;
    target.writable &= system.boundingRect();
  }
  // The painter writes into the image's own buffer whether or not the image is shared; so do
  // these writes.
  target.bits = const_cast<uchar*>(image.constBits());
  target.stride = image.bytesPerLine();
  target.format = image.format();
  return target;
}

std::optional<OpaqueStamp> OpaqueStamp::From(const QImage& image) {
  const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  OpaqueStamp stamp;
  stamp.size_ = pixels.size();
  for (int y = 0; y < pixels.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width();) {
      const int alpha = qAlpha(row[x]);
      if (alpha != 0 && alpha != 255) return std::nullopt;
      if (alpha == 0) {
        ++x;
        continue;
      }
      Run run{y, x, 0, stamp.pixels_.size()};
      for (; x < pixels.width() && qAlpha(row[x]) == 255; ++x, ++run.count)
        stamp.pixels_.push_back(row[x]);
      stamp.runs_.push_back(run);
    }
  }
  return stamp;
}

bool OpaqueStamp::SetInto(const DeviceTarget& target, QPoint at) const {
  const QPoint origin = at + target.offset;
  const QRect& area = target.writable;
  if (!area.adjusted(1, 1, -1, -1).contains(QRect(origin, size_))) return false;
  for (const Run& run : runs_) {
    const int y = origin.y() + run.y;
    if (y < area.top() || y > area.bottom()) continue;
    const int left = std::max(origin.x() + run.x, area.left());
    const int right = std::min(origin.x() + run.x + run.count - 1, area.right());
    if (left > right) continue;
    QRgb* row = reinterpret_cast<QRgb*>(target.bits + y * target.stride);
    std::memcpy(row + left, pixels_.data() + run.first + (left - origin.x() - run.x),
                static_cast<size_t>(right - left + 1) * sizeof(QRgb));
  }
  return true;
}

std::optional<OpaqueStamp> PaintedStamp(QSize size, int hints, int dpi,
                                        const std::function<void(CDC&)>& paint) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter picture(&image);
  picture.setRenderHints(static_cast<QPainter::RenderHints>(hints));
  CDC context(&picture);
  if (context.GetDeviceCaps(win::LOGPIXELSX) != dpi) return std::nullopt;
  paint(context);
  picture.end();
  return OpaqueStamp::From(image);
}

}  // namespace gdi
