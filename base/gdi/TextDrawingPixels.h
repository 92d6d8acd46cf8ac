// Texts set straight into the pixels of the image a painter paints on, glyph by glyph, as the
// painter blends them.
//
// A plan repaints the same few thousand names and durations at every scroll, and the painter
// spends most of a text's time finding its glyphs, placing them and blending each one's coverage
// with the pixels beneath. The coverage of a glyph at a place within a pixel is looked at once, by
// letting the painter draw it, and kept for every thread that paints (the bands of a large
// diagram are painted by several at once); what the painter makes of a coverage over a colour
// channel in a pen is learnt once per font and pen by letting the painter blend known coverages
// over every grey, and kept for every thread too. Setting a text is then a look-up per pixel, and
// paints what drawGlyphRun paints. A text keeps, for each place it is set at, the pixels it lay
// over there and what it made of them, and sets again what it made of every pixel beneath that is
// the same as before, four pixels at a time: a plan is painted again and again with each name and
// duration over the same lines, grid and other texts, which no few colours of grounds would
// cover. Glyphs the painter draws otherwise (in colours of
// their own, with a coverage per colour channel, or larger than the room their measures give)
// are left to it.
#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <array>
#include <bitset>
#include <memory>
#include <mutex>
#include <vector>

#include "base/gdi/DevicePixels.h"

class QFont;

namespace gdi {

struct BlendTable;
struct GlyphShape;

// A glyph run known by the number of its face (FaceOfFont) instead of its raw font: what any
// thread may read of another's run.
struct FaceRun {
  unsigned face;
  QList<quint32> glyphs;
  QList<QPointF> positions;
};

// A run of glyphs of one raw font given as plain arrays: a text placed from its font's own
// glyph tables, without a QGlyphRun made for it.
struct PlainRun {
  const QRawFont* font;
  const quint32* glyphs;
  const QPointF* positions;
  qsizetype count;
};

// The lines of a text as drawGlyphRun draws them: each line's glyph runs drawn at its origin, as
// runs of raw fonts or, where null, of faces or, where both are null, one plain run.
struct GlyphLine {
  QPointF origin;
  const QList<QGlyphRun>* runs;
  const std::vector<FaceRun>* faces = nullptr;
  const PlainRun* plain = nullptr;
};

// A number for a font as a painter is given it, on a device of the resolution, while the text
// measurer's sizes stay (TextMeasure::Generation): the same in every thread for the same font, so
// that what one thread laid out of its texts serves the others.
unsigned FontSource(const QFont& font, int dpi);

// The number of a raw font a text of the font source was laid out in, the same in every thread.
// It does not change with the text measurer's generation: what threads learnt of a face's glyphs'
// coverage and blends (the painter's, not the texts') serves the plans painted after, as long as
// the program runs, until ForgetGlyphs.
unsigned FaceOfFont(const QRawFont& font, unsigned source);

// A lock on a store of what the threads that paint share (layouts and boxes of texts), taken only
// where it comes free at once or within a moment. A thread that would wait longer,
// for a holder the system may have stopped for a while, goes on without the store, working out
// itself what it would have found there (the same): that costs it less than the wait.
class BriefLock {
 public:
  explicit BriefLock(std::mutex& mutex);
  ~BriefLock();
  BriefLock(const BriefLock&) = delete;
  BriefLock& operator=(const BriefLock&) = delete;
  bool Held() const { return held_; }

 private:
  std::mutex& mutex_;
  bool held_ = false;
};

// Readies the face of the run's font for glyphs the painter draws from their outlines under the
// transform (those larger than the glyphs it keeps as pixels). Qt reads such an outline from the
// font file's face as the glyph rasterised last from that face on this thread left it: moved by
// the part of a pixel that glyph stood at. So the same text came out a shade apart after
// another text, or another band of a paint, drew other glyphs of the face first. A glyph
// rasterised at a whole pixel leaves the face unmoved.
void SettleOutlines(const QGlyphRun& run, const QTransform& transform);

// Whether the painter draws glyphs of a font of the pixel size from their outlines under the
// transform.
bool DrawnFromOutlines(qreal pixelSize, const QTransform& transform);

// Numbers the faces afresh, so that nothing learnt of their glyphs' coverage and blends before
// serves any more, and drops the text measurer's sizes and what is kept of texts with them
// (TextMeasure::Forget): for a change of the machine's fonts or of their substitutions.
void ForgetGlyphs();

// How many glyph shapes the painter was asked to draw to be looked at, and how many blend tables
// were learnt, by all threads so far.
long long GlyphShapesDrawn();
long long BlendTablesLearnt();

// A glyph of a text the painter draws under a transform that scales: its index, its raw font
// (an index into the text's fonts) and where the painter puts its origin in the device's pixels,
// in whole 64ths as the painter works it out; where the painter's sums may come out a 64th
// apart (their exact value is a whole 64th, and the painter cuts the fraction off), the other
// place it may put it too (the same place where there is none).
struct DeviceGlyph {
  quint32 glyph;
  int font;
  qint64 x64;
  qint64 y64;
  qint64 other_x64;
  qint64 other_y64;
};

// Sets the glyphs, which the painter draws from its kept glyph pixels under a transform that
// scales by `sx` × `sy` (both above 0) and moves, into the target's pixels inside `writable`, in
// the order given: what the painter paints there drawing them in a solid pen of the opaque colour
// with the render hints. Each glyph's pixels at the scale are looked at once, for every place
// within a pixel the painter draws alike (found by drawing a few glyphs of the face at every
// place), and kept for every thread; the colour is blended from the face's blend tables. False,
// with nothing set, where they cannot be set so: a glyph the painter draws otherwise (in colours,
// with a coverage per channel, larger than its room), a face whose places could not be told
// apart, a glyph whose two places (DeviceGlyph) the painter draws otherwise, a coverage whose
// blend is not known, a pixel beneath a glyph not opaque. `faces`: the fonts' numbers
// (FaceOfFont) for the font source, where the caller kept them (each font then valid), or null.
bool SetScaledGlyphs(const std::vector<QRawFont>& fonts, const unsigned* faces,
                     const std::vector<DeviceGlyph>& glyphs, qreal sx, qreal sy, int hints,
                     unsigned source, const DeviceTarget& target, const QRect& writable,
                     QRgb color);

class GlyphPixels {
 public:
  // What a text set at one place keeps of it: for each of its cells, the pixel it lay over the
  // last time and what it made of it, in the colour it was set in last (0 for none yet). Empty at
  // first, and kept only from the second time the text is set there: most texts of a part of a
  // plan shown for the first time are set once, and keeping their pixels would cost more memory
  // (and time) than their glyphs. Kept by the caller for the place.
  class Place {
   public:
    // About the memory it takes.
    size_t Bytes() const;
    // As though the text was set here before: its next set keeps what it makes of the pixels.
    void MarkSet() { set_ = true; }

   private:
    friend class GlyphPixels;
    QRgb color_ = 0;
    bool set_ = false;  // set here once, nothing kept
    std::vector<QRgb> seen_;
    std::vector<QRgb> made_;
  };

  // The coverage of the lines' glyphs, their origins given from the top-left corner of a pixel,
  // as a painter with the render hints paints them into an image of the format, in the font
  // `source` (FontSource) the runs were laid out in. Lines of faces whose glyphs no thread looked
  // at yet make no usable pixels (their raw fonts are needed to look at them).
  static GlyphPixels Make(const GlyphLine* lines, size_t count, int hints, QImage::Format format,
                          unsigned source);

  // The lines' places within a pixel, hints and format, with nothing made of their glyphs yet
  // (not Usable): what Matches looks at, for a text set by SetOnce that may be set there again.
  static GlyphPixels Pending(const GlyphLine* lines, size_t count, int hints,
                             QImage::Format format);

  // Sets the lines' glyphs into the target's pixels as Make's SetInto sets them (the same
  // pixels), glyph after glyph, keeping nothing: a text set once at a place costs no more than
  // its glyphs. False, with nothing set, where Make's pixels would not set it.
  static bool SetOnce(const GlyphLine* lines, size_t count, int hints, unsigned source,
                      const DeviceTarget& target, QPoint corner, const QRect& writable, QRgb color);

  // Whether the lines stood at the same places within a pixel, with the same hints and format.
  bool Matches(const GlyphLine* lines, size_t count, int hints, QImage::Format format) const;
  // False where the text cannot be set (a glyph the painter draws otherwise, a coverage not learnt,
  // a check that failed): the painter draws it.
  bool Usable() const { return usable_; }
  // The pixels its glyphs cover, from the corner pixel.
  const QRect& Bounds() const { return bounds_; }
  // About the memory it takes, beyond the glyphs' coverage kept for all texts and what its places
  // keep.
  size_t Bytes() const {
    return sizeof(GlyphPixels) + rows_.size() * sizeof(Row) + cells_.size() * sizeof(Cell) +
           overlaps_.size() * sizeof(Overlap) + layers_.size() * sizeof(Layer) +
           fonts_.size() * (16 + sizeof(unsigned)) + origins_.size() * sizeof(QPointF);
  }

  // Sets the glyphs in the opaque colour with the corner pixel at `corner` (device pixels) into
  // the target's pixels inside `writable`: what the painter's drawGlyphRun paints there in a solid
  // pen of the colour. False, with nothing set, where a pixel beneath is not opaque or the blends
  // of a coverage in the colour are not known. `place`: what the text keeps of its place (the
  // pixels set are the same whatever it holds).
  bool SetInto(const DeviceTarget& target, QPoint corner, const QRect& writable, QRgb color,
               Place& place) const;

 private:
  // The text's pixels row by row of its bounds, from the first covered pixel of a row to its last
  // (the row's reach): each with its coverage and font where one glyph covers it, none where no
  // glyph does, and the mark kOverlap where several do.
  struct Cell {
    uchar coverage;
    uchar font;  // into fonts_
  };
  static constexpr uchar kOverlap = 0xFF;
  struct Row {
    unsigned first_cell;     // into cells_
    unsigned first_overlap;  // into overlaps_; the next row's is where this row's end
    quint16 from;            // the reach, from the bounds' left edge
    quint16 count;
  };
  // A pixel several glyphs cover, and their coverages, in the order the painter blends them.
  struct Overlap {
    quint16 x;             // from the bounds' left edge
    unsigned first_layer;  // into layers_; the next one's is where this one's end
  };
  struct Layer {
    quint16 font;
    uchar coverage;
  };
  // What a pixel of the row `r` (at `x` from the bounds' left edge, its cell `cell`) becomes.
  QRgb BlendCell(size_t r, int x, Cell cell, QRgb beneath) const;

  // Finds the tables of the colour for the text's fonts; false where one does not know every
  // coverage the text has.
  bool FindTables(QRgb color) const;
  // Keeps the lines' origins.
  void SetOrigins(const GlyphLine* lines, size_t count);

  bool usable_ = false;
  int hints_ = 0;
  QImage::Format format_ = QImage::Format_Invalid;
  // The lines' origins (Matches): the first one's beside the rest, most texts have one line.
  size_t line_count_ = 0;
  QPointF first_origin_;
  std::vector<QPointF> origins_;  // of the lines after the first
  std::vector<QRawFont> fonts_;
  std::vector<unsigned> faces_;         // of fonts_, the same in every thread
  std::vector<std::bitset<256>> used_;  // the coverages of each font's glyphs
  QRect bounds_;                        // of all glyphs
  std::vector<Row> rows_;               // one per row of bounds_, and one past the last
  std::vector<Cell> cells_;
  std::vector<Overlap> overlaps_;  // and one past the last
  std::vector<Layer> layers_;
  // The blend tables of the colour the text was set in last, while this thread's learnt tables
  // stay.
  mutable QRgb tables_color_ = 0;
  mutable unsigned tables_epoch_ = 0;
  mutable bool tables_found_ = false;  // for that colour and epoch
  mutable bool tables_known_ = false;  // and they know every coverage of the text
  mutable std::array<const BlendTable*, 8> tables_{};
};

}  // namespace gdi
