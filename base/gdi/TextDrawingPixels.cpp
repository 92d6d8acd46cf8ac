#include "base/gdi/TextDrawingPixels.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/gdi/TextMeasurer.h"

namespace gdi {

// What a table of blends holds for: glyphs of one face drawn with the render hints into an image
// of one format.
struct BlendKind {
  unsigned face;
  QImage::Format format;
  int hints;
  bool operator==(const BlendKind& o) const {
    return face == o.face && format == o.format && hints == o.hints;
  }
};

// What the painter paints for each coverage over each value of a colour channel, in one pen
// (opaque) and kind: learnt by drawing glyphs whose coverage is known over every grey. Coverages
// that no glyph tried showed are not known. Not changed once learnt: every thread reads it.
struct BlendTable {
  BlendKind kind;
  QRgb pen;
  bool usable = false;
  bool full_is_pen = false;  // a full coverage paints the pen's colour over everything
  std::bitset<256> known;
  std::array<std::array<std::array<uchar, 256>, 256>, 3> out;  // [channel][coverage][beneath]
};

// The coverage of one glyph at one place within a pixel, as the painter draws it: not changed once
// looked at, and read by every thread.
struct GlyphShape {
  QRect box;              // the pixels it covers, from the pixel its origin lies in
  bool whole = true;      // false: the painter draws it otherwise, or its ink left its room
  std::bitset<256> used;  // the coverages it has, but none

  // Its coverage, row by row of the box.
  const uchar* Coverage() const { return size_ <= kBeside ? beside_.data() : apart_.data(); }
  // The memory its coverage takes apart from it.
  size_t ApartBytes() const { return apart_.capacity(); }
  // Kept beside the rest where it is small (most glyphs are), so that a text's glyphs are read
  // from one place each, not two.
  void SetCoverage(std::vector<uchar>&& coverage) {
    size_ = coverage.size();
    if (size_ <= kBeside)
      std::copy(coverage.begin(), coverage.end(), beside_.begin());
    else
      apart_ = std::move(coverage);
  }

 private:
  static constexpr size_t kBeside = 168;
  size_t size_ = 0;
  std::vector<uchar> apart_;
  std::array<uchar, kBeside> beside_;
};

namespace {

std::atomic<long long> g_shapesDrawn{0};
std::atomic<long long> g_tablesLearnt{0};

// A number for a key, the same in every thread for the same key.
unsigned NumberFor(const QString& key) {
  static std::mutex mutex;
  static QHash<QString, unsigned> numbers;
  const std::lock_guard<std::mutex> lock(mutex);
  const auto found = numbers.constFind(key);
  if (found != numbers.cend()) return *found;
  const unsigned number = static_cast<unsigned>(numbers.size()) + 1;
  numbers.insert(key, number);
  return number;
}

}  // namespace

BriefLock::BriefLock(std::mutex& mutex) : mutex_(mutex) {
  // A holder that runs lets go within a fraction of a microsecond.
  constexpr int kTries = 64;
  for (int i = 0; i < kTries; ++i) {
    if (mutex_.try_lock()) {
      held_ = true;
      return;
    }
#ifdef __SSE2__
    _mm_pause();
#endif
  }
}

BriefLock::~BriefLock() {
  if (held_) mutex_.unlock();
}

namespace {

// Changed by ForgetGlyphs: the faces are numbered afresh.
std::atomic<unsigned> g_glyphGeneration{1};

// For each font source, the number of its font and resolution without the text measurer's
// generation, under the glyphs' generation: what its faces are numbered by.
struct SourceStyles {
  std::mutex mutex;
  std::unordered_map<unsigned, unsigned> styles;
};

SourceStyles& AllStyles() {
  static SourceStyles all;
  return all;
}

unsigned StyleOf(unsigned source) {
  SourceStyles& all = AllStyles();
  const std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.styles.find(source);
  return found == all.styles.end() ? 0 : found->second;
}

// The number of a face a text of the font source was laid out in: its own number in every thread
// (a thread's raw fonts are its own), the same for the font source of every generation of the text
// measurer (StyleOf).
unsigned FaceOf(const QRawFont& font, unsigned source) {
  struct Known {
    unsigned source;
    QRawFont font;
    unsigned face;
  };
  thread_local std::vector<Known> known;
  for (const Known& k : known)
    if (k.source == source && k.font == font) return k.face;
  if (known.size() >= 64) known.erase(known.begin());
  // A raw font Qt made without a face (for a font it cannot make) has no family to ask for: Qt
  // answers such a font with no size.
  const QString family = font.isValid() && font.pixelSize() > 0 ? font.familyName() : QString();
  const unsigned style = StyleOf(source);
  const QString key = (style != 0 ? QStringLiteral("face|") + QString::number(style)
                                  : QStringLiteral("face-of-source|") + QString::number(source)) +
                      u'|' + family + u'|' + font.styleName() + u'|' +
                      QString::number(font.pixelSize(), 'g', 17) + u'|' +
                      QString::number(font.weight()) + u'|' +
                      QString::number(static_cast<int>(font.style())) + u'|' +
                      QString::number(static_cast<int>(font.hintingPreference()));
  known.push_back(Known{source, font, NumberFor(key)});
  return known.back().face;
}

// The space left between and around the glyphs a probe looks at.
constexpr int kMargin = 8;

// An image kept per thread with a painter on it, grown as needed, for glyphs drawn to be looked at.
struct Canvas {
  QImage image;
  QPainter painter;
  int hints = -1;

  Canvas(QImage::Format format, QColor fill) : image(512, 96, format) {
    image.fill(fill);
    painter.begin(&image);
  }
  // The canvas at least this large (a larger one starts as `fill`), with the painter's hints.
  void Ready(QSize size, int withHints, QColor fill) {
    if (size.width() > image.width() || size.height() > image.height()) {
      painter.end();
      image = QImage(std::max(size.width(), image.width()), std::max(size.height(), image.height()),
                     image.format());
      image.fill(fill);
      painter.begin(&image);
      hints = -1;
    }
    if (hints != withHints) {
      painter.setRenderHints(painter.renderHints(), false);
      painter.setRenderHints(static_cast<QPainter::RenderHints>(withHints), true);
      hints = withHints;
    }
  }
  QRgb* Row(int y) {
    return reinterpret_cast<QRgb*>(const_cast<uchar*>(image.constBits()) +
                                   static_cast<qsizetype>(y) * image.bytesPerLine());
  }
  // Clears what glyphs drawn in rooms up to `width` across and `height` down left on the canvas:
  // that part when their ink stayed `inside` their rooms, else the whole canvas (ink that
  // reached past its room may lie anywhere).
  void Clear(bool inside, int width, int height) {
    const QRect cleared =
        inside ? QRect(0, 0, width + kMargin, height) & image.rect() : image.rect();
    for (int y = cleared.top(); y <= cleared.bottom(); ++y)
      std::memset(Row(y) + cleared.left(), 0, static_cast<size_t>(cleared.width()) * 4);
  }
};

// The coverage of one glyph: the box of the pixels it covers from the corner of the pixel at
// (0, 0) (empty for none) and their coverage row by row; and the room looked at for its ink.
struct GlyphCover {
  QRect box;
  std::vector<uchar> coverage;
  QRect looked;
  bool whole = true;  // false: its ink reached past its room
};

// Reads the coverage of a glyph drawn in white on the clear canvas, its ink looked for in
// `scanned` (the canvas's pixels): the box of the pixels it covers from the canvas's pixel at
// `shift` (empty for none), their coverage row by row, and whether it is whole (its ink inside
// the scanned room, every pixel a grey).
void ReadCover(Canvas& canvas, const QRect& scanned, QPoint shift, GlyphCover& cover) {
  int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
  for (int y = scanned.top(); y <= scanned.bottom(); ++y) {
    const QRgb* row = canvas.Row(y);
    for (int x = scanned.left(); x <= scanned.right(); ++x)
      if (row[x] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  if (right < 0) return;
  cover.whole = left > scanned.left() && right < scanned.right() && top > scanned.top() &&
                bottom < scanned.bottom();
  // White blended with one coverage is a grey as opaque as it is light; a glyph in colours of
  // its own, or with a coverage per colour channel, is not.
  for (int y = top; y <= bottom; ++y) {
    const QRgb* row = canvas.Row(y);
    for (int x = left; x <= right; ++x) {
      const QRgb p = row[x];
      cover.whole = cover.whole && p == qPremultiply(qRgba(255, 255, 255, qAlpha(p)));
      cover.coverage.push_back(static_cast<uchar>(qAlpha(p)));
    }
  }
  cover.box = QRect(QPoint(left, top), QPoint(right, bottom)).translated(-shift);
}

// The coverage of each glyph of `run` drawn at `origin` (from the corner of the pixel at (0, 0)),
// in the run's order. False where a glyph's ink reaches past the room its bounding box leaves.
//
// The glyphs are drawn in white on a clear canvas, each moved by whole pixels into a room of its
// own so that none blends over another: over clear pixels the painter blends a coverage into the
// alpha channel unchanged, so the alpha read back is the coverage it blends with. The canvas is
// cleared again after every look.
bool CoverGlyphs(const QGlyphRun& run, QPointF origin, int hints, std::vector<GlyphCover>& out) {
  thread_local Canvas canvas(QImage::Format_ARGB32_Premultiplied, Qt::transparent);
  const QList<quint32> indexes = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  const QRawFont font = run.rawFont();
  const size_t first = out.size();
  QList<QPointF> moved;
  moved.reserve(positions.size());
  int width = kMargin;
  int height = 0;
  for (qsizetype i = 0; i < indexes.size(); ++i) {
    // The glyph's room: its bounding box with three pixels to spare all round.
    QRectF ink = font.boundingRect(indexes[i]).translated(origin + positions[i]);
    if (ink.isEmpty()) ink = QRectF(origin + positions[i], QSizeF(1, 1));
    if (!(std::abs(ink.left()) < 1e6 && std::abs(ink.top()) < 1e6 && ink.width() < 2000 &&
          ink.height() < 1000))
      return false;
    GlyphCover cover;
    cover.looked = QRect(QPoint(static_cast<int>(std::floor(ink.left())) - 3,
                                static_cast<int>(std::floor(ink.top())) - 3),
                         QPoint(static_cast<int>(std::ceil(ink.right())) + 3,
                                static_cast<int>(std::ceil(ink.bottom())) + 3));
    // Moved by whole pixels to the canvas, one room after the other.
    const QPoint shift = QPoint(width, kMargin) - cover.looked.topLeft();
    moved.push_back(positions[i] + QPointF(shift));
    width += cover.looked.width() + kMargin;
    height = std::max(height, cover.looked.height() + 2 * kMargin);
    out.push_back(std::move(cover));
  }
  if (moved.isEmpty()) return true;
  canvas.Ready(QSize(width, height), hints, Qt::transparent);
  canvas.painter.setPen(QPen(Qt::white));
  QGlyphRun spread = run;
  spread.setPositions(moved);
  SettleOutlines(spread, QTransform());
  canvas.painter.drawGlyphRun(origin, spread);
  bool found = true;
  for (size_t g = first; g < out.size(); ++g) {
    GlyphCover& cover = out[g];
    const QPoint shift =
        (moved[static_cast<qsizetype>(g - first)] - positions[static_cast<qsizetype>(g - first)])
            .toPoint();
    ReadCover(canvas, cover.looked.translated(shift), shift, cover);
    found = found && cover.whole;
  }
  canvas.Clear(found, width, height);
  return found;
}

// Where a glyph stands: its face, its index, the render hints, and its origin within a pixel in
// 64ths (x in the low six bits, y above).
struct GlyphKey {
  unsigned face;
  quint32 glyph;
  int hints;
  int within;
  bool operator==(const GlyphKey& o) const = default;
};

struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const noexcept {
    return qHashMulti(0, k.face, k.glyph, k.hints, k.within);
  }
};

using ShapeMap = std::unordered_map<GlyphKey, std::shared_ptr<const GlyphShape>, GlyphKeyHash>;

// The shapes looked at by any thread, up to a bound past which they are dropped (texts keep those
// they use), and the ones this thread used, looked up without a lock. The shared ones are kept
// in parts by their key, each with its own lock and its share of the bound, so that the threads
// that paint seldom wait for each other; a shape is looked at once, by whichever thread comes
// first.
constexpr size_t kMaxSharedShapeBytes = size_t{32} << 20;
constexpr size_t kMaxThreadShapes = size_t{1} << 15;
constexpr size_t kShapeParts = 16;

struct SharedShapes {
  std::mutex mutex;
  ShapeMap shapes;
  size_t bytes = 0;
};

SharedShapes& ShapesOf(const GlyphKey& key) {
  static std::array<SharedShapes, kShapeParts> parts;
  return parts[GlyphKeyHash{}(key) % kShapeParts];
}

// The shapes this thread used: an open table of keys beside the shapes they lead to, the shapes
// held alive in a list beside it. A text's glyphs are looked up here one by one; a table of
// nodes linked from buckets cost a trip to memory for every bucket and node on the way.
class ThreadShapeTable {
 public:
  size_t size() const { return held_.size(); }

  // The shape kept for the key, null where none is.
  const GlyphShape* Find(const GlyphKey& key) const {
    if (slots_.empty()) return nullptr;
    for (size_t at = SlotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (!slot.shape) return nullptr;
      if (slot.key == key) return slot.shape;
    }
  }

  // Keeps the shape for a key not kept yet; returns it.
  const GlyphShape* Add(const GlyphKey& key, std::shared_ptr<const GlyphShape> shape) {
    if (slots_.empty()) slots_.assign(kFirstSlots, Slot{});
    // Kept at most half full (a text of very many glyphs grows it; the shapes stay where they
    // are).
    if ((held_.size() + 1) * 2 > slots_.size()) Grow();
    size_t at = SlotOf(key);
    while (slots_[at].shape) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = Slot{key, shape.get()};
    held_.push_back(std::move(shape));
    return held_.back().get();
  }

  void Clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    held_.clear();
  }

 private:
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{});
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (!slot.shape) continue;
      size_t at = SlotOf(slot.key);
      while (slots_[at].shape) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }

  struct Slot {
    GlyphKey key{};
    const GlyphShape* shape = nullptr;
  };
  // At least twice as many slots as shapes kept: a lookup seldom steps past its own slot. The
  // table grows with the shapes, so that the few a paint mostly uses lie close together.
  static constexpr size_t kFirstSlots = 1024;

  size_t SlotOf(const GlyphKey& key) const {
    std::uint64_t h = (std::uint64_t{key.face} << 32 | key.glyph) * 0x9E3779B97F4A7C15ull;
    h ^= (std::uint64_t{static_cast<unsigned>(key.within)} << 32 |
          static_cast<unsigned>(key.hints)) *
         0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    return static_cast<size_t>(h) & (slots_.size() - 1);
  }

  std::vector<Slot> slots_;
  std::vector<std::shared_ptr<const GlyphShape>> held_;
};

ThreadShapeTable& ThreadShapes() {
  thread_local ThreadShapeTable shapes;
  if (shapes.size() >= kMaxThreadShapes) shapes.Clear();
  return shapes;
}

// The shapes this thread used of glyphs drawn under a scale of `sx` × `sy`: a table for each of
// the last two scales asked for. A paint under a zoom draws every text at one scale, and the
// shapes of the scales before would otherwise lie among them.
ThreadShapeTable& ScaledShapes(qreal sx, qreal sy) {
  struct Scaled {
    qreal sx = 0;
    qreal sy = 0;
    ThreadShapeTable shapes;
  };
  thread_local std::array<Scaled, 2> scaled;
  if (scaled[0].sx != sx || scaled[0].sy != sy) {
    std::swap(scaled[0], scaled[1]);
    if (scaled[0].sx != sx || scaled[0].sy != sy) {
      scaled[0].shapes.Clear();
      scaled[0].sx = sx;
      scaled[0].sy = sy;
    }
  }
  if (scaled[0].shapes.size() >= kMaxThreadShapes) scaled[0].shapes.Clear();
  return scaled[0].shapes;
}

std::shared_ptr<const GlyphShape> SharedShape(const GlyphKey& key) {
  SharedShapes& all = ShapesOf(key);
  const std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.shapes.find(key);
  return found == all.shapes.end() ? nullptr : found->second;
}

// The shape kept for every thread: this one, or one another thread kept first (the same).
std::shared_ptr<const GlyphShape> ShareShape(const GlyphKey& key,
                                             std::shared_ptr<const GlyphShape> shape) {
  SharedShapes& all = ShapesOf(key);
  ShapeMap dropped;  // freed after the lock is let go, not holding the other threads
  const std::lock_guard<std::mutex> lock(all.mutex);
  const size_t bytes = sizeof(GlyphShape) + shape->ApartBytes() + 64;
  if (all.bytes + bytes > kMaxSharedShapeBytes / kShapeParts) {
    dropped.swap(all.shapes);
    all.bytes = 0;
  }
  const auto [at, added] = all.shapes.try_emplace(key, std::move(shape));
  if (added) all.bytes += bytes;
  return at->second;
}

std::shared_ptr<const GlyphShape> ShapeFrom(GlyphCover&& cover, bool whole) {
  auto shape = std::make_shared<GlyphShape>();
  shape->whole = whole && cover.whole;
  shape->box = cover.box;
  for (const uchar c : cover.coverage) shape->used.set(c);
  shape->used.reset(0);
  shape->SetCoverage(std::move(cover.coverage));
  return shape;
}

// The shapes of a raw font's glyphs, each with its origin at the place within the pixel at (0, 0)
// given, as the painter draws them: drawn together, or where one's ink left its room (and may
// have reached another's), one by one.
std::vector<std::shared_ptr<const GlyphShape>> DrawShapes(const QRawFont& font,
                                                          const QList<quint32>& glyphs,
                                                          const QList<QPointF>& places, int hints) {
  std::vector<std::shared_ptr<const GlyphShape>> shapes;
  g_shapesDrawn += glyphs.size();
  auto drawn = [&](qsizetype from, qsizetype count, std::vector<GlyphCover>& covers) {
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs.mid(from, count));
    run.setPositions(places.mid(from, count));
    return CoverGlyphs(run, QPointF(0, 0), hints, covers) &&
           covers.size() == static_cast<size_t>(count);
  };
  std::vector<GlyphCover> covers;
  if (drawn(0, glyphs.size(), covers)) {
    for (GlyphCover& cover : covers) shapes.push_back(ShapeFrom(std::move(cover), true));
    return shapes;
  }
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    covers.clear();
    const bool whole = drawn(i, 1, covers);
    if (covers.size() == 1) {
      shapes.push_back(ShapeFrom(std::move(covers.front()), whole));
    } else {
      auto unusable = std::make_shared<GlyphShape>();
      unusable->whole = false;
      shapes.push_back(std::move(unusable));
    }
  }
  return shapes;
}

// Divided by 64, rounded down.
qint64 FloorDiv64(qint64 v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

struct Sample {
  quint32 glyph;
  QPointF at;  // its origin from the top-left corner of its box
  QRect box;   // of the covered pixels, moved to (0, 0)
  std::vector<uchar> coverage;
};

std::vector<Sample> FindSamples(const QRawFont& font, int hints, std::bitset<256>& shown) {
  static const QString kCharacters =
      QString::fromUtf8("@MW%&#QOBgm8Dwa0e6GHqdpbNRSUKXsozcnu工作天程期量网计划图〇●■口回日月年");
  static constexpr qreal kDx[] = {0.0, 0.25, 0.5, 0.75, 0.125, 0.375};
  static constexpr qreal kDy[] = {0.0, 0.5};
  // Every glyph at every place within a pixel, looked at a few dozen in one run at a time.
  QList<quint32> indexes;
  QList<QPointF> places;
  for (const quint32 index : font.glyphIndexesForString(kCharacters)) {
    if (index == 0) continue;
    for (const qreal dx : kDx)
      for (const qreal dy : kDy) {
        indexes.push_back(index);
        places.push_back(QPointF(dx, dy));
      }
  }
  std::vector<Sample> samples;
  constexpr qsizetype kChunk = 48;
  for (qsizetype from = 0; from < indexes.size() && shown.count() < 255; from += kChunk) {
    const qsizetype n = std::min(kChunk, indexes.size() - from);
    QGlyphRun chunk;
    chunk.setRawFont(font);
    chunk.setGlyphIndexes(indexes.mid(from, n));
    chunk.setPositions(places.mid(from, n));
    std::vector<GlyphCover> covers;
    CoverGlyphs(chunk, QPointF(0, 0), hints, covers);
    for (size_t i = 0; i < covers.size() && shown.count() < 255; ++i) {
      GlyphCover& cover = covers[i];
      if (!cover.whole || cover.box.isEmpty()) continue;
      std::bitset<256> mine;
      for (const uchar c : cover.coverage) mine.set(c);
      mine.reset(0);
      if ((mine & ~shown).none()) continue;
      shown |= mine;
      const qsizetype k = from + static_cast<qsizetype>(i);
      samples.push_back(Sample{indexes[k], places[k] - QPointF(cover.box.topLeft()),
                               QRect(QPoint(0, 0), cover.box.size()), std::move(cover.coverage)});
    }
  }
  return samples;
}

// The samples of a face, found once per thread for every pen.
const std::vector<Sample>& Samples(unsigned face, const QRawFont& font, int hints,
                                   std::bitset<256>& shown) {
  struct Found {
    unsigned face;
    int hints;
    std::bitset<256> shown;
    std::vector<Sample> samples;
  };
  thread_local std::vector<Found> found;
  for (const Found& f : found)
    if (f.hints == hints && f.face == face) {
      shown = f.shown;
      return f.samples;
    }
  if (found.size() >= 16) found.erase(found.begin());
  Found made{face, hints, {}, {}};
  made.samples = FindSamples(font, hints, made.shown);
  shown = made.shown;
  found.push_back(std::move(made));
  return found.back().samples;
}

// The samples drawn in the pen over each of the greys, each in a cell of its own: `visit(grey,
// coverage, pixel)` for every pixel a sample covers. False where a pixel painted is not opaque,
// or `visit` answers false.
template <class Visit>
bool OverGreys(const std::vector<Sample>& samples, const QRawFont& font, QRgb pen,
               QImage::Format format, int hints, const std::vector<int>& greys,
               const Visit& visit) {
  int width = 0;
  int height = 0;
  std::vector<int> lefts;
  for (const Sample& s : samples) {
    lefts.push_back(width + 2);
    width += s.box.width() + 4;
    height = std::max(height, s.box.height() + 4);
  }
  const int rows = static_cast<int>(greys.size());
  QImage image(width, height * rows, format);
  for (int r = 0; r < rows; ++r) {
    const QRgb value = 0xff000000u | (static_cast<QRgb>(greys[static_cast<size_t>(r)]) * 0x010101u);
    for (int y = 0; y < height; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(r * height + y));
      std::fill(row, row + width, value);
    }
  }
  {
    // All in one run: the painter blends each glyph on its own all the same.
    QList<quint32> indexes;
    QList<QPointF> places;
    for (int r = 0; r < rows; ++r)
      for (size_t i = 0; i < samples.size(); ++i) {
        indexes.push_back(samples[i].glyph);
        places.push_back(samples[i].at + QPointF(lefts[i], r * height + 2));
      }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(indexes);
    run.setPositions(places);
    QPainter painter(&image);
    painter.setRenderHints(static_cast<QPainter::RenderHints>(hints));
    painter.setPen(QPen(QColor::fromRgba(pen)));
    SettleOutlines(run, QTransform());
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
  for (int r = 0; r < rows; ++r)
    for (size_t i = 0; i < samples.size(); ++i) {
      const Sample& s = samples[i];
      size_t k = 0;
      for (int y = 0; y < s.box.height(); ++y) {
        const QRgb* row =
            reinterpret_cast<const QRgb*>(image.constScanLine(r * height + 2 + y)) + lefts[i];
        for (int x = 0; x < s.box.width(); ++x, ++k) {
          const uchar c = s.coverage[k];
          if (c == 0) continue;
          if (qAlpha(row[x]) != 255 || !visit(greys[static_cast<size_t>(r)], c, row[x]))
            return false;
        }
      }
    }
  return true;
}

// What the painter paints for each coverage over each value of a colour channel whose value in
// the pen is `value`: the painter blends each channel on its own, so one table serves every pen
// with that value in a channel. Learnt with a grey pen over every grey.
struct ChannelTable {
  BlendKind kind;
  int value;
  bool usable = false;
  std::bitset<256> known;
  std::array<std::array<uchar, 256>, 256> out;  // [coverage][beneath]
};

std::unique_ptr<ChannelTable> LearnChannel(unsigned face, const QRawFont& font, int value,
                                           QImage::Format format, int hints) {
  auto table = std::make_unique<ChannelTable>();
  table->kind = BlendKind{face, format, hints};
  table->value = value;
  std::bitset<256> shown;
  const std::vector<Sample>& samples = Samples(face, font, hints, shown);
  if (samples.empty()) return table;
  std::vector<int> greys(256);
  for (int grey = 0; grey < 256; ++grey) greys[static_cast<size_t>(grey)] = grey;
  auto seen = std::make_unique<std::array<std::array<bool, 256>, 256>>();
  const QRgb pen = 0xff000000u | (static_cast<QRgb>(value) * 0x010101u);
  const bool learnt =
      OverGreys(samples, font, pen, format, hints, greys, [&](int grey, uchar c, QRgb p) {
        // Every channel of a grey over a grey is the same blend.
        if (qRed(p) != qGreen(p) || qRed(p) != qBlue(p)) return false;
        const uchar result = static_cast<uchar>(qRed(p));
        bool& was = (*seen)[c][grey];
        uchar& slot = table->out[c][grey];
        if (was && slot != result) return false;  // not a blend of the two alone
        slot = result;
        was = true;
        return true;
      });
  if (!learnt) return table;
  for (int beneath = 0; beneath < 256; ++beneath)
    table->out[0][beneath] = static_cast<uchar>(beneath);  // no coverage: unchanged
  table->known = shown;
  table->known.set(0);
  table->usable = true;
  return table;
}

// The greys a table is checked over.
const std::vector<int> kCheckGreys = {0, 29, 64, 101, 138, 177, 214, 255};

// The channel tables learnt by this thread, the last few.
const ChannelTable& ChannelTableFor(unsigned face, const QRawFont& font, int value,
                                    QImage::Format format, int hints) {
  thread_local std::vector<std::unique_ptr<ChannelTable>> tables;
  for (const auto& t : tables)
    if (t->value == value && t->kind == BlendKind{face, format, hints}) return *t;
  if (tables.size() >= 48) tables.erase(tables.begin());
  // Faces of one kind blend alike: the table of another face is taken where the painter blends
  // this face's glyphs over a few greys as it says (learning one costs a hundred drawings).
  std::unique_ptr<ChannelTable> table;
  for (const auto& t : tables) {
    if (!t->usable || t->value != value || t->kind.format != format || t->kind.hints != hints)
      continue;
    std::bitset<256> shown;
    const std::vector<Sample>& samples = Samples(face, font, hints, shown);
    if (samples.empty() || (shown & ~t->known).any()) continue;
    const QRgb pen = 0xff000000u | (static_cast<QRgb>(value) * 0x010101u);
    const bool alike =
        OverGreys(samples, font, pen, format, hints, kCheckGreys, [&](int grey, uchar c, QRgb p) {
          return t->out[c][grey] == qRed(p) && qRed(p) == qGreen(p) && qRed(p) == qBlue(p);
        });
    if (!alike) continue;
    table = std::make_unique<ChannelTable>(*t);
    table->kind.face = face;
    table->known = shown;
    table->known.set(0);
    break;
  }
  tables.push_back(table ? std::move(table) : LearnChannel(face, font, value, format, hints));
  return *tables.back();
}

// The pen's table from the tables of its channels' values, checked against the painter blending
// the face's glyphs in the pen over a few greys.
std::shared_ptr<const BlendTable> Learn(unsigned face, const QRawFont& font, QRgb pen,
                                        QImage::Format format, int hints) {
  auto table = std::make_shared<BlendTable>();
  table->kind = BlendKind{face, format, hints};
  table->pen = pen;
  table->known.set();
  const int values[3] = {qRed(pen), qGreen(pen), qBlue(pen)};
  for (int ch = 0; ch < 3; ++ch) {
    const ChannelTable& channel = ChannelTableFor(face, font, values[ch], format, hints);
    if (!channel.usable) return table;
    table->out[static_cast<size_t>(ch)] = channel.out;
    table->known &= channel.known;
  }
  std::bitset<256> shown;
  const std::vector<Sample>& samples = Samples(face, font, hints, shown);
  table->usable =
      OverGreys(samples, font, pen, format, hints, kCheckGreys, [&](int grey, uchar c, QRgb p) {
        return table->known.test(c) && table->out[0][c][grey] == qRed(p) &&
               table->out[1][c][grey] == qGreen(p) && table->out[2][c][grey] == qBlue(p);
      });
  table->full_is_pen = table->known.test(255);
  for (int ch = 0; ch < 3 && table->full_is_pen; ++ch)
    for (int beneath = 0; beneath < 256; ++beneath)
      table->full_is_pen =
          table->full_is_pen &&
          table->out[static_cast<size_t>(ch)][255][static_cast<size_t>(beneath)] == values[ch];
  return table;
}

// The tables learnt by any thread, each learnt once: a thread that asks for one another is
// learning waits for it. The last few are kept.
struct TableSlot {
  BlendKind kind;
  QRgb pen;
  std::once_flag once;
  std::atomic<bool> learnt{false};
  std::shared_ptr<const BlendTable> table;
};

std::shared_ptr<TableSlot> SlotFor(const BlendKind& kind, QRgb pen) {
  static std::mutex mutex;
  static std::vector<std::shared_ptr<TableSlot>> kept;
  const std::lock_guard<std::mutex> lock(mutex);
  for (const auto& slot : kept)
    if (slot->pen == pen && slot->kind == kind) return slot;
  if (kept.size() >= 64) kept.erase(kept.begin());
  auto slot = std::make_shared<TableSlot>();
  slot->kind = kind;
  slot->pen = pen;
  kept.push_back(slot);
  return slot;
}

// The tables this thread used, the last few, and a number that changes whenever one of them is
// dropped.
struct Tables {
  std::vector<std::shared_ptr<const BlendTable>> tables;
  unsigned epoch = 1;
};
Tables& LearntTables() {
  thread_local Tables tables;
  return tables;
}

const BlendTable* TableFor(unsigned face, const QRawFont& font, QRgb pen, QImage::Format format,
                           int hints) {
  Tables& learnt = LearntTables();
  const BlendKind kind{face, format, hints};
  for (const auto& t : learnt.tables)
    if (t->pen == pen && t->kind == kind) return t.get();
  const std::shared_ptr<TableSlot> slot = SlotFor(kind, pen);
  // Learning takes the raw font; a text known by its faces only waits for one that has it.
  if (!font.isValid() && !slot->learnt.load(std::memory_order_acquire)) return nullptr;
  std::call_once(slot->once, [&] {
    slot->table = Learn(face, font, pen, format, hints);
    slot->learnt.store(true, std::memory_order_release);
    ++g_tablesLearnt;
  });
  if (learnt.tables.size() >= 32) {
    learnt.tables.erase(learnt.tables.begin());
    ++learnt.epoch;
  }
  learnt.tables.push_back(slot->table);
  return learnt.tables.back().get();
}

}  // namespace

long long GlyphShapesDrawn() { return g_shapesDrawn.load(); }
long long BlendTablesLearnt() { return g_tablesLearnt.load(); }

unsigned FaceOfFont(const QRawFont& font, unsigned source) { return FaceOf(font, source); }

unsigned FontSource(const QFont& font, int dpi) {
  const QString style = QString::number(dpi) + u'|' + font.key() + u'|' +
                        font.families().join(u',') + u'|' +
                        QString::number(static_cast<int>(font.hintingPreference()));
  const unsigned source = NumberFor(QStringLiteral("source|") +
                                    QString::number(TextMeasure::Generation()) + u'|' + style);
  const unsigned styleNumber = NumberFor(QStringLiteral("style|") +
                                         QString::number(g_glyphGeneration.load()) + u'|' + style);
  SourceStyles& all = AllStyles();
  const std::lock_guard<std::mutex> lock(all.mutex);
  all.styles[source] = styleNumber;
  return source;
}

bool DrawnFromOutlines(qreal pixelSize, const QTransform& transform) {
  // The largest glyphs Qt keeps as pixels, as Qt reads it.
  static const qreal kLargestKept = [] {
    const int set = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
    return static_cast<qreal>(set > 0 ? set : 64);
  }();
  return pixelSize * pixelSize * std::abs(transform.determinant()) > kLargestKept * kLargestKept;
}

void SettleOutlines(const QGlyphRun& run, const QTransform& transform) {
  const QRawFont font = run.rawFont();
  if (!font.isValid() || font.pixelSize() <= 0 || !DrawnFromOutlines(font.pixelSize(), transform))
    return;
  // A glyph with ink (one without may leave the face as it is), rasterised afresh: Qt keeps a
  // font's glyphs rasterised for the last few scales it was asked for, so each time at a small
  // scale of its own among more than those.
  thread_local int turn = 0;
  turn = (turn + 1) % 32;
  const qreal scale = 32 / font.pixelSize() * (1 + (turn + 1) / qreal{1024});
  for (const quint32 glyph : run.glyphIndexes())
    if (!font.boundingRect(glyph).isEmpty()) {
      font.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing,
                            QTransform::fromScale(scale, scale));
      return;
    }
}

void ForgetGlyphs() {
  ++g_glyphGeneration;
  // The sources, and the faces each thread found for them, are numbered afresh with the sizes.
  TextMeasure::Forget();
}

namespace {

// A glyph of a text: its shape, the pixels it covers from the corner pixel, and its font (into
// the text's fonts).
struct Placed {
  const GlyphShape* shape;  // held by the thread's table (ThreadShapes) while the text is made
  QRect box;
  int font;
};

// The glyphs of a text's lines that cover pixels, in the order the painter blends them, with the
// text's fonts (at most `maxFonts`), the coverages each font's glyphs have and the pixels they
// cover. Kept by the thread from one text to the next, so that they are not made anew each time.
struct GatheredGlyphs {
  std::vector<unsigned> faces;
  std::vector<QRawFont> fonts;
  std::vector<std::bitset<256>> used;
  QRect bounds;
  std::vector<Placed> inked;
};

// Gathers the lines' glyphs (GatheredGlyphs), in the font `source` (FontSource) the runs were laid
// out in; the shapes no thread looked at yet are drawn run by run. False where the text cannot be
// set from them: a glyph the painter draws otherwise, one no thread looked at in a run known by
// its face only, too many fonts, a place out of reach.
bool GatherGlyphs(const GlyphLine* lines, size_t count, int hints, unsigned source, size_t maxFonts,
                  GatheredGlyphs& out) {
  out.faces.clear();
  out.fonts.clear();
  out.used.clear();
  out.bounds = QRect();
  out.inked.clear();
  ThreadShapeTable& known = ThreadShapes();
  thread_local std::vector<Placed> glyphs;
  thread_local std::vector<GlyphKey> keys;
  glyphs.clear();
  keys.clear();
  // The glyphs of one run in a raw font (invalid where the run is given by face only: then
  // shapes no thread looked at yet cannot be drawn, and the text is not made).
  auto addRun = [&](const QRawFont& font, unsigned face, const quint32* indexes,
                    qsizetype indexCount, const QPointF* positions, qsizetype positionCount,
                    const QPointF& origin) {
    auto at = std::find(out.faces.begin(), out.faces.end(), face);
    if (at == out.faces.end()) {
      if (out.faces.size() >= maxFonts) return false;
      at = out.faces.insert(out.faces.end(), face);
      out.fonts.push_back(font);
      out.used.emplace_back();
    }
    const int fontIndex = static_cast<int>(at - out.faces.begin());
    if (positionCount != indexCount) return false;
    const size_t first = glyphs.size();
    std::vector<GlyphKey> missing;
    QList<quint32> missingGlyphs;
    QList<QPointF> missingPlaces;
    for (qsizetype i = 0; i < indexCount; ++i) {
      // Where the painter puts the glyph: its origin in whole 64ths of a pixel.
      const QPointF place = origin + positions[i];
      if (!(std::abs(place.x()) < 1e6 && std::abs(place.y()) < 1e6)) return false;
      const qint64 x64 = qRound64(place.x() * 64);
      const qint64 y64 = qRound64(place.y() * 64);
      const qint64 baseX = FloorDiv64(x64);
      const qint64 baseY = FloorDiv64(y64);
      const int withinX = static_cast<int>(x64 - baseX * 64);
      const int withinY = static_cast<int>(y64 - baseY * 64);
      const GlyphKey key{face, indexes[i], hints, withinX | (withinY << 6)};
      keys.push_back(key);
      const GlyphShape* shape = known.Find(key);
      if (shape) {
        __builtin_prefetch(shape);  // read below, once every glyph is found
      } else if (std::shared_ptr<const GlyphShape> shared = SharedShape(key)) {
        shape = known.Add(key, std::move(shared));
      } else if (std::find(missing.begin(), missing.end(), key) == missing.end()) {
        missing.push_back(key);
        missingGlyphs.push_back(indexes[i]);
        missingPlaces.push_back(QPointF(withinX / 64.0, withinY / 64.0));
      }
      glyphs.push_back(
          Placed{shape, QRect(static_cast<int>(baseX), static_cast<int>(baseY), 0, 0), fontIndex});
    }
    if (missing.empty()) return true;
    if (!font.isValid()) return false;
    std::vector<std::shared_ptr<const GlyphShape>> drawn =
        DrawShapes(font, missingGlyphs, missingPlaces, hints);
    for (size_t m = 0; m < missing.size(); ++m)
      known.Add(missing[m], ShareShape(missing[m], std::move(drawn[m])));
    for (size_t g = first; g < glyphs.size(); ++g)
      if (!glyphs[g].shape) glyphs[g].shape = known.Find(keys[g]);
    return true;
  };
  for (size_t l = 0; l < count; ++l) {
    const QPointF& origin = lines[l].origin;
    if (lines[l].runs) {
      for (const QGlyphRun& run : *lines[l].runs) {
        const QRawFont font = run.rawFont();
        const unsigned face = FaceOf(font, source);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (!addRun(font, face, indexes.constData(), indexes.size(), positions.constData(),
                    positions.size(), origin))
          return false;
      }
    } else if (lines[l].faces) {
      for (const FaceRun& run : *lines[l].faces)
        if (!addRun(QRawFont(), run.face, run.glyphs.constData(), run.glyphs.size(),
                    run.positions.constData(), run.positions.size(), origin))
          return false;
    } else if (const PlainRun* plain = lines[l].plain) {
      if (!addRun(*plain->font, FaceOf(*plain->font, source), plain->glyphs, plain->count,
                  plain->positions, plain->count, origin))
        return false;
    }
  }
  // Where each glyph covers pixels; those that cover none are left out.
  for (Placed& glyph : glyphs) {
    if (!glyph.shape || !glyph.shape->whole) return false;
    if (glyph.shape->box.isEmpty()) continue;
    glyph.box = glyph.shape->box.translated(glyph.box.topLeft());
    // Glyphs are kept in small numbers.
    if (!QRect(-30000, -30000, 60000, 60000).contains(glyph.box)) return false;
    out.bounds |= glyph.box;
    out.used[static_cast<size_t>(glyph.font)] |= glyph.shape->used;
    out.inked.push_back(std::move(glyph));
  }
  return out.bounds.width() <= 0xFFFF;
}

}  // namespace

GlyphPixels GlyphPixels::Make(const GlyphLine* lines, size_t count, int hints,
                              QImage::Format format, unsigned source) {
  GlyphPixels made;
  made.hints_ = hints;
  made.format_ = format;
  made.SetOrigins(lines, count);
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return made;
  thread_local GatheredGlyphs gathered;
  if (!GatherGlyphs(lines, count, hints, source, made.tables_.size(), gathered)) return made;
  made.faces_ = gathered.faces;
  made.fonts_ = gathered.fonts;
  made.used_ = gathered.used;
  made.bounds_ = gathered.bounds;
  const std::vector<Placed>& inked = gathered.inked;
  // Row by row, the pixels from the first covered one to the last, each with its coverage and
  // font where one glyph covers it; where several do, their coverages are blended one after the
  // other. The glyphs are laid over the bounds first: how many cover each pixel, and the first
  // one's coverage and font.
  const QRect& bounds = made.bounds_;
  const size_t width = static_cast<size_t>(std::max(bounds.width(), 0));
  const size_t area = width * static_cast<size_t>(std::max(bounds.height(), 0));
  thread_local std::vector<quint16> covers;  // glyphs covering the pixel
  thread_local std::vector<uchar> coverage;  // the coverage of the first
  thread_local std::vector<uchar> fonts;     // its font
  covers.assign(area, 0);
  if (coverage.size() < area) {
    coverage.resize(area);
    fonts.resize(area);
  }
  for (const Placed& glyph : inked) {
    const uchar* c = glyph.shape->Coverage();
    const size_t w = static_cast<size_t>(glyph.box.width());
    for (int y = 0; y < glyph.box.height(); ++y, c += w) {
      const size_t at = static_cast<size_t>(glyph.box.top() + y - bounds.top()) * width +
                        static_cast<size_t>(glyph.box.left() - bounds.left());
      for (size_t x = 0; x < w; ++x) {
        if (c[x] == 0) continue;
        if (covers[at + x]++ == 0) {
          coverage[at + x] = c[x];
          fonts[at + x] = static_cast<uchar>(glyph.font);
        }
      }
    }
  }
  // Each row's reach first, so that the cells are kept in one block of the size they need.
  thread_local std::vector<std::pair<quint16, quint16>> reaches;  // from, one past the last
  reaches.clear();
  size_t cellCount = 0;
  for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
    const quint16* n = covers.data() + static_cast<size_t>(y - bounds.top()) * width;
    size_t from = 0;
    size_t to = width;  // one past the last covered pixel
    while (from < width && n[from] == 0) ++from;
    while (to > from && n[to - 1] == 0) --to;
    reaches.emplace_back(static_cast<quint16>(from), static_cast<quint16>(to));
    cellCount += to - from;
  }
  made.cells_.reserve(cellCount);
  made.rows_.reserve(static_cast<size_t>(bounds.height()) + 1);
  for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
    const size_t row = static_cast<size_t>(y - bounds.top()) * width;
    const quint16* n = covers.data() + row;
    const size_t from = reaches[static_cast<size_t>(y - bounds.top())].first;
    const size_t to = reaches[static_cast<size_t>(y - bounds.top())].second;
    made.rows_.push_back(Row{static_cast<unsigned>(made.cells_.size()),
                             static_cast<unsigned>(made.overlaps_.size()),
                             static_cast<quint16>(from), static_cast<quint16>(to - from)});
    for (size_t x = from; x < to; ++x) {
      if (n[x] <= 1) {
        made.cells_.push_back(n[x] == 0 ? Cell{0, 0} : Cell{coverage[row + x], fonts[row + x]});
        continue;
      }
      // Blended later, glyph after glyph.
      made.cells_.push_back(Cell{0, kOverlap});
      Overlap overlap{static_cast<quint16>(x), static_cast<unsigned>(made.layers_.size())};
      const int px = static_cast<int>(x) + bounds.left();
      for (const Placed& glyph : inked)
        if (glyph.box.contains(px, y)) {
          const uchar c = glyph.shape->Coverage()[static_cast<size_t>(y - glyph.box.top()) *
                                                      static_cast<size_t>(glyph.box.width()) +
                                                  static_cast<size_t>(px - glyph.box.left())];
          if (c != 0) made.layers_.push_back(Layer{static_cast<quint16>(glyph.font), c});
        }
      made.overlaps_.push_back(overlap);
    }
  }
  made.rows_.push_back(Row{static_cast<unsigned>(made.cells_.size()),
                           static_cast<unsigned>(made.overlaps_.size()), 0, 0});
  made.overlaps_.push_back(Overlap{0, static_cast<unsigned>(made.layers_.size())});
  made.usable_ = true;
  return made;
}

bool GlyphPixels::Matches(const GlyphLine* lines, size_t count, int hints,
                          QImage::Format format) const {
  if (hints != hints_ || format != format_ || count != line_count_) return false;
  if (count > 0 && lines[0].origin != first_origin_) return false;
  for (size_t i = 1; i < count; ++i)
    if (lines[i].origin != origins_[i - 1]) return false;
  return true;
}

void GlyphPixels::SetOrigins(const GlyphLine* lines, size_t count) {
  line_count_ = count;
  if (count > 0) first_origin_ = lines[0].origin;
  origins_.clear();
  for (size_t i = 1; i < count; ++i) origins_.push_back(lines[i].origin);
}

bool GlyphPixels::FindTables(QRgb color) const {
  // The tables of the text's fonts, each knowing every coverage the text has; those of the colour
  // set last are kept at hand.
  const unsigned epoch = LearntTables().epoch;
  if (tables_color_ != color || tables_epoch_ != epoch || !tables_found_) {
    tables_color_ = color;
    tables_epoch_ = epoch;
    tables_found_ = false;
    tables_known_ = true;
    for (size_t f = 0; f < fonts_.size() && tables_known_; ++f) {
      const BlendTable* t = TableFor(faces_[f], fonts_[f], color, format_, hints_);
      if (!t) return false;  // not learnt yet, and no raw font to learn it with
      tables_known_ = t->usable && (used_[f] & ~t->known).none();
      tables_[f] = t;
    }
    if (LearntTables().epoch != epoch) return false;  // learning one dropped another
    tables_found_ = true;
  }
  return tables_known_;
}

namespace {

// Blends a coverage in a table's pen over a pixel.
inline QRgb Blend(const BlendTable& t, uchar a, QRgb p) {
  if (a == 255 && t.full_is_pen) return 0xff000000u | t.pen;
  return 0xff000000u | (static_cast<QRgb>(t.out[0][a][qRed(p)]) << 16) |
         (static_cast<QRgb>(t.out[1][a][qGreen(p)]) << 8) | t.out[2][a][qBlue(p)];
}

}  // namespace

QRgb GlyphPixels::BlendCell(size_t r, int x, Cell cell, QRgb beneath) const {
  if (cell.coverage != 0) return Blend(*tables_[cell.font], cell.coverage, beneath);
  if (cell.font != kOverlap) return beneath;
  for (unsigned o = rows_[r].first_overlap; o < rows_[r + 1].first_overlap; ++o) {
    if (overlaps_[o].x != x) continue;
    for (unsigned l = overlaps_[o].first_layer; l < overlaps_[o + 1].first_layer; ++l)
      beneath = Blend(*tables_[layers_[l].font], layers_[l].coverage, beneath);
    break;
  }
  return beneath;
}

size_t GlyphPixels::Place::Bytes() const {
  return sizeof(Place) + (seen_.capacity() + made_.capacity()) * sizeof(QRgb);
}

bool GlyphPixels::SetInto(const DeviceTarget& target, QPoint corner, const QRect& writable,
                          QRgb color, Place& place) const {
  if (!usable_ || target.format != format_ || qAlpha(color) != 255) return false;
  if (!FindTables(color)) return false;
  const QRect placed = bounds_.translated(corner);
  const QRect area = placed & writable;
  if (area.isEmpty()) return true;
  auto rowAt = [&](int y) { return reinterpret_cast<QRgb*>(target.bits + y * target.stride); };
  // The part of a row's reach inside the writable part: its first pixel in the image's row, its
  // first cell, and how many; none where `count` is not above 0.
  struct Reach {
    int x;
    unsigned cell;
    int count;
  };
  auto reachOf = [&](const Row& row) {
    const int left = placed.left() + row.from;
    const int from = std::max(left, area.left());
    return Reach{from, row.first_cell + static_cast<unsigned>(from - left),
                 std::min(left + row.count, area.right() + 1) - from};
  };
  const Row* const firstRow = rows_.data() + (area.top() - placed.top());
  if (format_ != QImage::Format_RGB32) {
    const Row* row = firstRow;
    for (int y = area.top(); y <= area.bottom(); ++y, ++row) {
      const Reach reach = reachOf(*row);
      const QRgb* d = rowAt(y) + reach.x;
      const Cell* cell = cells_.data() + reach.cell;
      for (int x = 0; x < reach.count; ++x)
        if ((cell[x].coverage != 0 || cell[x].font == kOverlap) && qAlpha(d[x]) != 255)
          return false;
    }
  }
  // The pixels beneath are asked for all at once: a text's rows lie an image's width apart, and
  // waiting for each in turn from memory costs more than blending the whole text.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right() + 15; x += 16)
      __builtin_prefetch(rowAt(y) + std::min(x, area.right()), 1);
  // Set at a place for the first time with nothing kept from another: blended cell by cell, and
  // only marked as set, so that what is kept is kept from the next time on.
  if (!place.set_ && place.seen_.empty()) {
    place.set_ = true;
    const Row* row = firstRow;
    for (int y = area.top(); y <= area.bottom(); ++y, ++row) {
      const Reach reach = reachOf(*row);
      const size_t r = static_cast<size_t>(y - placed.top());
      QRgb* d = rowAt(y) + reach.x;
      const Cell* cell = cells_.data() + reach.cell;
      const int x0 = reach.x - placed.left();
      for (int x = 0; x < reach.count; ++x)
        if (cell[x].coverage != 0 || cell[x].font == kOverlap)
          d[x] = BlendCell(r, x0 + x, cell[x], d[x]);
    }
    return true;
  }
  // What the place keeps is of one colour.
  if (place.color_ != color || place.seen_.size() != cells_.size()) {
    place.color_ = color;
    place.seen_.assign(cells_.size(), 0);
    place.made_.assign(cells_.size(), 0);
  }
  QRgb* const seenCells = place.seen_.data();
  QRgb* const madeCells = place.made_.data();
  const Row* row = firstRow;
  for (int y = area.top(); y <= area.bottom(); ++y, ++row) {
    const Reach reach = reachOf(*row);
    if (reach.count <= 0) continue;
    const size_t r = static_cast<size_t>(y - placed.top());
    QRgb* d = rowAt(y) + reach.x;
    const Cell* cell = cells_.data() + reach.cell;
    QRgb* seen = seenCells + reach.cell;
    QRgb* made = madeCells + reach.cell;
    const int x0 = reach.x - placed.left();  // from the bounds' left edge
    // The pixel at `x` over another colour than the place had there: worked out, and kept.
    auto work = [&](int x, QRgb beneath) {
      const QRgb out = BlendCell(r, x0 + x, cell[x], beneath);
      seen[x] = beneath;
      made[x] = out;
      return out;
    };
    int x = 0;
#ifdef __SSE2__
    // Four pixels at a time: each over what the place had beneath it takes what it made of it
    // (a pixel of the text is never 0: it is opaque), and the others are worked out one by one.
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= reach.count; x += 4) {
      const __m128i beneath = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seen + x));
      const __m128i out = _mm_loadu_si128(reinterpret_cast<const __m128i*>(made + x));
      const int same = _mm_movemask_ps(_mm_castsi128_ps(
          _mm_andnot_si128(_mm_cmpeq_epi32(out, zero), _mm_cmpeq_epi32(beneath, was))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
      if (same == 0xF) continue;
      alignas(16) QRgb lanes[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes), beneath);
      for (int rest = ~same & 0xF; rest != 0; rest &= rest - 1) {
        const int k = __builtin_ctz(static_cast<unsigned>(rest));
        d[x + k] = work(x + k, lanes[k]);
      }
    }
#endif
    for (; x < reach.count; ++x)
      if (d[x] != seen[x] || made[x] == 0)
        d[x] = work(x, d[x]);
      else
        d[x] = made[x];
  }
  return true;
}

namespace {

// Sets the gathered glyphs, with the corner pixel at `corner`, into the target's pixels inside
// `writable`, blended glyph after glyph from the tables of their fonts (`tables`, by font); false,
// with nothing set, where a pixel beneath a glyph is not opaque.
bool SetGathered(const GatheredGlyphs& gathered, const BlendTable* const* tables,
                 const DeviceTarget& target, QPoint corner, const QRect& writable) {
  const QRect area = gathered.bounds.translated(corner) & writable;
  if (area.isEmpty()) return true;
  auto rowAt = [&](int y) { return reinterpret_cast<QRgb*>(target.bits + y * target.stride); };
  // The pixels beneath are asked for all at once (as SetInto asks): a text's rows lie an image's
  // width apart, and waiting for each in turn from memory costs more than blending the text.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right() + 15; x += 16)
      __builtin_prefetch(rowAt(y) + std::min(x, area.right()), 1);
  // Calls `visit(glyph, coverage row, pixels row, count)` for each of the glyphs' rows inside the
  // area, glyph after glyph in the order the painter blends them.
  auto eachRow = [&](const auto& visit) {
    for (const Placed& glyph : gathered.inked) {
      const QRect box = glyph.box.translated(corner);
      const QRect part = box & area;
      if (part.isEmpty()) continue;
      const size_t w = static_cast<size_t>(box.width());
      const uchar* c = glyph.shape->Coverage() + static_cast<size_t>(part.top() - box.top()) * w +
                       static_cast<size_t>(part.left() - box.left());
      for (int y = part.top(); y <= part.bottom(); ++y, c += w)
        if (!visit(glyph, c, rowAt(y) + part.left(), part.width())) return false;
    }
    return true;
  };
  // Nothing is set where a pixel beneath a glyph is not opaque.
  if (target.format != QImage::Format_RGB32 &&
      !eachRow([](const Placed&, const uchar* c, const QRgb* d, int n) {
        for (int x = 0; x < n; ++x)
          if (c[x] != 0 && qAlpha(d[x]) != 255) return false;
        return true;
      }))
    return false;
  eachRow([tables](const Placed& glyph, const uchar* c, QRgb* d, int n) {
    const BlendTable& t = *tables[static_cast<size_t>(glyph.font)];
    for (int x = 0; x < n; ++x)
      if (c[x] != 0) d[x] = Blend(t, c[x], d[x]);
    return true;
  });
  return true;
}

}  // namespace

GlyphPixels GlyphPixels::Pending(const GlyphLine* lines, size_t count, int hints,
                                 QImage::Format format) {
  GlyphPixels pending;
  pending.hints_ = hints;
  pending.format_ = format;
  pending.SetOrigins(lines, count);
  return pending;
}

bool GlyphPixels::SetOnce(const GlyphLine* lines, size_t count, int hints, unsigned source,
                          const DeviceTarget& target, QPoint corner, const QRect& writable,
                          QRgb color) {
  if (target.format != QImage::Format_RGB32 && target.format != QImage::Format_ARGB32_Premultiplied)
    return false;
  if (qAlpha(color) != 255) return false;
  thread_local GatheredGlyphs gathered;
  thread_local std::array<const BlendTable*, 8> tables;
  if (!GatherGlyphs(lines, count, hints, source, tables.size(), gathered)) return false;
  // The tables of the text's fonts in the colour, each knowing every coverage the text has.
  const unsigned epoch = LearntTables().epoch;
  for (size_t f = 0; f < gathered.faces.size(); ++f) {
    const BlendTable* t =
        TableFor(gathered.faces[f], gathered.fonts[f], color, target.format, hints);
    if (!t || !t->usable || (gathered.used[f] & ~t->known).any()) return false;
    tables[f] = t;
  }
  if (LearntTables().epoch != epoch) return false;  // learning one dropped another
  return SetGathered(gathered, tables.data(), target, corner, writable);
}

namespace {

// The coverage of glyphs drawn under a transform that scales by `sx` × `sy`, each glyph (`wanted`:
// its index, and the place within the pixel at (0, 0) its origin stands at: x in 64ths in the
// low six bits, y above) with the box of the pixels it covers from that pixel, row by row; not
// whole where it could not be looked at. Drawn in white on a clear canvas of this thread's, as
// CoverGlyphs draws them, a few dozen in one run, each in a room of its own: its position is the
// one the painter's transform takes to a place of the room's pixel as far within it as the place
// asked for, half a 64th on (the painter cuts a place to 64ths).
std::vector<GlyphCover> CoverScaledGlyphs(const QRawFont& font,
                                          const std::vector<std::pair<quint32, int>>& wanted,
                                          qreal sx, qreal sy, int hints) {
  thread_local Canvas canvas(QImage::Format_ARGB32_Premultiplied, Qt::transparent);
  std::vector<GlyphCover> covers(wanted.size());
  constexpr size_t kChunk = 64;
  for (size_t from = 0; from < wanted.size(); from += kChunk) {
    const size_t to = std::min(wanted.size(), from + kChunk);
    // Each glyph's room, from the pixel its origin lies in: its scaled bounding box with three
    // pixels to spare all round; the rooms side by side.
    std::vector<QPoint> origins;
    QList<quint32> indexes;
    QList<QPointF> positions;
    int width = kMargin;
    int height = 0;
    bool placed = true;
    for (size_t k = from; k < to && placed; ++k) {
      GlyphCover& cover = covers[k];
      QRectF ink = font.boundingRect(wanted[k].first);
      ink = QRectF(ink.x() * sx, ink.y() * sy, ink.width() * sx, ink.height() * sy);
      if (ink.isEmpty()) ink = QRectF(0, 0, 1, 1);
      if (!(std::abs(ink.left()) < 1e4 && std::abs(ink.top()) < 1e4 && ink.width() < 1000 &&
            ink.height() < 1000)) {
        placed = false;
        break;
      }
      cover.looked = QRect(QPoint(static_cast<int>(std::floor(ink.left())) - 3,
                                  static_cast<int>(std::floor(ink.top())) - 3),
                           QPoint(static_cast<int>(std::ceil(ink.right())) + 4,
                                  static_cast<int>(std::ceil(ink.bottom())) + 4));
      const QPoint origin = QPoint(width, kMargin) - cover.looked.topLeft();
      const int within = wanted[k].second;
      const QPointF at((origin.x() + ((within & 63) + 0.5) / 64) / sx,
                       (origin.y() + ((within >> 6) + 0.5) / 64) / sy);
      // Where the painter puts it (its transform maps a point x to sx * x + 0), in 64ths.
      placed = static_cast<int>(sx * at.x() * 64) == origin.x() * 64 + (within & 63) &&
               static_cast<int>(sy * at.y() * 64) == origin.y() * 64 + (within >> 6);
      origins.push_back(origin);
      indexes.push_back(wanted[k].first);
      positions.push_back(at);
      width += cover.looked.width() + kMargin;
      height = std::max(height, cover.looked.height() + 2 * kMargin);
    }
    if (!placed) {
      for (size_t k = from; k < to; ++k) covers[k].whole = false;
      continue;
    }
    canvas.Ready(QSize(width, height), hints, Qt::transparent);
    canvas.painter.setPen(QPen(Qt::white));
    canvas.painter.setTransform(QTransform(sx, 0, 0, sy, 0, 0));
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    canvas.painter.drawGlyphRun(QPointF(0, 0), run);
    canvas.painter.resetTransform();
    bool allWhole = true;
    for (size_t k = from; k < to; ++k) {
      GlyphCover& cover = covers[k];
      const QPoint origin = origins[k - from];
      ReadCover(canvas, cover.looked.translated(origin), origin, cover);
      allWhole = allWhole && cover.whole;
    }
    // Ink that reached past its room may lie in another's room too: then the glyphs of the run
    // are looked at again one by one.
    canvas.Clear(allWhole, width, height);
    if (!allWhole)
      for (size_t k = from; k < to; ++k)
        covers[k] = to - from > 1
                        ? std::move(CoverScaledGlyphs(font, {wanted[k]}, sx, sy, hints)[0])
                        : GlyphCover{QRect(), {}, QRect(), false};
  }
  return covers;
}

// The places within a pixel the painter draws a face's glyphs alike at under a scale: for each
// 64th of a pixel across, and each down, the first one drawn alike (the glyph's pixels the same
// from the pixel its origin lies in). Found by drawing a few glyphs of the face at every place
// across and every place down; not usable where those glyphs could not be drawn so.
struct ScaledPlaces {
  bool usable = false;
  std::array<uchar, 64> across{};
  std::array<uchar, 64> down{};
};

ScaledPlaces FindScaledPlaces(const QRawFont& font, qreal sx, qreal sy, int hints) {
  ScaledPlaces places;
  // Glyphs of many slants and curves, and of another script where the face has them.
  static const QString kProbes = QString::fromUtf8("W@g&s8M%国");
  std::vector<quint32> probes;
  for (const quint32 index : font.glyphIndexesForString(kProbes))
    if (index != 0 && !font.boundingRect(index).isEmpty() &&
        std::find(probes.begin(), probes.end(), index) == probes.end())
      probes.push_back(index);
  if (probes.size() < 3) return places;
  if (probes.size() > 4) probes.resize(4);
  const size_t n = probes.size();
  for (int axis = 0; axis < 2; ++axis) {
    std::array<uchar, 64>& first = axis == 0 ? places.across : places.down;
    // The probes at a place along the axis (none looked at yet: empty).
    std::array<std::vector<GlyphCover>, 64> at;
    auto look = [&](const std::vector<int>& list) {
      std::vector<std::pair<quint32, int>> wanted;
      for (const int a : list)
        for (const quint32 probe : probes) wanted.emplace_back(probe, axis == 0 ? a : a << 6);
      std::vector<GlyphCover> covers = CoverScaledGlyphs(font, wanted, sx, sy, hints);
      bool whole = true;
      for (size_t k = 0; k < list.size(); ++k)
        for (size_t p = 0; p < n; ++p) {
          whole = whole && covers[k * n + p].whole;
          at[static_cast<size_t>(list[k])].push_back(std::move(covers[k * n + p]));
        }
      return whole;
    };
    auto same = [&](int a, int b) {
      for (size_t p = 0; p < n; ++p) {
        const GlyphCover& x = at[static_cast<size_t>(a)][p];
        const GlyphCover& y = at[static_cast<size_t>(b)][p];
        if (x.box != y.box || x.coverage != y.coverage) return false;
      }
      return true;
    };
    // The painter cuts a place to a few steps within a pixel, each a run of places: a span whose
    // ends it draws alike is drawn alike all along; one whose ends differ is halved, a batch of
    // halves at a time, until its ends are neighbours.
    std::vector<std::pair<int, int>> spans{{0, 63}};
    if (!look({0, 63})) return places;
    std::vector<std::pair<int, int>> split;  // spans whose ends differ, ends next to each other
    while (!spans.empty()) {
      std::vector<std::pair<int, int>> next;
      std::vector<int> middles;
      for (const auto& [a, b] : spans) {
        if (same(a, b)) continue;
        if (b - a == 1) {
          split.emplace_back(a, b);
          continue;
        }
        const int m = (a + b) / 2;
        middles.push_back(m);
        next.emplace_back(a, m);
        next.emplace_back(m, b);
      }
      if (!middles.empty() && !look(middles)) return places;
      spans = std::move(next);
    }
    // Each run's first place; a run drawn like an earlier one (the same step) takes its first.
    std::vector<int> seen;
    int runFirst = 0;
    for (int a = 0; a < 64; ++a) {
      const bool starts =
          a == 0 || std::find(split.begin(), split.end(), std::make_pair(a - 1, a)) != split.end();
      if (starts) {
        size_t k = 0;
        while (k < seen.size() && !same(seen[k], a)) ++k;
        if (k == seen.size()) seen.push_back(a);
        runFirst = seen[k];
      }
      first[static_cast<size_t>(a)] = static_cast<uchar>(runFirst);
    }
  }
  places.usable = true;
  return places;
}

// The places of a face under a scale (by the face's number at the scale), found once for every
// thread: a thread that asks for those another is finding waits for them.
const ScaledPlaces& ScaledPlacesOf(unsigned scaledFace, const QRawFont& font, qreal sx, qreal sy,
                                   int hints) {
  struct Slot {
    unsigned face;
    int hints;
    std::once_flag once;
    ScaledPlaces places;
  };
  thread_local std::vector<std::shared_ptr<Slot>> mine;
  // The last found first: a paint under a zoom asks for the same at every text.
  for (auto slot = mine.rbegin(); slot != mine.rend(); ++slot)
    if ((*slot)->face == scaledFace && (*slot)->hints == hints) return (*slot)->places;
  std::shared_ptr<Slot> slot;
  {
    static std::mutex mutex;
    static std::vector<std::shared_ptr<Slot>> kept;
    const std::lock_guard<std::mutex> lock(mutex);
    for (const auto& k : kept)
      if (k->face == scaledFace && k->hints == hints) slot = k;
    if (!slot) {
      if (kept.size() >= 64) kept.erase(kept.begin());
      slot = std::make_shared<Slot>();
      slot->face = scaledFace;
      slot->hints = hints;
      kept.push_back(slot);
    }
  }
  std::call_once(slot->once, [&] { slot->places = FindScaledPlaces(font, sx, sy, hints); });
  if (mine.size() >= 32) mine.erase(mine.begin());
  mine.push_back(slot);
  return slot->places;
}

// The number of a face drawn under a scale, the same in every thread: what its glyphs' pixels
// at the scale are kept by.
unsigned ScaledFace(unsigned face, qreal sx, qreal sy) {
  struct Known {
    unsigned face;
    qreal sx;
    qreal sy;
    unsigned scaled;
  };
  thread_local std::vector<Known> known;
  for (auto k = known.rbegin(); k != known.rend(); ++k)
    if (k->face == face && k->sx == sx && k->sy == sy) return k->scaled;
  if (known.size() >= 32) known.erase(known.begin());
  const unsigned scaled =
      NumberFor(QStringLiteral("scaled|") + QString::number(face) + u'|' +
                QString::number(sx, 'g', 17) + u'|' + QString::number(sy, 'g', 17));
  known.push_back(Known{face, sx, sy, scaled});
  return scaled;
}

}  // namespace

bool SetScaledGlyphs(const std::vector<QRawFont>& fonts, const unsigned* faces,
                     const std::vector<DeviceGlyph>& glyphs, qreal sx, qreal sy, int hints,
                     unsigned source, const DeviceTarget& target, const QRect& writable,
                     QRgb color) {
  if (target.format != QImage::Format_RGB32 && target.format != QImage::Format_ARGB32_Premultiplied)
    return false;
  if (qAlpha(color) != 255 || !(sx > 0) || !(sy > 0)) return false;
  thread_local GatheredGlyphs gathered;
  thread_local std::array<const BlendTable*, 8> tables;
  thread_local std::array<unsigned, 8> plain;  // the fonts' faces
  thread_local std::vector<const ScaledPlaces*> places;
  if (fonts.size() > tables.size()) return false;
  gathered.faces.clear();
  gathered.fonts.clear();
  gathered.used.assign(fonts.size(), {});
  gathered.bounds = QRect();
  gathered.inked.clear();
  places.clear();
  for (size_t f = 0; f < fonts.size(); ++f) {
    if (faces) {
      plain[f] = faces[f];
    } else {
      if (!fonts[f].isValid()) return false;
      plain[f] = FaceOf(fonts[f], source);
    }
    gathered.faces.push_back(ScaledFace(plain[f], sx, sy));
    const ScaledPlaces& found = ScaledPlacesOf(gathered.faces.back(), fonts[f], sx, sy, hints);
    if (!found.usable) return false;
    places.push_back(&found);
  }
  ThreadShapeTable& known = ScaledShapes(sx, sy);
  // Each glyph's shape, found among those kept, or looked at: those no thread looked at yet
  // font by font, in one batch each.
  thread_local std::vector<GlyphKey> keys;
  thread_local std::vector<QPoint> bases;
  thread_local std::vector<const GlyphShape*> shapes;
  thread_local std::vector<std::vector<GlyphKey>> missing;
  thread_local std::vector<std::vector<std::pair<quint32, int>>> wanted;
  keys.clear();
  bases.clear();
  shapes.clear();
  missing.resize(fonts.size());
  wanted.resize(fonts.size());
  for (size_t f = 0; f < fonts.size(); ++f) {
    missing[f].clear();
    wanted[f].clear();
  }
  bool anyMissing = false;
  for (const DeviceGlyph& g : glyphs) {
    if (g.font < 0 || static_cast<size_t>(g.font) >= fonts.size()) return false;
    const size_t f = static_cast<size_t>(g.font);
    const qint64 baseX = FloorDiv64(g.x64);
    const qint64 baseY = FloorDiv64(g.y64);
    if (std::abs(baseX) > 30000 || std::abs(baseY) > 30000) return false;
    const int within = places[f]->across[static_cast<size_t>(g.x64 - baseX * 64)] |
                       places[f]->down[static_cast<size_t>(g.y64 - baseY * 64)] << 6;
    // The other place the painter may put the glyph at is drawn alike.
    if (g.other_x64 != g.x64 || g.other_y64 != g.y64) {
      const qint64 otherX = FloorDiv64(g.other_x64);
      const qint64 otherY = FloorDiv64(g.other_y64);
      if (otherX != baseX || otherY != baseY ||
          (places[f]->across[static_cast<size_t>(g.other_x64 - otherX * 64)] |
           places[f]->down[static_cast<size_t>(g.other_y64 - otherY * 64)] << 6) != within)
        return false;
    }
    const GlyphKey key{gathered.faces[f], g.glyph, hints, within};
    const GlyphShape* shape = known.Find(key);
    // Read below, once every glyph is found.
    if (shape) __builtin_prefetch(shape);
    if (!shape) {
      if (std::shared_ptr<const GlyphShape> shared = SharedShape(key)) {
        shape = known.Add(key, std::move(shared));
      } else if (std::find(missing[f].begin(), missing[f].end(), key) == missing[f].end()) {
        missing[f].push_back(key);
        wanted[f].emplace_back(g.glyph, within);
        anyMissing = true;
      }
    }
    keys.push_back(key);
    bases.emplace_back(static_cast<int>(baseX), static_cast<int>(baseY));
    shapes.push_back(shape);
  }
  if (anyMissing) {
    for (size_t f = 0; f < fonts.size(); ++f) {
      if (missing[f].empty()) continue;
      g_shapesDrawn += static_cast<long long>(missing[f].size());
      std::vector<GlyphCover> covers = CoverScaledGlyphs(fonts[f], wanted[f], sx, sy, hints);
      for (size_t m = 0; m < missing[f].size(); ++m) {
        const bool whole = covers[m].whole;
        known.Add(missing[f][m], ShareShape(missing[f][m], ShapeFrom(std::move(covers[m]), whole)));
      }
    }
    for (size_t k = 0; k < shapes.size(); ++k)
      if (!shapes[k]) shapes[k] = known.Find(keys[k]);
  }
  for (size_t k = 0; k < shapes.size(); ++k) {
    const GlyphShape* shape = shapes[k];
    if (!shape || !shape->whole) return false;
    if (shape->box.isEmpty()) continue;
    const QRect box = shape->box.translated(bases[k]);
    const int f = glyphs[k].font;
    gathered.bounds |= box;
    gathered.used[static_cast<size_t>(f)] |= shape->used;
    gathered.inked.push_back(Placed{shape, box, f});
  }
  // The tables of the faces themselves: the painter blends a coverage alike at every scale. They
  // are asked for again where taking one dropped another this thread kept (then the others are
  // kept now).
  for (int attempt = 0; attempt < 2; ++attempt) {
    const unsigned epoch = LearntTables().epoch;
    for (size_t f = 0; f < fonts.size(); ++f) {
      const BlendTable* t = TableFor(plain[f], fonts[f], color, target.format, hints);
      if (!t || !t->usable || (gathered.used[f] & ~t->known).any()) return false;
      tables[f] = t;
    }
    if (LearntTables().epoch == epoch)
      return SetGathered(gathered, tables.data(), target, QPoint(0, 0), writable);
  }
  return false;
}

}  // namespace gdi
