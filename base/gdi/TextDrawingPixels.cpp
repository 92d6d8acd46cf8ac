#include "base/gdi/TextDrawingPixels.h"

#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <memory>

namespace gdi {

// What the painter paints for each coverage over each value of a colour channel, in one pen
// (opaque) and font, into an image of one format: learnt by drawing glyphs whose coverage is known
// over every grey. Coverages that no glyph tried showed are not known.
struct BlendTable {
  QRawFont font;
  QRgb pen;
  QImage::Format format;
  int hints;
  bool usable = false;
  std::bitset<256> known;
  std::array<std::array<std::array<uchar, 256>, 256>, 3> out;  // [channel][coverage][beneath]
};

namespace {

// One glyph of a run, as a run of its own.
QGlyphRun OneGlyph(const QGlyphRun& run, qsizetype i) {
  QGlyphRun one = run;
  one.setGlyphIndexes({run.glyphIndexes()[i]});
  one.setPositions({run.positions()[i]});
  return one;
}

// A clear image the size of a probe with a painter on it, for glyphs drawn one at a time in white:
// over clear pixels the painter blends a coverage into the alpha channel unchanged.
class Probe {
 public:
  Probe(QSize size, int hints) : image_(size, QImage::Format_ARGB32_Premultiplied) {
    image_.fill(Qt::transparent);
    painter_.begin(&image_);
    painter_.setRenderHints(static_cast<QPainter::RenderHints>(hints));
    painter_.setPen(QPen(Qt::white));
  }

  // The coverage of the glyph drawn at `at`, as the box of the pixels it covers (empty for none)
  // and their coverage row by row; false where a covered pixel lies on the image's border.
  bool Cover(const QGlyphRun& glyph, QPointF at, QRect& box, std::vector<uchar>& coverage) {
    uchar* bits = const_cast<uchar*>(image_.constBits());
    std::memset(bits, 0, static_cast<size_t>(image_.sizeInBytes()));
    painter_.drawGlyphRun(at, glyph);
    const int w = image_.width();
    const int h = image_.height();
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(bits + y * image_.bytesPerLine());
      for (int x = 0; x < w; ++x)
        if (row[x] != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    }
    box = QRect();
    if (right < 0) return true;
    if (left == 0 || top == 0 || right == w - 1 || bottom == h - 1) return false;
    box = QRect(QPoint(left, top), QPoint(right, bottom));
    for (int y = top; y <= bottom; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(bits + y * image_.bytesPerLine());
      for (int x = left; x <= right; ++x) coverage.push_back(static_cast<uchar>(qAlpha(row[x])));
    }
    return true;
  }

 private:
  QImage image_;
  QPainter painter_;
};

// The side of a square probe image that holds any glyph of the font with room to spare.
int ProbeSide(const QRawFont& font) {
  return 4 * static_cast<int>(std::ceil(font.pixelSize())) + 16;
}

// Glyphs of the font at places within a pixel, each showing coverages the ones before did not,
// until every coverage has shown or the glyphs tried run out.
struct Sample {
  QGlyphRun glyph;
  QPointF at;  // from the top-left corner of its cell
  QRect box;   // of the covered pixels, from the same corner
  std::vector<uchar> coverage;
};

std::vector<Sample> Samples(const QRawFont& font, int hints, std::bitset<256>& shown) {
  static const QString kCharacters =
      QString::fromUtf8("@MW%&#QOBgm8Dwa0e6GHqdpbNRSUKXsozcnu工作天程期量网计划图〇●■口回日月年");
  const QList<quint32> indexes = font.glyphIndexesForString(kCharacters);
  const int side = ProbeSide(font);
  Probe probe(QSize(side, side), hints);
  std::vector<Sample> samples;
  for (const quint32 index : indexes) {
    if (index == 0) continue;
    for (const qreal dx : {0.0, 0.25, 0.5, 0.75, 0.125, 0.375})
      for (const qreal dy : {0.0, 0.5}) {
        QGlyphRun glyph;
        glyph.setRawFont(font);
        glyph.setGlyphIndexes({index});
        glyph.setPositions({QPointF(0, 0)});
        Sample sample{glyph, QPointF(side / 2 + dx, side / 2 + dy), {}, {}};
        if (!probe.Cover(glyph, sample.at, sample.box, sample.coverage) || sample.box.isEmpty())
          continue;
        std::bitset<256> mine;
        for (const uchar c : sample.coverage) mine.set(c);
        mine.reset(0);
        if ((mine & ~shown).none()) continue;
        shown |= mine;
        sample.at -= QPointF(sample.box.topLeft());
        sample.box.moveTopLeft(QPoint(0, 0));
        samples.push_back(std::move(sample));
        if (shown.count() == 255) return samples;
      }
  }
  return samples;
}

std::unique_ptr<BlendTable> Learn(const QRawFont& font, QRgb pen, QImage::Format format,
                                  int hints) {
  auto table = std::make_unique<BlendTable>();
  table->font = font;
  table->pen = pen;
  table->format = format;
  table->hints = hints;
  std::bitset<256> shown;
  const std::vector<Sample> samples = Samples(font, hints, shown);
  if (samples.empty()) return table;
  // Every sample in a cell of its own, one row of cells per grey.
  int width = 0;
  int height = 0;
  std::vector<int> lefts;
  for (const Sample& s : samples) {
    lefts.push_back(width + 2);
    width += s.box.width() + 4;
    height = std::max(height, s.box.height() + 4);
  }
  QImage image(width, height * 256, format);
  for (int grey = 0; grey < 256; ++grey) {
    const QRgb value = 0xff000000u | (static_cast<QRgb>(grey) * 0x010101u);
    for (int y = 0; y < height; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(grey * height + y));
      std::fill(row, row + width, value);
    }
  }
  {
    QPainter painter(&image);
    painter.setRenderHints(static_cast<QPainter::RenderHints>(hints));
    painter.setPen(QPen(QColor::fromRgba(pen)));
    for (int grey = 0; grey < 256; ++grey)
      for (size_t i = 0; i < samples.size(); ++i)
        painter.drawGlyphRun(samples[i].at + QPointF(lefts[i] + 0, grey * height + 2),
                             samples[i].glyph);
  }
  auto seen = std::make_unique<std::array<std::array<bool, 256>, 256>>();
  for (int grey = 0; grey < 256; ++grey)
    for (size_t i = 0; i < samples.size(); ++i) {
      const Sample& s = samples[i];
      size_t k = 0;
      for (int y = 0; y < s.box.height(); ++y) {
        const QRgb* row =
            reinterpret_cast<const QRgb*>(image.constScanLine(grey * height + 2 + y)) + lefts[i];
        for (int x = 0; x < s.box.width(); ++x, ++k) {
          const uchar c = s.coverage[k];
          if (c == 0) continue;
          const QRgb p = row[x];
          if (qAlpha(p) != 255) return table;
          const uchar channels[3] = {static_cast<uchar>(qRed(p)), static_cast<uchar>(qGreen(p)),
                                     static_cast<uchar>(qBlue(p))};
          bool& was = (*seen)[c][grey];
          for (int ch = 0; ch < 3; ++ch) {
            uchar& slot = table->out[ch][c][grey];
            if (was && slot != channels[ch]) return table;  // not a blend of the two alone
            slot = channels[ch];
          }
          was = true;
        }
      }
    }
  for (int ch = 0; ch < 3; ++ch)
    for (int beneath = 0; beneath < 256; ++beneath)
      table->out[ch][0][beneath] = static_cast<uchar>(beneath);  // no coverage: unchanged
  table->known = shown;
  table->known.set(0);
  table->usable = true;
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
    if (t->pen == pen && t->format == format && t->hints == hints && t->font == font)
      return t.get();
  if (learnt.tables.size() >= 32) {
    learnt.tables.erase(learnt.tables.begin());
    ++learnt.epoch;
  }
  learnt.tables.push_back(Learn(font, pen, format, hints));
  return learnt.tables.back().get();
}

}  // namespace

GlyphPixels GlyphPixels::Make(const std::vector<GlyphLine>& lines, int hints, QImage::Format format,
                              const QPen& pen) {
  GlyphPixels made;
  made.hints_ = hints;
  made.format_ = format;
  for (const GlyphLine& line : lines) made.origins_.push_back(line.origin);
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return made;
  std::unique_ptr<Probe> probe;
  int side = 0;
  for (const GlyphLine& line : lines)
    for (const QGlyphRun& run : *line.runs) {
      const QRawFont font = run.rawFont();
      auto found = std::find(made.fonts_.begin(), made.fonts_.end(), font);
      if (found == made.fonts_.end()) found = made.fonts_.insert(made.fonts_.end(), font);
      const int fontIndex = static_cast<int>(found - made.fonts_.begin());
      if (ProbeSide(font) > side) {
        side = ProbeSide(font);
        probe = std::make_unique<Probe>(QSize(side, side), hints);
      }
      const QList<QPointF> positions = run.positions();
      for (qsizetype i = 0; i < positions.size(); ++i) {
        // The glyph's pixel from the corner, and the glyph drawn in the probe's middle at the same
        // place within its pixel: whole-pixel moves of exact positions keep every glyph's pixels.
        const QPointF at = line.origin + positions[i];
        const QPoint pixel(static_cast<int>(std::floor(at.x())),
                           static_cast<int>(std::floor(at.y())));
        const QPoint middle(side / 2, side / 2);
        QRect box;
        std::vector<uchar> coverage;
        if (!probe->Cover(OneGlyph(run, i), line.origin + QPointF(middle - pixel), box, coverage))
          return made;
        if (box.isEmpty()) continue;
        box.translate(pixel - middle);
        made.bounds_ |= box;
        made.AddGlyph(box, coverage, fontIndex);
      }
    }
  made.usable_ = true;
  made.usable_ = made.PaintsAsThePainter(lines, pen);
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
      Run run{box.top() + y, box.left() + x, 0, font, coverage_.size()};
      for (; x < box.width() && c[x] != 0; ++x, ++run.count) {
        coverage_.push_back(c[x]);
        used.set(c[x]);
      }
      runs_.push_back(run);
    }
  }
}

bool GlyphPixels::PaintsAsThePainter(const std::vector<GlyphLine>& lines, const QPen& pen) const {
  const QRect& bounds = bounds_;
  if (bounds.isEmpty()) return true;
  // Random colours beneath, the painter's text on one copy and this on the other.
  QImage painted(bounds.size() + QSize(2, 2), format_);
  quint32 seed = 0x9e3779b9u;
  for (int y = 0; y < painted.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(painted.scanLine(y));
    for (int x = 0; x < painted.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      row[x] = 0xff000000u | (seed >> 8);
    }
  }
  QImage set = painted.copy();
  const QPoint corner = QPoint(1, 1) - bounds.topLeft();
  {
    QPainter painter(&painted);
    painter.setRenderHints(static_cast<QPainter::RenderHints>(hints_));
    painter.setPen(pen);
    for (const GlyphLine& line : lines)
      for (const QGlyphRun& run : *line.runs)
        painter.drawGlyphRun(line.origin + QPointF(corner), run);
  }
  DeviceTarget target;
  target.bits = set.bits();
  target.stride = set.bytesPerLine();
  target.format = format_;
  target.writable = set.rect();
  return SetInto(target, corner, target.writable, pen) && set == painted;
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
    for (const Run& run : runs_) {
      const int y = corner.y() + run.y;
      if (y < writable.top() || y > writable.bottom()) continue;
      const int left = corner.x() + run.x;
      const int from = std::max(left, writable.left());
      const int to = std::min(left + run.count - 1, writable.right());
      if (from > to) continue;
      visit(run, row(y) + from, coverage_.data() + run.first + (from - left), to - from + 1);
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
