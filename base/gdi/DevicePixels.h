// Small pictures set straight into the pixels of the image a painter paints on.
//
// A large plan lays thousands of copies of one small picture (a hop arc over a node bar) into a
// window; the painter's drawImage prepares every copy at a cost far above the few dozen pixels
// it sets. Where a picture has only fully opaque and fully clear pixels and the painter paints
// whole pixels into a 32-bit image (a QImage, or the window's backing store a widget's painter
// is sent to), setting its opaque pixels is what drawImage paints, and is done here.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

class QPainter;

namespace gdi {

// The pixels a painter writes to, as it stands: its image's buffer, the move from the
// painter's coordinates to the image's, and the part of the image it may paint (inside its
// clip and the window system's).
struct DeviceTarget {
  uchar* bits = nullptr;
  qsizetype stride = 0;
  QImage::Format format = QImage::Format_Invalid;
  QPoint offset;
  QRect writable;
};

// The painter's target where it paints whole pixels at full opacity without antialiasing into
// a 32-bit RGB image through a clip of at most one rectangle; nothing otherwise. It holds while
// the painter's transform and clip stay.
std::optional<DeviceTarget> DeviceTargetOf(QPainter& painter);

// A picture as runs of its opaque pixels; nothing when a pixel is neither opaque nor clear.
class OpaqueStamp {
 public:
  static std::optional<OpaqueStamp> From(const QImage& image);

  // Sets the picture's opaque pixels with its top-left corner at `at` (the painter's
  // coordinates): the pixels painter.drawImage(at, image) paints in the source-over mode.
  // Where the picture does not lie inside the target's writable part with a pixel to spare,
  // nothing is set and false answered: a shape a clip cuts may be drawn otherwise than whole
  // (a GDI rectangle's outline is), so the caller draws it.
  bool SetInto(const DeviceTarget& target, QPoint at) const;

 private:
  struct Run {
    int y;
    int x;
    int count;
    size_t first;  // into pixels_
  };
  QSize size_;
  std::vector<Run> runs_;
  std::vector<QRgb> pixels_;
};

}  // namespace gdi
