// Small pictures set straight into the pixels of the image a painter paints on.
//
// A large plan lays thousands of copies of one small picture (a hop arc over a node bar) into a
// window; the painter's drawImage prepares every copy at a cost far above the few dozen pixels
// it sets. Where a picture has only fully opaque and fully clear pixels and the painter paints
// whole pixels into a 32-bit image (a QImage, or the window's backing store a widget's painter
// is sent to), setting its opaque pixels is what drawImage paints, and is done here.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CDC;
class QPainter;
class QTransform;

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
  // The part of the image the painter draws into before its own clip cuts it (the image, within
  // the window system's clip): a styled line inside it keeps its pattern where the clip cuts it.
  // Null: the writable part.
  QRect unclipped;
  // The whole image, where the painter cuts the lines it strokes before any clip. Null: the
  // unclipped part.
  QRect device;
};

// The image the painter's raster engine paints into; null where it paints on anything else.
QImage* RasterImageOf(QPainter& painter);

// The painter's target where it paints whole pixels at full opacity without antialiasing into
// a 32-bit RGB image through a clip of at most one rectangle; nothing otherwise. It holds while
// the painter's transform and clip stay.
std::optional<DeviceTarget> DeviceTargetOf(QPainter& painter);

// Sets the pixels of the rectangle (the painter's coordinates) that lie in the target's writable
// part to the opaque colour: what painter.fillRect(rect, colour) paints in the source-over mode.
// With `stream`, a fill far larger than a core's caches is written to memory without its pixels
// being read first: for a fill whose rows leave the caches before they are painted over (the
// background of a band of a whole diagram).
void FillOpaque(const DeviceTarget& target, const QRect& rect, QRgb colour, bool stream = false);

// Sets the pixels a one-pixel dotted pen (a dot, then two pixels clear) paints along the line
// from `from` to `to` (the painter's coordinates), which runs along an axis: its first pixel and
// every third after it, the pixel at `to` left out, as painter.drawLine paints it; only the dots
// in the target's writable part are set (the painter's clip takes the dots away and leaves the
// rest where they were). A line drawn towards smaller coordinates begins at the pixel before
// `from`. Where the image's edge (with a pixel or two beside it) cuts the end a line begins
// from, the dots start afresh there, as the painter starts them. A line of no length sets
// nothing and answers false.
bool SetDottedLine(const DeviceTarget& target, QPoint from, QPoint to, QRgb colour);

// Sets the pixels the painter's one-pixel cosmetic pen of a dash pattern in whole pixels (`dashes`
// lengths, `count` of them, even, a dash first; no dash offset; flat caps) paints along a line
// that runs along an axis, given in the image's device coordinates (`across` the axis, from `a`
// to `b` along it): the line cut to the image and a pixel or two around it, its ends rounded to
// pixels, the pixel it ends at left out, the pattern counted in pixels from the end it begins
// at. Only the pixels in the target's writable part are set. False (nothing set) where the
// places are not numbers.
bool SetDashedDeviceLine(const DeviceTarget& target, bool vertical, qreal across, qreal a, qreal b,
                         const int* dashes, int count, QRgb colour);

// A line along an axis in the image's device coordinates: its place across the axis, and its
// ends along it, from `a` to `b`.
struct DeviceAxisLine {
  qreal across;
  qreal a;
  qreal b;
};

// Sets the pixels SetDashedDeviceLine sets for each of the lines, all down columns, in one
// pattern and colour, together row by row: a column down a tall picture touches a cache line and
// a memory page of its own at every pixel, a row of them only a few. False, with nothing set,
// where SetDashedDeviceLine answers false for one of them, the pattern is longer than 256
// pixels or has a dash or gap of negative length.
bool SetDashedDeviceColumns(const DeviceTarget& target, const DeviceAxisLine* lines, size_t count,
                            const int* dashes, int dashCount, QRgb colour);

// Blends the translucent colour over the pixels of the rectangle (the painter's coordinates)
// that lie in the target's writable part, as painter.fillRect(rect, colour) blends them in the
// source-over mode: each byte of a pixel comes out of a table the painter itself filled once by
// blending the colour over every byte value. False, with nothing blended, where the painter's
// blend is not one byte at a time (checked once per colour and format); the caller fills then.
bool BlendTranslucent(const DeviceTarget& target, const QRect& rect, const QColor& colour);
// The same over several rectangles, in their order.
bool BlendTranslucent(const DeviceTarget& target, const QRect* rects, size_t count,
                      const QColor& colour);

// Sets the pixels painter.drawRects sets for the rectangle (the painter's coordinates) in a solid
// opaque colour without a pen, under the painter's transform `t` (a move and a scale, the same
// along both axes) into the target in device pixels (its offset none): the painter finds the
// rectangle's middle line's ends through its transform, and from the line's middle and half
// lengths its edges, each rounded half up to the pixels' edges; these sums are made here in the
// same order. Where the rectangle reaches past the writable part's top or bottom (wherever its
// middle line lies), the part inside is set. False, with nothing set, where the middle line
// reaches within a pixel of the writable part's left or right edge (the painter cuts the line to
// the clip there) or the rectangle past them, or the painter fills otherwise.
bool FillZoomedRect(const DeviceTarget& target, const QTransform& t, const QRectF& rect,
                    QRgb colour);

// Sets the pixels painter.drawRects sets for the rectangle under the same transform, filled in
// `fill` where given (as FillZoomedRect) and then outlined where given in `outline` by a
// one-pixel pen (solid, opaque): the pen steps along each side from corner to corner in the
// columns and rows the corners' places fall in (rounded down), so the outline is the border of
// those. False, with nothing set, where the rectangle is less than two pixels wide or high under
// the transform (the pen's steps then leave pixels out), within a pixel of the writable part's
// left or right edge or of the image's top or bottom, or under another transform. A rectangle
// across the writable part's top or bottom has its rows inside set.
bool DrawZoomedRect(const DeviceTarget& target, const QTransform& t, const QRectF& rect,
                    std::optional<QRgb> fill, std::optional<QRgb> outline);

// Sets the pixels the painter's cosmetic one-pixel pen (solid, opaque, flat caps, no
// antialiasing) sets along the open polyline `points` (the painter's coordinates) under the
// transform `t` (a move and a scale, the same along both axes) into the target in device pixels
// (its offset none). The painter steps each line from its device ends in 64ths of a pixel
// (truncated), a pixel a row or column along its longer axis, from the one its first end rounds
// to up to the one its second end rounds to, left out; where the line before ended on the pixel a
// line begins at, that pixel is left out; where a pixel is missing between the two, or two lines
// along the axes meet at a corner, one is added before it; a line going on in the same direction
// a pixel over is moved by half a step. A line that sets no pixel is left out, and the next one
// stepped from its end, under a zoom of a half or more. False, with nothing set, where a line
// sets no pixel under a smaller zoom or with an end exactly between two pixels along its axis
// (the painter may then begin the next line elsewhere), no line sets one, the polyline turns by
// more than a right angle or ends where it begins (the painter joins the ends then), a point is not
// a number, or the polyline does not lie inside the writable part's columns and the image's rows
// with two pixels to spare; of a polyline across the writable part's top or bottom (a band's
// edge), the rows inside are set.
bool StepThinPolyline(const DeviceTarget& target, const QTransform& t, const QPointF* points,
                      int count, QRgb colour);

// Sets the pixels painter.drawPolygon sets for an arrowhead (a tip, then the ends of a base 8
// units wide and 10 units behind it along an axis; the painter's coordinates) filled and
// outlined by a cosmetic one-pixel pen in the same opaque colour, under the transform `t` (a
// move and a scale of at most 1.5, the same along both axes) into the target in device pixels
// (its offset none): the pen steps the closed outline as StepThinPolyline steps lines, beginning
// as if the line back to the tip were stepped just before; a line turning back along its axis
// towards smaller places reaches half a pixel past the turn; the fill sets the pixels between
// the outline's first and last pixel of each row. False, with nothing set, for another shape or
// transform, where a line sets no pixel, the pen's sums along a slanted line fall within a few
// 65536ths of a pixel's edge (where the painter's may round the other way), or the arrowhead
// does not lie inside the writable part's columns and the image's rows with two pixels to spare;
// of an arrowhead across the writable part's top or bottom, the rows inside are set.
bool FillZoomedArrowhead(const DeviceTarget& target, const QTransform& t, const QPointF* points,
                         QRgb colour);

// Vertical runs of pixels set to opaque colours, held back to be set together. A run down a
// tall picture touches one cache line and one memory page per row, and a layer of thousands of
// such runs (the node bars across a window) goes through memory again for every one of them:
// held runs are set a row at a time. Every pixel takes the colour of the last run added over it,
// as setting them one by one in that order gives.
class HeldColumns {
 public:
  // Holds FillOpaque(target, QRect(x, top, 1, height), colour) (the painter's coordinates) for
  // later. The runs held at a time are all for one image.
  void Add(const DeviceTarget& target, int x, int top, int height, QRgb colour);
  bool Empty() const { return runs_.empty(); }
  // Sets the runs held in the image's columns left..right (the image's coordinates), then those
  // are no longer held; the others keep their place.
  void SetColumns(int left, int right);
  // Sets every run held, band by band; none is held afterwards.
  void SetAll();

 private:
  struct Run {
    int x;
    int top;
    int bottom;  // the last row
    QRgb colour;
    int next;  // the next run of the same column, or -1
  };
  void SetRun(const Run& run, int top, int bottom) const;

  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
  int left_ = 0;                              // the first column of the table below
  std::vector<Run> runs_;                     // in the order added; a set one has bottom < top
  std::vector<std::pair<int, int>> columns_;  // the first and last run of each column, or -1
  int set_ = 0;                               // runs already set
};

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
  // The same for a picture the writable part's edge cuts (a band's edge, a repainted strip's):
  // the opaque pixels that lie in the writable part. The painter paints those where its clip,
  // and not the image's own edge, cuts the shape; the caller knows which shapes it may set so.
  void SetCutInto(const DeviceTarget& target, QPoint at) const;

 private:
  struct Run {
    int y;
    int x;
    int count;
    size_t first;  // into pixels_
  };
  // A row whose opaque pixels lie within eight: those eight from `x` on, and which of them are
  // opaque (all bits set) or clear (none).
  struct Row {
    alignas(16) QRgb pixels[8];
    alignas(16) QRgb mask[8];
    int x;
  };
  QSize size_;
  std::vector<Run> runs_;
  std::vector<QRgb> pixels_;
  // The rows from the first with an opaque pixel to the last, where each row's lie within eight
  // pixels; else none.
  std::vector<Row> rows_;
  int firstRow_ = 0;
};

// A shape painted once into a clear picture of the given size, through a context over a painter
// with the render hints given, by `paint` (in the picture's coordinates); nothing where that
// context's resolution is not `dpi` or the picture has pixels neither opaque nor clear.
std::optional<OpaqueStamp> PaintedStamp(QSize size, int hints, int dpi,
                                        const std::function<void(CDC&)>& paint);

// The pictures of one kind of shape, kept per thread by what they are painted from: the shape's
// key (a value with ==), the painter's render hints and the device's resolution; the last 32 of
// them. A picture is painted by `make` at its first use; null where it cannot be one.
template <class Key>
const OpaqueStamp* KeptStamp(const Key& key, int hints, int dpi,
                             const std::function<std::optional<OpaqueStamp>()>& make) {
  struct Kept {
    Key key;
    int hints;
    int dpi;
    std::optional<OpaqueStamp> stamp;
  };
  thread_local std::vector<Kept> kept;
  for (const Kept& k : kept)
    if (k.hints == hints && k.dpi == dpi && k.key == key) return k.stamp ? &*k.stamp : nullptr;
  if (kept.size() >= 32) kept.clear();
  kept.push_back({key, hints, dpi, make()});
  return kept.back().stamp ? &*kept.back().stamp : nullptr;
}

}  // namespace gdi
