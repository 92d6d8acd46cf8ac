#include "base/gdi/DevicePixels.h"

#include "base/gdi/DC.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace gdi {

QImage* RasterImageOf(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  return static_cast<QImage*>(device);
}

std::optional<DeviceTarget> DeviceTargetOf(QPainter& painter) {
  if (!painter.isActive() || painter.opacity() != 1 ||
      painter.testRenderHint(QPainter::Antialiasing) ||
      painter.testRenderHint(QPainter::SmoothPixmapTransform))
    return std::nullopt;
  const QImage* const raster = RasterImageOf(painter);
  if (!raster) return std::nullopt;
  const QImage& image = *raster;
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
  target.unclipped = image.rect();
  target.device = image.rect();
  const QRegion system = painter.paintEngine()->systemClip();
  if (!system.isEmpty()) {
    if (system.rectCount() > 1) return std::nullopt;
    target.writable &= system.boundingRect();
    target.unclipped &= system.boundingRect();
  }
  // The painter writes into the image's own buffer whether or not the image is shared; so do
  // these writes.
  target.bits = const_cast<uchar*>(image.constBits());
  target.stride = image.bytesPerLine();
  target.format = image.format();
  return target;
}

namespace {

// The part of the rectangle (the painter's coordinates) the target may write, in the image's
// coordinates; empty where none. Counted wide, so that a rectangle near the ends of the
// coordinates does not wrap.
QRect WritablePart(const DeviceTarget& target, const QRect& rect) {
  if (rect.isEmpty()) return QRect();
  const QRect& area = target.writable;
  const std::int64_t left =
      std::max<std::int64_t>(std::int64_t{rect.left()} + target.offset.x(), area.left());
  const std::int64_t top =
      std::max<std::int64_t>(std::int64_t{rect.top()} + target.offset.y(), area.top());
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{rect.right()} + target.offset.x(), area.right());
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{rect.bottom()} + target.offset.y(), area.bottom());
  if (left > right || top > bottom) return QRect();
  return QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
               QPoint(static_cast<int>(right), static_cast<int>(bottom)));
}

QRgb* Row(const DeviceTarget& target, int y) {
  return reinterpret_cast<QRgb*>(target.bits + y * target.stride);
}

// A byte of a pixel scaled by a/255 and rounded, two bytes of the word at a time.
inline QRgb ScaleBytes(QRgb x, QRgb a) {
  QRgb even = (x & 0xff00ffu) * a;
  even = ((even + ((even >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  QRgb odd = ((x >> 8) & 0xff00ffu) * a;
  odd = (odd + ((odd >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return even | odd;
}

// A translucent colour blended over a pixel: the colour's premultiplied bytes plus each byte
// of the pixel scaled by what the colour lets through.
struct Blend {
  QRgb colour;
  QRgb through;
  QRgb Over(QRgb pixel) const { return colour + ScaleBytes(pixel, through); }
};

// Pixels of the format made from the values v = 0..255 (with an opaque alpha where the format
// keeps none).
QImage ProbeRow(QImage::Format format, QRgb (*pixel)(int)) {
  QImage probe(256, 1, format);
  QRgb* row = reinterpret_cast<QRgb*>(probe.scanLine(0));
  for (int v = 0; v < 256; ++v)
    row[v] = pixel(v) | (format == QImage::Format_RGB32 ? 0xff000000u : 0u);
  return probe;
}

QImage BlendedByPainter(QImage pixels, const QColor& colour) {
  QPainter painter(&pixels);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.fillRect(pixels.rect(), colour);
  painter.end();
  return pixels;
}

// The blend the painter does with the colour on pixels of the format, taken from what it makes
// of a pixel of zeros and checked on pixels of every byte value, alike and unlike; nothing where
// a blend of this kind does not give every one of the painter's pixels.
std::optional<Blend> MakeBlend(QImage::Format format, const QColor& colour) {
  const QImage alike = ProbeRow(format, [](int v) { return 0x01010101u * static_cast<QRgb>(v); });
  const QImage unlike = ProbeRow(format, [](int v) {
    return static_cast<QRgb>(v | ((255 - v) << 8) | (((v * 7) & 255) << 16) |
                             (((v * 13 + 5) & 255) << 24));
  });
  Blend blend{0, 255u - static_cast<QRgb>(qAlpha(qPremultiply(colour.rgba())))};
  const QImage alikeOut = BlendedByPainter(alike, colour);
  const QRgb first = reinterpret_cast<const QRgb*>(alike.constScanLine(0))[0];
  blend.colour = reinterpret_cast<const QRgb*>(alikeOut.constScanLine(0))[0] -
                 ScaleBytes(first, blend.through);
  for (const QImage* in : {&alike, &unlike}) {
    const QImage out = in == &alike ? alikeOut : BlendedByPainter(*in, colour);
    const QRgb* from = reinterpret_cast<const QRgb*>(in->constScanLine(0));
    const QRgb* to = reinterpret_cast<const QRgb*>(out.constScanLine(0));
    for (int v = 0; v < 256; ++v)
      if (blend.Over(from[v]) != to[v]) return std::nullopt;
  }
  return blend;
}

const Blend* KeptBlend(QImage::Format format, const QColor& colour) {
  struct Kept {
    QImage::Format format;
    QRgb colour;
    std::optional<Blend> blend;
  };
  thread_local std::vector<Kept> kept;
  const QRgb key = colour.rgba();
  for (const Kept& k : kept)
    if (k.format == format && k.colour == key) return k.blend ? &*k.blend : nullptr;
  if (kept.size() >= 8) kept.clear();
  kept.push_back({format, key, MakeBlend(format, colour)});
  return kept.back().blend ? &*kept.back().blend : nullptr;
}

}  // namespace

namespace {

// Which rows of a part of the image lie on memory the system has not handed out yet: it hands a
// fresh image's pages out at their first touch, each cleared, and a page just cleared lies in
// the caches, where writing over it costs less than sending it to memory around them. A row is
// taken to be fresh where its first page is.
class FreshRows {
 public:
  FreshRows(const DeviceTarget& target, const QRect& part) {
#ifdef __linux__
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (page == 0 || (page & (page - 1)) != 0) return;
    page_ = page;
    first_ = reinterpret_cast<std::uintptr_t>(Row(target, part.top()) + part.left()) & ~(page - 1);
    const auto end =
        reinterpret_cast<std::uintptr_t>(Row(target, part.bottom()) + part.right() + 1);
    thread_local std::vector<unsigned char> pages;
    pages.resize((end - first_ + page - 1) / page);
    known_ = mincore(reinterpret_cast<void*>(first_), end - first_, pages.data()) == 0;
    pages_ = pages.data();
#else
    (void)target;
    (void)part;
#endif
  }
  bool Fresh(const QRgb* row) const {
    return known_ && (pages_[(reinterpret_cast<std::uintptr_t>(row) - first_) / page_] & 1) == 0;
  }

 private:
  bool known_ = false;  // not known: every row is taken as handed out
  std::uintptr_t page_ = 1;
  std::uintptr_t first_ = 0;
  const unsigned char* pages_ = nullptr;
};

}  // namespace

void FillOpaque(const DeviceTarget& target, const QRect& rect, QRgb colour, bool stream) {
  const QRect part = WritablePart(target, rect);
  if (part.isEmpty()) return;
  const QRgb pixel = colour | 0xff000000u;
#ifdef __SSE2__
  constexpr std::int64_t kStreamedBytes = std::int64_t{4} << 20;
  if (stream && std::int64_t{part.width()} * part.height() * 4 >= kStreamedBytes) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    const FreshRows fresh(target, part);
    for (int y = part.top(); y <= part.bottom(); ++y) {
      QRgb* at = Row(target, y) + part.left();
      QRgb* const end = Row(target, y) + part.right() + 1;
      if (fresh.Fresh(at)) {
        std::fill(at, end, pixel);
        continue;
      }
      // Single pixels up to a 16-byte boundary, then four at a time, then the rest.
      for (; at < end && (reinterpret_cast<std::uintptr_t>(at) & 15) != 0; ++at) *at = pixel;
      for (; end - at >= 4; at += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(at), four);
      for (; at < end; ++at) *at = pixel;
    }
    _mm_sfence();
    return;
  }
#endif
  for (int y = part.top(); y <= part.bottom(); ++y) {
    QRgb* row = Row(target, y);
    std::fill(row + part.left(), row + part.right() + 1, pixel);
  }
}

namespace {

// The pixels, from `first` to before `end` across and from `firstRow` to before `endRow`, a
// shape sets in the target.
struct PixelBox {
  int first = 0;
  int end = 0;
  int firstRow = 0;
  int endRow = 0;
};

// Whether the transform is a move and a scale the same along both axes, into device pixels.
bool UniformZoom(const DeviceTarget& target, const QTransform& t) {
  return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() == t.m11() &&
         target.offset == QPoint();
}

// The image the painter strokes lines in before its clip cuts them.
const QRect& StrokedArea(const DeviceTarget& target) {
  return !target.device.isNull()      ? target.device
         : !target.unclipped.isNull() ? target.unclipped
                                      : target.writable;
}

// The part a shape set in the target's pixels must lie in, with `spare` pixels to spare: the
// writable part's columns, and the rows of the image the painter strokes in. A clip's top or
// bottom edge across such a shape takes its rows outside away and leaves the others as they are
// painted without it (the painter steps its lines and fills its rows alike); only those inside
// are set.
QRect SettableArea(const DeviceTarget& target, int spare) {
  const QRect& stroked = StrokedArea(target);
  return QRect(QPoint(target.writable.left() + spare, stroked.top() + spare),
               QPoint(target.writable.right() - spare, stroked.bottom() - spare));
}

// Whether the edges (device pixels) lie inside the settable part with a pixel to spare.
bool WellInside(const DeviceTarget& target, qreal left, qreal top, qreal right, qreal bottom) {
  const QRect inside = SettableArea(target, 1);
  return left >= inside.left() && right <= inside.right() + 1 && top >= inside.top() &&
         bottom <= inside.bottom() + 1;
}

// The pixels FillZoomedRect sets (an empty box where none); nothing where it leaves the
// rectangle to the painter.
std::optional<PixelBox> ZoomedFill(const DeviceTarget& target, const QTransform& t,
                                   const QRectF& given) {
  // Under a scale that differs between the axes the painter fills the rectangle as a path.
  if (!UniformZoom(target, t)) return std::nullopt;
  const QRectF rect = given.normalized();
  if (rect.isEmpty()) return PixelBox{};
  // The ends of the rectangle's middle line across, through the transform.
  const qreal middleY = (rect.top() + (rect.top() + rect.height())) * 0.5;
  const qreal ax = t.m11() * rect.left() + t.dx();
  const qreal bx = t.m11() * (rect.left() + rect.width()) + t.dx();
  const qreal y = t.m22() * middleY + t.dy();
  const qreal ratio = rect.height() / rect.width();
  if (ax == bx || !(ratio > 0)) return PixelBox{};
  // The line's middle and half length give the edges across it, then along it.
  const qreal x = (ax + bx) * 0.5;
  const qreal halfWidth = std::abs(bx - ax) * 0.5;
  const qreal halfHeight = ratio * halfWidth;
  const qreal top = y - halfHeight;
  const qreal bottom = y + halfHeight;
  const qreal half = 0.5 * (1 / ratio) * (bottom - top);
  const qreal left = x - half;
  const qreal right = x + half;
  // The painter cuts the middle line to its clip where an end lies outside it, which moves the
  // sums. It widens the clip across the line by the rectangle's half height first, so a
  // rectangle across the clip's top or bottom edge keeps its line whole wherever its middle
  // lies; the edges are then bounded by the clip, which bounds the pixels by it.
  const QRect& area = target.writable;
  if (!(std::min(ax, bx) >= area.left() + 1 && std::max(ax, bx) <= area.right() &&
        std::isfinite(y) && left >= area.left() && right <= area.right() + 1))
    return std::nullopt;
  return PixelBox{static_cast<int>(std::floor(left + 0.5)),
                  static_cast<int>(std::floor(right + 0.5)),
                  std::max(static_cast<int>(std::floor(top + 0.5)), area.top()),
                  std::min(static_cast<int>(std::floor(bottom + 0.5)), area.bottom() + 1)};
}

// Sets the box's pixels in the writable part's rows (its columns hold the box).
void SetBox(const DeviceTarget& target, const PixelBox& box, QRgb colour) {
  const QRgb pixel = colour | 0xff000000u;
  const int endRow = std::min(box.endRow, target.writable.bottom() + 1);
  for (int row = std::max(box.firstRow, target.writable.top()); row < endRow; ++row) {
    QRgb* at = Row(target, row);
    if (box.end > box.first) std::fill(at + box.first, at + box.end, pixel);
  }
}

}  // namespace

bool FillZoomedRect(const DeviceTarget& target, const QTransform& t, const QRectF& rect,
                    QRgb colour) {
  const std::optional<PixelBox> box = ZoomedFill(target, t, rect);
  if (!box) return false;
  SetBox(target, *box, colour);
  return true;
}

bool DrawZoomedRect(const DeviceTarget& target, const QTransform& t, const QRectF& rect,
                    std::optional<QRgb> fill, std::optional<QRgb> outline) {
  std::optional<PixelBox> filled;
  if (fill) {
    filled = ZoomedFill(target, t, rect);
    if (!filled) return false;
  }
  PixelBox border;
  if (outline) {
    if (!UniformZoom(target, t) || !(rect.width() > 0) || !(rect.height() > 0)) return false;
    // The corners' places; the pen steps in the columns and rows they fall in.
    const qreal left = t.m11() * rect.left() + t.dx();
    const qreal right = t.m11() * (rect.left() + rect.width()) + t.dx();
    const qreal top = t.m22() * rect.top() + t.dy();
    const qreal bottom = t.m22() * (rect.top() + rect.height()) + t.dy();
    if (!(right - left >= 2 && bottom - top >= 2) || !WellInside(target, left, top, right, bottom))
      return false;
    border = PixelBox{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(right)) + 1,
                      static_cast<int>(std::floor(top)), static_cast<int>(std::floor(bottom)) + 1};
  }
  if (filled) SetBox(target, *filled, *fill);
  if (outline) {
    SetBox(target, PixelBox{border.first, border.end, border.firstRow, border.firstRow + 1},
           *outline);
    SetBox(target, PixelBox{border.first, border.end, border.endRow - 1, border.endRow}, *outline);
    SetBox(target, PixelBox{border.first, border.first + 1, border.firstRow, border.endRow},
           *outline);
    SetBox(target, PixelBox{border.end - 1, border.end, border.firstRow, border.endRow}, *outline);
  }
  return true;
}

namespace {

// The directions a thin line is stepped in.
enum StepDirection : int {
  kNoDirection = 0,
  kTopToBottom = 1,
  kBottomToTop = 2,
  kLeftToRight = 4,
  kRightToLeft = 8
};

// A place in 64ths of a pixel, truncated.
int In64ths(qreal v) { return static_cast<int>(v * 64.); }

// x / y in 16.16 fixed point.
int FixedDivide(int x, int y) {
  if (std::abs(x) > 0x7fff) return static_cast<int>(std::int64_t{x} * (1 << 16) / y);
  return x * (1 << 16) / y;
}

// A line's ends in 64ths of a pixel.
struct Line64 {
  int x1;
  int y1;
  int x2;
  int y2;
  bool Vertical() const { return std::abs(x2 - x1) < std::abs(y2 - y1); }
  // Whether the line sets a pixel: its ends along its longer axis round to different ones.
  bool SetsPixels() const {
    return Vertical() ? ((y1 + 32) >> 6) != ((y2 + 32) >> 6) : ((x1 + 32) >> 6) != ((x2 + 32) >> 6);
  }
};

// The thin pen's steps along the lines of one polyline, from line to line; each line sets a
// pixel. The pixels are set in the target's image, or, given rows, only noted there: the first
// and last pixel each row gets.
class LineStepper {
 public:
  struct RowSpan {
    int first = INT_MAX;
    int last = INT_MIN;
  };
  // `rows` (`count` rows from `top` on) or none.
  LineStepper(const DeviceTarget& target, QRgb colour, RowSpan* rows = nullptr, int top = 0,
              int count = 0)
      : target_(target), pixel_(colour | 0xff000000u), rows_(rows), top_(top), count_(count) {}

  // Steps the line along its longer axis (the steps along both axes are the same with the axes
  // swapped).
  void Step(const Line64& line) {
    if (line.Vertical())
      Step<true>(line.y1, line.x1, line.y2, line.x2, false);
    else
      Step<false>(line.x1, line.y1, line.x2, line.y2, false);
  }

  // Takes the line as the one stepped last, without setting its pixels: the line a closed
  // polygon ends with, before its first line.
  void After(const Line64& line) {
    if (line.Vertical())
      Step<true>(line.y1, line.x1, line.y2, line.x2, true);
    else
      Step<false>(line.x1, line.y1, line.x2, line.y2, true);
  }

  // Whether a step across a slanted line fell within a few 65536ths of a pixel's edge (where
  // the painter's sums may round otherwise), or a pixel outside the rows given.
  bool Unsure() const { return unsure_; }

 private:
  struct Pixel {
    int along;
    int across;
  };

  // `a` along the line's longer axis, `b` across it (along is y where Vertical).
  template <bool Vertical>
  void Step(int a1, int b1, int a2, int b2, bool onlyNote) {
    int dir = Vertical ? kTopToBottom : kLeftToRight;
    const bool swapped = a1 > a2;
    if (swapped) {
      std::swap(a1, a2);
      std::swap(b1, b2);
      dir = Vertical ? kBottomToTop : kRightToLeft;
    }
    const int inc = FixedDivide(b2 - b1, a2 - a1);
    int b = b1 * (1 << 10);
    // A line turning back along the axis towards smaller places reaches half a pixel past the
    // turn.
    const int reverse = Vertical ? kBottomToTop ^ kTopToBottom : kRightToLeft ^ kLeftToRight;
    if (swapped && !onlyNote && (lastDir_ ^ reverse) == dir) a2 += 32;
    int a = (a1 + 32) >> 6;
    int as = (a2 + 32) >> 6;
    const int round = inc > 0 ? 32 : 0;
    b += ((a * (1 << 6)) + round - a1) * inc >> 6;
    // The first and last pixel, to join this line to the one before.
    Pixel first{a, b >> 16};
    Pixel last{as - 1, (b + (as - a - 1) * inc) >> 16};
    if (swapped) std::swap(first, last);
    const bool axisAligned = std::abs(inc) < (1 << 14);
    if (lastDir_ != kNoDirection && !onlyNote) {
      // The last pixel in this line's axes.
      const Pixel before = Vertical ? Pixel{lastY_, lastX_} : Pixel{lastX_, lastY_};
      if (first.along == before.along && first.across == before.across) {
        // Set already.
        if (swapped) {
          --as;
        } else {
          ++a;
          b += inc;
        }
      } else if (lastDir_ != dir &&
                 (((axisAligned && lastAxisAligned_) && before.along != first.along &&
                   before.across != first.across) ||
                  (std::abs(before.along - first.along) > 1 ||
                   std::abs(before.across - first.across) > 1))) {
        // A pixel missing between them, or a corner between two lines along the axes.
        if (swapped) {
          ++as;
        } else {
          --a;
          b -= inc;
        }
      } else if (lastDir_ == dir && std::abs(before.along - first.along) <= 1 &&
                 std::abs(before.across - first.across) > 1) {
        b += inc >> 1;
        last.across = swapped ? b >> 16 : (b + (as - a - 1) * inc) >> 16;
      }
    }
    lastDir_ = dir;
    lastAxisAligned_ = axisAligned;
    lastX_ = Vertical ? last.across : last.along;
    lastY_ = Vertical ? last.along : last.across;
    if (onlyNote) return;
    do {
      constexpr int kNear = 16;
      if (inc != 0 && ((b + kNear) & 0xffff) < 2 * kNear) unsure_ = true;
      const int x = Vertical ? b >> 16 : a;
      const int y = Vertical ? a : b >> 16;
      if (rows_) {
        if (y < top_ || y >= top_ + count_) {
          unsure_ = true;
        } else {
          RowSpan& row = rows_[y - top_];
          row.first = std::min(row.first, x);
          row.last = std::max(row.last, x);
        }
      } else if (y >= target_.writable.top() && y <= target_.writable.bottom()) {
        Row(target_, y)[x] = pixel_;
      }
      b += inc;
    } while (++a < as);
  }

  const DeviceTarget& target_;
  const QRgb pixel_;
  RowSpan* rows_;
  int top_;
  int count_;
  int lastX_ = 0;
  int lastY_ = 0;
  int lastDir_ = kNoDirection;
  bool lastAxisAligned_ = false;
  bool unsure_ = false;
};

// The lines of a polyline of `count` points in 64ths of a device pixel, as the painter maps
// them through the transform (a scale the same along both axes); false where a point does not
// lie inside `inside` (not numbers do not) or a line sets no pixel. With `closed`, a last line back
// to the first point. With `shortLines` given (an open polyline), a line that sets no pixel is
// left out where the painter's one-pixel pen leaves it out alike and steps the next line from
// that line's end: under a zoom of a half or more (under a smaller one it begins lines
// elsewhere), unless an end lies exactly between two pixels along the line's axis (where the
// painter's own rounding decides); `shortLines` then takes the number of lines left in `lines`,
// and the answer is false where none is left.
bool DeviceLines(const QRect& inside, const QTransform& t, const QPointF* points, int count,
                 bool closed, Line64* lines, double* xs, double* ys, int* shortLines = nullptr) {
  for (int i = 0; i < count; ++i) {
    const double x = t.m11() * points[i].x() + t.dx();
    const double y = t.m22() * points[i].y() + t.dy();
    if (!(x >= inside.left() && x <= inside.right() && y >= inside.top() && y <= inside.bottom()))
      return false;
    xs[i] = x;
    ys[i] = y;
  }
  const int lineCount = closed ? count : count - 1;
  // Below this zoom the painter begins a line after a left-out one elsewhere.
  constexpr qreal kLeftOutFromZoom = 0.5;
  const bool mayLeaveOut = shortLines && !closed && t.m11() >= kLeftOutFromZoom;
  int kept = 0;
  for (int i = 0; i < lineCount; ++i) {
    const int j = (i + 1) % count;
    const Line64 line{In64ths(xs[i]), In64ths(ys[i]), In64ths(xs[j]), In64ths(ys[j])};
    if (!line.SetsPixels()) {
      const int a = line.Vertical() ? line.y1 : line.x1;
      const int b = line.Vertical() ? line.y2 : line.x2;
      if (!mayLeaveOut || (a & 63) == 32 || (b & 63) == 32) return false;
      continue;
    }
    lines[kept++] = line;
  }
  if (shortLines) *shortLines = kept;
  return kept > 0;
}

}  // namespace

bool StepThinPolyline(const DeviceTarget& target, const QTransform& t, const QPointF* points,
                      int count, QRgb colour) {
  constexpr int kMost = 16;
  if (count < 2 || count > kMost || !UniformZoom(target, t) || points[0] == points[count - 1])
    return false;
  double xs[kMost];
  double ys[kMost];
  Line64 lines[kMost];
  int stepped = 0;
  if (!DeviceLines(SettableArea(target, 2), t, points, count, false, lines, xs, ys, &stepped))
    return false;
  // Turns by at most a right angle.
  for (int i = 2; i < count; ++i)
    if ((xs[i - 1] - xs[i - 2]) * (xs[i] - xs[i - 1]) +
            (ys[i - 1] - ys[i - 2]) * (ys[i] - ys[i - 1]) <
        0)
      return false;
  LineStepper stepper(target, colour);
  for (int i = 0; i < stepped; ++i) stepper.Step(lines[i]);
  return true;
}

bool FillZoomedArrowhead(const DeviceTarget& target, const QTransform& t, const QPointF* points,
                         QRgb colour) {
  // Under a larger scale the painter's fill reaches past the outline's pixels in places.
  if (!UniformZoom(target, t) || !(t.m11() <= 1.5)) return false;
  // A tip and the ends of a base 8 units wide, 10 units behind it along an axis.
  const QPointF tip = points[0];
  const QPointF a = points[1] - tip;
  const QPointF b = points[2] - tip;
  const bool alongX =
      std::abs(a.x()) == 10 && a.x() == b.x() && std::abs(a.y()) == 4 && b.y() == -a.y();
  const bool alongY =
      std::abs(a.y()) == 10 && a.y() == b.y() && std::abs(a.x()) == 4 && b.x() == -a.x();
  if (!alongX && !alongY) return false;
  double xs[3];
  double ys[3];
  Line64 lines[3];
  if (!DeviceLines(SettableArea(target, 2), t, points, 3, true, lines, xs, ys)) return false;
  // The rows the outline reaches: the points' rows, and one more either way for the joins.
  const int top = static_cast<int>(std::floor(std::min({ys[0], ys[1], ys[2]}))) - 1;
  const int bottom = static_cast<int>(std::floor(std::max({ys[0], ys[1], ys[2]}))) + 1;
  constexpr int kRows = 64;
  if (bottom - top + 1 > kRows) return false;
  LineStepper::RowSpan rows[kRows];
  LineStepper stepper(target, colour, rows, top, bottom - top + 1);
  // The painter begins a closed polygon as if its last line were just stepped.
  stepper.After(lines[2]);
  for (const Line64& line : lines) stepper.Step(line);
  if (stepper.Unsure()) return false;
  const QRgb pixel = colour | 0xff000000u;
  const int lastRow = std::min(bottom, target.writable.bottom());
  for (int y = std::max(top, target.writable.top()); y <= lastRow; ++y) {
    const LineStepper::RowSpan& row = rows[y - top];
    if (row.first <= row.last)
      std::fill(Row(target, y) + row.first, Row(target, y) + row.last + 1, pixel);
  }
  return true;
}

bool SetDottedLine(const DeviceTarget& target, QPoint from, QPoint to, QRgb colour) {
  const bool vertical = from.x() == to.x();
  const std::int64_t along = vertical ? target.offset.y() : target.offset.x();
  // The line's ends along its axis and its place across it, in the image's coordinates.
  std::int64_t a = (vertical ? from.y() : from.x()) + along;
  std::int64_t b = (vertical ? to.y() : to.x()) + along;
  if (a == b) return false;
  const std::int64_t across = vertical ? std::int64_t{from.x()} + target.offset.x()
                                       : std::int64_t{from.y()} + target.offset.y();
  // The painter first cuts a line to the image (within the window system's clip) and a pixel or
  // two around it, and starts the dots afresh at the end it begins from where it cut that end.
  const QRect& device = !target.device.isNull()      ? target.device
                        : !target.unclipped.isNull() ? target.unclipped
                                                     : target.writable;
  if (device.isEmpty()) return false;
  const std::int64_t lowest = (vertical ? device.top() : device.left()) - 1;
  const std::int64_t highest = (vertical ? device.bottom() : device.right()) + 2;
  if (b > a) {
    if (b <= lowest || a >= highest) return true;
    a = std::max(a, lowest);
    b = std::min(b, highest);
  } else {
    if (a <= lowest || b >= highest) return true;
    a = std::min(a, highest);
    b = std::max(b, lowest);
  }
  const std::int64_t length = b > a ? b - a : a - b;
  if (length == 0) return true;
  // The dots at first + 3k for k = 0..last, in the image's coordinates along the axis.
  const std::int64_t last = (length - 1) / 3;
  const std::int64_t first = b > a ? a : a - 1 - 3 * last;
  const QRect& w = target.writable;
  if (w.isEmpty() || across < (vertical ? w.left() : w.top()) ||
      across > (vertical ? w.right() : w.bottom()))
    return true;
  // The dots from the first inside the writable part to the last inside it.
  const std::int64_t low = vertical ? w.top() : w.left();
  const std::int64_t high = vertical ? w.bottom() : w.right();
  const std::int64_t kFrom = first >= low ? 0 : (low - first + 2) / 3;
  const std::int64_t kTo = std::min<std::int64_t>(last, high >= first ? (high - first) / 3 : -1);
  const QRgb pixel = colour | 0xff000000u;
  const int at = static_cast<int>(across);
  for (std::int64_t k = kFrom; k <= kTo; ++k) {
    const int pos = static_cast<int>(first + 3 * k);
    if (vertical)
      Row(target, pos)[at] = pixel;
    else
      Row(target, at)[pos] = pixel;
  }
  return true;
}

namespace {

// The pixels SetDashedDeviceLine sets of a line: from `lowest` to `highest` along the axis at
// `place` across it, the pattern counted from `first` up (`forward`) or from `end` - 1 down.
struct DashedRun {
  int place = 0;
  int lowest = 0;
  int highest = -1;  // below `lowest`: none
  int first = 0;
  int end = 0;
  bool forward = true;
};

// The run of a line as SetDashedDeviceLine takes it (its checks on the pattern made); nothing
// where the places are not numbers.
std::optional<DashedRun> PlanDashedLine(const DeviceTarget& target, bool vertical, qreal across,
                                        qreal a, qreal b) {
  if (!std::isfinite(across) || std::isnan(a) || std::isnan(b)) return std::nullopt;
  const QRect& device = StrokedArea(target);
  if (device.isEmpty()) return DashedRun{};
  // The painter cuts the line to the image and a pixel or two around it, in reals.
  const qreal acrossLow = (vertical ? device.left() : device.top()) - 1;
  const qreal acrossHigh = (vertical ? device.right() : device.bottom()) + 2;
  if (across < acrossLow || across > acrossHigh) return DashedRun{};
  const qreal low = (vertical ? device.top() : device.left()) - 1;
  const qreal high = (vertical ? device.bottom() : device.right()) + 2;
  if (a < low) {
    if (b <= low) return DashedRun{};
    a = low;
  } else if (a > high) {
    if (b >= high) return DashedRun{};
    a = high;
  }
  b = std::clamp(b, low, high);
  // Then steps along it in sixty-fourths of a pixel, each end rounded to the nearest pixel.
  const int from = static_cast<int>(a * 64);
  const int to = static_cast<int>(b * 64);
  if (from == to) return DashedRun{};
  DashedRun run;
  run.first = (std::min(from, to) + 32) >> 6;
  run.end = (std::max(from, to) + 32) >> 6;
  run.place = static_cast<int>(across * 64) >> 6;
  run.forward = from < to;
  const QRect& w = target.writable;
  if (run.end <= run.first || w.isEmpty() || run.place < (vertical ? w.left() : w.top()) ||
      run.place > (vertical ? w.right() : w.bottom()))
    return DashedRun{};
  run.lowest = std::max(run.first, vertical ? w.top() : w.left());
  run.highest = std::min(run.end - 1, vertical ? w.bottom() : w.right());
  return run;
}

// The sum of a pattern's dashes and gaps; 0 where it is not one.
int PatternPeriod(const int* dashes, int count) {
  if (count <= 0 || count % 2) return 0;
  int period = 0;
  for (int i = 0; i < count; ++i) period += dashes[i];
  return std::max(period, 0);
}

// How far into its pattern the run's pixel at `at` lies, counted the way the run goes.
int PatternPlace(const DashedRun& run, int at, int period) {
  const int into = (run.forward ? at - run.first : run.end - 1 - at) % period;
  return into < 0 ? into + period : into;
}

}  // namespace

bool SetDashedDeviceLine(const DeviceTarget& target, bool vertical, qreal across, qreal a, qreal b,
                         const int* dashes, int count, QRgb colour) {
  const std::optional<DashedRun> planned = PlanDashedLine(target, vertical, across, a, b);
  if (!planned) return false;
  const DashedRun& run = *planned;
  const int period = PatternPeriod(dashes, count);
  if (period <= 0) return false;
  if (run.lowest > run.highest) return true;
  const int lowest = run.lowest;
  const int highest = run.highest;
  const int place = run.place;
  // The pattern counts from the pixel the line begins at: its first pixel where it runs towards
  // larger coordinates, its last where it runs back. Walked from `lowest` up, a dash or gap at a
  // time (the pattern read backwards where the line runs back).
  const bool forward = run.forward;
  int into = PatternPlace(run, lowest, period);
  int dash = 0;
  while (into >= dashes[dash]) into -= dashes[dash++];
  int left = forward ? dashes[dash] - into : into + 1;  // of this dash or gap from `lowest`
  const QRgb pixel = colour | 0xff000000u;
  const qsizetype step = vertical ? target.stride : 4;
  // Down a column each pixel lies on a line and page of its own: the pixel a few rows ahead is
  // fetched meanwhile, too far for the processor to foresee.
  constexpr int kAhead = 8;
  for (int at = lowest; at <= highest;) {
    const int stop = std::min(highest, at + left - 1);
    if (dash % 2 == 0) {
      uchar* p = vertical ? reinterpret_cast<uchar*>(Row(target, at) + place)
                          : reinterpret_cast<uchar*>(Row(target, place) + at);
      for (int n = at; n <= stop; ++n, p += step) {
        if (vertical && n + kAhead <= highest) __builtin_prefetch(p + kAhead * step, 1);
        *reinterpret_cast<QRgb*>(p) = pixel;
      }
    }
    at = stop + 1;
    dash = forward ? (dash + 1 == count ? 0 : dash + 1) : (dash == 0 ? count - 1 : dash - 1);
    left = dashes[dash];
  }
  return true;
}

bool SetDashedDeviceColumns(const DeviceTarget& target, const DeviceAxisLine* lines, size_t count,
                            const int* dashes, int dashCount, QRgb colour) {
  const int period = PatternPeriod(dashes, dashCount);
  constexpr int kLongestPattern = 256;
  if (period <= 0 || period > kLongestPattern) return false;
  // A dash or gap of no length is left out of the pattern; one of less would place the next
  // before the pattern's start.
  if (std::any_of(dashes, dashes + dashCount, [](int d) { return d < 0; })) return false;
  // Which places of the pattern are dashes.
  std::array<bool, kLongestPattern> onDash{};
  for (int i = 0, at = 0; i < dashCount; at += dashes[i++])
    for (int n = 0; n < dashes[i]; ++n) onDash[static_cast<size_t>(at + n)] = i % 2 == 0;
  std::vector<DashedRun> columns;
  columns.reserve(count);
  int top = INT_MAX;
  int bottom = INT_MIN;
  for (size_t i = 0; i < count; ++i) {
    const std::optional<DashedRun> run =
        PlanDashedLine(target, true, lines[i].across, lines[i].a, lines[i].b);
    if (!run) return false;
    if (run->lowest > run->highest) continue;
    columns.push_back(*run);
    top = std::min(top, run->lowest);
    bottom = std::max(bottom, run->highest);
  }
  if (columns.empty()) return true;
  // The columns by their place in the pattern at the top row and their way: the columns of one
  // such group are on a dash in the same rows. Then row by row, a row's columns lie together in
  // memory.
  struct Column {
    int into;
    bool forward;
    int place;
    int lowest;
    int highest;
  };
  std::vector<Column> sorted;
  sorted.reserve(columns.size());
  for (const DashedRun& run : columns)
    sorted.push_back(
        {PatternPlace(run, top, period), run.forward, run.place, run.lowest, run.highest});
  std::sort(sorted.begin(), sorted.end(), [](const Column& x, const Column& y) {
    return x.into != y.into ? x.into < y.into : x.forward < y.forward;
  });
  struct Group {
    size_t first;
    size_t end;
    int into;  // at the row walked
    bool forward;
  };
  std::vector<Group> groups;
  for (size_t i = 0; i < sorted.size(); ++i)
    if (groups.empty() || sorted[i].into != groups.back().into ||
        sorted[i].forward != groups.back().forward)
      groups.push_back({i, i + 1, sorted[i].into, sorted[i].forward});
    else
      groups.back().end = i + 1;
  const QRgb pixel = colour | 0xff000000u;
  for (int y = top; y <= bottom; ++y) {
    QRgb* const row = Row(target, y);
    for (Group& group : groups) {
      if (onDash[static_cast<size_t>(group.into)])
        for (size_t i = group.first; i < group.end; ++i) {
          const Column& column = sorted[i];
          if (y >= column.lowest && y <= column.highest) row[column.place] = pixel;
        }
      if (group.forward)
        group.into = group.into + 1 == period ? 0 : group.into + 1;
      else
        group.into = group.into == 0 ? period - 1 : group.into - 1;
    }
  }
  return true;
}

void HeldColumns::Add(const DeviceTarget& target, int x, int top, int height, QRgb colour) {
  const QRect part = WritablePart(target, QRect(x, top, 1, height));
  if (part.isEmpty()) return;
  if (target.bits != bits_ || target.stride != stride_ || part.left() < left_ ||
      part.left() >= left_ + static_cast<int>(columns_.size())) {
    SetAll();
    bits_ = target.bits;
    stride_ = target.stride;
    left_ = target.writable.left();
    columns_.assign(static_cast<size_t>(std::max(target.writable.width(), 1)), {-1, -1});
  }
  const int index = static_cast<int>(runs_.size());
  runs_.push_back(Run{part.left(), part.top(), part.bottom(), colour | 0xff000000u, -1});
  std::pair<int, int>& column = columns_[static_cast<size_t>(part.left() - left_)];
  if (column.second >= 0)
    runs_[static_cast<size_t>(column.second)].next = index;
  else
    column.first = index;
  column.second = index;
}

void HeldColumns::SetRun(const Run& run, int top, int bottom) const {
  // Each row lies on lines and pages of its own: the rows a few ahead are fetched meanwhile.
  constexpr int kAhead = 8;
  uchar* at = bits_ + qsizetype{top} * stride_ + qsizetype{run.x} * 4;
  for (int y = top; y <= bottom; ++y, at += stride_) {
    if (y + kAhead <= bottom) __builtin_prefetch(at + kAhead * stride_, 1);
    *reinterpret_cast<QRgb*>(at) = run.colour;
  }
}

void HeldColumns::SetColumns(int left, int right) {
  if (runs_.empty()) return;
  const int from = std::max(left, left_);
  const int to = static_cast<int>(
      std::min<std::int64_t>(right, std::int64_t{left_} + std::ssize(columns_) - 1));
  for (int x = from; x <= to; ++x) {
    std::pair<int, int>& column = columns_[static_cast<size_t>(x - left_)];
    for (int i = column.first; i >= 0;) {
      Run& run = runs_[static_cast<size_t>(i)];
      SetRun(run, run.top, run.bottom);
      run.bottom = run.top - 1;
      ++set_;
      i = run.next;
    }
    column = {-1, -1};
  }
  // Every run set: their columns were emptied on the way.
  if (set_ == static_cast<int>(runs_.size())) {
    runs_.clear();
    set_ = 0;
  }
}

namespace {

// A piece of a column that takes one colour: rows top..bottom.
struct ColumnPiece {
  int x;
  int top;
  int bottom;
  QRgb colour;
};

// Copies `count` pixels: mostly a few (the runs of a line or an arc, the pieces side by side
// across a row), a few dozen where wide bars stand together. Short counts go as two overlapping
// fixed-size pieces (a move or two each) rather than through a call.
inline void CopyPixels(QRgb* to, const QRgb* from, int count) {
  const size_t n = static_cast<size_t>(count);
  if (n >= 4 && n <= 8) {
    std::memcpy(to, from, 4 * sizeof(QRgb));
    std::memcpy(to + n - 4, from + n - 4, 4 * sizeof(QRgb));
  } else if (n >= 2 && n < 4) {
    std::memcpy(to, from, 2 * sizeof(QRgb));
    std::memcpy(to + n - 2, from + n - 2, 2 * sizeof(QRgb));
  } else if (n == 1) {
    *to = *from;
  } else {
    std::memcpy(to, from, n * sizeof(QRgb));
  }
}

// Sets the pieces into the image whose columns left_ .. left_ + width - 1 the pieces lie in.
void SetPieces(uchar* bits, qsizetype stride, int left, size_t width,
               const std::vector<ColumnPiece>& pieces) {
  // Row by row: a row's pixels lie together in memory, where a column's lie a row apart. The
  // pieces over a row change only at their ends, a few dozen rows on a plan; between two of
  // those rows every row takes the same colours in the same columns, copied from one row kept
  // here as spans of neighbouring columns.
  if (pieces.empty()) return;
  std::vector<QRgb> colours(width);
  std::vector<std::uint64_t> on((width + 63) / 64, 0);
  std::vector<int> starts(pieces.size());
  std::vector<int> ends(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) starts[i] = ends[i] = static_cast<int>(i);
  std::sort(starts.begin(), starts.end(), [&](int a, int b) {
    return pieces[static_cast<size_t>(a)].top < pieces[static_cast<size_t>(b)].top;
  });
  std::sort(ends.begin(), ends.end(), [&](int a, int b) {
    return pieces[static_cast<size_t>(a)].bottom < pieces[static_cast<size_t>(b)].bottom;
  });
  int bottom = INT_MIN;
  for (const ColumnPiece& piece : pieces) bottom = std::max(bottom, piece.bottom);
  struct Span {
    int from;  // into the columns kept
    int count;
  };
  std::vector<Span> spans;
  struct Single {
    int at;  // the column, as a span's `from`
    QRgb colour;
  };
  std::vector<Single> singles;
  std::vector<Span> wide;
  constexpr int kAhead = 4;
  constexpr int kLine = 64 / static_cast<int>(sizeof(QRgb));
  size_t started = 0;
  size_t ended = 0;
  int y = pieces[static_cast<size_t>(starts[0])].top;
  while (y <= bottom) {
    // The pieces that end above this row leave it, those that begin here join it.
    for (; ended < ends.size() && pieces[static_cast<size_t>(ends[ended])].bottom < y; ++ended) {
      const size_t c = static_cast<size_t>(pieces[static_cast<size_t>(ends[ended])].x - left);
      on[c / 64] &= ~(std::uint64_t{1} << (c % 64));
    }
    for (; started < starts.size() && pieces[static_cast<size_t>(starts[started])].top <= y;
         ++started) {
      const ColumnPiece& piece = pieces[static_cast<size_t>(starts[started])];
      const size_t c = static_cast<size_t>(piece.x - left);
      on[c / 64] |= std::uint64_t{1} << (c % 64);
      colours[c] = piece.colour;
    }
    // The rows down to the next change.
    int last = bottom;
    if (started < starts.size())
      last = std::min(last, pieces[static_cast<size_t>(starts[started])].top - 1);
    if (ended < ends.size()) last = std::min(last, pieces[static_cast<size_t>(ends[ended])].bottom);
    spans.clear();
    for (size_t w = 0; w < on.size(); ++w) {
      std::uint64_t bits = on[w];
      while (bits != 0) {
        const int low = __builtin_ctzll(bits);
        const std::uint64_t from = bits >> low;
        const int count = from == ~std::uint64_t{0} ? 64 - low : __builtin_ctzll(~from);
        const int at = static_cast<int>(w * 64) + low;
        if (!spans.empty() && spans.back().from + spans.back().count == at)
          spans.back().count += count;
        else
          spans.push_back({at, count});
        bits = count + low >= 64 ? 0 : bits & ~(((std::uint64_t{1} << count) - 1) << low);
      }
    }
    if (spans.empty()) {
      y = last + 1;
      continue;
    }
    // Most spans are a single column (a node bar's line): those are set from a list of their
    // columns and colours, one store each, the wider ones copied.
    singles.clear();
    wide.clear();
    for (const Span& span : spans) {
      if (span.count == 1)
        singles.push_back({span.from, colours[static_cast<size_t>(span.from)]});
      else
        wide.push_back(span);
    }
    uchar* line = bits + qsizetype{y} * stride;
    for (; y <= last; ++y, line += stride) {
      QRgb* row = reinterpret_cast<QRgb*>(line) + left;
      // The same columns a few rows ahead are fetched meanwhile: each row lies on pages of its
      // own, too far apart for the processor to foresee.
      if (y + kAhead <= bottom) {
        const QRgb* ahead = reinterpret_cast<const QRgb*>(line + kAhead * stride) + left;
        for (const Single& single : singles) __builtin_prefetch(ahead + single.at, 1);
        for (const Span& span : wide)
          for (int x = span.from; x < span.from + span.count + kLine - 1; x += kLine)
            __builtin_prefetch(ahead + std::min(x, span.from + span.count - 1), 1);
      }
      for (const Single& single : singles) row[single.at] = single.colour;
      for (const Span& span : wide)
        CopyPixels(row + span.from, colours.data() + span.from, span.count);
    }
  }
}

}  // namespace

void HeldColumns::SetAll() {
  if (set_ < static_cast<int>(runs_.size())) {
    // Each column's runs, in the order they were added, come down to pieces that do not
    // overlap, each in the colour of the last run over it: what setting them in order leaves.
    std::vector<ColumnPiece> pieces;
    pieces.reserve(runs_.size());
    std::vector<int> column;
    std::vector<int> cuts;
    std::vector<int> active;
    // Only the columns between the runs' outer ones: a layer sets its runs between other drawing
    // (its lines across), a node's few columns at a time, in a table as wide as the image.
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (const Run& run : runs_) {
      lowest = std::min(lowest, run.x);
      highest = std::max(highest, run.x);
    }
    const size_t first = static_cast<size_t>(lowest - left_);
    const size_t past = static_cast<size_t>(highest - left_) + 1;
    for (size_t c = first; c < past; ++c) {
      if (columns_[c].first < 0) continue;
      column.clear();
      for (int i = columns_[c].first; i >= 0; i = runs_[static_cast<size_t>(i)].next)
        if (runs_[static_cast<size_t>(i)].top <= runs_[static_cast<size_t>(i)].bottom)
          column.push_back(i);
      if (column.size() == 1) {
        const Run& run = runs_[static_cast<size_t>(column[0])];
        pieces.push_back({run.x, run.top, run.bottom, run.colour});
        continue;
      }
      // Between two neighbouring ends of runs, the rows take the colour of the latest run
      // over them (the largest index: runs are added at the end).
      cuts.clear();
      for (const int i : column) {
        cuts.push_back(runs_[static_cast<size_t>(i)].top);
        cuts.push_back(runs_[static_cast<size_t>(i)].bottom + 1);
      }
      std::sort(cuts.begin(), cuts.end());
      cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
      std::sort(column.begin(), column.end(), [&](int a, int b) {
        return runs_[static_cast<size_t>(a)].top < runs_[static_cast<size_t>(b)].top;
      });
      active.clear();  // a heap of the runs begun, the latest on top; ended ones leave it late
      size_t next = 0;
      for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const int from = cuts[k];
        while (next < column.size() && runs_[static_cast<size_t>(column[next])].top <= from) {
          active.push_back(column[next++]);
          std::push_heap(active.begin(), active.end());
        }
        while (!active.empty() && runs_[static_cast<size_t>(active.front())].bottom < from) {
          std::pop_heap(active.begin(), active.end());
          active.pop_back();
        }
        if (active.empty()) continue;
        const Run& run = runs_[static_cast<size_t>(active.front())];
        ColumnPiece* last = pieces.empty() ? nullptr : &pieces.back();
        if (last && last->x == run.x && last->bottom + 1 == from && last->colour == run.colour)
          last->bottom = cuts[k + 1] - 1;
        else
          pieces.push_back({run.x, from, cuts[k + 1] - 1, run.colour});
      }
    }
    SetPieces(bits_, stride_, lowest, past - first, pieces);
  }
  for (const Run& run : runs_) columns_[static_cast<size_t>(run.x - left_)] = {-1, -1};
  runs_.clear();
  set_ = 0;
}

bool BlendTranslucent(const DeviceTarget& target, const QRect* rects, size_t count,
                      const QColor& colour) {
  const Blend* found = KeptBlend(target.format, colour);
  if (!found) return false;
  const Blend blend = *found;
  // Row by row through all the rectangles, each in its turn on a row: a pixel is blended as
  // often and in the same order as rectangle by rectangle, and the rows are read in the order
  // they lie in memory.
  std::vector<QRect> parts;
  parts.reserve(count);
  int top = INT_MAX;
  int bottom = INT_MIN;
  for (size_t i = 0; i < count; ++i) {
    const QRect part = WritablePart(target, rects[i]);
    if (part.isEmpty()) continue;
    parts.push_back(part);
    top = std::min(top, part.top());
    bottom = std::max(bottom, part.bottom());
  }
#ifdef __SSE2__
  // Four pixels at a time, each byte widened to 16 bits: the same sums as ScaleBytes.
  const __m128i zero = _mm_setzero_si128();
  const __m128i through = _mm_set1_epi16(static_cast<short>(blend.through));
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i colour4 = _mm_set1_epi32(static_cast<int>(blend.colour));
  auto scale = [&](__m128i v) {
    __m128i t = _mm_mullo_epi16(v, through);
    t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
    return _mm_srli_epi16(t, 8);
  };
#endif
  // The rectangles' pixels a few rows ahead are fetched meanwhile: a row's parts lie apart
  // (rest days across a diagram), too far for the processor to foresee them.
  constexpr int kAhead = 4;
  constexpr int kLine = 64 / static_cast<int>(sizeof(QRgb));
  // The pixels blended last and what they became: a pixel is blended once for all its copies.
  QRgb lastPixelIn = 0;
  QRgb lastPixelOut = blend.Over(0);
#ifdef __SSE2__
  __m128i lastIn = _mm_setzero_si128();
  __m128i lastOut = _mm_set1_epi32(static_cast<int>(lastPixelOut));
#endif
  for (int y = top; y <= bottom; ++y) {
    QRgb* row = Row(target, y);
    QRgb* ahead = y + kAhead <= bottom ? Row(target, y + kAhead) : nullptr;
    for (const QRect& part : parts) {
      if (ahead && y + kAhead <= part.bottom() && y + kAhead >= part.top())
        for (int x = part.left(); x <= part.right() + kLine - 1; x += kLine)
          __builtin_prefetch(ahead + std::min(x, part.right()), 1);
      if (y < part.top() || y > part.bottom()) continue;
      int x = part.left();
#ifdef __SSE2__
      for (; x + 3 <= part.right(); x += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i p = _mm_loadu_si128(at);
        // Most of a rest day lies over the plain background: the four pixels blended last.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, lastIn)) == 0xFFFF) {
          _mm_storeu_si128(at, lastOut);
          continue;
        }
        const __m128i low = scale(_mm_unpacklo_epi8(p, zero));
        const __m128i high = scale(_mm_unpackhi_epi8(p, zero));
        lastIn = p;
        lastOut = _mm_add_epi32(_mm_packus_epi16(low, high), colour4);
        _mm_storeu_si128(at, lastOut);
      }
#endif
      for (; x <= part.right(); ++x) {
        if (row[x] != lastPixelIn) {
          lastPixelIn = row[x];
          lastPixelOut = blend.Over(row[x]);
        }
        row[x] = lastPixelOut;
      }
    }
  }
  return true;
}

bool BlendTranslucent(const DeviceTarget& target, const QRect& rect, const QColor& colour) {
  return BlendTranslucent(target, &rect, 1, colour);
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
#ifdef __SSE2__
  // A small picture (a hop arc, the swing of a wave) is set a row at a time, eight pixels each,
  // the clear ones kept: a few moves per row whatever its runs.
  if (stamp.size_.width() >= 8 && !stamp.runs_.empty()) {
    stamp.firstRow_ = stamp.runs_.front().y;
    stamp.rows_.resize(static_cast<size_t>(stamp.runs_.back().y - stamp.firstRow_ + 1), Row{});
    for (size_t i = 0; i < stamp.runs_.size();) {
      const int y = stamp.runs_[i].y;
      size_t end = i;
      while (end < stamp.runs_.size() && stamp.runs_[end].y == y) ++end;
      const int first = stamp.runs_[i].x;
      const int last = stamp.runs_[end - 1].x + stamp.runs_[end - 1].count - 1;
      if (last - first >= 8) {
        stamp.rows_.clear();
        break;
      }
      Row& row = stamp.rows_[static_cast<size_t>(y - stamp.firstRow_)];
      row.x = std::min(first, stamp.size_.width() - 8);
      for (size_t k = i; k < end; ++k)
        for (int n = 0; n < stamp.runs_[k].count; ++n) {
          const int at = stamp.runs_[k].x + n - row.x;
          row.pixels[at] = stamp.pixels_[stamp.runs_[k].first + static_cast<size_t>(n)];
          row.mask[at] = ~QRgb{0};
        }
      i = end;
    }
  }
#endif
  return stamp;
}

void OpaqueStamp::SetCutInto(const DeviceTarget& target, QPoint at) const {
  const QPoint origin = at + target.offset;
  const QRect& area = target.writable;
  for (const Run& run : runs_) {
    const std::int64_t y = std::int64_t{origin.y()} + run.y;
    if (y < area.top() || y > area.bottom()) continue;
    const std::int64_t left = std::int64_t{origin.x()} + run.x;
    const std::int64_t from = std::max<std::int64_t>(left, area.left());
    const std::int64_t to = std::min<std::int64_t>(left + run.count - 1, area.right());
    if (from > to) continue;
    QRgb* row = reinterpret_cast<QRgb*>(target.bits + static_cast<qsizetype>(y) * target.stride);
    CopyPixels(row + from, pixels_.data() + run.first + (from - left),
               static_cast<int>(to - from + 1));
  }
}

bool OpaqueStamp::SetInto(const DeviceTarget& target, QPoint at) const {
  const QPoint origin = at + target.offset;
  const QRect& area = target.writable;
  // With a pixel to spare on every side.
  if (size_.isEmpty() || origin.x() <= area.left() || origin.y() <= area.top() ||
      std::int64_t{origin.x()} + size_.width() > area.right() ||
      std::int64_t{origin.y()} + size_.height() > area.bottom())
    return false;
  // The picture lies inside the writable part: every run is set whole.
  const qsizetype stride = target.stride;
  uchar* top = target.bits + qsizetype{origin.y()} * stride;
#ifdef __SSE2__
  if (!rows_.empty()) {
    // The eight pixels of a row lie inside the picture, so inside the writable part: the clear
    // ones are written back as they were.
    QRgb* line = reinterpret_cast<QRgb*>(top + qsizetype{firstRow_} * stride) + origin.x();
    for (const Row& row : rows_) {
      __m128i* to = reinterpret_cast<__m128i*>(line + row.x);
      const __m128i* pixels = reinterpret_cast<const __m128i*>(row.pixels);
      const __m128i* mask = reinterpret_cast<const __m128i*>(row.mask);
      const __m128i low = _mm_loadu_si128(to);
      const __m128i high = _mm_loadu_si128(to + 1);
      _mm_storeu_si128(
          to, _mm_or_si128(_mm_and_si128(pixels[0], mask[0]), _mm_andnot_si128(mask[0], low)));
      _mm_storeu_si128(
          to + 1, _mm_or_si128(_mm_and_si128(pixels[1], mask[1]), _mm_andnot_si128(mask[1], high)));
      line = reinterpret_cast<QRgb*>(reinterpret_cast<uchar*>(line) + stride);
    }
    return true;
  }
#endif
  for (const Run& run : runs_) {
    QRgb* to = reinterpret_cast<QRgb*>(top + qsizetype{run.y} * stride) + origin.x() + run.x;
    const QRgb* from = pixels_.data() + run.first;
    // The runs of a line or an arc are a few pixels each.
    CopyPixels(to, from, run.count);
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
