#include "base/gdi/TextDrawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/gdi/DevicePixels.h"
#include "base/gdi/KeptTable.h"
#include "base/gdi/TextDrawingPixels.h"
#include "base/gdi/TextMeasurer.h"

// The resolution Qt lays out a font without a device for (the primary screen's).
Q_GUI_EXPORT int qt_defaultDpiY();

namespace gdi {

namespace {

// A text in a rectangle of a size, with the Qt flags it is drawn with.
struct TextKey {
  QString text;
  int flags;
  qreal width;
  qreal height;
  bool operator==(const TextKey& o) const {
    return flags == o.flags && width == o.width && height == o.height && text == o.text;
  }
};

size_t qHash(const TextKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.text, key.flags, key.width, key.height);
}

// Values kept per font and device resolution, by text: a short list of fonts, each with its own
// table, so that a text is looked up by its own key once its font is found (mostly the font of
// the text before). Dropped whole when the text measurer's sizes are, or past a bound. One per
// thread.
template <class Value>
class PerFontTables {
 public:
  // The value kept for the text in the font, made (empty) where none is.
  Value& Entry(const QFont& font, int dpi, const TextKey& key) {
    Table& table = TableFor(font, dpi);
    const size_t hash = qHash(key);
    if (Value* found = table.values.Find(key, hash)) return *found;
    if (++count_ > kMaxValues) {
      // The other fonts' memory is given back, so that fonts filled in turn hold no more than one.
      for (Table& t : tables_)
        if (&t == &table)
          t.values.Clear();
        else
          t.values.Release();
      count_ = 1;
    }
    return table.values.Entry(key, hash);
  }

  // The font's number for every thread (FontSource).
  unsigned Source(const QFont& font, int dpi) {
    Table& table = TableFor(font, dpi);
    if (table.source == 0) table.source = FontSource(font, dpi);
    return table.source;
  }
  // The same for a caller that holds an entry of the font, which stays where the measurer's
  // sizes were dropped meanwhile (by another thread): the tables are dropped at the next Entry.
  unsigned SourceKeeping(const QFont& font, int dpi) {
    if (TextMeasure::Generation() != generation_) return FontSource(font, dpi);
    Table& table = TableFor(font, dpi);
    if (table.source == 0) table.source = FontSource(font, dpi);
    return table.source;
  }

  // Calls `visit` with every value kept.
  template <class Visit>
  void ForEach(const Visit& visit) {
    for (Table& table : tables_) table.values.ForEach(visit);
  }

 private:
  static constexpr int kMaxValues = 50000;
  static constexpr size_t kMaxFonts = 64;
  static constexpr size_t kMaxSpare = 4;
  struct Table {
    QFont font;
    int dpi;
    KeptTable<TextKey, Value> values;
    unsigned source = 0;  // found when first asked for
  };

  // Drops every table, keeping their memory for the tables of the fonts asked for next.
  void DropTables() {
    for (Table& table : tables_) {
      table.values.Clear();
      if (spare_.size() < kMaxSpare) spare_.push_back(std::move(table.values));
    }
    tables_.clear();
    count_ = 0;
  }

  // The font's table; the tables are dropped only when the measurer's sizes are or a font finds
  // no room, so that what a caller holds of its font's table stays while it asks again.
  Table& TableFor(const QFont& font, int dpi) {
    const unsigned generation = TextMeasure::Generation();
    if (generation != generation_) {
      DropTables();
      generation_ = generation;
    }
    if (last_ < tables_.size() && tables_[last_].dpi == dpi && tables_[last_].font == font)
      return tables_[last_];
    for (last_ = 0; last_ < tables_.size(); ++last_)
      if (tables_[last_].dpi == dpi && tables_[last_].font == font) return tables_[last_];
    if (tables_.size() >= kMaxFonts) DropTables();
    last_ = tables_.size();
    tables_.push_back(Table{font, dpi, {}});
    if (!spare_.empty()) {
      tables_.back().values = std::move(spare_.back());
      spare_.pop_back();
    }
    return tables_.back();
  }

  std::vector<Table> tables_;
  std::vector<KeptTable<TextKey, Value>> spare_;  // emptied tables, memory kept
  size_t last_ = 0;
  unsigned generation_ = 0;
  int count_ = 0;
};

// A text laid out in a rectangle as drawText lays it out for painting: its lines as glyph runs
// placed from the line's origin, each line with its offset from the rectangle's left edge, all
// lines below the offset `y` from its top, and the box the lines take (from the rectangle's
// top-left corner), which decides whether the rectangle clips the text.
//
// A text laid out by another thread comes as its lines' runs by face (a thread's raw fonts are its
// own): enough to set it from glyphs some thread looked at before; it is laid out again where
// the painter must draw it, or a glyph must be looked at.
struct LaidOutText;

// A layout as every thread may read it.
struct SharedLayout {
  struct Line {
    qreal x;
    std::vector<FaceRun> runs;
  };
  bool drawn = false;
  bool whole = false;  // every line laid out
  qreal y = 0;
  QRectF box;
  bool rest_laid = false;  // as LaidOutText
  QRectF all_box;
  std::vector<Line> lines;
};

// A text's glyphs' coverage at one place within a pixel, and what it keeps of each place in the
// painter's coordinates it was set at, by the rectangle's top-left corner (a text of the plan
// keeps its place there as the window scrolls).
struct PlacedPixels {
  // A rectangle's top-left corner in 64ths of a pixel.
  struct Corner {
    qint64 x;
    qint64 y;
    bool operator==(const Corner& o) const { return x == o.x && y == o.y; }
  };
  struct CornerHash {
    size_t operator()(const Corner& c) const {
      return static_cast<size_t>((static_cast<quint64>(c.x) * 0x9E3779B97F4A7C15ull) ^
                                 (static_cast<quint64>(c.y) * 0xC2B2AE3D27D4EB4Full));
    }
  };
  // At most this many places are kept; past it they are dropped.
  static constexpr size_t kMaxPlaces = 256;
  // What is kept of a place: its own pixels from the second time the text is set there on;
  // before, only that it was set there once (`own` false, nothing kept).
  struct Kept {
    GlyphPixels::Place place;
    bool own = false;
  };

  GlyphPixels pixels;
  std::unordered_map<Corner, Kept, CornerHash> places;
  bool set = false;  // set once at least
  // False while the text was set once only, glyph by glyph (GlyphPixels::SetOnce): `pixels` is
  // made the next time it is set at this place within a pixel.
  bool made = true;
  // What the text keeps of the places it was set at for the first time, one after the other: a
  // text of a part of the plan shown for the first time is set at most places once, and keeping
  // the pixels of each would take fresh memory at every new place. A place set again starts
  // from it: a ruler's text follows the scroll over the same pixels, and most texts lie over the
  // same background colour.
  GlyphPixels::Place roaming;
  bool roamed = false;  // `roaming` set once at least
};

// A number's one run as its font's digits place it (DigitGlyphs): its glyphs and their places
// only. A window of a large plan shows hundreds of numbers never drawn before, most of them set
// straight into the pixels, which read no more of a run; its QGlyphRun is made where the painter
// draws it.
struct PlacedDigits {
  static constexpr int kMost = 7;
  QRawFont font;
  QGlyphRun::GlyphRunFlags flags;
  int count = 0;
  std::array<quint32, kMost> glyphs{};
  std::array<QPointF, kMost> positions{};
};

struct LaidOutText {
  struct Line {
    qreal x;
    QList<QGlyphRun> runs;  // empty where laid out by another thread
  };
  bool drawn = false;  // false: drawText itself draws this text
  // Every line of the text laid out (none left out below a clipping rectangle's bottom): then
  // `box` is the box QFontMetricsF::boundingRect answers for the font without a device.
  bool whole = false;
  qreal y = 0;
  QRectF box;
  // Where lines were left out (not `whole`): whether the lines left out were laid out too, to be
  // measured only, and then the box all the lines take, the one QFontMetricsF::boundingRect
  // answers (it lays out every line).
  bool rest_laid = false;
  QRectF all_box;
  std::vector<Line> lines;
  std::shared_ptr<const SharedLayout> shared;  // where laid out by another thread: its runs
  std::shared_ptr<const PlacedDigits> digits;  // a number's one line's run instead of `lines`'
  std::vector<PlacedPixels> pixels;            // its glyphs' coverage at the places it was set
  // A text of one line set once, glyph by glyph, at one place within a pixel, kept here rather
  // than among `pixels` (most texts of a part of the plan shown for the first time are set once
  // and never again): its coverage is made where it is set there again.
  struct Pending {
    bool held = false;
    int hints = 0;
    QImage::Format format = QImage::Format_Invalid;
    QPointF origin;
    bool Matches(const GlyphLine* lines, size_t count, int h, QImage::Format f) const {
      return held && count == 1 && h == hints && f == format && lines[0].origin == origin;
    }
  } pending;
};

// A text laid out for a painter that scales or turns: its layout (null where drawText draws the
// text itself), its lines' offsets from the rectangle's left edge, the offset of them all from
// its top, the box they take and the box their glyphs' ink takes (from the rectangle's top-left
// corner too). What a paint under a zoom reads of it stands together, its glyphs beside the rest
// where they are few (most texts): a whole plan's texts are set at every new zoom.
struct TransformedText {
  std::shared_ptr<const QTextLayout> layout;
  qreal y = 0;
  QRectF box;
  QRectF ink;
  qreal largest = 0;  // the largest pixel size of its runs' fonts
  // The numbers of `fonts` (FaceOfFont) for the font source `faces_source` (0: not numbered).
  unsigned faces_source = 0;
  std::array<unsigned, 8> faces{};
  // Its glyphs in the order its lines draw them, each with its line's offset and its origin from
  // the layout's (as its line's glyph runs give it), and the raw fonts they are in: what
  // SetScaledText sets.
  struct Glyph {
    quint32 glyph;
    int font;
    qreal line_x;
    QPointF at;
  };
  const Glyph* Glyphs() const { return count_ <= kBeside ? beside_.data() : apart_.data(); }
  size_t GlyphCount() const { return count_; }
  void AddGlyph(const Glyph& glyph) {
    if (count_ < kBeside) {
      beside_[count_++] = glyph;
      return;
    }
    if (count_ == kBeside) apart_.assign(beside_.begin(), beside_.end());
    apart_.push_back(glyph);
    ++count_;
  }

 private:
  static constexpr size_t kBeside = 10;
  size_t count_ = 0;
  std::array<Glyph, kBeside> beside_{};
  std::vector<Glyph> apart_;

 public:
  std::vector<QRawFont> fonts;
  std::vector<qreal> x;
};

// Whether the glyphs' ink, drawn through the transform, lies well inside the rectangle, by more
// than the few device pixels a glyph drawn at its scaled size may stray from its measured ink:
// then clipping to the rectangle leaves every pixel the text sets as it is.
bool InkInside(const QTransform& transform, const QRectF& ink, const QRectF& area) {
  constexpr qreal kStray = 3;
  if (ink.isEmpty() || transform.type() > QTransform::TxScale) return false;
  return transform.mapRect(area)
      .adjusted(1, 1, -1, -1)
      .contains(transform.mapRect(ink).adjusted(-kStray, -kStray, kStray, kStray));
}

// The painter that alone writes the pixels of a part of its image on this thread (OwnedPixels).
struct PixelsOwner {
  const QPainter* painter = nullptr;
  QRect owned;
};
thread_local PixelsOwner t_owner;

// The pixels a painter's clip of the rectangle lets it set under the transform (one that at
// most scales): the rectangle's corners, each mapped, rounded to whole pixels.
QRect ClipPixels(const QTransform& transform, const QRectF& area) {
  const QPointF from = transform.map(area.topLeft());
  const QPointF to = transform.map(QPointF(area.x() + area.width(), area.y() + area.height()));
  int left = qRound(from.x()), right = qRound(to.x());
  int top = qRound(from.y()), bottom = qRound(to.y());
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return QRect(left, top, right - left, bottom - top);
}

// Draws as `draw` draws through a clip of the rectangle (the painter's coordinates), where the
// painter alone writes every pixel the ink (the text's, from the rectangle's corner) may reach:
// unclipped, the pixels it set outside the clip put back as they were. False, nothing drawn,
// where it does not.
template <typename Draw>
bool DrawPuttingBack(QPainter& painter, const QRectF& ink, const QRectF& area, const Draw& draw) {
  // Device pixels a glyph drawn at its scaled size may stray from its measured ink.
  constexpr int kStray = 4;
  const PixelsOwner& owner = t_owner;
  if (owner.painter != &painter || ink.isEmpty()) return false;
  const QTransform transform = painter.combinedTransform();
  if (transform.type() > QTransform::TxScale) return false;
  QImage* const raster = RasterImageOf(painter);
  if (!raster || raster->depth() != 32) return false;
  QImage& image = *raster;
  const QRectF mapped = transform.mapRect(ink);
  if (!(std::abs(mapped.x()) < 1e8 && std::abs(mapped.y()) < 1e8 && mapped.width() < 1e6 &&
        mapped.height() < 1e6))
    return false;
  const QRect reach = mapped.toAlignedRect().adjusted(-kStray, -kStray, kStray, kStray);
  if (!(owner.owned & image.rect()).contains(reach)) return false;
  const QRect kept = ClipPixels(transform, area) & reach;
  if (kept == reach) {
    draw();
    return true;
  }
  // The pixels of the reach outside the clip, row by row: the rows above and below it whole,
  // the others left and right of it.
  thread_local std::vector<QRgb> saved;
  saved.resize(static_cast<size_t>(reach.width()) * static_cast<size_t>(reach.height()));
  uchar* bits = const_cast<uchar*>(image.constBits());
  const qsizetype stride = image.bytesPerLine();
  const int left = kept.isEmpty() ? 0 : kept.left() - reach.left();
  const int right = kept.isEmpty() ? 0 : reach.right() - kept.right();
  const auto outside = [&](const auto& copy) {
    QRgb* at = saved.data();
    for (int y = reach.top(); y <= reach.bottom(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride) + reach.left();
      if (kept.isEmpty() || y < kept.top() || y > kept.bottom()) {
        copy(row, at, reach.width());
        at += reach.width();
        continue;
      }
      if (left > 0) copy(row, at, left);
      at += left;
      if (right > 0) copy(row + reach.width() - right, at, right);
      at += right;
    }
  };
  outside([](const QRgb* pixels, QRgb* store, int count) { std::copy_n(pixels, count, store); });
  draw();
  outside([](QRgb* pixels, const QRgb* store, int count) { std::copy_n(store, count, pixels); });
  return true;
}

// What this thread keeps of a text in a rectangle of a size: the box TextBox answers, and its
// layout once drawn, both from the rectangle's top-left corner. Kept together, so that a text
// measured and drawn at once is looked up once.
struct KeptText {
  // The text laid out as drawText lays it out, kept whole for painters that scale or turn: such
  // a painter places each glyph through its transform from the layout's items, which only the
  // layout itself draws as drawText does. Null until a text is drawn so. First, beside the key.
  std::shared_ptr<const TransformedText> transformed;
  bool boxed = false;
  bool laid_out = false;
  QRectF box;
  LaidOutText laid;
};

PerFontTables<KeptText>& KeptTexts() {
  thread_local PerFontTables<KeptText> kept;
  return kept;
}

// Characters that run right to left, or turn the run that way.
bool RightToLeft(QChar c) {
  static constexpr QChar::Direction kRightToLeft[] = {QChar::DirR,   QChar::DirAL,  QChar::DirRLE,
                                                      QChar::DirRLO, QChar::DirRLI, QChar::DirAN};
  return std::find(std::begin(kRightToLeft), std::end(kRightToLeft), c.direction()) !=
         std::end(kRightToLeft);
}

// Places a laid-out text's box of the given size in a width × height rectangle by the
// alignment flags: its top (`out.y`) and the box itself.
void PlaceBox(int flags, qreal width, qreal height, qreal textWidth, qreal textHeight,
              LaidOutText& out) {
  if (flags & Qt::AlignBottom)
    out.y = height - textHeight;
  else if (flags & Qt::AlignVCenter)
    out.y = (height - textHeight) / 2;
  qreal boxX = 0;
  if (flags & Qt::AlignRight)
    boxX = width - textWidth;
  else if (flags & Qt::AlignHCenter)
    boxX = (width - textWidth) / 2;
  out.box = QRectF(boxX, out.y, textWidth, textHeight);
}

// The text laid out as QPainter::drawText(rect, flags, text) lays it out in a rectangle of
// `width` × `height` with the painter's font, in the painter's direction (a text
// with right-to-left characters is left to drawText): carriage returns (and line feeds on
// a single line) become spaces, line feeds line separators, tabs spaces unless expanded on a
// left-aligned text (then they stop every eight widths of an x); lines stand on whole pixels one
// leading apart, at most `width` wide when wrapped, and no more are drawn once they fill the
// height of a clipping rectangle (those below are laid out to be measured only). A text that needs
// what this does not follow is left to drawText
// (`drawn` false).
std::atomic<long long> g_laidOut{0};

// `again`: a layout of the same text in the same font and direction, made by this function with
// the same text option (no tabs expanded, not broken anywhere), laid out again here from the
// characters it shaped before (a text layout keeps its shaped glyphs from one layout of its lines
// to the next) instead of being shaped anew.
LaidOutText LayOut(const QFont& font, Qt::LayoutDirection direction, qreal width, qreal height,
                   int flags, const QString& shown,
                   std::shared_ptr<const QTextLayout>* whole = nullptr,
                   const std::shared_ptr<QTextLayout>& again = nullptr) {
  ++g_laidOut;
  LaidOutText out;
  if (flags & (Qt::TextJustificationForced | Qt::AlignJustify | Qt::TextForceRightToLeft))
    return out;
  if (font.underline() || font.overline() || font.strikeOut()) return out;
  const bool dontClip = flags & Qt::TextDontClip;
  const bool wordWrap = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
  const bool singleLine = flags & Qt::TextSingleLine;
  const bool mnemonics = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
  const bool expandTabs = (flags & Qt::TextExpandTabs) && (flags & Qt::AlignLeft);
  QString text = shown;
  bool tabs = false;
  for (QChar& c : text) {
    if (c == u'\r' || (singleLine && c == u'\n'))
      c = u' ';
    else if (c == u'\n')
      c = QChar::LineSeparator;
    else if (c == u'\t' && !expandTabs)
      c = u' ';
    else if (c == u'\t')
      tabs = true;
    else if ((c == u'&' && mnemonics) || c == u'\x9c' || RightToLeft(c))
      return out;
  }

  const QFontMetricsF metrics(font);
  const std::shared_ptr<QTextLayout> made = again && !tabs && !(flags & Qt::TextWrapAnywhere)
                                                ? again
                                                : std::make_shared<QTextLayout>(text, font);
  QTextLayout& layout = *made;
  QTextOption option;
  option.setTextDirection(direction);
  option.setAlignment(Qt::AlignLeft);
  if (flags & Qt::TextWrapAnywhere) option.setWrapMode(QTextOption::WrapAnywhere);
  // Expanded tabs stop every eight widths of an x.
  if (tabs) {
    const int tabStop = qRound(metrics.horizontalAdvance(u'x') * 8);
    if (tabStop > 0) option.setTabStopDistance(tabStop);
  }
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  const qreal lineWidth = wordWrap ? qMax<qreal>(0, width) : 0x01000000;
  const qreal leading = metrics.leading();
  qreal textHeight = -leading;
  qreal textWidth = 0;
  // Where the lines fill the height: the lines drawn, and the height and width they take. The
  // lines below are laid out as well, to be measured only: the box of all of them is the one a
  // text's box is asked for, which would otherwise be laid out afresh.
  int cut = -1;
  qreal cutHeight = 0;
  qreal cutWidth = 0;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      out.whole = cut < 0;
      break;
    }
    line.setLineWidth(lineWidth);
    textHeight = std::ceil(textHeight + leading);
    line.setPosition(QPointF(0, textHeight));
    textHeight += line.ascent() + line.descent() +
                  (line.leadingIncluded() ? qMax<qreal>(0, line.leading()) : 0);
    textWidth = qMax(textWidth, line.naturalTextWidth());
    if (cut < 0 && !dontClip && textHeight >= height) {
      // A line that takes the text's last character is its last (one after a closing line
      // separator would follow it): then no line is left out.
      const int end = line.textStart() + line.textLength();
      out.whole = end >= text.size() && !text.endsWith(QChar::LineSeparator);
      if (out.whole) break;
      cut = layout.lineCount();
      cutHeight = textHeight;
      cutWidth = textWidth;
    }
  }
  layout.endLayout();

  if (cut >= 0) {
    LaidOutText all;
    PlaceBox(flags, width, height, textWidth, textHeight, all);
    out.rest_laid = true;
    out.all_box = all.box;
    textHeight = cutHeight;
    textWidth = cutWidth;
  }
  PlaceBox(flags, width, height, textWidth, textHeight, out);
  const int drawnLines = cut >= 0 ? cut : layout.lineCount();
  for (int i = 0; i < drawnLines; ++i) {
    const QTextLine line = layout.lineAt(i);
    const qreal advance = line.horizontalAdvance();
    qreal x = 0;
    if (flags & Qt::AlignRight)
      x = width - advance;
    else if (flags & Qt::AlignHCenter)
      x = (width - advance) / 2;
    out.lines.push_back({x, whole ? QList<QGlyphRun>() : line.glyphRuns()});
  }
  out.drawn = true;
  if (whole) *whole = made;
  return out;
}

// A text on one line whatever the rectangle (not wrapped, no line break in it), as LayOut lays
// it out at the top-left corner of any rectangle: the rectangle's size and the alignment flags
// move its line and box and change nothing else. Kept per thread by font, direction, the other
// flags and text, so that the same text in boxes of other sizes (a duration under works of
// other lengths) is shaped once; dropped with the measurer's sizes, or past a bound.
struct OneLineShape {
  bool one_line = false;  // false: laid out in each rectangle of its own
  LaidOutText laid;       // at the top-left corner of the rectangle
  qreal advance = 0;      // of its line
  qreal natural_width = 0;  // of its line
  // A wrapped rectangle at least this wide keeps the text on its one line: its advance and room
  // for a last glyph's ink reaching past it (the line breaker counts it). Found when a wrapped
  // rectangle first asks (UnwrappedFrom); negative until then.
  mutable qreal unwrapped_from = -1;
  // Whether a code after the text is placed as its glyphs place it after this shape
  // (JoinedShape): unknown (-1) until a code first follows it, then 0 or 1.
  mutable signed char codes_after = -1;
  // Whether wrapped rectangles that keep this text (a name) on its line have LayOut lay it out
  // with a code after it as CodeLineOf places them: where the code stays on the line
  // (`keeps_code`: unknown (-1) until such a rectangle first asks, then 0 or 1), and where it
  // goes below, by the code's character that decides the name's line's width (a bit for each
  // code character: checked, and found alike).
  mutable signed char keeps_code = -1;
  mutable std::uint64_t wraps_checked = 0;
  mutable std::uint64_t wraps_alike = 0;
  mutable qreal leading = 0;  // the font's, found with the first check
};

// The width from which a wrapped rectangle keeps the drawn one-line text on its line.
qreal UnwrappedFrom(const OneLineShape& shape) {
  if (shape.unwrapped_from >= 0) return shape.unwrapped_from;
  // The line breaker of a wrapped layout counts the line's advance up to where it may break and
  // the ink of the glyph before that place reaching past the glyph's advance. On a line of glyphs
  // set side by side, each from where the one before it ends (no kerning, no glyph moved off its
  // place), a rectangle as wide as the farthest any glyph's end or ink reaches from the line's
  // start keeps the line whole; on any other line, one as wide as the whole advance and the
  // farthest any glyph's ink reaches past its own advance.
  const qreal whole = std::max(shape.advance, shape.natural_width);
  qreal farthestPast = 0;  // the most any glyph's ink reaches past its own advance
  qreal farthestEnd = 0;   // the farthest any glyph's end or ink reaches from the line's start
  bool sideBySide = true;
  qreal next = 0;  // where the next glyph stands on a line of glyphs side by side
  for (const QGlyphRun& run : shape.laid.lines.front().runs) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    if (positions.size() != glyphs.size() || advances.size() != glyphs.size() ||
        run.isRightToLeft())
      sideBySide = false;
    for (qsizetype g = 0; g < glyphs.size() && g < advances.size(); ++g) {
      const qreal past = raw.boundingRect(glyphs[g]).right() - advances[g].x();
      farthestPast = std::max(farthestPast, past);
      if (!sideBySide) continue;
      if (positions[g].x() != next || positions[g].y() != positions.front().y()) {
        sideBySide = false;
        continue;
      }
      next += advances[g].x();
      farthestEnd = std::max(farthestEnd, next + std::max<qreal>(past, 0));
    }
  }
  const qreal reach =
      sideBySide && next == shape.advance ? std::max(whole, farthestEnd) : whole + farthestPast;
  shape.unwrapped_from = reach + qreal{1} / 32;
  return shape.unwrapped_from;
}

// The flags that only place a line in its rectangle (LayOut reads the left alignment only to
// expand tabs).
constexpr int kAlignFlags =
    Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;

// A text that LayOut lays out alike whatever its flags (no line break, tab, carriage return,
// mnemonic mark, soft hyphen or right-to-left character in it) and without white space at its
// ends, which lines count otherwise: its shape is kept once for all its flags (the corner flags
// 0), measured from and drawn wrapped where it fits.
bool PlainText(const QString& text) {
  if (text.isEmpty() || text.front().isSpace() || text.back().isSpace()) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == u'&' || u == 0x7f || u == 0x9c || u == 0xad || u == 0x2028 ||
        u == 0x2029 || RightToLeft(c))
      return false;
  }
  return true;
}

// A text of ASCII letters and digits only (a work's code, a number): the line breaker finds no
// place in it to break a line (letters and digits next to each other stay together), so a wrapped
// rectangle of any width, however narrow, lays it out on its one line, as wide as unwrapped.
bool Unbreakable(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')))
      return false;
  }
  return true;
}

// The shapes kept by a thread: at most twice this many, those made last.
constexpr size_t kShapesPerAge = size_t{1} << 13;

struct KeptShapes {
  unsigned generation = 0;
  AgedKeptTable<std::pair<unsigned, TextKey>, OneLineShape> kept{kShapesPerAge};
  // The shapes found last, while no shape was made since (a shape made may drop others): a name
  // is asked for several times over while it is measured and drawn, and so is its part before a
  // code.
  struct Recent {
    const OneLineShape* shape = nullptr;
    unsigned source = 0;
    int corner = 0;
    bool right_to_left = false;
    QString text;
  };
  std::array<Recent, 2> recent;
  size_t next_recent = 0;

  // The shape found last for the key, or null.
  const OneLineShape* Recently(unsigned source, int corner, bool rightToLeft,
                               QStringView text) const {
    for (const Recent& r : recent)
      if (r.shape && r.source == source && r.corner == corner && r.right_to_left == rightToLeft &&
          QStringView(r.text) == text)
        return r.shape;
    return nullptr;
  }
  void Found(const OneLineShape* shape, unsigned source, int corner, bool rightToLeft,
             const QString& text) {
    Recent& r = recent[next_recent];
    next_recent ^= 1;
    r.shape = shape;
    r.source = source;
    r.corner = corner;
    r.right_to_left = rightToLeft;
    r.text = text;
  }
  void Forget() {
    for (Recent& r : recent) r.shape = nullptr;
  }
};

// This thread's shapes, of the text measurer's generation.
KeptShapes& ThreadKeptShapes() {
  thread_local KeptShapes shapes;
  if (shapes.generation != TextMeasure::Generation()) {
    shapes.Forget();
    shapes.kept.Clear();
    shapes.generation = TextMeasure::Generation();
  }
  return shapes;
}

// A text of ASCII digits only (a node's number).
bool DigitsOnly(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c.unicode() < u'0' || c.unicode() > u'9') return false;
  return true;
}

// The ten digits of a font as LayOut shapes them, where every text of digits is shaped as its
// digits side by side: each digit one glyph of one raw font, advancing by its own width whatever
// stands beside it (no kerning, no ligature), the line as wide and high whatever digits it holds.
// A number is then placed from them instead of being laid out: a window of a large plan shows
// hundreds of numbers never drawn before.
struct DigitGlyphs {
  bool usable = false;
  QRawFont font;
  QGlyphRun::GlyphRunFlags flags;
  quint32 glyph[10] = {};
  qreal advance[10] = {};
  QPointF origin;    // of the first glyph on the line
  qreal height = 0;  // of the line's box
};

// The text this thread shaped last (LaidOutShape), with its layout: a name wider than its
// rectangle is shaped on its one line to be measured, then laid out again wrapped, from the same
// shaped characters (LayOut's `again`).
struct LastShaped {
  QString text;
  QFont font;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  std::shared_ptr<QTextLayout> layout;
};

LastShaped& LastShapedText() {
  thread_local LastShaped last;
  return last;
}

// The shape of one line of the text as ShapeOf keeps it, laid out; `line` its one line, or null.
OneLineShape LaidOutShape(const QFont& font, Qt::LayoutDirection direction, int corner,
                          const QString& text, QTextLine* line = nullptr) {
  OneLineShape shape;
  std::shared_ptr<const QTextLayout> whole;
  // Laid out in a rectangle too high for any line to be left out: a text that takes one line
  // there takes one in every rectangle.
  shape.laid = LayOut(font, direction, 0, 1e9, corner, text, &whole);
  LastShaped& last = LastShapedText();
  if (shape.laid.drawn && corner == 0 && whole) {
    // Kept by this thread alone, which lays it out again only from here on.
    last = LastShaped{text, font, direction, std::const_pointer_cast<QTextLayout>(whole)};
  } else {
    last.layout.reset();
  }
  shape.one_line = !shape.laid.drawn || (whole && whole->lineCount() == 1);
  if (shape.laid.drawn && shape.one_line) {
    const QTextLine first = whole->lineAt(0);
    shape.advance = first.horizontalAdvance();
    shape.laid.lines.front().runs = first.glyphRuns();
    shape.natural_width = first.naturalTextWidth();
    if (line) *line = first;
  }
  return shape;
}

// Whether a character laid out alone (`s`) is one glyph of one run on one line, set as the
// first character of a table of glyphs (`d`, DigitGlyphs or CodeGlyphs) was: of the same raw
// font and flags, at the same origin, on a line as high. The first sets them.
template <class Glyphs>
bool GlyphAlike(Glyphs& d, const OneLineShape& s, bool first) {
  if (!s.laid.drawn || !s.one_line || s.laid.lines.size() != 1 ||
      s.laid.lines.front().runs.size() != 1 ||
      s.laid.lines.front().runs.front().glyphIndexes().size() != 1 || s.laid.y != 0 ||
      s.laid.lines.front().x != 0)
    return false;
  const QGlyphRun& run = s.laid.lines.front().runs.front();
  const QPointF at = run.positions().front();
  if (first) {
    d.font = run.rawFont();
    d.flags = run.flags();
    d.origin = at;
    d.height = s.laid.box.height();
    return true;
  }
  return run.rawFont() == d.font && run.flags() == d.flags && at == d.origin &&
         s.laid.box.height() == d.height;
}

// The font's digits, found by laying out each digit alone and a text in which every digit
// follows every digit once (each pair of them, as kerning goes by pairs); unusable where any of
// them is laid out otherwise than side by side.
DigitGlyphs FindDigitGlyphs(const QFont& font, Qt::LayoutDirection direction) {
  DigitGlyphs d;
  for (int k = 0; k < 10; ++k) {
    const OneLineShape s =
        LaidOutShape(font, direction, 0, QString(QChar(static_cast<char16_t>(u'0' + k))));
    if (!GlyphAlike(d, s, k == 0) || s.advance != s.natural_width) return d;
    d.glyph[k] = s.laid.lines.front().runs.front().glyphIndexes().front();
    d.advance[k] = s.advance;
  }
  // Every digit after every digit: 00 01 02 ... 98 99 on one line.
  QString pairs;
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b) {
      pairs += QChar(static_cast<char16_t>(u'0' + a));
      pairs += QChar(static_cast<char16_t>(u'0' + b));
    }
  const OneLineShape s = LaidOutShape(font, direction, 0, pairs);
  if (!s.laid.drawn || !s.one_line || s.laid.lines.size() != 1 ||
      s.laid.lines.front().runs.size() != 1 || s.laid.y != 0 || s.laid.lines.front().x != 0 ||
      s.laid.box.height() != d.height)
    return d;
  const QGlyphRun& run = s.laid.lines.front().runs.front();
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  if (run.rawFont() != d.font || run.flags() != d.flags || glyphs.size() != pairs.size() ||
      positions.size() != pairs.size())
    return d;
  QPointF at = d.origin;
  for (qsizetype i = 0; i < pairs.size(); ++i) {
    const int k = pairs[i].unicode() - u'0';
    if (glyphs[i] != d.glyph[k] || positions[i] != at) return d;
    at.rx() += d.advance[k];
  }
  if (at.x() - d.origin.x() != s.advance || s.advance != s.natural_width) return d;
  d.usable = true;

  return d;
}

// What `find` finds of a font's glyphs, as this thread found it, by font source and direction;
// found again once the measurer's sizes are dropped.
template <class Glyphs>
const Glyphs& GlyphsFoundByThread(const QFont& font, unsigned source, Qt::LayoutDirection direction,
                                  Glyphs (*find)(const QFont&, Qt::LayoutDirection)) {
  struct Found {
    unsigned generation = 0;
    std::vector<std::pair<std::pair<unsigned, int>, std::unique_ptr<Glyphs>>> fonts;
  };
  thread_local Found found;
  if (found.generation != TextMeasure::Generation()) {
    found.fonts.clear();
    found.generation = TextMeasure::Generation();
  }
  const std::pair<unsigned, int> key{source, static_cast<int>(direction)};
  for (const auto& [known, glyphs] : found.fonts)
    if (known == key) return *glyphs;
  found.fonts.emplace_back(key, std::make_unique<Glyphs>(find(font, direction)));
  return *found.fonts.back().second;
}

// The font's digits as this thread found them (FindDigitGlyphs).
const DigitGlyphs& DigitGlyphsOf(const QFont& font, unsigned source,
                                 Qt::LayoutDirection direction) {
  return GlyphsFoundByThread(font, source, direction, &FindDigitGlyphs);
}

// Places the digits of the text side by side as LayOut places them at the top-left corner of a
// rectangle without alignment flags, giving `put` each one's glyph and place; answers the line's
// advance.
template <typename Put>
qreal PlaceDigits(const DigitGlyphs& d, QStringView text, Put&& put) {
  QPointF at = d.origin;
  for (const QChar c : text) {
    const int k = c.unicode() - u'0';
    put(d.glyph[k], at);
    at.rx() += d.advance[k];
  }
  return at.x() - d.origin.x();
}

// The shape of a text on its one line set as one run of the glyphs at the positions, as wide as
// its natural width and as high as the line.
OneLineShape OneRunShape(const QRawFont& font, QGlyphRun::GlyphRunFlags flags,
                         const QList<quint32>& glyphs, const QList<QPointF>& positions,
                         qreal advance, qreal naturalWidth, qreal height) {
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setFlags(flags);
  OneLineShape shape;
  shape.one_line = true;
  shape.advance = advance;
  shape.natural_width = naturalWidth;
  shape.laid.drawn = true;
  shape.laid.whole = true;
  shape.laid.box = QRectF(0, 0, naturalWidth, height);
  shape.laid.lines.push_back({0, QList<QGlyphRun>{run}});
  return shape;
}

// The digits' shape on their one line, placed side by side as LayOut places them at the top-left
// corner of a rectangle without alignment flags.
OneLineShape DigitsShape(const DigitGlyphs& d, const QString& text) {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(text.size());
  positions.reserve(text.size());
  const qreal advance = PlaceDigits(d, text, [&](quint32 glyph, QPointF at) {
    glyphs.push_back(glyph);
    positions.push_back(at);
  });
  return OneRunShape(d.font, d.flags, glyphs, positions, advance, advance, d.height);
}

// The run of a number placed from its font's digits, as DigitsShape makes it.
QGlyphRun RunOf(const PlacedDigits& placed) {
  QGlyphRun run;
  run.setRawFont(placed.font);
  run.setGlyphIndexes(QList<quint32>(placed.glyphs.begin(), placed.glyphs.begin() + placed.count));
  run.setPositions(
      QList<QPointF>(placed.positions.begin(), placed.positions.begin() + placed.count));
  run.setFlags(placed.flags);
  return run;
}

// The characters a code is set from (CodeGlyphs): the ASCII letters and digits, and the space.
constexpr char16_t kCodeChars[] =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ";
constexpr int kCodeCharCount = static_cast<int>(std::size(kCodeChars)) - 1;

// A character's place among them, or -1.
int CodeCharIndex(char16_t u) {
  static const std::array<signed char, 128> places = [] {
    std::array<signed char, 128> p{};
    p.fill(-1);
    for (int k = 0; k < kCodeCharCount; ++k) p[kCodeChars[k]] = static_cast<signed char>(k);
    return p;
  }();
  return u < 128 ? places[u] : -1;
}

// Two characters that many fonts join into one glyph (ff, fi, fl): a code holds none of them.
bool Joined(char16_t a, char16_t b) { return a == u'f' && (b == u'f' || b == u'i' || b == u'l'); }

// A text of those characters without a space at either end nor two of them that join (a work's
// code, a plain name).
bool CodeText(const QString& text) {
  if (text.isEmpty() || text.front() == u' ' || text.back() == u' ') return false;
  char16_t before = 0;
  for (const QChar c : text) {
    if (CodeCharIndex(c.unicode()) < 0 || Joined(before, c.unicode())) return false;
    before = c.unicode();
  }
  return true;
}

// The glyphs of a font's code characters as LayOut shapes them, where every text of them is
// shaped glyph by glyph with a step from each to the next that only the two of them decide (their
// kerning, as kerning goes by pairs): each character one glyph of one raw font, on one base line.
// A code is then placed from them instead of being shaped: a window of a large plan shows
// hundreds of names never drawn before.
struct CodeGlyphs {
  static constexpr int kChars = kCodeCharCount;
  bool usable = false;
  QRawFont font;
  QGlyphRun::GlyphRunFlags flags;
  quint32 glyph[kChars] = {};
  qreal advance[kChars] = {};  // of the character alone on its line (none for the space)
  qreal beyond[kChars] = {};   // how much wider the line's natural width is, ending with it
  std::vector<qreal> step;     // from a character's place to the next one's, by pair
  QPointF origin;              // of the first glyph on the line
  qreal height = 0;            // of the line's box
};

// The text with a 0 between any two characters that join.
QString KeptApart(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    if (!out.isEmpty() && Joined(out.back().unicode(), c.unicode())) out += u'0';
    out += c;
  }
  return out;
}

// Every character after every character (a cycle through all pairs, closed by its first
// character again), starting and ending with a digit, the pairs that join kept apart.
QString EveryPairOf(int chars) {
  std::vector<int> order;
  for (int a = 0; a < chars; ++a) {
    order.push_back(a);
    for (int b = a + 1; b < chars; ++b) {
      order.push_back(a);
      order.push_back(b);
    }
  }
  order.push_back(0);
  QString text;
  for (const int k : order) text += QChar(kCodeChars[k]);
  return KeptApart(text);
}

// The shape of the code on its one line as the glyphs place it (CodeGlyphs), its glyphs moved by
// `offset` where one is given (the code after a name, JoinedShape).
OneLineShape CodeShape(const CodeGlyphs& d, const QString& text,
                       const std::optional<QPointF>& offset = std::nullopt) {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(text.size());
  positions.reserve(text.size());
  QPointF at = d.origin;
  int before = -1;
  for (const QChar c : text) {
    const int k = CodeCharIndex(c.unicode());
    if (before >= 0) at.rx() += d.step[static_cast<size_t>(before * CodeGlyphs::kChars + k)];
    glyphs.push_back(d.glyph[k]);
    positions.push_back(offset ? at + *offset : at);
    before = k;
  }
  const qreal advance = at.x() + d.advance[before] - d.origin.x();
  return OneRunShape(d.font, d.flags, glyphs, positions, advance, advance + d.beyond[before],
                     d.height);
}

// The natural width of the code on its one line as the glyphs place it (CodeShape's, worked out
// alike), without making its run.
qreal CodeNaturalWidth(const CodeGlyphs& d, QStringView text) {
  qreal at = d.origin.x();
  int before = -1;
  for (const QChar c : text) {
    const int k = CodeCharIndex(c.unicode());
    if (before >= 0) at += d.step[static_cast<size_t>(before * CodeGlyphs::kChars + k)];
    before = k;
  }
  const qreal advance = at + d.advance[before] - d.origin.x();
  return advance + d.beyond[before];
}

// Whether a shape is the code's as its glyphs place it.
bool PlacedAsCode(const CodeGlyphs& d, const OneLineShape& s, const QString& text) {
  if (!s.laid.drawn || !s.one_line || s.laid.lines.size() != 1 ||
      s.laid.lines.front().runs.size() != 1 || s.laid.y != 0 || s.laid.lines.front().x != 0 ||
      s.laid.box.height() != d.height)
    return false;
  const OneLineShape placed = CodeShape(d, text);
  const QGlyphRun& run = s.laid.lines.front().runs.front();
  const QGlyphRun& mine = placed.laid.lines.front().runs.front();
  return run.rawFont() == d.font && run.flags() == d.flags &&
         run.glyphIndexes() == mine.glyphIndexes() && run.positions() == mine.positions() &&
         s.advance == placed.advance && s.natural_width == placed.natural_width &&
         s.laid.box == placed.laid.box;
}

// The font's code glyphs, found by laying out each letter and digit alone, then a text in which
// every character follows every character once, which gives each pair's step, then that text
// backwards, which must be placed as those steps place it; unusable where anything is laid out
// otherwise.
CodeGlyphs FindCodeGlyphs(const QFont& font, Qt::LayoutDirection direction) {
  CodeGlyphs d;
  constexpr int kVisible = CodeGlyphs::kChars - 1;
  for (int k = 0; k < kVisible; ++k) {
    const OneLineShape s = LaidOutShape(font, direction, 0, QString(QChar(kCodeChars[k])));
    if (!GlyphAlike(d, s, k == 0) || s.laid.box.width() != s.natural_width) return d;
    d.glyph[k] = s.laid.lines.front().runs.front().glyphIndexes().front();
    d.advance[k] = s.advance;
    d.beyond[k] = s.natural_width - s.advance;
  }
  const QString pairs = EveryPairOf(CodeGlyphs::kChars);
  const OneLineShape s = LaidOutShape(font, direction, 0, pairs);
  if (!s.laid.drawn || !s.one_line || s.laid.lines.size() != 1 ||
      s.laid.lines.front().runs.size() != 1)
    return d;
  const QGlyphRun& run = s.laid.lines.front().runs.front();
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  if (glyphs.size() != pairs.size() || positions.size() != pairs.size()) return d;
  d.step.assign(static_cast<size_t>(CodeGlyphs::kChars * CodeGlyphs::kChars), 0);
  std::vector<bool> seen(d.step.size(), false);
  bool spaceSeen = false;
  for (qsizetype i = 0; i < pairs.size(); ++i) {
    const int k = CodeCharIndex(pairs[i].unicode());
    if (k == kVisible && !spaceSeen) {
      d.glyph[k] = glyphs[i];
      spaceSeen = true;
    }
    if (glyphs[i] != d.glyph[k] || positions[i].y() != d.origin.y()) return d;
    if (i == 0) continue;
    const size_t pair =
        static_cast<size_t>(CodeCharIndex(pairs[i - 1].unicode()) * CodeGlyphs::kChars + k);
    const qreal step = positions[i].x() - positions[i - 1].x();
    if (seen[pair] && d.step[pair] != step) return d;
    d.step[pair] = step;
    seen[pair] = true;
  }
  for (int a = 0; a < CodeGlyphs::kChars; ++a)
    for (int b = 0; b < CodeGlyphs::kChars; ++b)
      if (!seen[static_cast<size_t>(a * CodeGlyphs::kChars + b)] &&
          !Joined(kCodeChars[a], kCodeChars[b]))
        return d;
  if (!PlacedAsCode(d, s, pairs)) return d;
  QString backwards = pairs;
  std::reverse(backwards.begin(), backwards.end());
  backwards = KeptApart(backwards);
  if (!PlacedAsCode(d, LaidOutShape(font, direction, 0, backwards), backwards)) return d;
  d.usable = true;
  return d;
}

// The font's code glyphs as this thread found them (FindCodeGlyphs).
const CodeGlyphs& CodeGlyphsOf(const QFont& font, unsigned source, Qt::LayoutDirection direction) {
  return GlyphsFoundByThread(font, source, direction, &FindCodeGlyphs);
}

// Where the code at the end of a text begins (a code after a name in another script, such as a
// work's number in letters after a word of Han characters): at an ASCII letter after a letter of
// a script other than Latin, with no character after it but code characters (CodeText); 0 where
// the text has no such end. Qt lays out the two scripts as parts of their own, each shaped alone,
// so that the code's glyphs and steps are its own whatever comes before.
qsizetype CodeAfterNameStart(const QString& text) {
  qsizetype at = text.size();
  while (at > 0 && CodeCharIndex(text[at - 1].unicode()) >= 0) --at;
  while (at < text.size() && !text[at].isLetter()) ++at;
  if (at == 0 || at >= text.size() || !CodeText(text.mid(at))) return 0;
  const QChar before = text[at - 1];
  if (before.isSurrogate() || !before.isLetter()) return 0;
  const QChar::Script script = before.script();
  if (script == QChar::Script_Common || script == QChar::Script_Inherited ||
      script == QChar::Script_Latin || script == QChar::Script_Unknown)
    return 0;
  return at;
}

// The shape of a name on its one line followed by a code, from the name's shape and the code's
// glyphs: the name's runs as they are, the code's run after the name's advance, every glyph on
// the base line that the taller of the two parts sets, and the line as high as the highest ascent
// and the deepest descent of the two.
std::optional<OneLineShape> JoinedShape(const OneLineShape& name, const CodeGlyphs& d,
                                        const QString& code) {
  if (!name.laid.drawn || !name.one_line || !name.laid.whole || name.laid.lines.size() != 1 ||
      name.laid.lines.front().x != 0 || name.laid.y != 0 || name.laid.lines.front().runs.isEmpty())
    return std::nullopt;
  const QList<QGlyphRun>& nameRuns = name.laid.lines.front().runs;
  const QList<QPointF> first = nameRuns.front().positions();
  if (first.isEmpty()) return std::nullopt;
  const qreal nameAscent = first.front().y();
  const qreal codeAscent = d.origin.y();
  const qreal ascent = std::max(nameAscent, codeAscent);
  const qreal descent = std::max(name.laid.box.height() - nameAscent, d.height - codeAscent);
  // The code's run made where it stands; the name's runs shared with its shape where they stay.
  OneLineShape shape = CodeShape(d, code, QPointF(name.advance, ascent - codeAscent));
  QList<QGlyphRun> runs;
  runs.reserve(nameRuns.size() + 1);
  const auto moved = [](QGlyphRun run, qreal dy) {
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions) p += QPointF(0, dy);
    run.setPositions(positions);
    return run;
  };
  for (const QGlyphRun& run : nameRuns)
    runs.push_back(ascent == nameAscent ? run : moved(run, ascent - nameAscent));
  runs.push_back(shape.laid.lines.front().runs.front());
  shape.laid.lines.front().runs = std::move(runs);
  shape.natural_width += name.advance;
  shape.advance += name.advance;
  shape.laid.box = QRectF(0, 0, shape.natural_width, ascent + descent);
  return shape;
}

// Whether two layouts' lines are alike: their places and runs.
bool SameLines(const LaidOutText& a, const LaidOutText& b) {
  if (a.lines.size() != b.lines.size()) return false;
  for (size_t i = 0; i < a.lines.size(); ++i) {
    const QList<QGlyphRun>& x = a.lines[i].runs;
    const QList<QGlyphRun>& y = b.lines[i].runs;
    if (a.lines[i].x != b.lines[i].x || x.size() != y.size()) return false;
    for (qsizetype r = 0; r < x.size(); ++r)
      if (x[r].rawFont() != y[r].rawFont() || x[r].flags() != y[r].flags() ||
          x[r].glyphIndexes() != y[r].glyphIndexes() || x[r].positions() != y[r].positions())
        return false;
  }
  return true;
}

// Whether two shapes are alike: their lines' runs, advance, width and box.
bool SameShape(const OneLineShape& a, const OneLineShape& b) {
  return a.laid.drawn == b.laid.drawn && a.one_line == b.one_line && a.laid.y == b.laid.y &&
         a.laid.box == b.laid.box && a.advance == b.advance && a.natural_width == b.natural_width &&
         SameLines(a.laid, b.laid);
}

// Whether two layouts are alike: their lines, boxes and what they left out.
bool SameLaidOut(const LaidOutText& a, const LaidOutText& b) {
  return a.drawn == b.drawn && a.whole == b.whole && a.y == b.y && a.box == b.box &&
         a.rest_laid == b.rest_laid && a.all_box == b.all_box && SameLines(a, b);
}

// The text's shape on one line in the font (known by its source) as LayOut lays it out with the
// corner flags, kept by this thread; shaped where not kept unless `make` is false (then null).
const OneLineShape* ShapeOf(const QFont& font, unsigned source, Qt::LayoutDirection direction,
                            int corner, const QString& text, bool make = true) {
  KeptShapes& shapes = ThreadKeptShapes();
  const bool rightToLeft = direction == Qt::RightToLeft;
  if (const OneLineShape* recent = shapes.Recently(source, corner, rightToLeft, text))
    return recent;
  const auto key =
      std::make_pair(source, TextKey{text, corner, rightToLeft ? qreal{1} : qreal{0}, 0});
  const size_t hash = qHashMulti(0, key.first, key.second);
  OneLineShape* found = shapes.kept.Find(key, hash);
  if (found) {
    shapes.Found(found, source, corner, rightToLeft, text);
  } else {
    if (!make) return nullptr;
    OneLineShape shape;
    const DigitGlyphs* digits = nullptr;
    if (corner == 0 && direction != Qt::RightToLeft && DigitsOnly(text)) {
      digits = &DigitGlyphsOf(font, source, direction);
      if (!digits->usable) digits = nullptr;
    }
    const CodeGlyphs* codes = nullptr;
    if (!digits && corner == 0 && direction != Qt::RightToLeft && CodeText(text)) {
      codes = &CodeGlyphsOf(font, source, direction);
      if (!codes->usable) codes = nullptr;
    }
    // A name followed by a code: the name's shape kept, then the code placed after it, once a
    // name and a code laid out together were seen to come out so.
    std::optional<OneLineShape> joined;
    const qsizetype split = !digits && !codes && corner == 0 && direction != Qt::RightToLeft
                                ? CodeAfterNameStart(text)
                                : 0;
    if (split > 0) {
      const CodeGlyphs& glyphs = CodeGlyphsOf(font, source, direction);
      const QString name = text.left(split);
      const OneLineShape* before =
          glyphs.usable ? ShapeOf(font, source, direction, 0, name) : nullptr;
      if (before && before->codes_after < 0) {
        const QString tried = name + QStringLiteral("AVATy 7Wo");
        const std::optional<OneLineShape> mine = JoinedShape(*before, glyphs, tried.mid(split));
        before->codes_after =
            mine && SameShape(*mine, LaidOutShape(font, direction, 0, tried)) ? 1 : 0;
      }
      if (before && before->codes_after == 1)
        joined = JoinedShape(*before, glyphs, text.mid(split));
    }
    shape = digits   ? DigitsShape(*digits, text)
            : codes  ? CodeShape(*codes, text)
            : joined ? std::move(*joined)
                     : LaidOutShape(font, direction, corner, text);
    shapes.Forget();
    found = &shapes.kept.Entry(key, hash);
    *found = std::move(shape);
    shapes.Found(found, source, corner, rightToLeft, text);
  }
  return found;
}

// The shape of the text's part before a code (CodeAfterNameStart) as ShapeOf keeps it, where
// kept, without making it.
const OneLineShape* KeptNameShape(const QFont& font, unsigned source, Qt::LayoutDirection direction,
                                  const QString& text, qsizetype split) {
  if (const OneLineShape* recent = ThreadKeptShapes().Recently(
          source, 0, direction == Qt::RightToLeft, QStringView(text).left(split)))
    return recent;
  return ShapeOf(font, source, direction, 0, text.left(split), false);
}

// The text's shape in the font for the default resolution, where the text is plain (PlainText):
// kept by this thread, or shaped where `make`.
const OneLineShape* PlainShapeOf(const QFont& font, const QString& text, bool make) {
  if (!PlainText(text) || !QGuiApplication::instance()) return nullptr;
  const unsigned source = KeptTexts().Source(font, qt_defaultDpiY());
  return ShapeOf(font, source, Qt::LeftToRight, 0, text, make);
}

LaidOutText PlacedInRect(const OneLineShape& shape, qreal width, qreal height, int flags);

// How a word-wrapped rectangle `width` × `height` lays out a name followed by a code of letters
// and digits (CodeAfterNameStart), the name ending in a Han character, where UnwrappedFrom leaves
// it open (the text's one-line shape is `shape`, the name's kept by this thread): the line
// breaker looks at the line where it may break, within the name, after it and at the end (the
// code's letters and digits make one word), and breaks where the advance so far and the ink of
// the glyph before reaching past its advance are wider than the rectangle. A rectangle at least
// UnwrappedFrom the name wide keeps the name; one as wide as the whole line's natural width
// keeps the code after it on the line (kStays: the shape placed in the rectangle), a narrower one
// one line high breaks the line before the code and draws the name's line alone (kWraps). The
// name's line is then as wide as the name's advance and the ink past its advance of the code's
// second character (its only one for a code of one): that glyph's, not the name's last, is the
// one the line breaker counts there. The code's line below it is laid out to be measured only.
// The layout goes to `out` where given; kUnknown where the text is not such a one. The first
// time a name (or, broken, a name and that character of its code) is asked for, the text is laid
// out to check it, and the name keeps the answer for every code after it.
enum class CodeLine { kUnknown, kStays, kWraps };
CodeLine CodeLineOf(const QFont& font, unsigned source, Qt::LayoutDirection direction, qreal width,
                    qreal height, int flags, const QString& text, const OneLineShape& shape,
                    LaidOutText* out) {
  if ((flags & (Qt::TextWrapAnywhere | Qt::TextDontClip)) || direction == Qt::RightToLeft)
    return CodeLine::kUnknown;
  const qsizetype split = CodeAfterNameStart(text);
  if (split <= 0) return CodeLine::kUnknown;
  const char16_t last = text[split - 1].unicode();
  if (last < 0x4E00 || last > 0x9FFF) return CodeLine::kUnknown;
  for (qsizetype i = split; i < text.size(); ++i)
    if (text[i] == u' ') return CodeLine::kUnknown;
  // Not shaped here: a shape made now might drop `shape`.
  const OneLineShape* name = KeptNameShape(font, source, direction, text, split);
  if (!name || !name->one_line || !name->laid.drawn || !name->laid.whole ||
      name->laid.lines.size() != 1 || name->laid.y != 0 || name->laid.lines.front().x != 0 ||
      width < UnwrappedFrom(*name))
    return CodeLine::kUnknown;
  LaidOutText placed;
  LaidOutText& laid = out ? *out : placed;
  if (width >= shape.natural_width) {
    if (name->keeps_code == 0) return CodeLine::kUnknown;
    if (out || name->keeps_code < 0) laid = PlacedInRect(shape, width, height, flags);
    if (name->keeps_code < 0)
      name->keeps_code =
          SameLaidOut(LayOut(font, direction, width, height, flags, text), laid) ? 1 : 0;
    return name->keeps_code == 1 ? CodeLine::kStays : CodeLine::kUnknown;
  }
  // Broken before the code: the name's line alone fills the rectangle's height, and the name's
  // last glyph has no ink past its advance.
  const qreal nameHeight = name->laid.box.height();
  if (nameHeight < height || name->natural_width != name->advance) return CodeLine::kUnknown;
  // The glyphs found for names shaped to be measured (ShapeForDrawing), laid out alike in
  // either direction a painter gives a text that runs left to right.
  const CodeGlyphs& d = CodeGlyphsOf(font, source, Qt::LeftToRight);
  if (!d.usable) return CodeLine::kUnknown;
  const int decides = CodeCharIndex(text[std::min(split + 1, text.size() - 1)].unicode());
  static_assert(CodeGlyphs::kChars <= 64, "a bit of the checked masks for each code character");
  const std::uint64_t bit = std::uint64_t{1} << decides;
  if ((name->wraps_checked & bit) && !(name->wraps_alike & bit)) return CodeLine::kUnknown;
  if (!out && (name->wraps_checked & bit)) return CodeLine::kWraps;
  if (!name->wraps_checked) name->leading = QFontMetricsF(font).leading();
  const qreal codeWidth = CodeNaturalWidth(d, QStringView(text).mid(split));
  const qreal nameWidth = name->advance + d.beyond[decides];
  laid = LaidOutText();
  LaidOutText all;
  PlaceBox(flags, width, height, std::max(nameWidth, codeWidth),
           std::ceil(nameHeight + name->leading) + d.height, all);
  laid.rest_laid = true;
  laid.all_box = all.box;
  PlaceBox(flags, width, height, nameWidth, nameHeight, laid);
  qreal x = 0;
  if (flags & Qt::AlignRight)
    x = width - name->advance;
  else if (flags & Qt::AlignHCenter)
    x = (width - name->advance) / 2;
  laid.lines.push_back({x, name->laid.lines.front().runs});
  laid.drawn = true;
  if (!(name->wraps_checked & bit)) {
    name->wraps_checked |= bit;
    if (!SameLaidOut(LayOut(font, direction, width, height, flags, text), laid))
      return CodeLine::kUnknown;
    name->wraps_alike |= bit;
  }
  return CodeLine::kWraps;
}

// The text laid out as LayOut lays it out in the rectangle, from its shape kept for any size
// where it stands on one line; laid out where not.
LaidOutText LayOutInRect(const QFont& font, unsigned source, Qt::LayoutDirection direction,
                         qreal width, qreal height, int flags, const QString& text) {
  const bool wrapped = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
  const bool plain = PlainText(text);
  if (wrapped && !plain) return LayOut(font, direction, width, height, flags, text);
  // A plain text is laid out alike whatever its corner flags.
  const int corner =
      plain ? 0 : flags & ~kAlignFlags & ~((flags & Qt::TextExpandTabs) ? 0 : Qt::AlignLeft);
  const OneLineShape& shape = *ShapeOf(font, source, direction, corner, text);
  // A wrapped text stands on its one line where the rectangle leaves room for it, or where the
  // line breaker finds no place to break it (breaking anywhere finds one between any letters).
  const bool staysWhole = !(flags & Qt::TextWrapAnywhere) && Unbreakable(text);
  // A name and a code after it are placed without measuring the line's ink (UnwrappedFrom).
  if (wrapped && shape.one_line && shape.laid.drawn && !staysWhole) {
    LaidOutText placed;
    if (CodeLineOf(font, source, direction, width, height, flags, text, shape, &placed) !=
        CodeLine::kUnknown)
      return placed;
  }
  // A rectangle narrower than the line's natural width is narrower than UnwrappedFrom too.
  if (!shape.one_line ||
      (wrapped && (!shape.laid.drawn || (!staysWhole && (width < shape.natural_width ||
                                                         width < UnwrappedFrom(shape)))))) {
    // A plain text this thread has just shaped is laid out again from its shaped characters.
    const LastShaped& last = LastShapedText();
    const bool again = plain && last.layout && last.direction == direction && last.text == text &&
                       last.font == font;
    return LayOut(font, direction, width, height, flags, text, nullptr,
                  again ? last.layout : nullptr);
  }
  return PlacedInRect(shape, width, height, flags);
}

// A text's one line of the advance, in a box of the size at the top-left corner, placed in a
// rectangle of `width` × `height` as LayOut places its line and box.
LaidOutText LineInRect(qreal advance, qreal textWidth, qreal textHeight, qreal width, qreal height,
                       int flags, const QList<QGlyphRun>& runs) {
  LaidOutText out;
  PlaceBox(flags, width, height, textWidth, textHeight, out);
  qreal x = 0;
  if (flags & Qt::AlignRight)
    x = width - advance;
  else if (flags & Qt::AlignHCenter)
    x = (width - advance) / 2;
  out.lines.push_back({x, runs});
  out.drawn = true;
  out.whole = true;
  return out;
}

// The text's shape on its one line placed in a rectangle of `width` × `height` as LayOut places
// its line and box.
LaidOutText PlacedInRect(const OneLineShape& shape, qreal width, qreal height, int flags) {
  if (!shape.laid.drawn) return LaidOutText();
  return LineInRect(shape.advance, shape.laid.box.width(), shape.laid.box.height(), width, height,
                    flags, shape.laid.lines.front().runs);
}

// A number's digits on their one line placed in a rectangle as PlacedInRect places DigitsShape's,
// kept as their glyphs and places (PlacedDigits); nothing where it has too many digits.
std::optional<LaidOutText> DigitsInRect(const DigitGlyphs& d, const QString& text, qreal width,
                                        qreal height, int flags) {
  if (text.size() > PlacedDigits::kMost) return std::nullopt;
  auto placed = std::make_shared<PlacedDigits>();
  placed->font = d.font;
  placed->flags = d.flags;
  const qreal advance = PlaceDigits(d, text, [&](quint32 glyph, QPointF at) {
    placed->glyphs[static_cast<size_t>(placed->count)] = glyph;
    placed->positions[static_cast<size_t>(placed->count)] = at;
    ++placed->count;
  });
  // DigitsShape's box: as wide as the advance, as high as the line.
  LaidOutText out = LineInRect(advance, advance, d.height, width, height, flags, {});
  out.digits = std::move(placed);
  return out;
}

// Whether LayOutInRect lays the plain text out from the shape this thread keeps of it, on its
// one line, without shaping it.
bool OnKeptLine(const QFont& font, unsigned source, Qt::LayoutDirection direction, qreal width,
                qreal height, int flags, const QString& text) {
  if (!PlainText(text)) return false;
  const OneLineShape* shape = ShapeOf(font, source, direction, 0, text, false);
  if (!shape || !shape->one_line || !shape->laid.drawn) return false;
  const bool wrapped = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
  const bool staysWhole = !(flags & Qt::TextWrapAnywhere) && Unbreakable(text);
  return !wrapped || staysWhole ||
         CodeLineOf(font, source, direction, width, height, flags, text, *shape, nullptr) !=
             CodeLine::kUnknown ||
         (width >= shape->natural_width && width >= UnwrappedFrom(*shape));
}

// A coordinate as text positions hold it: in whole 64ths of a pixel, the rest cut off.
qreal To64ths(qreal v) { return static_cast<qreal>(static_cast<int>(v * 64)) / 64; }

thread_local long long g_setIntoPixels = 0;

// The texts all threads were asked to draw, counted by each thread in batches (TextsDrawn).
std::atomic<long long> g_textsDrawn{0};
constexpr int kDrawnBatch = 64;
thread_local int g_drawnPending = 0;
void CountDrawn() {
  if (++g_drawnPending < kDrawnBatch) return;
  g_textsDrawn.fetch_add(kDrawnBatch, std::memory_order_relaxed);
  g_drawnPending = 0;
}

// Text boxes kept for every thread, at most this many; past it they are dropped. Room is made
// for this many at once (SharedTextTable).
constexpr size_t kMaxSharedBoxes = size_t{1} << 17;
constexpr size_t kSharedBoxesRoom = size_t{1} << 13;

// Where each text's glyphs stand is kept per thread for the texts it set, at most about this
// much memory of it in all (the glyphs' coverage itself is kept once for all texts and threads);
// past it, what is kept is dropped and kept again as texts are set.
constexpr size_t kMaxPixelBytes = size_t{64} << 20;

// What this thread keeps of where texts' glyphs stand.
struct PixelStore {
  size_t bytes = 0;
  unsigned generation = 0;
};

// A window's painter may blend glyphs otherwise than an image's (a coverage per colour channel,
// after the screen's settings). So texts are set into a window's pixels only once the painter
// was seen to paint what setting them paints: the first texts for it are drawn by the painter and
// compared with what setting them would have painted over the same pixels; one that differs
// stops it for good. Per thread and render hints.
struct WindowTrust {
  int hints;
  int agreed;
  bool refused;
};
constexpr int kAgreedToTrust = 24;

WindowTrust& TrustFor(int hints) {
  thread_local std::vector<WindowTrust> trust;
  for (WindowTrust& t : trust)
    if (t.hints == hints) return t;
  trust.push_back(WindowTrust{hints, 0, false});
  return trust.back();
}

// A text the painter draws into a window's pixels while the window is not yet trusted: the pixels
// beneath it before, to set it over afterwards and compare.
struct Watch {
  const GlyphPixels* pixels = nullptr;
  WindowTrust* trust = nullptr;
  DeviceTarget target;
  QPoint corner;
  QRect region;  // of the target's pixels the text may paint
  QImage before;
  QRgb color = 0;

  void Compare() {
    if (!pixels) return;
    DeviceTarget copy;
    copy.bits = before.bits();
    copy.stride = before.bytesPerLine();
    copy.format = before.format();
    copy.writable = before.rect();
    GlyphPixels::Place place;
    if (!pixels->SetInto(copy, corner - region.topLeft(), copy.writable, color, place)) return;
    for (int y = 0; y < region.height(); ++y)
      if (std::memcmp(before.constScanLine(y),
                      target.bits + (region.top() + y) * target.stride + region.left() * 4,
                      static_cast<size_t>(region.width()) * 4) != 0) {
        trust->refused = true;
        return;
      }
    ++trust->agreed;
  }
};

// Layouts kept for every thread, at most this many; past it they are dropped.
constexpr size_t kMaxSharedLayouts = size_t{1} << 16;

// The layouts are kept in parts by their key, each with its own lock, so that the band threads,
// which share every text they lay out, seldom find one taken (BriefLock); a part holds the
// layouts of one generation of the measurer's sizes (TextMeasure::Generation), those of an older
// one dropped at its next layout, and at most its share of kMaxSharedLayouts.
constexpr size_t kLayoutParts = 16;
constexpr size_t kPartLayouts = kMaxSharedLayouts / kLayoutParts;

// What the threads share of texts by font source and text: in tables that keep each entry where
// it was made and whose room, once made for as many entries as they are meant to hold, does not
// move, so that no thread frees another's memory while it adds to one (the system's allocator
// makes a thread that frees memory of another's wait for that thread's allocations).
struct SourceAndTextHash {
  size_t operator()(const std::pair<unsigned, TextKey>& key) const noexcept {
    return qHash(key.second, key.first);
  }
};
template <class Value>
using SharedTextTable = std::unordered_map<std::pair<unsigned, TextKey>, Value, SourceAndTextHash>;

struct SharedLayouts {
  std::mutex mutex;
  unsigned generation = 0;
  SharedTextTable<std::shared_ptr<const SharedLayout>> layouts;
};

std::array<SharedLayouts, kLayoutParts>& LayoutParts() {
  static std::array<SharedLayouts, kLayoutParts> parts;
  return parts;
}

SharedLayouts& LayoutsOf(const std::pair<unsigned, TextKey>& key) {
  return LayoutParts()[SourceAndTextHash{}(key) % kLayoutParts];
}

std::shared_ptr<const SharedLayout> SharedLayoutOf(unsigned source, const TextKey& key) {
  const auto at = std::make_pair(source, key);
  SharedLayouts& part = LayoutsOf(at);
  const BriefLock lock(part.mutex);
  if (!lock.Held()) return nullptr;
  if (part.generation != TextMeasure::Generation()) return nullptr;
  const auto found = part.layouts.find(at);
  return found == part.layouts.end() ? nullptr : found->second;
}

// Keeps a layout this thread made for the others.
void ShareLayout(unsigned source, const TextKey& key, const LaidOutText& laid) {
  auto shared = std::make_shared<SharedLayout>();
  shared->drawn = laid.drawn;
  shared->whole = laid.whole;
  shared->y = laid.y;
  shared->box = laid.box;
  shared->rest_laid = laid.rest_laid;
  shared->all_box = laid.all_box;
  for (const LaidOutText::Line& line : laid.lines) {
    SharedLayout::Line faces{line.x, {}};
    for (const QGlyphRun& run : line.runs)
      faces.runs.push_back(
          FaceRun{FaceOfFont(run.rawFont(), source), run.glyphIndexes(), run.positions()});
    shared->lines.push_back(std::move(faces));
  }
  auto at = std::make_pair(source, key);
  SharedLayouts& part = LayoutsOf(at);
  const unsigned generation = TextMeasure::Generation();
  // A part dropped is freed after the lock is let go: freeing thousands of layouts would hold
  // the other band threads at their next text.
  SharedTextTable<std::shared_ptr<const SharedLayout>> dropped;
  const BriefLock lock(part.mutex);
  if (!lock.Held()) return;
  if (part.generation != generation || part.layouts.size() >= kPartLayouts) {
    dropped.swap(part.layouts);
    part.generation = generation;
  }
  if (part.layouts.empty()) part.layouts.reserve(kPartLayouts);
  part.layouts.insert_or_assign(std::move(at), std::move(shared));
}

LaidOutText FromShared(std::shared_ptr<const SharedLayout> shared) {
  LaidOutText laid;
  laid.drawn = shared->drawn;
  laid.whole = shared->whole;
  laid.y = shared->y;
  laid.box = shared->box;
  laid.rest_laid = shared->rest_laid;
  laid.all_box = shared->all_box;
  for (const SharedLayout::Line& line : shared->lines) laid.lines.push_back({line.x, {}});
  laid.shared = std::move(shared);
  return laid;
}

// The text laid out as LayOut lays it out in the rectangle, kept with the text: from what another
// thread laid out, or laid out here.
LaidOutText& LaidOf(KeptText& entry, PerFontTables<KeptText>& kept, const QFont& font, int dpi,
                    Qt::LayoutDirection direction, const QRectF& area, int flags,
                    const QString& text) {
  LaidOutText& laid = entry.laid;
  if (entry.laid_out) return laid;
  const unsigned source = kept.SourceKeeping(font, dpi);
  // A number on one line is set from its font's digits (DigitsShape) for less than finding it
  // among the other threads' layouts costs: each thread lays out its own. Its shape is not kept
  // apart from its layout: most numbers of a plan (its nodes') are drawn in one place only.
  if (!(flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere)) && direction != Qt::RightToLeft &&
      DigitsOnly(text)) {
    const DigitGlyphs& digits = DigitGlyphsOf(font, source, direction);
    if (digits.usable) {
      std::optional<LaidOutText> placed =
          DigitsInRect(digits, text, area.width(), area.height(), flags);
      laid = placed ? std::move(*placed)
                    : PlacedInRect(DigitsShape(digits, text), area.width(), area.height(), flags);
      entry.laid_out = true;
      return laid;
    }
  }
  // So is a plain text standing on its one line whose shape this thread keeps (a work's name,
  // shaped for its measure just before it is drawn): it is placed from that shape, and another
  // thread that draws it shapes it for its own measure as well.
  if (direction != Qt::RightToLeft &&
      OnKeptLine(font, source, direction, area.width(), area.height(), flags, text)) {
    laid = LayOutInRect(font, source, direction, area.width(), area.height(), flags, text);
    entry.laid_out = true;
    return laid;
  }
  const TextKey key{text, flags, area.width(), area.height()};
  if (std::shared_ptr<const SharedLayout> shared = SharedLayoutOf(source, key)) {
    laid = FromShared(std::move(shared));
  } else {
    laid = LayOutInRect(font, source, direction, area.width(), area.height(), flags, text);
    ShareLayout(source, key, laid);
  }
  entry.laid_out = true;
  return laid;
}

// What a text is drawn in: a font and a pen, the painter's own or a solid one of a colour.
struct Ink {
  const QFont& font;
  QColor color;
  bool drawn;     // false: no pen, nothing drawn
  bool solid;     // one colour everywhere
  bool painters;  // the painter's font and pen
};

// Sets the text's glyphs straight into the device's pixels (TextDrawingPixels.h) where the
// painter paints whole pixels into an image or a trusted window; false where the painter must
// draw it (then `watch` may ask to be compared after). `clip`: the text is cut at the area's
// edges. `target`: the painter's pixels, where the caller found them already (then null for
// none).
bool SetIntoPixels(QPainter& painter, LaidOutText& laid, const QRectF& area, bool clip,
                   PerFontTables<KeptText>& kept, const Ink& ink, int dpi,
                   const std::optional<const DeviceTarget*>& given, Watch& watch) {
  thread_local PixelStore store;
  if (laid.lines.empty()) return false;
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
  const int devType = painter.device()->devType();
  if (devType != QInternal::Image && devType != QInternal::Widget) return false;
  const int hints = static_cast<int>(painter.renderHints());
  WindowTrust* trust = devType == QInternal::Widget ? &TrustFor(hints) : nullptr;
  if (trust && trust->refused) return false;
  if (!ink.solid || ink.color.alpha() != 255) return false;
  std::optional<DeviceTarget> found;
  const DeviceTarget* target = nullptr;
  if (given) {
    target = *given;
  } else {
    found = DeviceTargetOf(painter);
    if (found) target = &*found;
  }
  if (!target) return false;
  QRect writable = target->writable;
  if (clip) {
    // A box reaching past half the range of ints (a text of a damaged font height) has no
    // whole-pixel form: Qt's rectangle of it would overflow.
    constexpr qreal kHalfRange = std::numeric_limits<int>::max() / 2;
    if (!(std::fabs(area.left()) < kHalfRange && std::fabs(area.right()) < kHalfRange &&
          std::fabs(area.top()) < kHalfRange && std::fabs(area.bottom()) < kHalfRange))
      return false;
    const QRect whole = area.toRect();
    if (QRectF(whole) != area) return false;
    writable &= whole.translated(target->offset);
  }
  // The lines' origins as drawGlyphRun places them, in device pixels, from the top-left corner
  // of the first one's pixel.
  const qreal y = To64ths(area.y() + laid.y) + target->offset.y();
  const qreal firstX = To64ths(area.x() + laid.lines.front().x) + target->offset.x();
  if (std::abs(firstX) > 1e8 || std::abs(y) > 1e8) return false;
  const QPoint corner(static_cast<int>(std::floor(firstX)), static_cast<int>(std::floor(y)));
  thread_local std::vector<GlyphLine> lines;
  thread_local PlainRun digitsRun;
  lines.clear();
  for (size_t i = 0; i < laid.lines.size(); ++i)
    lines.push_back(
        GlyphLine{QPointF(To64ths(area.x() + laid.lines[i].x) + target->offset.x() - corner.x(),
                          y - corner.y()),
                  laid.shared || laid.digits ? nullptr : &laid.lines[i].runs,
                  laid.shared ? &laid.shared->lines[i].runs : nullptr});
  if (laid.digits) {
    digitsRun = PlainRun{&laid.digits->font, laid.digits->glyphs.data(),
                         laid.digits->positions.data(), laid.digits->count};
    lines.front().plain = &digitsRun;
  }
  const QRgb color = ink.color.rgba();
  // Sets the kept pixels, or has them compared after the painter drew them, into a window not
  // yet trusted.
  auto set = [&](PlacedPixels& placed) {
    const GlyphPixels& pixels = placed.pixels;
    if (!trust || trust->agreed >= kAgreedToTrust) {
      const PlacedPixels::Corner place{std::llround(area.x() * 64), std::llround(area.y() * 64)};
      auto at = placed.places.find(place);
      // Adds what the call changes in the memory the place takes to the thread's count.
      const auto counted = [](GlyphPixels::Place& kept, const auto& change) {
        const size_t before = kept.Bytes();
        const bool done = change();
        const size_t after = kept.Bytes();
        store.bytes = store.bytes + after >= before ? store.bytes + after - before : 0;
        return done;
      };
      if (at == placed.places.end()) {
        // A place the text was not set at before is only noted, and set from what the text keeps
        // of the places it was new at (the text's first set keeps nothing: most texts of a part
        // of the plan shown for the first time are set once). A text set once before, glyph by
        // glyph, keeps from this set on.
        if (placed.set) {
          if (placed.places.size() >= PlacedPixels::kMaxPlaces) {
            for (const auto& old : placed.places)
              store.bytes -= std::min(store.bytes, old.second.place.Bytes());
            placed.places.clear();
          }
          store.bytes +=
              placed.places.emplace(place, PlacedPixels::Kept{}).first->second.place.Bytes();
          if (!placed.roamed) placed.roaming.MarkSet();
        }
        placed.set = true;
        placed.roamed = true;
        return counted(placed.roaming, [&] {
          return pixels.SetInto(*target, corner, writable, color, placed.roaming);
        });
      }
      PlacedPixels::Kept& kept = at->second;
      if (!kept.own) {
        // Set here again: the place keeps its own pixels from now on.
        counted(kept.place, [&] {
          kept.place = placed.roaming;
          return true;
        });
        kept.own = true;
      }
      return counted(kept.place,
                     [&] { return pixels.SetInto(*target, corner, writable, color, kept.place); });
    }
    const QRect region = pixels.Bounds().translated(corner) & writable;
    if (!pixels.Usable() || region.isEmpty()) return false;
    watch.pixels = &pixels;
    watch.trust = trust;
    watch.target = *target;
    watch.corner = corner;
    watch.region = region;
    watch.color = color;
    watch.before = QImage(region.size(), target->format);
    for (int y = 0; y < region.height(); ++y)
      std::memcpy(watch.before.scanLine(y),
                  target->bits + (region.top() + y) * target->stride + region.left() * 4,
                  static_cast<size_t>(region.width()) * 4);
    return false;
  };
  const unsigned source = kept.SourceKeeping(ink.font, dpi);
  if (laid.pending.Matches(lines.data(), lines.size(), hints, target->format)) {
    // Set once before: what it is made of is kept from now on.
    laid.pending.held = false;
    if (laid.pixels.size() >= 4) laid.pixels.erase(laid.pixels.begin());
    laid.pixels.push_back(
        PlacedPixels{GlyphPixels::Make(lines.data(), lines.size(), hints, target->format, source),
                     {},
                     true,
                     true,
                     {},
                     false});
    store.bytes += laid.pixels.back().pixels.Bytes();
    return set(laid.pixels.back());
  }
  for (PlacedPixels& kept_pixels : laid.pixels)
    if (kept_pixels.pixels.Matches(lines.data(), lines.size(), hints, target->format)) {
      if (!kept_pixels.made) {
        // Set once before: what it is made of is kept from now on.
        const size_t before = kept_pixels.pixels.Bytes();
        kept_pixels.pixels =
            GlyphPixels::Make(lines.data(), lines.size(), hints, target->format, source);
        kept_pixels.made = true;
        store.bytes = store.bytes + kept_pixels.pixels.Bytes() - std::min(store.bytes, before);
      }
      return set(kept_pixels);
    }
  if (store.generation != TextMeasure::Generation() || store.bytes > kMaxPixelBytes) {
    kept.ForEach([](KeptText& text) {
      text.laid.pixels.clear();
      text.laid.pending.held = false;
    });
    store.bytes = 0;
    store.generation = TextMeasure::Generation();
  }
  // The first set of a text at a place within a pixel blends its glyphs one after the other and
  // keeps only where it stood: most texts of a part of the plan shown for the first time are set
  // once.
  if (!trust || trust->agreed >= kAgreedToTrust) {
    if (GlyphPixels::SetOnce(lines.data(), lines.size(), hints, source, *target, corner, writable,
                             ink.color.rgba())) {
      if (lines.size() == 1 && !laid.pending.held) {
        laid.pending = LaidOutText::Pending{true, hints, target->format, lines[0].origin};
        return true;
      }
      if (laid.pixels.size() >= 4) laid.pixels.erase(laid.pixels.begin());  // the places seen first
      PlacedPixels placed{GlyphPixels::Pending(lines.data(), lines.size(), hints, target->format),
                          {},
                          true,
                          false,
                          {},
                          false};
      store.bytes += placed.pixels.Bytes();
      laid.pixels.push_back(std::move(placed));
      return true;
    }
  }
  if (laid.pixels.size() >= 4) laid.pixels.erase(laid.pixels.begin());
  laid.pixels.push_back(
      PlacedPixels{GlyphPixels::Make(lines.data(), lines.size(), hints, target->format, source),
                   {},
                   false,
                   true,
                   {},
                   false});
  store.bytes += laid.pixels.back().pixels.Bytes();
  return set(laid.pixels.back());
}

// Whether a value is a multiple of 2^-16 below 2^bits: products and sums of such values and of
// 64ths of a pixel of the sizes a text takes are exact in any order.
bool FewBits(qreal v, int bits) {
  return std::abs(v) < std::ldexp(1.0, bits) && v * 65536 == std::floor(v * 65536);
}

// Where the painter puts a glyph whose origin is at `at` (the painter's coordinates, a 64th of a
// pixel) along an axis that the transform scales by `scale` and moves by `move`: in whole 64ths
// of a device pixel, cut towards zero as the painter cuts it (`out`). Where the painter's own
// sums, made in another order, may come out on the other side of a whole 64th (nearly on one,
// unless every step is exact: `exact`), `other` is the place they then give, else `out`. False
// where the place is out of the painter's reach.
bool DevicePlace(qreal scale, qreal move, qreal at, bool exact, qint64& out, qint64& other) {
  const qreal w = (scale * at + move) * 64;
  if (!(std::abs(w) < 2e9)) return false;
  const qreal whole = std::nearbyint(w);
  if (std::abs(w - whole) < 1e-6 && !(exact && std::abs(at) < (1 << 20))) {
    out = static_cast<qint64>(std::trunc(whole - 0.5));
    other = static_cast<qint64>(std::trunc(whole + 0.5));
    return true;
  }
  out = static_cast<qint64>(std::trunc(w));
  other = out;
  return true;
}

// The painter's clip in device pixels, where it is one rectangle on whole pixels (the painter
// answers its clip in its own coordinates only): false otherwise.
bool DeviceClipOf(const QPainter& painter, const QTransform& transform, QRect& out) {
  const QRectF logical = painter.clipBoundingRect();
  // Whether the clip is one rectangle, asked once per painter and clip.
  struct Asked {
    const QPainter* painter = nullptr;
    QRectF logical;
    QTransform transform;
    bool one = false;
  };
  thread_local Asked asked;
  if (asked.painter != &painter || asked.logical != logical || asked.transform != transform)
    asked = Asked{&painter, logical, transform, painter.clipRegion().rectCount() == 1};
  if (!asked.one) return false;
  const QRectF mapped = transform.mapRect(logical);
  const qreal edges[] = {mapped.left(), mapped.top(), mapped.right(), mapped.bottom()};
  for (const qreal e : edges)
    if (!(std::abs(e) < 1e8) || std::abs(e - std::nearbyint(e)) > 1e-6) return false;
  const QPoint from(static_cast<int>(std::nearbyint(mapped.left())),
                    static_cast<int>(std::nearbyint(mapped.top())));
  const QPoint to(static_cast<int>(std::nearbyint(mapped.right())),
                  static_cast<int>(std::nearbyint(mapped.bottom())));
  out = QRect(from, to - QPoint(1, 1));
  return true;
}

// Sets a text laid out for a painter that scales (TransformedText) straight into the pixels of
// the image it paints on, each glyph where its line's draw puts it (GlyphPixels'
// SetScaledGlyphs): what the painter paints there in the ink, through the rectangle's clip where
// `clip`. False, nothing set, where the painter must draw it: a painter that turns, paints
// otherwise than over an opaque 32-bit image or through a clip of more than one rectangle, a pen
// not of one opaque colour, glyphs the painter draws from their outlines, a glyph whose place
// the painter might work out otherwise.
bool SetScaledText(QPainter& painter, const TransformedText& laid, const QRectF& area, bool clip,
                   const Ink& ink, PerFontTables<KeptText>& kept, int dpi) {
  if (laid.GlyphCount() == 0 || !ink.solid || ink.color.alpha() != 255) return false;
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1)
    return false;
  QImage* const raster = RasterImageOf(painter);
  if (!raster) return false;
  QImage& image = *raster;
  if (image.format() != QImage::Format_RGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied)
    return false;
  const QTransform t = painter.deviceTransform();
  if (t.type() != QTransform::TxScale || !(t.m11() > 0) || !(t.m22() > 0) ||
      DrawnFromOutlines(laid.largest, t))
    return false;
  constexpr qreal kReach = 1e7;
  if (!(std::abs(area.x()) < kReach && std::abs(area.y()) < kReach && area.width() < kReach &&
        area.height() < kReach))
    return false;
  QRect writable = image.rect();
  const QRegion system = painter.paintEngine()->systemClip();
  if (!system.isEmpty()) {
    if (system.rectCount() > 1) return false;
    writable &= system.boundingRect();
  }
  if (painter.hasClipping()) {
    QRect own;
    if (!DeviceClipOf(painter, t, own)) return false;
    writable &= own;
  }
  if (clip) writable &= ClipPixels(t, area);
  if (writable.isEmpty()) return true;
  const bool exactX = FewBits(t.m11(), 8) && FewBits(t.dx(), 24);
  const bool exactY = FewBits(t.m22(), 8) && FewBits(t.dy(), 24);
  thread_local std::vector<DeviceGlyph> glyphs;
  glyphs.clear();
  // Each line is drawn from its origin cut to 64ths of a pixel.
  const qreal y = To64ths(area.y() + laid.y);
  const TransformedText::Glyph* const laidGlyphs = laid.Glyphs();
  for (size_t k = 0; k < laid.GlyphCount(); ++k) {
    const TransformedText::Glyph& g = laidGlyphs[k];
    const qreal x = To64ths(area.x() + g.line_x);
    DeviceGlyph placed{g.glyph, g.font, 0, 0, 0, 0};
    if (!DevicePlace(t.m11(), t.dx(), x + g.at.x(), exactX, placed.x64, placed.other_x64) ||
        !DevicePlace(t.m22(), t.dy(), y + g.at.y(), exactY, placed.y64, placed.other_y64))
      return false;
    glyphs.push_back(placed);
  }
  const DeviceTarget target{const_cast<uchar*>(image.constBits()),
                            image.bytesPerLine(),
                            image.format(),
                            QPoint(0, 0),
                            writable,
                            QRect(),
                            QRect()};
  const unsigned source = kept.SourceKeeping(ink.font, dpi);
  return SetScaledGlyphs(laid.fonts, laid.faces_source == source ? laid.faces.data() : nullptr,
                         glyphs, t.m11(), t.m22(), static_cast<int>(painter.renderHints()), source,
                         target, writable, ink.color.rgba());
}

// Draws the text in the ink as painter.drawText does; the painter is given the ink where it draws
// it. `target`: the painter's pixels where the caller found them (null for none).
// The pen painter.setPen(colour) gives the painter, kept by the thread for the colours it drew in
// last: making one takes and drops Qt's one empty brush, which threads painting side by side
// share.
const QPen& PenOfColour(const QColor& colour) {
  thread_local std::vector<QPen> kept;
  for (const QPen& pen : kept)
    if (pen.color() == colour) return pen;
  if (kept.size() >= 8) kept.clear();
  kept.emplace_back(colour.isValid() ? colour : QColor(Qt::black));
  return kept.back();
}

void DrawText(QPainter& painter, const Ink& ink, const QRectF& area, int flags, const QString& text,
              const std::optional<const DeviceTarget*>& target, KeptText* found) {
  CountDrawn();
  auto giveInk = [&] {
    if (ink.painters) return;
    if (painter.font() != ink.font) painter.setFont(ink.font);
    painter.setPen(PenOfColour(ink.color));
  };
  if (text.isEmpty() || !ink.drawn || painter.layoutDirection() == Qt::RightToLeft ||
      !painter.device()) {
    giveInk();
    painter.drawText(area, flags, text);
    return;
  }
  PerFontTables<KeptText>& kept = KeptTexts();
  const int dpi = painter.device()->logicalDpiY();
  KeptText& entry =
      found ? *found : kept.Entry(ink.font, dpi, TextKey{text, flags, area.width(), area.height()});
  // Glyph positions under a transform that scales or turns are placed by the transform from the
  // layout's items (where the caller found no pixels, which only a move keeps): the kept layout
  // draws its lines where drawText draws them, as drawText does, in the font for the painter's
  // device.
  if ((!target || !*target) && painter.combinedTransform().type() > QTransform::TxTranslate) {
    if (!entry.transformed) {
      auto made = std::make_shared<TransformedText>();
      const LaidOutText lines = LayOut(QFont(ink.font, painter.device()), painter.layoutDirection(),
                                       area.width(), area.height(), flags, text, &made->layout);
      if (!lines.drawn) made->layout.reset();
      for (const LaidOutText::Line& line : lines.lines) made->x.push_back(line.x);
      made->y = lines.y;
      made->box = lines.box;
      if (made->layout)
        for (size_t i = 0; i < made->x.size(); ++i)
          for (const QGlyphRun& run : made->layout->lineAt(static_cast<int>(i)).glyphRuns()) {
            const QRawFont font = run.rawFont();
            made->largest = std::max(made->largest, font.pixelSize());
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            auto known = std::find(made->fonts.begin(), made->fonts.end(), font);
            if (known == made->fonts.end()) known = made->fonts.insert(known, font);
            const int fontIndex = static_cast<int>(known - made->fonts.begin());
            for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
              made->ink |= font.boundingRect(glyphs[g]).translated(positions[g] +
                                                                   QPointF(made->x[i], made->y));
              made->AddGlyph(
                  TransformedText::Glyph{glyphs[g], fontIndex, made->x[i], positions[g]});
            }
          }
      // The fonts numbered once for the paints to come, where each is one the painter can use.
      const unsigned source = kept.SourceKeeping(ink.font, dpi);
      if (made->fonts.size() <= made->faces.size() &&
          std::all_of(made->fonts.begin(), made->fonts.end(),
                      [](const QRawFont& font) { return font.isValid(); })) {
        for (size_t f = 0; f < made->fonts.size(); ++f)
          made->faces[f] = FaceOfFont(made->fonts[f], source);
        made->faces_source = source;
      }
      entry.transformed = std::move(made);
    }
    const TransformedText& laid = *entry.transformed;
    if (!laid.layout) {
      giveInk();
      painter.drawText(area, flags, text);
      return;
    }
    // A clip set for each text costs the painter a pass over the image's every row.
    const QRectF inkBox = laid.ink.translated(area.topLeft());
    const bool clip = !(flags & Qt::TextDontClip) &&
                      !area.contains(laid.box.translated(area.topLeft())) &&
                      !InkInside(painter.combinedTransform(), inkBox, area);
    if (SetScaledText(painter, laid, area, clip, ink, kept, dpi)) {
      ++g_setIntoPixels;
      return;
    }
    giveInk();
    const auto drawLines = [&] {
      for (size_t i = 0; i < laid.x.size(); ++i) {
        const QTextLine line = laid.layout->lineAt(static_cast<int>(i));
        if (DrawnFromOutlines(laid.largest, painter.combinedTransform()))
          for (const QGlyphRun& run : line.glyphRuns())
            SettleOutlines(run, painter.combinedTransform());
        line.draw(&painter, QPointF(area.x() + laid.x[i], area.y() + laid.y));
      }
    };
    if (!clip) {
      drawLines();
    } else if (!DrawPuttingBack(painter, inkBox, area, drawLines)) {
      painter.save();
      painter.setClipRect(area, Qt::IntersectClip);
      drawLines();
      painter.restore();
    }
    return;
  }
  LaidOutText* laid =
      &LaidOf(entry, kept, ink.font, dpi, painter.layoutDirection(), area, flags, text);
  if (!laid->drawn) {
    giveInk();
    painter.drawText(area, flags, text);
    return;
  }
  const bool clip =
      !(flags & Qt::TextDontClip) && !area.contains(laid->box.translated(area.topLeft()));
  Watch watch;
  if (SetIntoPixels(painter, *laid, area, clip, kept, ink, dpi, target, watch)) {
    ++g_setIntoPixels;
    return;
  }
  // Laid out by another thread: laid out here to be drawn (or set, where glyphs or blends had
  // to be looked at).
  if (laid->shared) {
    *laid = LayOut(ink.font, painter.layoutDirection(), area.width(), area.height(), flags, text);
    watch = Watch();
    if (laid->drawn && SetIntoPixels(painter, *laid, area, clip, kept, ink, dpi, target, watch)) {
      ++g_setIntoPixels;
      return;
    }
  }
  giveInk();
  if (clip) {
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
  }
  const qreal y = To64ths(area.y() + laid->y);
  for (const LaidOutText::Line& line : laid->lines) {
    const QPointF origin(To64ths(area.x() + line.x), y);
    const QList<QGlyphRun> runs = laid->digits ? QList<QGlyphRun>{RunOf(*laid->digits)} : line.runs;
    for (const QGlyphRun& run : runs) {
      SettleOutlines(run, painter.combinedTransform());
      painter.drawGlyphRun(origin, run);
    }
  }
  if (clip) painter.restore();
  watch.Compare();
}

// The box TextBox answers for the kept text, found where not yet kept (from what another thread
// found, or measured).
// Boxes another thread found (the bands of a diagram are painted by several at once).
struct SharedBoxes {
  std::mutex mutex;
  SharedTextTable<QRectF> boxes;
};

SharedBoxes& AllBoxes() {
  static SharedBoxes all;
  return all;
}

QRectF BoxOf(KeptText& entry, const QFont& font, const QPaintDevice* device, int dpi,
             const QRectF& area, int flags, const QString& text) {
  if (entry.boxed) return entry.box.translated(area.topLeft());
  SharedBoxes& all = AllBoxes();
  const TextKey key{text, flags, area.width(), area.height()};
  const unsigned source = KeptTexts().SourceKeeping(font, dpi);
  if (const BriefLock lock(all.mutex); lock.Held()) {
    const auto found = all.boxes.find(std::make_pair(source, key));
    if (found != all.boxes.end()) {
      entry.box = found->second;
      entry.boxed = true;
      return entry.box.translated(area.topLeft());
    }
  }
  const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
  const QRectF bound = fm.boundingRect(area, flags, text);
  if (const BriefLock lock(all.mutex); lock.Held()) {
    if (all.boxes.size() >= kMaxSharedBoxes) all.boxes.clear();
    if (all.boxes.empty()) all.boxes.reserve(kSharedBoxesRoom);
    all.boxes.insert_or_assign(std::make_pair(source, key), bound.translated(-area.topLeft()));
  }
  entry.box = bound.translated(-area.topLeft());
  entry.boxed = true;
  return bound;
}

}  // namespace

void WarmFont(const QFont& font, const QColor& color, const QColor& ground) {
  if (!QGuiApplication::instance()) return;
  static const QString kTexts[] = {
      QStringLiteral("0123456789"), QStringLiteral("1"), QStringLiteral("10"),
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("abcdefghijklmnopqrstuvwxyz")};
  const QFontMetricsF metrics(font);
  const int height = static_cast<int>(std::ceil(metrics.height())) + 2;
  const int width = static_cast<int>(std::ceil(metrics.maxWidth() * 27)) + 4;
  if (height <= 2 || height > 512 || width > 16384) return;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(ground);
  QPainter painter(&image);
  const std::optional<DeviceTarget> target = DeviceTargetOf(painter);
  // Each text twice: what a text set again at the same place keeps is made at its second set.
  for (int pass = 0; pass < 2; ++pass)
    for (const QString& text : kTexts)
      DrawTextInRect(painter, font, color, QRectF(1, 1, width - 2, height - 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text,
                     target ? &*target : nullptr);
}

void DropSharedTexts() {
  const unsigned generation = TextMeasure::Generation();
  for (SharedLayouts& part : LayoutParts()) {
    SharedTextTable<std::shared_ptr<const SharedLayout>> dropped;
    const std::lock_guard<std::mutex> lock(part.mutex);
    dropped.swap(part.layouts);
    part.generation = generation;
  }
  SharedTextTable<QRectF> dropped;
  SharedBoxes& all = AllBoxes();
  const std::lock_guard<std::mutex> lock(all.mutex);
  dropped.swap(all.boxes);
}

long long TextsSetIntoPixels() { return g_setIntoPixels; }

long long TextsLaidOut() { return g_laidOut.load(); }

long long TextsDrawn() { return g_textsDrawn.load(std::memory_order_relaxed); }

void ShapeForDrawing(const QFont& font, const QString& text) { PlainShapeOf(font, text, true); }

bool KeptOneLineAdvance(const QFont& font, const QString& text, qreal& advance) {
  const OneLineShape* shape = PlainShapeOf(font, text, false);
  if (!shape || !shape->one_line || !shape->laid.drawn) return false;
  advance = shape->advance;
  return true;
}

OwnedPixels::OwnedPixels(const QPainter& painter, const QRect& owned)
    : painter_(t_owner.painter), owned_(t_owner.owned) {
  t_owner = PixelsOwner{&painter, owned};
}

OwnedPixels::~OwnedPixels() { t_owner = PixelsOwner{painter_, owned_}; }

QRectF TextBox(const QFont& font, const QPaintDevice* device, const QRectF& area, int flags,
               const QString& text) {
  const int dpi = device ? device->logicalDpiY() : 0;
  KeptText& entry = KeptTexts().Entry(font, dpi, TextKey{text, flags, area.width(), area.height()});
  return BoxOf(entry, font, device, dpi, area, flags, text);
}

void DrawTextInRect(QPainter& painter, const QRectF& area, int flags, const QString& text) {
  const QPen& pen = painter.pen();
  const Ink ink{painter.font(), pen.color(), pen.style() != Qt::NoPen,
                pen.brush().style() == Qt::SolidPattern, true};
  DrawText(painter, ink, area, flags, text, std::nullopt, nullptr);
}

QRectF DrawTextInRect(QPainter& painter, const QFont& font, const QColor& color, const QRectF& area,
                      int flags, const QString& text, const DeviceTarget* target,
                      const TextGround* ground) {
  const QPaintDevice* device = painter.device();
  const int dpi = device ? device->logicalDpiY() : 0;
  PerFontTables<KeptText>& kept = KeptTexts();
  KeptText& entry = kept.Entry(font, dpi, TextKey{text, flags, area.width(), area.height()});
  // What a painter that scales reads of the text first, asked for while its box is found.
  if (const TransformedText* transformed = entry.transformed.get())
    for (size_t at = 0; at < 256; at += 64)
      __builtin_prefetch(reinterpret_cast<const char*>(transformed) + at);
  // A text drawn from its layout (by a painter that only moves, or into pixels found) takes the
  // box its lines take, where the layout's font is the device's (a layout is made for the default
  // resolution), instead of being laid out again to be measured.
  // A painter's direction is mostly Qt::LayoutDirectionAuto: texts that run left to right, the
  // only ones laid out here, are laid out alike in either.
  if (!entry.boxed && device && dpi == qt_defaultDpiY() && !text.isEmpty() &&
      painter.layoutDirection() != Qt::RightToLeft &&
      (target || painter.combinedTransform().type() <= QTransform::TxTranslate)) {
    const LaidOutText& laid =
        LaidOf(entry, kept, font, dpi, painter.layoutDirection(), area, flags, text);
    if (laid.drawn && (laid.whole || laid.rest_laid)) {
      entry.box = laid.whole ? laid.box : laid.all_box;
      entry.boxed = true;
    }
  }
  const QRectF box = BoxOf(entry, font, device, dpi, area, flags, text);
  if (ground) painter.fillRect(ground->whole ? box : box.intersected(area), ground->color);
  DrawText(painter, Ink{font, color, true, true, false}, area, flags, text, target, &entry);
  return box;
}

}  // namespace gdi
