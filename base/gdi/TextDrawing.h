// Texts in rectangles as QPainter::drawText(rect, flags, text) draws them, without laying the
// same text out again at every paint.
//
// A plan repaints the same names and durations in boxes of the same sizes at every scroll, and
// laying a text out (shaping its characters, breaking its lines) costs several times what
// drawing its glyphs does. So the lines of a text, as glyph runs placed from the rectangle's
// top-left corner, and the box the text takes, are kept per font, device resolution, flags and
// rectangle size, and drawn from there: the pixels are the ones drawText paints. What is kept
// is dropped with the sizes the text measurer keeps (TextMeasure::Forget), and when it grows past
// a bound.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;
class QPaintDevice;

namespace gdi {

struct DeviceTarget;

// The box QFontMetricsF(font, device).boundingRect(area, flags, text) answers (the font
// without a device when `device` is null), remembered for the next call with the same font,
// resolution, flags, text and area size.
QRectF TextBox(const QFont& font, const QPaintDevice* device, const QRectF& area, int flags,
               const QString& text);

// Draws as painter.drawText(area, flags, text) does, in the painter's font and pen. Texts whose
// layout is kept are drawn from their glyph runs; the others (a transform that scales or
// turns, mnemonics, length variants, right-to-left text, decorated fonts) by drawText.
void DrawTextInRect(QPainter& painter, const QRectF& area, int flags, const QString& text);
// What is painted beneath a text before it: its box (TextBox) filled with the colour, cut at the
// rectangle's edges unless `whole`.
struct TextGround {
  QColor color;
  bool whole;
};

// Draws as painter.drawText(area, flags, text) does with the font and a solid pen of the colour,
// where the caller knows the painter's pixels already (DeviceTargetOf, null for none), over the
// ground where one is given; answers the text's box as TextBox answers it for the painter's
// device. The painter is given the font and pen only where it draws the text itself.
QRectF DrawTextInRect(QPainter& painter, const QFont& font, const QColor& color, const QRectF& area,
                      int flags, const QString& text, const DeviceTarget* target,
                      const TextGround* ground = nullptr);

// While it lives, this thread's `painter` alone writes the pixels of `owned` (the device's
// pixels) of its image, as a band of a picture several threads paint at once. A text it draws
// through a clip of its own under a zoom, whose ink lies inside `owned`, is then drawn unclipped
// and the pixels it set outside the clip put back: a clip set for a text costs the painter a pass
// over every row of the image.
class OwnedPixels {
 public:
  OwnedPixels(const QPainter& painter, const QRect& owned);
  ~OwnedPixels();
  OwnedPixels(const OwnedPixels&) = delete;
  OwnedPixels& operator=(const OwnedPixels&) = delete;

 private:
  const QPainter* painter_;
  QRect owned_;
};

// Shapes the text on one line in the font, for the default resolution, and keeps the shape for
// this thread's drawing of the text wherever it stands: a text measured just before it is drawn
// (a work's name) is then shaped once for both (KeptOneLineAdvance). Nothing is kept of a text
// with line breaks, tabs, mnemonic marks, right-to-left characters or white space at its ends.
void ShapeForDrawing(const QFont& font, const QString& text);

// The advance of the text on one line in the font, as QFontMetricsF(font).horizontalAdvance
// answers it, where this thread keeps the text's shape for the default resolution (drawn, or
// ShapeForDrawing); false where it keeps none.
bool KeptOneLineAdvance(const QFont& font, const QString& text, qreal& advance);

// Drops what the threads share of the texts laid out and of their boxes, on the calling thread:
// called as the text measurer's sizes are dropped (TextMeasure::Forget), so that the threads
// that paint next find none of it to free on their way.
void DropSharedTexts();

// Sets up on the calling thread what its first texts in the font, in the colour over the ground
// colour, into a window's 32-bit image would set up: the font itself, its digits, the coverage of
// its digits' and Latin letters' glyphs and how the colour blends. What is drawn afterwards is
// drawn as it would have been without it.
void WarmFont(const QFont& font, const QColor& color, const QColor& ground);

// How many texts this thread has set straight into an image's pixels (TextDrawingPixels.h)
// instead of having the painter draw them.
long long TextsSetIntoPixels();

// How many texts all threads have laid out (a text one thread laid out is set by the others from
// its layout, where they find the glyphs it needs looked at).
long long TextsLaidOut();

// About how many texts all threads were asked to draw (each thread counts in batches of 64).
long long TextsDrawn();

}  // namespace gdi
