// Texts set straight into the pixels of the image a painter paints on, glyph by glyph, as the
// painter blends them.
//
// A plan repaints the same few thousand names and durations at every scroll, and the painter
// spends most of a text's time finding its glyphs, placing them and blending each one's coverage
// with the pixels beneath. For a text drawn again at the same place within a pixel, the coverage
// of every glyph (in the order the painter blends them) is kept, and what the painter makes of a
// coverage over a colour channel in a pen is learnt once per font and pen by letting the painter
// blend known coverages over every grey: setting a text is then a look-up per pixel, and paints
// what drawGlyphRun paints. Glyphs the painter draws otherwise (in colours of their own, with a
// coverage per colour channel, or larger than the room their measures give) are left to it.
#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <array>
#include <bitset>
#include <vector>

#include "base/gdi/DevicePixels.h"

namespace gdi {

struct BlendTable;

// The lines of a text as drawGlyphRun draws them: each line's glyph runs drawn at its origin.
struct GlyphLine {
  QPointF origin;
  const QList<QGlyphRun>* runs;
};

class GlyphPixels {
 public:
  // The coverage of the lines' glyphs, their origins given from the top-left corner of a pixel,
  // as a painter with the render hints paints them into an image of the format.
  static GlyphPixels Make(const std::vector<GlyphLine>& lines, int hints, QImage::Format format);

  // Whether the lines stood at the same places within a pixel, with the same hints and format.
  bool Matches(const std::vector<GlyphLine>& lines, int hints, QImage::Format format) const;
  // False where the text cannot be set (a glyph the painter draws otherwise, a coverage not learnt,
  // a check that failed): the painter draws it.
  bool Usable() const { return usable_; }
  // The pixels its glyphs cover, from the corner pixel.
  const QRect& Bounds() const { return bounds_; }
  // About the memory it takes.
  size_t Bytes() const {
    return sizeof(GlyphPixels) + coverage_.size() + runs_.size() * sizeof(Run) +
           fonts_.size() * 16 + used_.size() * sizeof(std::bitset<256>) +
           origins_.size() * sizeof(QPointF);
  }

  // Sets the glyphs in the pen's colour with the corner pixel at `corner` (device pixels) into the
  // target's pixels inside `writable`: what the painter's drawGlyphRun paints there. False, with
  // nothing set, where the pen is not one colour at full opacity, or a pixel beneath is not
  // opaque.
  bool SetInto(const DeviceTarget& target, QPoint corner, const QRect& writable,
               const QPen& pen) const;

 private:
  // The glyph's covered pixels (box and coverage row by row, from the corner pixel), in runs.
  void AddGlyph(const QRect& box, const std::vector<uchar>& coverage, int font);

  // Pixels of one glyph in a row, all covered, in the order the painter blends them.
  struct Run {
    qint16 y;
    qint16 x;
    quint16 count;
    quint16 font;  // into fonts_
  };
  bool usable_ = false;
  int hints_ = 0;
  QImage::Format format_ = QImage::Format_Invalid;
  std::vector<QPointF> origins_;
  std::vector<QRawFont> fonts_;
  std::vector<Run> runs_;
  QRect bounds_;                        // of all glyphs
  std::vector<uchar> coverage_;         // run after run
  std::vector<std::bitset<256>> used_;  // the coverages of each font's glyphs
  // The blend tables of the pen the text was set in last, while the learnt tables stay.
  mutable QRgb tables_pen_ = 0;
  mutable unsigned tables_epoch_ = 0;
  mutable bool tables_found_ = false;  // for that pen and epoch
  mutable bool tables_known_ = false;  // and they know every coverage of the text
  mutable std::array<const BlendTable*, 8> tables_{};
};

}  // namespace gdi
