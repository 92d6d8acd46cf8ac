// A GDI-like device context over a QPainter: the drawing code of the program draws through it in
// logical coordinates with a current position, a selected pen, brush and font, text colours, a
// background mode and a raster mode, as the drawing code of the elements uses them.
//
// The painter may be null: the context then draws nothing but still keeps its current position
// and objects, so a subclass can record what is drawn. The primitives are virtual for that.
//
// GDI leaves out the right and bottom pixel of a rectangle and the last pixel of a line; the
// rectangle part is done in one place, GdiOutlineRect, and one-pixel pens use a flat cap so that
// Qt leaves out the last pixel of a line too.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QString>
#include <QTransform>
#include <array>
#include <optional>
#include <vector>

#include "base/WinTypes.h"
#include "base/gdi/DevicePixels.h"

class QPaintDevice;
class QPainter;

namespace win {

// Raster modes (SetROP2).
enum : int {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16,
};

// Background modes (SetBkMode).
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Device facts (GetDeviceCaps).
enum : int { HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };

// Text drawing flags (DrawText).
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_EDITCONTROL = 0x2000,
  DT_END_ELLIPSIS = 0x8000,
};

// Hatch styles of hatched brushes (LOGBRUSH::lbHatch).
enum : std::uint32_t {
  HS_HORIZONTAL = 0,
  HS_VERTICAL = 1,
  HS_FDIAGONAL = 2,
  HS_BDIAGONAL = 3,
  HS_CROSS = 4,
  HS_DIAGCROSS = 5,
};

}  // namespace win

// Colour of a 0x00BBGGRR value.
QColor QColorFromRef(COLORREF color);
COLORREF RefFromQColor(const QColor& color);

// A pen as GDI draws it: width in logical units, 0 for one device pixel; dashed and dotted
// styles only for widths up to 1 (wider ones draw solid); round ends and joins for wide pens.
QPen QPenFromLogPen(const LOGPEN& pen);
QPen MakeGdiPen(std::uint32_t style, int width, COLORREF color);
// The pen as a device of `dpi` dots per inch draws it: the dots and dashes of a one-pixel styled
// pen keep the length they have on a screen of kScreenDpi, so a dotted line prints dotted.
inline constexpr int kScreenDpi = 96;
QPen StyledForDevice(const QPen& pen, int dpi);
// Whether the pen is solid, one pixel wide, with flat ends and in an opaque colour: where a
// context paints whole pixels in the copy mode (PixelTarget), a line along an axis in it is the
// run of pixels from its smaller end up to, not including, its larger one.
bool PaintsPixelRuns(const QPen& pen);
// Whether the painter draws a line of the pen (a one-unit pen, not cosmetic) one device pixel
// wide and opaque, as Qt's one-pixel pen: a raster device without antialiasing, under a
// transform without rotation that leaves a unit narrower than one and a half pixels on both
// axes, the width a screen's pixel model rounds the unit to. Qt itself would stroke such a pen
// wider than a pixel as an outline (enlarged) and fade it by its width (shrunk): a plan at 101 %
// would draw its lines a pixel or two wide by where they fall, and at 50 % half their colour.
// A PDF, a printer and a page painted at a printer's resolution keep the pen as it is.
bool DrawsOnePixelWide(const QPen& pen, const QPainter& painter);
// The brush as a device of `dpi` dots per inch fills with it through the logical-to-device
// transform: a hatch keeps the spacing of its lines on paper that it has on the screen.
QBrush HatchedForDevice(const QBrush& brush, int dpi, const QTransform& toDevice);
// A brush as GDI fills it: solid, hollow or hatched in the brush colour.
QBrush QBrushFromLogBrush(const LOGBRUSH& brush);
// The calling thread's own empty brush and empty pen, equal to QBrush(Qt::NoBrush) and
// QPen(Qt::NoPen). Qt makes every empty brush and pen share one instance and counts its users
// in it: threads painting side by side, each taking and dropping an empty brush for every
// figure, would take turns at that one count. Copies of these count in the thread's own.
const QBrush& HollowBrush();
const QPen& NullPen();

class CDC {
 public:
  // Starts with the GDI defaults: black one-pixel pen, white brush, black text on an opaque white
  // background, copy raster mode, position (0, 0). The painter's font is the initial font.
  explicit CDC(QPainter* painter = nullptr);
  virtual ~CDC();

  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  QPainter* Painter() const { return m_painter; }

  // Printing and metafile contexts (set by whoever creates the context).
  bool IsPrinting() const { return m_printing; }
  void SetPrinting(bool printing) { m_printing = printing; }
  bool IsMetafile() const { return m_metafile; }
  void SetMetafile(bool metafile) { m_metafile = metafile; }

  // ---- lines and shapes (logical coordinates) ----
  POINT GetCurrentPosition() const { return m_position; }
  // Moves the current position; answers the previous one.
  virtual POINT MoveTo(int x, int y);
  POINT MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // Draws from the current position to the point (without its last pixel) and moves there.
  virtual bool LineTo(int x, int y);
  bool LineTo(POINT p) { return LineTo(p.x, p.y); }
  // Lines from the current position through the points in turn: what LineTo draws to each of
  // them, one after the other. Without a painter each goes through LineTo; with one, the short
  // slanted lines set as pictures (a wave's swings) look their picture up once per run and rise
  // for the call rather than once per line, and do not go through LineTo.
  void LinesTo(const POINT* points, int count);
  // Dashes down a vertical line at x: from each y = first, first + period, ... up to `last`
  // (included), a line of `length` units as MoveTo and LineTo draw it, the current position left
  // at the last one's end. Without a painter each goes through LineTo; with one, where the lines
  // are set as runs of device pixels under a zoom, the target is looked up once for all of them
  // (a dashed line over a tall plan in the overview is thousands of dashes a pixel column).
  void VerticalDashes(int x, std::int64_t first, std::int64_t last, int length, int period);
  // Draws each line (a column: left == right, top != bottom) from its top to its bottom in the
  // selected pen where LineTo would set its dashes straight into the device pixels
  // (LineAsDeviceDashes), all together row by row, and leaves the position at the last one's
  // end; false, with nothing drawn, where LineTo would draw one of them otherwise.
  bool ColumnsAsDeviceDashes(const RECT* lines, size_t count);
  // Connected lines through the points; the current position is neither used nor changed.
  virtual bool Polyline(const POINT* points, int count);
  bool Polyline(const std::vector<POINT>& points) {
    return Polyline(points.data(), static_cast<int>(points.size()));
  }
  // Closed polygon outlined with the pen and filled with the brush (alternate fill).
  virtual bool Polygon(const POINT* points, int count);
  bool Polygon(const std::vector<POINT>& points) {
    return Polygon(points.data(), static_cast<int>(points.size()));
  }
  // Rectangle and ellipse outlined with the pen and filled with the brush, right and bottom edge
  // excluded as GDI does.
  virtual bool Rectangle(int left, int top, int right, int bottom);
  bool Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  virtual bool Ellipse(int left, int top, int right, int bottom);
  bool Ellipse(const RECT& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  // Under a zoom, what Rectangle and a three-cornered Polygon draw with `pen` (a one-pixel
  // solid pen) and a solid brush of its colour selected, set as device pixels where they would
  // set them so, the selected objects left as they are; false, with nothing drawn, where the
  // caller must select the objects and draw the shape.
  bool RectangleInPenAsDevicePixels(const RECT& rect, const QPen& pen);
  bool ArrowheadInPenAsDevicePixels(const POINT* points, const QPen& pen);
  // Fills the rectangle (right and bottom edge excluded) without the pen.
  virtual void FillRect(const RECT& rect, const QBrush& brush);
  void FillSolidRect(const RECT& rect, COLORREF color) {
    FillRect(rect, QBrush(QColorFromRef(color)));
  }
  // Inverts the colours of the rectangle's pixels.
  virtual void InvertRect(const RECT& rect);
  // Draws the dotted focus outline with exclusive-or; drawing it twice removes it.
  virtual void DrawFocusRect(const RECT& rect);

  // ---- text ----
  // Draws the text into the rectangle with DT_* flags in the text colour (an opaque background
  // mode fills the text's box with the background colour first). win::DT_CALCRECT only measures:
  // the rectangle's right and bottom are set to hold the text. Answers the text's height.
  virtual int DrawText(const QString& text, RECT& rect, unsigned format);
  // Draws the text with its top-left corner at the point.
  virtual bool TextOut(int x, int y, const QString& text);
  // Size of the text in logical units with the current font.
  SIZE GetTextExtent(const QString& text) const;

  // ---- objects and modes; each Select answers the previous one ----
  QPen SelectPen(const QPen& pen);
  QPen SelectPen(const LOGPEN& pen) { return SelectPen(QPenFromLogPen(pen)); }
  const QPen& GetPen() const { return m_pen; }
  QBrush SelectBrush(const QBrush& brush);
  QBrush SelectBrush(const LOGBRUSH& brush) { return SelectBrush(QBrushFromLogBrush(brush)); }
  const QBrush& GetBrush() const { return m_brush; }
  QFont SelectFont(const QFont& font);
  // Selects the font made from the record (QFontFromLogFont). The context keeps the font it made
  // last: the works of a paint select the same few fonts each in turn, and making one asks the
  // application for its font, which the threads painting side by side would take turns at.
  QFont SelectFont(const LOGFONTW& font);
  const QFont& GetFont() const { return m_font; }
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return m_bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_bkMode; }
  int SetROP2(int mode);
  int GetROP2() const { return m_rop; }

  // Saves the objects, modes, position, and the painter's transform and clip; answers the
  // saved level (1 for the first). RestoreDC(-1) restores the last saved state, RestoreDC(n)
  // the state of level n, dropping the later ones.
  int SaveDC();
  bool RestoreDC(int level);

  // Narrows the drawing to the rectangle (logical coordinates).
  void IntersectClipRect(const RECT& rect);

  // ---- device facts and coordinates ----
  // win::LOGPIXELSX/Y: the device's dots per inch; win::HORZRES/win::VERTRES: its size in pixels.
  int GetDeviceCaps(int index) const;
  // Resolution and size a context without painter reports (96 dpi by default).
  void SetDeviceFacts(int dpiX, int dpiY, int width = 0, int height = 0);
  // The resolution of the pixels the painter finally sets, where it is not the device's own: a
  // page laid out at a printer's resolution and painted, scaled down, into a picture of the
  // page (the print preview). A one-pixel pen is one of these pixels, and the dots of a styled
  // pen and the lines of a hatch keep by it the length they have on paper. 0: the device's.
  void SetPixelDpi(int dpi) { m_pixelDpi = dpi > 0 ? dpi : 0; }
  int PixelDpi() const { return m_pixelDpi > 0 ? m_pixelDpi : GetDeviceCaps(win::LOGPIXELSX); }
  // Logical to device mapping: the painter's combined transform, or the transform set here
  // for a context without painter.
  QTransform LogicalToDevice() const;
  void SetLogicalToDevice(const QTransform& transform) { m_transform = transform; }
  void LPtoDP(POINT* points, int count = 1) const;
  void LPtoDP(RECT& rect) const;
  void LPtoDP(SIZE& size) const;
  void DPtoLP(POINT* points, int count = 1) const;
  void DPtoLP(RECT& rect) const;
  void DPtoLP(SIZE& size) const;

  // The rectangle to stroke so that its outline covers left..right-1 and top..bottom-1 in device
  // pixels, as a GDI rectangle does.
  QRectF GdiOutlineRect(const RECT& rect) const;
  // The device pixels a GDI fill of the rectangle covers: its corners mapped to the device and
  // rounded, the right and bottom edge excluded (an empty rectangle for an empty one). Blends
  // that work on device pixels (translucent shading) paint exactly these.
  QRect GdiDeviceRect(const RECT& rect) const;

  // The pixels the painter writes to (DevicePixels), where it paints whole pixels at full
  // opacity into a 32-bit image; null otherwise (the raster mode is the caller's to check). Found
  // once and kept while the painter's transform, clip and hints stay as they were: the context
  // forgets it when its own RestoreDC or IntersectClipRect changes the clip, and code that changes
  // the painter's clip behind its back puts the clip back before drawing through it again.
  const gdi::DeviceTarget* PixelTarget();
  // The same for code about to set pixels only inside the rectangle (logical coordinates): of
  // the vertical lines held back (HoldingVerticalLines), only those in its columns are set
  // first.
  const gdi::DeviceTarget* PixelTargetFor(const QRect& logical);
  // Whether the context gives the painter the pen as a one-pixel pen (DrawsOnePixelWide): not
  // where it paints at another resolution than the device's (SetPixelDpi).
  bool DrawsOnePixelWide(const QPen& pen) const;
  // The pen the context gives the painter to outline a shape in `pen` (a one-unit pen as a
  // one-pixel pen, a styled pen stretched to the resolution): for code that draws many outlines
  // of one pen straight through the painter, as drawing each through the context would.
  QPen PainterPen(const QPen& pen) const;
  // The same target in device pixels (its offset zero) where the painter paints into such an
  // image under a transform that may scale but does not rotate (a zoom): for code that maps its
  // shapes to device pixels itself. Held vertical lines are set first. Null otherwise.
  const gdi::DeviceTarget* DevicePixelTarget();
  // Whether what the context draws in the copy mode comes out as whole opaque pixels of a raster
  // device (an image, a window) under a move by whole pixels, without antialiasing, at full
  // opacity: a shape drawn twice then sets the same pixels as drawn once.
  bool PaintsWholeOpaquePixels() const;

  // While `draw` runs, the vertical lines this context draws as runs of whole pixels are held
  // back and set together after it (gdi::HeldColumns), which costs far less for a layer of many
  // long ones. The picture is what drawing them at once paints: any other drawing through the
  // context, and PixelTarget, sets them first. `draw` draws through the context only, not
  // through its painter (Painter()).
  template <class Draw>
  void HoldingVerticalLines(const Draw& draw) {
    const bool was = m_holding;
    m_holding = true;
    draw();
    m_holding = was;
    if (!was) SetHeldLines();
  }

 protected:
  // Puts the pen (or none), brush (or none) and raster mode into the painter before drawing.
  void ApplyDrawingState(bool withPen, bool withBrush);

 private:
  // Fills and outlines a shape that `draw` puts into the painter; a hatched brush on an opaque
  // background first has the gaps between its lines filled with the background colour.
  template <class Draw>
  void FillAndOutline(const Draw& draw);
  // A line along one axis, and a rectangle, drawn as the solid run of device pixels the painter
  // would paint, where it paints whole pixels (cheaper than stroking); false where it does not,
  // for the caller to draw the shape.
  bool LineAsPixels(int x, int y);
  bool RectangleAsPixels(int left, int top, int right, int bottom);
  // Under a zoom (DevicePixelTarget): the rectangle's outline (GdiOutlineRect) filled and drawn
  // in a one-pixel pen as the pixels the painter sets (gdi::DrawZoomedRect); false where the
  // painter must draw it.
  bool RectangleAsDevicePixels(const QRectF& outline);
  // Under a zoom (DevicePixelTarget): an arrowhead's triangle filled and outlined in one colour,
  // set as the pixels the painter paints for it (gdi::FillZoomedArrowhead).
  bool ArrowheadAsDevicePixels(const POINT* points, int count);
  // The three-cornered polygon filled and outlined in the colour as device pixels, where the
  // context sets the device's pixels under a zoom (KeptDeviceTarget).
  bool ZoomedArrowheadPixels(const POINT* points, QRgb colour);
  bool FillPixels(const QRect& logical, const QColor& color);
  // Under a zoom (DevicePixelTarget): a line along an axis in a pen drawn one pixel wide, as the
  // run of device pixels the painter's one-pixel pen sets.
  bool LineAsDevicePixels(int x, int y);
  // And in a dotted or dashed pen whose dashes are whole pixels: the dashes the painter's
  // one-pixel pen sets, set straight (the painter's dash stroker costs far more).
  bool LineAsDeviceDashes(int x, int y);
  // The target LineAsDeviceDashes sets the selected pen's dashes into; null where it leaves them.
  const gdi::DeviceTarget* DeviceDashesTarget();
  // The same from `from` to `to` along the column at x, into the target found for it; false
  // where the places lie beyond what the device's sixty-fourths of a pixel hold.
  bool DeviceColumnRun(const gdi::DeviceTarget& target, int x, int from, int to);
  const gdi::DeviceTarget* KeptDeviceTarget();
  // What the selected pen and brush allow of the shortcuts above, worked out when they are
  // selected.
  void NotePen();
  void NoteBrush();
  // A small ellipse in a solid pen and brush set as a copy of the same ellipse painted once into
  // a picture (DevicePixels), where the painter paints whole pixels into an image: an ellipse is
  // the same pixels wherever a move by whole pixels puts it. One that the painter's clip cuts
  // (a band's edge) but the image's edges do not is set in the part the clip leaves, as the
  // painter cuts it. False where it cannot be, for the caller to draw it.
  bool EllipseAsStamp(int left, int top, int right, int bottom);
  // A short slanted line of a solid one-pixel pen set the same way: the stroke of a line between
  // whole pixels is the same pixels wherever a move by whole pixels puts it.
  bool LineAsStamp(int x, int y);
  // Whether the pen, raster mode and device let short slanted lines be set as pictures.
  bool StampsLines() const;
  // The picture of a short slanted line of the run and rise in the selected pen, kept per thread;
  // null where it cannot be one. `forgotten` is set where pictures found earlier were let go.
  const gdi::OpaqueStamp* LineStamp(int dx, int dy, bool* forgotten);
  // PixelTarget without setting the lines held first.
  const gdi::DeviceTarget* KeptPixelTarget();
  // Sets the vertical lines held back, before anything else is drawn.
  void SetHeldLines();
  // Sets those of them in the device columns a shape inside the rectangle (logical coordinates)
  // may paint, drawn with the selected pen or none: the others, which the shape leaves as they
  // are, stay held. All of them where the painter's transform turns.
  void SetHeldLinesNear(const QRectF& logical, bool withPen);
  void SetHeldLinesNear(const POINT* points, int count, bool withPen);
  // The same for a shape drawn with `pen` (none: without a pen).
  void SetHeldLinesNear(const QRectF& logical, const QPen* pen);
  void SetHeldLinesNear(const POINT* points, int count, const QPen* pen);
  // Whether Rectangle and Polygon would set device pixels with `pen` and a solid brush of its
  // colour selected (RectangleAsDevicePixels, ArrowheadAsDevicePixels).
  bool InPenAsDevicePixels(const QPen& pen);
  // Whether the rectangle lies inside the device and the clip with a pixel to spare.
  bool Unclipped(const QRect& logical) const;

  struct State {
    QPen pen;
    QBrush brush;
    QFont font;
    COLORREF textColor;
    COLORREF bkColor;
    int bkMode;
    int rop;
    POINT position;
  };

  QPainter* m_painter = nullptr;
  QPen m_pen;
  QBrush m_brush;
  QFont m_font;
  struct MadeFont {
    LOGFONTW record;
    unsigned generation;  // of the text measurer's sizes and font substitutions
    QFont font;
  };
  std::optional<MadeFont> m_madeFont;
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_bkColor = RGB(255, 255, 255);
  int m_bkMode = win::OPAQUE;
  int m_rop = win::R2_COPYPEN;
  POINT m_position{};
  bool m_printing = false;
  bool m_metafile = false;
  bool m_noStamps = false;  // the context painting a picture for a stamp
  int m_dpiX = 96;
  int m_dpiY = 96;
  int m_pixelDpi = 0;
  int m_width = 0;
  int m_height = 0;
  QTransform m_transform;
  std::vector<State> m_saved;
  bool m_penPixels = false;    // a solid one-pixel pen in an opaque colour
  bool m_penOneUnit = false;   // a one-unit pen, not cosmetic (DrawsOnePixelWide)
  // The selected pen as the painter takes it where it draws one-unit pens one pixel wide: the
  // pen made cosmetic, kept for the last few pens it was made from.
  struct ThinPen {
    bool made = false;
    QPen of;
    QPen pen;
  };
  std::array<ThinPen, 4> m_thinPens;
  size_t m_nextThinPen = 0;
  // The selected pen's dashes and gaps in pixels (WholePixelDashes); none where 0.
  std::array<int, 8> m_penDashes{};
  int m_penDashCount = 0;
  bool m_brushOpaque = false;  // a solid brush in an opaque colour
  // The painter's pixels and what they were found for.
  struct KeptTarget {
    std::optional<gdi::DeviceTarget> target;
    QTransform transform;
    bool clipping = false;
    int hints = 0;
    qreal opacity = 1;
    const QPaintDevice* device = nullptr;
    // Whether what was found still holds for the painter's present state.
    static bool Holds(const std::optional<KeptTarget>& kept, const QPainter& painter);
    // `target`, found for the painter in its present state.
    static KeptTarget Of(const QPainter& painter, std::optional<gdi::DeviceTarget> target);
  };
  std::optional<KeptTarget> m_target;
  std::optional<KeptTarget> m_deviceTarget;  // DevicePixelTarget's
  bool m_holding = false;
  gdi::HeldColumns m_held;
};
