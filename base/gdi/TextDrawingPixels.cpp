#include "base/gdi/TextDrawingPixels.h"

#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace gdi {

// What a table of blends holds for: glyphs of one font drawn with the render hints into an image
// of one format.
struct BlendKind {
  QRawFont font;
  QImage::Format format;
  int hints;
  bool operator==(const BlendKind& o) const {
    return format == o.format && hints == o.hints && font == o.font;
  }
};

// What the painter paints for each coverage over each value of a colour channel, in one pen
// (opaque) and kind: learnt by drawing glyphs whose coverage is known over every grey. Coverages
// that no glyph tried showed are not known.
struct BlendTable {
  BlendKind kind;
  QRgb pen;
  bool usable = false;
  std::bitset<256> known;
  std::array<std::array<std::array<uchar, 256>, 256>, 3> out;  // [channel][coverage][beneath]
};

namespace {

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
};

// The coverage of one glyph: the box of the pixels it covers from the corner of the pixel at
// (0, 0) (empty for none) and their coverage row by row; and the room looked at for its ink.
struct GlyphCover {
  QRect box;
  std::vector<uchar> coverage;
  QRect looked;
  bool whole = true;  // false: its ink reached past its room
};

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
  canvas.painter.drawGlyphRun(origin, spread);
  bool found = true;
  for (size_t g = first; g < out.size(); ++g) {
    GlyphCover& cover = out[g];
    const QPoint shift =
        (moved[static_cast<qsizetype>(g - first)] - positions[static_cast<qsizetype>(g - first)])
            .toPoint();
    const QRect scanned = cover.looked.translated(shift);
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
    if (right < 0) continue;
    cover.whole = left > scanned.left() && right < scanned.right() && top > scanned.top() &&
                  bottom < scanned.bottom();
    found = found && cover.whole;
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
    found = found && cover.whole;
    cover.box = QRect(QPoint(left, top), QPoint(right, bottom)).translated(-shift);
  }
  // Ink that reached past its room may lie anywhere: then the whole canvas is cleared.
  const QRect cleared =
      found ? QRect(0, 0, width + kMargin, height) & canvas.image.rect() : canvas.image.rect();
  for (int y = cleared.top(); y <= cleared.bottom(); ++y)
    std::memset(canvas.Row(y) + cleared.left(), 0, static_cast<size_t>(cleared.width()) * 4);
  return found;
}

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

// The samples of a font, found once per thread for every pen.
const std::vector<Sample>& Samples(const QRawFont& font, int hints, std::bitset<256>& shown) {
  struct Found {
    QRawFont font;
    int hints;
    std::bitset<256> shown;
    std::vector<Sample> samples;
  };
  thread_local std::vector<Found> found;
  for (const Found& f : found)
    if (f.hints == hints && f.font == font) {
      shown = f.shown;
      return f.samples;
    }
  if (found.size() >= 16) found.erase(found.begin());
  Found made{font, hints, {}, {}};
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

std::unique_ptr<ChannelTable> LearnChannel(const QRawFont& font, int value, QImage::Format format,
                                           int hints) {
  auto table = std::make_unique<ChannelTable>();
  table->kind = BlendKind{font, format, hints};
  table->value = value;
  std::bitset<256> shown;
  const std::vector<Sample>& samples = Samples(font, hints, shown);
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
const ChannelTable& ChannelTableFor(const QRawFont& font, int value, QImage::Format format,
                                    int hints) {
  thread_local std::vector<std::unique_ptr<ChannelTable>> tables;
  for (const auto& t : tables)
    if (t->value == value && t->kind == BlendKind{font, format, hints}) return *t;
  if (tables.size() >= 48) tables.erase(tables.begin());
  // Fonts of one kind blend alike: the table of another font is taken where the painter blends
  // this font's glyphs over a few greys as it says (learning one costs a hundred drawings).
  std::unique_ptr<ChannelTable> table;
  for (const auto& t : tables) {
    if (!t->usable || t->value != value || t->kind.format != format || t->kind.hints != hints)
      continue;
    std::bitset<256> shown;
    const std::vector<Sample>& samples = Samples(font, hints, shown);
    if (samples.empty() || (shown & ~t->known).any()) continue;
    const QRgb pen = 0xff000000u | (static_cast<QRgb>(value) * 0x010101u);
    const bool alike =
        OverGreys(samples, font, pen, format, hints, kCheckGreys, [&](int grey, uchar c, QRgb p) {
          return t->out[c][grey] == qRed(p) && qRed(p) == qGreen(p) && qRed(p) == qBlue(p);
        });
    if (!alike) continue;
    table = std::make_unique<ChannelTable>(*t);
    table->kind.font = font;
    table->known = shown;
    table->known.set(0);
    break;
  }
  tables.push_back(table ? std::move(table) : LearnChannel(font, value, format, hints));
  return *tables.back();
}

// The pen's table from the tables of its channels' values, checked against the painter blending
// the font's glyphs in the pen over a few greys.
std::unique_ptr<BlendTable> Learn(const QRawFont& font, QRgb pen, QImage::Format format,
                                  int hints) {
  auto table = std::make_unique<BlendTable>();
  table->kind = BlendKind{font, format, hints};
  table->pen = pen;
  table->known.set();
  const int values[3] = {qRed(pen), qGreen(pen), qBlue(pen)};
  for (int ch = 0; ch < 3; ++ch) {
    const ChannelTable& channel = ChannelTableFor(font, values[ch], format, hints);
    if (!channel.usable) return table;
    table->out[static_cast<size_t>(ch)] = channel.out;
    table->known &= channel.known;
  }
  std::bitset<256> shown;
  const std::vector<Sample>& samples = Samples(font, hints, shown);
  table->usable =
      OverGreys(samples, font, pen, format, hints, kCheckGreys, [&](int grey, uchar c, QRgb p) {
        return table->known.test(c) && table->out[0][c][grey] == qRed(p) &&
               table->out[1][c][grey] == qGreen(p) && table->out[2][c][grey] == qBlue(p);
      });
  return table;
}

// The tables learnt by this thread, the last few, and a number that changes whenever one of
// them is dropped.
struct Tables {
  std::vector<std::unique_ptr<BlendTable>> tables;
  unsigned epoch = 1;
};
Tables& LearntTables() {
  thread_local Tables tables;
  return tables;
}

const BlendTable* TableFor(const QRawFont& font, QRgb pen, QImage::Format format, int hints) {
  Tables& learnt = LearntTables();
  for (const auto& t : learnt.tables)
    if (t->pen == pen && t->kind == BlendKind{font, format, hints}) return t.get();
  if (learnt.tables.size() >= 32) {
    learnt.tables.erase(learnt.tables.begin());
    ++learnt.epoch;
  }
  learnt.tables.push_back(Learn(font, pen, format, hints));
  return learnt.tables.back().get();
}

}  // namespace

GlyphPixels GlyphPixels::Make(const std::vector<GlyphLine>& lines, int hints,
                              QImage::Format format) {
  GlyphPixels made;
  made.hints_ = hints;
  made.format_ = format;
  for (const GlyphLine& line : lines) made.origins_.push_back(line.origin);
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return made;
  for (const GlyphLine& line : lines)
    for (const QGlyphRun& run : *line.runs) {
      const QRawFont font = run.rawFont();
      auto at = std::find(made.fonts_.begin(), made.fonts_.end(), font);
      if (at == made.fonts_.end()) at = made.fonts_.insert(made.fonts_.end(), font);
      const int fontIndex = static_cast<int>(at - made.fonts_.begin());
      std::vector<GlyphCover> covers;
      if (!CoverGlyphs(run, line.origin, hints, covers)) return made;
      for (const GlyphCover& cover : covers) {
        if (cover.box.isEmpty()) continue;
        // Runs are kept in small numbers.
        if (!QRect(-30000, -30000, 60000, 60000).contains(cover.box)) return made;
        made.bounds_ |= cover.box;
        made.AddGlyph(cover.box, cover.coverage, fontIndex);
      }
    }
  made.usable_ = true;
  return made;
}

void GlyphPixels::AddGlyph(const QRect& box, const std::vector<uchar>& coverage, int font) {
  if (used_.size() <= static_cast<size_t>(font)) used_.resize(static_cast<size_t>(font) + 1);
  std::bitset<256>& used = used_[static_cast<size_t>(font)];
  for (int y = 0; y < box.height(); ++y) {
    const uchar* c = coverage.data() + static_cast<size_t>(y) * box.width();
    for (int x = 0; x < box.width();) {
      if (c[x] == 0) {
        ++x;
        continue;
      }
      const int from = x;
      for (; x < box.width() && c[x] != 0; ++x) {
        coverage_.push_back(c[x]);
        used.set(c[x]);
      }
      runs_.push_back(Run{static_cast<qint16>(box.top() + y),
                          static_cast<qint16>(box.left() + from), static_cast<quint16>(x - from),
                          static_cast<quint16>(font)});
    }
  }
}

bool GlyphPixels::Matches(const std::vector<GlyphLine>& lines, int hints,
                          QImage::Format format) const {
  if (hints != hints_ || format != format_ || lines.size() != origins_.size()) return false;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].origin != origins_[i]) return false;
  return true;
}

bool GlyphPixels::SetInto(const DeviceTarget& target, QPoint corner, const QRect& writable,
                          const QPen& pen) const {
  if (!usable_ || target.format != format_ || pen.brush().style() != Qt::SolidPattern ||
      pen.color().alpha() != 255)
    return false;
  const QRgb color = pen.color().rgba();
  // The tables of the text's fonts, each knowing every coverage the text has; those of the pen
  // drawn last are kept at hand.
  if (fonts_.size() > tables_.size()) return false;
  const unsigned epoch = LearntTables().epoch;
  if (tables_pen_ != color || tables_epoch_ != epoch || !tables_found_) {
    tables_pen_ = color;
    tables_epoch_ = epoch;
    tables_found_ = false;
    tables_known_ = true;
    for (size_t f = 0; f < fonts_.size() && tables_known_; ++f) {
      const BlendTable* t = TableFor(fonts_[f], color, format_, hints_);
      tables_known_ = t->usable && (f >= used_.size() || (used_[f] & ~t->known).none());
      tables_[f] = t;
    }
    if (LearntTables().epoch != epoch) return false;  // learning one dropped another
    tables_found_ = true;
  }
  if (!tables_known_) return false;
  auto row = [&](int y) { return reinterpret_cast<QRgb*>(target.bits + y * target.stride); };
  // Each run's pixels inside the writable part, with their coverage.
  auto forEachRun = [&](const auto& visit) {
    size_t first = 0;
    for (const Run& run : runs_) {
      const size_t at = first;
      first += run.count;
      const int y = corner.y() + run.y;
      if (y < writable.top() || y > writable.bottom()) continue;
      const int left = corner.x() + run.x;
      const int from = std::max(left, writable.left());
      const int to = std::min(left + run.count - 1, writable.right());
      if (from > to) continue;
      visit(run, row(y) + from, coverage_.data() + at + (from - left), to - from + 1);
    }
  };
  if (format_ != QImage::Format_RGB32) {
    bool opaque = true;
    forEachRun([&](const Run&, const QRgb* d, const uchar*, int n) {
      for (int x = 0; x < n; ++x) opaque &= qAlpha(d[x]) == 255;
    });
    if (!opaque) return false;
  }
  // The pixels beneath are asked for all at once: a text's rows lie an image's width apart, and
  // waiting for each in turn from memory costs more than blending the whole text.
  const QRect area = bounds_.translated(corner) & writable;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right() + 15; x += 16)
      __builtin_prefetch(row(y) + std::min(x, area.right()), 1);
  forEachRun([&](const Run& run, QRgb* d, const uchar* c, int n) {
    const BlendTable& t = *tables_[static_cast<size_t>(run.font)];
    for (int x = 0; x < n; ++x) {
      const QRgb p = d[x];
      const uchar a = c[x];
      d[x] = 0xff000000u | (static_cast<QRgb>(t.out[0][a][qRed(p)]) << 16) |
             (static_cast<QRgb>(t.out[1][a][qGreen(p)]) << 8) | t.out[2][a][qBlue(p)];
    }
  });
  return true;
}

}  // namespace gdi
