#include "base/gdi/DC.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <iterator>
#include <optional>
#include <tuple>
#include <typeinfo>
#include <unordered_map>

#include "base/IntMath.h"
#include "base/gdi/DevicePixels.h"
#include "base/gdi/FontUtil.h"
#include "base/gdi/TextDrawing.h"
#include "base/gdi/TextMeasurer.h"

QColor QColorFromRef(COLORREF color) {
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF RefFromQColor(const QColor& color) {
  return RGB(color.red(), color.green(), color.blue());
}

namespace {

QPen NewGdiPen(std::uint32_t style, int width, COLORREF color) {
  // Thin pens keep their dashes, wider ones draw solid; by pen style, solid to dash-dot-dot.
  static constexpr Qt::PenStyle kThinStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                 Qt::DashDotLine, Qt::DashDotDotLine};
  static_assert(win::PS_DASHDOTDOT == std::size(kThinStyles) - 1);
  const Qt::PenStyle qtStyle =
      width <= 1 && style < std::size(kThinStyles) ? kThinStyles[style] : Qt::SolidLine;
  QPen pen(QColorFromRef(color), width, qtStyle);
  if (width > 1) {
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  } else {
    // A one-pixel line leaves out its last pixel, as GDI lines do.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
  }
  return pen;
}

}  // namespace

QPen MakeGdiPen(std::uint32_t style, int width, COLORREF color) {
  if (style == win::PS_NULL) return NullPen();
  if (width < 0) width = 0;
  // A paint asks for the same few pens for every work it draws: the last of them are kept per
  // thread and handed out as shared copies.
  struct Kept {
    std::uint32_t style;
    int width;
    COLORREF color;
    QPen pen;
  };
  thread_local std::vector<Kept> kept;
  for (const Kept& k : kept)
    if (k.style == style && k.width == width && k.color == color) return k.pen;
  if (kept.size() >= 16) kept.erase(kept.begin());
  kept.push_back({style, width, color, NewGdiPen(style, width, color)});
  return kept.back().pen;
}

QPen QPenFromLogPen(const LOGPEN& pen) {
  return MakeGdiPen(pen.lopnStyle, pen.lopnWidth.x, pen.lopnColor);
}

QBrush QBrushFromLogBrush(const LOGBRUSH& brush) {
  const QColor color = QColorFromRef(brush.lbColor);
  switch (brush.lbStyle) {
    case win::BS_SOLID:
      return QBrush(color);
    case win::BS_HATCHED: {
      // By hatch style, horizontal to diagonal cross; an unknown hatch fills solid.
      static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                    Qt::FDiagPattern, Qt::BDiagPattern,
                                                    Qt::CrossPattern, Qt::DiagCrossPattern};
      static_assert(win::HS_HORIZONTAL == 0 && win::HS_DIAGCROSS == std::size(kHatches) - 1);
      return brush.lbHatch < std::size(kHatches) ? QBrush(color, kHatches[brush.lbHatch])
                                                 : QBrush(color);
    }
    default:
      return HollowBrush();
  }
}

namespace {

QPainter::CompositionMode CompositionOf(int rop) {
  // By raster mode, from R2_BLACK (1) to R2_WHITE (16); the copy mode draws over.
  static constexpr QPainter::CompositionMode kModes[] = {
      QPainter::RasterOp_ClearDestination,        QPainter::RasterOp_NotSourceAndNotDestination,
      QPainter::RasterOp_NotSourceAndDestination, QPainter::RasterOp_NotSource,
      QPainter::RasterOp_SourceAndNotDestination, QPainter::RasterOp_NotDestination,
      QPainter::RasterOp_SourceXorDestination,    QPainter::RasterOp_NotSourceOrNotDestination,
      QPainter::RasterOp_SourceAndDestination,    QPainter::RasterOp_NotSourceXorDestination,
      QPainter::CompositionMode_Destination,      QPainter::RasterOp_NotSourceOrDestination,
      QPainter::CompositionMode_SourceOver,       QPainter::RasterOp_SourceOrNotDestination,
      QPainter::RasterOp_SourceOrDestination,     QPainter::RasterOp_SetDestination,
  };
  static_assert(win::R2_BLACK == 1 && win::R2_WHITE == std::size(kModes));
  return rop >= win::R2_BLACK && rop <= win::R2_WHITE ? kModes[rop - win::R2_BLACK]
                                                      : QPainter::CompositionMode_SourceOver;
}

bool SupportsRasterOps(QPainter* painter) {
  return painter && painter->paintEngine() &&
         painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

bool IsPatternBrush(const QBrush& brush) {
  return brush.style() >= Qt::Dense1Pattern && brush.style() <= Qt::DiagCrossPattern;
}

int QtTextFlags(unsigned format) {
  int flags = 0;
  if (format & win::DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & win::DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  // Vertical placement applies to single lines only, as in GDI.
  if ((format & win::DT_SINGLELINE) && (format & win::DT_VCENTER))
    flags |= Qt::AlignVCenter;
  else if ((format & win::DT_SINGLELINE) && (format & win::DT_BOTTOM))
    flags |= Qt::AlignBottom;
  else
    flags |= Qt::AlignTop;
  if (format & win::DT_SINGLELINE)
    flags |= Qt::TextSingleLine;
  else if (format & win::DT_WORDBREAK)
    flags |= Qt::TextWordWrap;
  if (format & win::DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  if (format & win::DT_NOCLIP) flags |= Qt::TextDontClip;
  if (!(format & win::DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  return flags;
}

// The extent is taken in reals: a rectangle grown by a huge text may span more than an int.
QRectF ToRectF(const RECT& r) {
  return QRectF(r.left, r.top, static_cast<qreal>(r.right) - r.left,
                static_cast<qreal>(r.bottom) - r.top);
}

}  // namespace

const QBrush& HollowBrush() {
  thread_local const QBrush brush = [] {
    QBrush own(Qt::NoBrush);
    // A colour of its own takes the brush off the shared instance; the colour is then put back.
    const QColor colour = own.color();
    own.setColor(colour == Qt::white ? Qt::black : Qt::white);
    own.setColor(colour);
    return own;
  }();
  return brush;
}

const QPen& NullPen() {
  thread_local const QPen pen = [] {
    QPen own(Qt::NoPen);
    own.setColor(own.color());  // a pen being set anything takes it off the shared instance
    return own;
  }();
  return pen;
}

CDC::CDC(QPainter* painter) : m_painter(painter) {
  m_pen = MakeGdiPen(win::PS_SOLID, 0, RGB(0, 0, 0));
  m_brush = QBrush(Qt::white);
  NotePen();
  NoteBrush();
  // The font is copied into an instance of the context's own (see HollowBrush): a painter's first
  // font is the application's, and every text drawn selects another font and this one back.
  if (m_painter) {
    m_font = m_painter->font();
    const int stretch = m_font.stretch();
    m_font.setStretch(stretch == QFont::Unstretched ? QFont::Unstretched + 1 : QFont::Unstretched);
    m_font.setStretch(stretch);
  }
}

CDC::~CDC() {
  SetHeldLines();
  // Leave the painter as balanced as it was given.
  if (m_painter)
    for (size_t i = 0; i < m_saved.size(); ++i) m_painter->restore();
}

QPen StyledForDevice(const QPen& pen, int dpi) {
  // A one-pixel pen is one device pixel wide on every device, and Qt counts its dots and dashes
  // in device pixels too: on a printer of 1,200 dots per inch a dotted grid would shrink to
  // dots a twelfth the size of the screen's and print as a solid line. Printer drivers stretch
  // the style by the resolution instead, so the dots keep their length on paper.
  if (!pen.isCosmetic() || pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen ||
      dpi <= kScreenDpi)
    return pen;
  const qreal stretch = static_cast<qreal>(dpi) / kScreenDpi;
  QList<qreal> pattern = pen.dashPattern();
  for (qreal& length : pattern) length *= stretch;
  QPen stretched = pen;
  stretched.setDashPattern(pattern);
  stretched.setDashOffset(pen.dashOffset() * stretch);
  return stretched;
}

QBrush HatchedForDevice(const QBrush& brush, int dpi, const QTransform& toDevice) {
  // A hatch is drawn in device pixels too, eight to a repeat: at 1,200 dots per inch its lines
  // would run so close that they print as a flat tint. The screen's hatch, magnified by the
  // resolution and laid on the device unscaled, keeps the lines as far apart on paper.
  if (!IsPatternBrush(brush) || dpi <= kScreenDpi) return brush;
  const qreal sx = std::hypot(toDevice.m11(), toDevice.m12());
  const qreal sy = std::hypot(toDevice.m21(), toDevice.m22());
  if (!(sx > 0) || !(sy > 0)) return brush;
  constexpr int kRepeat = 8;
  QImage tile(kRepeat, kRepeat, QImage::Format_ARGB32_Premultiplied);
  tile.fill(Qt::transparent);
  {
    QPainter painter(&tile);
    painter.fillRect(tile.rect(), brush);
  }
  const int size = std::max(kRepeat, qRound(kRepeat * static_cast<qreal>(dpi) / kScreenDpi));
  QBrush stretched(tile.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  stretched.setTransform(QTransform::fromScale(1 / sx, 1 / sy));
  return stretched;
}

bool DrawsOnePixelWide(const QPen& pen, const QPainter& painter) {
  if (pen.isCosmetic() || pen.widthF() != 1 || pen.style() == Qt::NoPen) return false;
  const QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster ||
      painter.testRenderHint(QPainter::Antialiasing))
    return false;
  const QTransform& t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale) return false;
  constexpr qreal kRoundsToTwo = 1.5;
  return std::abs(t.m11()) < kRoundsToTwo && std::abs(t.m22()) < kRoundsToTwo;
}

bool CDC::DrawsOnePixelWide(const QPen& pen) const {
  return m_painter && m_pixelDpi == 0 && ::DrawsOnePixelWide(pen, *m_painter);
}

QPen CDC::PainterPen(const QPen& pen) const {
  const bool oneUnit = !pen.isCosmetic() && pen.widthF() == 1 && pen.style() != Qt::NoPen;
  if (oneUnit && DrawsOnePixelWide(pen)) {
    QPen thin = pen;
    thin.setWidth(0);
    return thin;
  }
  return StyledForDevice(pen, PixelDpi());
}

void CDC::ApplyDrawingState(bool withPen, bool withBrush) {
  if (!m_painter) return;
  if (!withPen) {
    m_painter->setPen(NullPen());
  } else if (m_penOneUnit && DrawsOnePixelWide(m_pen)) {
    // Figures often take turns between a few pens (an arrowhead's ground and its colour).
    auto thin = std::find_if(m_thinPens.begin(), m_thinPens.end(),
                             [&](const ThinPen& kept) { return kept.made && kept.of == m_pen; });
    if (thin == m_thinPens.end()) {
      thin = m_thinPens.begin() + static_cast<std::ptrdiff_t>(m_nextThinPen);
      m_nextThinPen = (m_nextThinPen + 1) % m_thinPens.size();
      thin->made = true;
      thin->of = m_pen;
      thin->pen = m_pen;
      thin->pen.setWidth(0);
    }
    // Its dots and dashes are counted in device pixels already, as the one-unit pen's are.
    m_painter->setPen(thin->pen);
  } else {
    m_painter->setPen(StyledForDevice(m_pen, PixelDpi()));
  }
  // The painter takes a brush equal to its own as a change unless it is the same instance (the
  // works select a brush of their colour afresh for each figure), and a PDF writer then puts the
  // fill down again.
  const auto setBrush = [this](const QBrush& brush) {
    if (!(m_painter->brush() == brush)) m_painter->setBrush(brush);
  };
  if (!withBrush)
    setBrush(HollowBrush());
  else if (IsPatternBrush(m_brush))
    m_painter->setBrush(HatchedForDevice(m_brush, PixelDpi(), m_painter->combinedTransform()));
  else
    setBrush(m_brush);
  if (SupportsRasterOps(m_painter)) m_painter->setCompositionMode(CompositionOf(m_rop));
}

namespace {

// Whether the painter paints a one-pixel line along an axis, or a rectangle, as the solid run of
// device pixels it covers: a raster device (an image, a window) under a move by whole pixels,
// without antialiasing, drawing over what is there.
bool PaintsWholePixels(QPainter& painter, int rop) {
  if (rop != win::R2_COPYPEN || !painter.paintEngine() ||
      painter.paintEngine()->type() != QPaintEngine::Raster ||
      painter.testRenderHint(QPainter::Antialiasing))
    return false;
  const QTransform t = painter.combinedTransform();
  return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
         t.dy() == std::floor(t.dy());
}

// Whether the painter writes shapes down as they are drawn (a PDF, a printer) rather than setting
// pixels.
bool DrawsVectors(QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  return engine && engine->type() == QPaintEngine::Pdf;
}

bool OpaqueSolid(const QBrush& brush) {
  return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
}

}  // namespace

bool PaintsPixelRuns(const QPen& pen) {
  return pen.style() == Qt::SolidLine && pen.capStyle() == Qt::FlatCap &&
         (pen.widthF() == 0 || pen.widthF() == 1) && pen.isSolid() && pen.color().alpha() == 255;
}

// A styled pen's dashes and gaps in whole pixels of its one-pixel line (a dash first), where they
// are whole pixels from the line's start and it draws in an opaque colour with flat caps; none
// (0) otherwise.
int WholePixelDashes(const QPen& pen, std::array<int, 8>& dashes) {
  if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen || !pen.isSolid() ||
      pen.capStyle() != Qt::FlatCap || pen.color().alpha() != 255 || pen.dashOffset() != 0)
    return 0;
  const QList<qreal> pattern = pen.dashPattern();
  if (pattern.isEmpty() || pattern.size() % 2 || pattern.size() > std::ssize(dashes)) return 0;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const qreal length = pattern[i];
    if (!(length >= 1 && length <= 4096) || length != std::floor(length)) return 0;
    dashes[static_cast<size_t>(i)] = static_cast<int>(length);
  }
  return static_cast<int>(pattern.size());
}

void CDC::NotePen() {
  m_penPixels = PaintsPixelRuns(m_pen);
  m_penOneUnit = !m_pen.isCosmetic() && m_pen.widthF() == 1 && m_pen.style() != Qt::NoPen;
  m_penDashCount = WholePixelDashes(m_pen, m_penDashes);
}

void CDC::NoteBrush() { m_brushOpaque = OpaqueSolid(m_brush); }

const gdi::DeviceTarget* CDC::PixelTarget() {
  SetHeldLines();
  return KeptPixelTarget();
}

const gdi::DeviceTarget* CDC::PixelTargetFor(const QRect& logical) {
  const gdi::DeviceTarget* target = KeptPixelTarget();
  if (m_held.Empty()) return target;
  if (!target) {
    SetHeldLinesNear(QRectF(logical), false);
    return target;
  }
  m_held.SetColumns(Sat(std::int64_t{logical.left()} + target->offset.x()),
                    Sat(std::int64_t{logical.right()} + target->offset.x()));
  return target;
}

bool CDC::PaintsWholeOpaquePixels() const {
  return m_painter && m_painter->isActive() && m_painter->opacity() == 1 &&
         PaintsWholePixels(*m_painter, m_rop);
}

void CDC::SetHeldLines() {
  if (!m_held.Empty()) m_held.SetAll();
}

void CDC::SetHeldLinesNear(const QRectF& logical, bool withPen) {
  SetHeldLinesNear(logical, withPen ? &m_pen : nullptr);
}

void CDC::SetHeldLinesNear(const QRectF& logical, const QPen* pen) {
  if (m_held.Empty()) return;
  if (!m_painter || !m_painter->isActive() ||
      m_painter->deviceTransform().type() > QTransform::TxScale) {
    SetHeldLines();
    return;
  }
  // The held lines lie in the image's columns, where the device transform puts the shape. A pen
  // reaches at most its width past the shape's points (half of it, and a miter join's point);
  // two pixels more cover the rounding to whole pixels.
  const QTransform& t = m_painter->deviceTransform();
  qreal reach = 2;
  if (pen && pen->style() != Qt::NoPen)
    reach += pen->widthF() == 0 || pen->isCosmetic() ? std::max<qreal>(pen->widthF(), 1)
                                                     : pen->widthF() * std::abs(t.m11());
  const qreal a = t.m11() * logical.left() + t.dx();
  const qreal b = t.m11() * logical.right() + t.dx();
  const qreal low = std::floor(std::min(a, b) - reach);
  const qreal high = std::ceil(std::max(a, b) + reach);
  constexpr qreal kFar = 1 << 30;
  if (!(low > -kFar && high < kFar)) {
    SetHeldLines();
    return;
  }
  m_held.SetColumns(static_cast<int>(low), static_cast<int>(high));
}

void CDC::SetHeldLinesNear(const POINT* points, int count, bool withPen) {
  SetHeldLinesNear(points, count, withPen ? &m_pen : nullptr);
}

void CDC::SetHeldLinesNear(const POINT* points, int count, const QPen* pen) {
  if (m_held.Empty() || count <= 0) return;
  int left = points[0].x;
  int right = points[0].x;
  for (int i = 1; i < count; ++i) {
    left = std::min(left, points[i].x);
    right = std::max(right, points[i].x);
  }
  SetHeldLinesNear(QRectF(QPointF(left, 0), QPointF(right, 0)), pen);
}

bool CDC::KeptTarget::Holds(const std::optional<KeptTarget>& kept, const QPainter& painter) {
  return kept && kept->transform == painter.deviceTransform() &&
         kept->clipping == painter.hasClipping() &&
         kept->hints == static_cast<int>(painter.renderHints()) &&
         kept->opacity == painter.opacity() && kept->device == painter.device();
}

CDC::KeptTarget CDC::KeptTarget::Of(const QPainter& painter,
                                    std::optional<gdi::DeviceTarget> target) {
  return KeptTarget{std::move(target),     painter.deviceTransform(),
                    painter.hasClipping(), static_cast<int>(painter.renderHints()),
                    painter.opacity(),     painter.device()};
}

const gdi::DeviceTarget* CDC::KeptPixelTarget() {
  if (!m_painter || !m_painter->isActive()) return nullptr;
  if (!KeptTarget::Holds(m_target, *m_painter))
    m_target = KeptTarget::Of(*m_painter, gdi::DeviceTargetOf(*m_painter));
  return m_target->target ? &*m_target->target : nullptr;
}

const gdi::DeviceTarget* CDC::DevicePixelTarget() {
  SetHeldLines();
  return KeptDeviceTarget();
}

const gdi::DeviceTarget* CDC::KeptDeviceTarget() {
  if (!m_painter || !m_painter->isActive()) return nullptr;
  if (!KeptTarget::Holds(m_deviceTarget, *m_painter)) {
    const QTransform transform = m_painter->deviceTransform();
    std::optional<gdi::DeviceTarget> found;
    if (transform.type() <= QTransform::TxScale && transform.m11() > 0 && transform.m22() > 0 &&
        !m_painter->viewTransformEnabled()) {
      // The painter's target with its transform set aside a moment: its clip then reads in
      // device pixels. (Saving and restoring the painter would set its clip afresh.)
      const QTransform world = m_painter->worldTransform();
      m_painter->setWorldTransform(QTransform());
      found = gdi::DeviceTargetOf(*m_painter);
      m_painter->setWorldTransform(world);
      if (found && found->offset != QPoint()) found.reset();
    }
    m_deviceTarget = KeptTarget::Of(*m_painter, found);
  }
  return m_deviceTarget->target ? &*m_deviceTarget->target : nullptr;
}

namespace {

// Qt's one-pixel pen steps along a line in device coordinates of 1/64 pixel.
int Sixtyfourths(qreal device) { return static_cast<int>(device * 64); }

// Whether the value lies well inside what the device's sixty-fourths of a pixel hold.
bool OnDevice(qreal device) { return std::abs(device) < (1 << 22); }

// The device pixels a one-pixel pen sets along an axis: the column (row) the line's place
// `across` falls in, and the rows (columns) from its one end `a` rounded to the other's `b`,
// that end left out (`first` to `end`). Not `fits` where the places lie beyond what the
// device's sixty-fourths of a pixel hold.
struct AxisRun {
  bool fits = false;
  int place = 0;
  int first = 0;
  int end = 0;
};
AxisRun AxisRunOf(qreal across, qreal a, qreal b) {
  if (!OnDevice(across) || !OnDevice(a) || !OnDevice(b)) return {};
  return {true, Sixtyfourths(across) >> 6, (std::min(Sixtyfourths(a), Sixtyfourths(b)) + 32) >> 6,
          (std::max(Sixtyfourths(a), Sixtyfourths(b)) + 32) >> 6};
}

}  // namespace

bool CDC::LineAsDevicePixels(int x, int y) {
  const POINT from = m_position;
  if ((from.x == x) == (from.y == y)) return false;
  if (!m_penPixels || m_rop != win::R2_COPYPEN) return false;
  if (m_pen.widthF() != 0 && !DrawsOnePixelWide(m_pen)) return false;
  const gdi::DeviceTarget* target = KeptDeviceTarget();
  if (!target) return false;
  if (from.x == x) return DeviceColumnRun(*target, x, from.y, y);
  const QTransform& t = m_painter->deviceTransform();
  const AxisRun run =
      AxisRunOf(t.m22() * y + t.dy(), t.m11() * from.x + t.dx(), t.m11() * x + t.dx());
  if (!run.fits) return false;
  if (run.end <= run.first) return true;
  SetHeldLines();
  gdi::FillOpaque(*target, QRect(run.first, run.place, run.end - run.first, 1),
                  m_pen.color().rgba());
  return true;
}

const gdi::DeviceTarget* CDC::DeviceDashesTarget() {
  if (m_penDashCount == 0 || m_rop != win::R2_COPYPEN) return nullptr;
  // The painter's pen must be one device pixel wide with the dashes counted in device pixels.
  if (m_penOneUnit ? !DrawsOnePixelWide(m_pen) : m_pen.widthF() != 0 || PixelDpi() > kScreenDpi)
    return nullptr;
  return KeptDeviceTarget();
}

bool CDC::LineAsDeviceDashes(int x, int y) {
  const POINT from = m_position;
  if ((from.x == x) == (from.y == y)) return false;
  const gdi::DeviceTarget* target = DeviceDashesTarget();
  if (!target) return false;
  const QTransform& t = m_painter->deviceTransform();
  const bool vertical = from.x == x;
  const qreal across = vertical ? t.m11() * x + t.dx() : t.m22() * y + t.dy();
  const qreal a = vertical ? t.m22() * from.y + t.dy() : t.m11() * from.x + t.dx();
  const qreal b = vertical ? t.m22() * y + t.dy() : t.m11() * x + t.dx();
  SetHeldLines();
  return gdi::SetDashedDeviceLine(*target, vertical, across, a, b, m_penDashes.data(),
                                  m_penDashCount, m_pen.color().rgba());
}

bool CDC::ColumnsAsDeviceDashes(const RECT* lines, size_t count) {
  // LineTo's checks before LineAsDeviceDashes, and that one's.
  if (!m_painter || count == 0 || m_penPixels) return false;
  const gdi::DeviceTarget* target = DeviceDashesTarget();
  if (!target) return false;
  const QTransform& t = m_painter->deviceTransform();
  std::vector<gdi::DeviceAxisLine> device;
  device.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const RECT& line = lines[i];
    if (line.left != line.right || line.top == line.bottom) return false;
    device.push_back({t.m11() * line.left + t.dx(), t.m22() * line.top + t.dy(),
                      t.m22() * line.bottom + t.dy()});
  }
  SetHeldLines();
  if (!gdi::SetDashedDeviceColumns(*target, device.data(), device.size(), m_penDashes.data(),
                                   m_penDashCount, m_pen.color().rgba()))
    return false;
  m_position = POINT{lines[count - 1].right, lines[count - 1].bottom};
  return true;
}

bool CDC::DeviceColumnRun(const gdi::DeviceTarget& target, int x, int from, int to) {
  const QTransform& t = m_painter->deviceTransform();
  const AxisRun run =
      AxisRunOf(t.m11() * x + t.dx(), t.m22() * from + t.dy(), t.m22() * to + t.dy());
  if (!run.fits) return false;
  if (run.end <= run.first) return true;
  const QRgb colour = m_pen.color().rgba();
  if (m_holding) {
    m_held.Add(target, run.place, run.first, run.end - run.first, colour);
    return true;
  }
  SetHeldLines();
  gdi::FillOpaque(target, QRect(run.place, run.first, 1, run.end - run.first), colour);
  return true;
}

void CDC::VerticalDashes(int x, std::int64_t first, std::int64_t last, int length, int period) {
  if (period <= 0) return;
  // Where LineTo sets each dash as a run of the pixels of the kept target (LineAsPixels, no
  // lines held), the dashes are set here straight, the target, the colour and the column found
  // once: drawing a dash changes nothing of what decides that.
  constexpr std::int64_t kNear = std::int64_t{1} << 30;
  if (length > 0 && m_painter && m_penPixels && m_rop == win::R2_COPYPEN && !m_holding &&
      std::abs(first) < kNear && std::abs(last) < kNear && std::abs(std::int64_t{x}) < kNear &&
      length < kNear) {
    if (const gdi::DeviceTarget* pixels = KeptPixelTarget()) {
      if (first > last) return;
      SetHeldLines();
      const QRect& area = pixels->writable;
      const std::int64_t column = std::int64_t{x} + pixels->offset.x();
      if (column >= area.left() && column <= area.right()) {
        const QRgb colour = m_pen.color().rgba() | 0xff000000u;
        const std::int64_t shift = pixels->offset.y();
        for (std::int64_t t = first; t <= last; t += period) {
          const std::int64_t from = std::max<std::int64_t>(t + shift, area.top());
          const std::int64_t to = std::min<std::int64_t>(t + length - 1 + shift, area.bottom());
          if (from > to) continue;
          uchar* at = pixels->bits + from * pixels->stride + column * 4;
          for (std::int64_t y = from; y <= to; ++y, at += pixels->stride)
            *reinterpret_cast<QRgb*>(at) = colour;
        }
      }
      m_position = POINT{x, static_cast<int>(first + (last - first) / period * period + length)};
      return;
    }
  }
  // Where LineTo sets a dash as a run of device pixels (LineAsPixels declines it, and
  // LineAsDevicePixels takes it), it is set so here with the target found once: drawing a dash
  // changes nothing of what decides that.
  const gdi::DeviceTarget* target = nullptr;
  if (length != 0 && m_painter && m_penPixels && m_rop == win::R2_COPYPEN &&
      (m_pen.widthF() == 0 || DrawsOnePixelWide(m_pen)) && !KeptPixelTarget() &&
      !PaintsWholePixels(*m_painter, m_rop))
    target = KeptDeviceTarget();
  for (std::int64_t t = first; t <= last; t += period) {
    const int top = static_cast<int>(t);
    const int bottom = static_cast<int>(t + length);
    if (target && DeviceColumnRun(*target, x, top, bottom)) {
      m_position = POINT{x, bottom};
      continue;
    }
    MoveTo(x, top);
    LineTo(x, bottom);
  }
}

bool CDC::FillPixels(const QRect& logical, const QColor& color) {
  if (!logical.isValid()) return true;
  if (const gdi::DeviceTarget* target = KeptPixelTarget()) {
    gdi::FillOpaque(*target, logical, color.rgba());
    return true;
  }
  if (!PaintsWholePixels(*m_painter, m_rop)) return false;
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  m_painter->fillRect(logical, color);
  return true;
}

bool CDC::Unclipped(const QRect& logical) const {
  const QRect device = m_painter->combinedTransform().mapRect(logical);
  if (!QRect(0, 0, m_painter->device()->width(), m_painter->device()->height()).contains(device))
    return false;
  return !m_painter->hasClipping() ||
         m_painter->clipBoundingRect().contains(QRectF(logical).adjusted(-1, -1, 1, 1));
}

bool CDC::LineAsPixels(int x, int y) {
  const POINT from = m_position;
  if ((from.x == x) == (from.y == y)) return false;  // neither along one axis nor of a length
  if (!m_penPixels || m_rop != win::R2_COPYPEN) return false;
  const QRect run = from.x == x ? QRect(x, std::min(from.y, y), 1, std::abs(y - from.y))
                                : QRect(std::min(from.x, x), y, std::abs(x - from.x), 1);
  const gdi::DeviceTarget* target = KeptPixelTarget();
  if (m_holding && from.x == x && target) {
    m_held.Add(*target, run.x(), run.y(), run.height(), m_pen.color().rgba());
    return true;
  }
  // Where FillPixels sets nothing (a zoom), the lines held stay held for the caller's next way.
  if (!target && !PaintsWholePixels(*m_painter, m_rop)) return false;
  SetHeldLines();
  // Setting the held lines leaves the painter as it was: the target found holds (a short line
  // costs less than looking it up again).
  if (target) {
    if (run.isValid()) gdi::FillOpaque(*target, run, m_pen.color().rgba());
    return true;
  }
  return FillPixels(run, m_pen.color());
}

POINT CDC::MoveTo(int x, int y) {
  const POINT old = m_position;
  m_position = POINT{x, y};
  return old;
}

bool CDC::LineTo(int x, int y) {
  if (m_painter && !LineAsPixels(x, y) && !LineAsDevicePixels(x, y) && !LineAsDeviceDashes(x, y)) {
    const POINT ends[2] = {m_position, POINT{x, y}};
    SetHeldLinesNear(ends, 2, true);
    if (!LineAsStamp(x, y)) {
      ApplyDrawingState(true, false);
      m_painter->drawLine(QPointF(m_position.x, m_position.y), QPointF(x, y));
    }
  }
  m_position = POINT{x, y};
  return true;
}

namespace {

// The points in reals, the few of most figures (an arrowhead's three) without a heap block.
QVarLengthArray<QPointF, 16> ToPolygon(const POINT* points, int count) {
  QVarLengthArray<QPointF, 16> poly(count);
  for (int i = 0; i < count; ++i) poly[i] = QPointF(points[i].x, points[i].y);
  return poly;
}

}  // namespace

bool CDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return false;
  SetHeldLinesNear(points, count, true);
  if (m_painter) {
    ApplyDrawingState(true, false);
    const QVarLengthArray<QPointF, 16> line = ToPolygon(points, count);
    m_painter->drawPolyline(line.constData(), static_cast<int>(line.size()));
  }
  return true;
}

template <class Draw>
void CDC::FillAndOutline(const Draw& draw) {
  if (IsPatternBrush(m_brush) && m_bkMode == win::OPAQUE) {
    ApplyDrawingState(false, false);
    m_painter->setBrush(QColorFromRef(m_bkColor));
    draw();
  }
  ApplyDrawingState(true, true);
  draw();
}

bool CDC::ArrowheadAsDevicePixels(const POINT* points, int count) {
  // Filled and outlined in one opaque colour by a pen drawn one pixel wide, in the copy mode.
  if (count != 3 || m_rop != win::R2_COPYPEN || !m_brushOpaque || !m_penPixels ||
      m_pen.color() != m_brush.color() || !(m_pen.widthF() == 0 || DrawsOnePixelWide(m_pen)))
    return false;
  if (m_painter->deviceTransform().type() <= QTransform::TxTranslate) return false;
  return ZoomedArrowheadPixels(points, m_brush.color().rgba());
}

bool CDC::ZoomedArrowheadPixels(const POINT* points, QRgb colour) {
  const gdi::DeviceTarget* target = KeptDeviceTarget();
  if (!target) return false;
  const QPointF corners[3] = {QPointF(points[0].x, points[0].y), QPointF(points[1].x, points[1].y),
                              QPointF(points[2].x, points[2].y)};
  return gdi::FillZoomedArrowhead(*target, m_painter->deviceTransform(), corners, colour);
}

bool CDC::InPenAsDevicePixels(const QPen& pen) {
  // What Rectangle and Polygon ask of the selected objects before they set device pixels (a
  // one-pixel pen, a solid brush of its colour, the copy mode, a zoom), where they are this
  // class's own.
  if (typeid(*this) != typeid(CDC) || !m_painter || m_rop != win::R2_COPYPEN ||
      pen.color().alpha() != 255 || !PaintsPixelRuns(pen) ||
      !(pen.widthF() == 0 || DrawsOnePixelWide(pen)) ||
      m_painter->deviceTransform().type() <= QTransform::TxTranslate)
    return false;
  return KeptDeviceTarget() != nullptr;
}

bool CDC::RectangleInPenAsDevicePixels(const RECT& rect, const QPen& pen) {
  if (!InPenAsDevicePixels(pen)) return false;
  SetHeldLinesNear(QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom)), &pen);
  const QRgb colour = pen.color().rgba();
  return gdi::DrawZoomedRect(*KeptDeviceTarget(), m_painter->deviceTransform(),
                             GdiOutlineRect(rect), colour, colour);
}

bool CDC::ArrowheadInPenAsDevicePixels(const POINT* points, const QPen& pen) {
  if (!InPenAsDevicePixels(pen)) return false;
  SetHeldLinesNear(points, 3, &pen);
  return ZoomedArrowheadPixels(points, pen.color().rgba());
}

bool CDC::Polygon(const POINT* points, int count) {
  if (!points || count < 2) return false;
  SetHeldLinesNear(points, count, true);
  if (m_painter && !ArrowheadAsDevicePixels(points, count)) {
    const QVarLengthArray<QPointF, 16> poly = ToPolygon(points, count);
    FillAndOutline([&] {
      m_painter->drawPolygon(poly.constData(), static_cast<int>(poly.size()), Qt::OddEvenFill);
    });
  }
  return true;
}

bool CDC::RectangleAsPixels(int left, int top, int right, int bottom) {
  // A rectangle of at least two pixels each way: without a pen its fill leaves out the right and
  // bottom edge, with a one-pixel pen of the fill's colour it covers the whole rectangle.
  const std::int64_t width = std::int64_t{right} - left;
  const std::int64_t height = std::int64_t{bottom} - top;
  if (width < 2 || height < 2 || width > INT_MAX || height > INT_MAX) return false;
  if (!m_brushOpaque || m_rop != win::R2_COPYPEN) return false;
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  if (m_pen.style() == Qt::NoPen)
    return FillPixels(QRect(left, top, w - 1, h - 1), m_brush.color());
  // The outline's corners follow the rectangle only where nothing cuts its edges.
  const QRect whole(left, top, w, h);
  if (!m_penPixels || m_pen.color() != m_brush.color() || !PaintsWholePixels(*m_painter, m_rop) ||
      !Unclipped(whole))
    return false;
  return FillPixels(whole, m_brush.color());
}

bool CDC::RectangleAsDevicePixels(const QRectF& outline) {
  // In the copy mode, a solid opaque brush or none, and a pen drawn one pixel wide or none.
  if (m_rop != win::R2_COPYPEN || (m_brush.style() != Qt::NoBrush && !m_brushOpaque)) return false;
  const bool pen = m_pen.style() != Qt::NoPen;
  if (pen && !(m_penPixels && (m_pen.widthF() == 0 || DrawsOnePixelWide(m_pen)))) return false;
  if (m_painter->deviceTransform().type() <= QTransform::TxTranslate) return false;
  const gdi::DeviceTarget* target = KeptDeviceTarget();
  if (!target) return false;
  std::optional<QRgb> fill;
  if (m_brush.style() != Qt::NoBrush) fill = m_brush.color().rgba();
  std::optional<QRgb> line;
  if (pen) line = m_pen.color().rgba();
  return gdi::DrawZoomedRect(*target, m_painter->deviceTransform(), outline, fill, line);
}

bool CDC::Rectangle(int left, int top, int right, int bottom) {
  SetHeldLinesNear(QRectF(QPointF(left, top), QPointF(right, bottom)), true);
  if (m_painter && !RectangleAsPixels(left, top, right, bottom)) {
    const QRectF r = GdiOutlineRect(RECT{left, top, right, bottom});
    if (!RectangleAsDevicePixels(r)) FillAndOutline([&] { m_painter->drawRect(r); });
  }
  return true;
}

namespace {

// The wave of a wavy line and the slant of a bar reach a few units; longer lines are few.
constexpr int kStampReach = 16;
constexpr int kStampFar = 1 << 29;  // a place whose picture's corner is still a number
constexpr int kStampOrigin = kStampReach + 2;

// Whether the line from `from` to (x, y) is short enough for a picture, at a place it can be set.
bool ShortLine(POINT from, int x, int y) {
  const std::int64_t dx = std::int64_t{x} - from.x;
  const std::int64_t dy = std::int64_t{y} - from.y;
  return std::abs(dx) <= kStampReach && std::abs(dy) <= kStampReach &&
         std::abs(from.x) <= kStampFar && std::abs(from.y) <= kStampFar;
}

}  // namespace

bool CDC::StampsLines() const {
  return !m_noStamps && m_penPixels && m_rop == win::R2_COPYPEN && m_painter->device() &&
         m_painter->device()->devicePixelRatio() == 1;
}

const gdi::OpaqueStamp* CDC::LineStamp(int dx, int dy, bool* forgotten) {
  const int hints = static_cast<int>(m_painter->renderHints());
  const int dpi = GetDeviceCaps(win::LOGPIXELSX);
  // Kept by the line's run and rise and the pen's width and colour (what a solid one-pixel pen
  // is), the render hints and the resolution.
  const std::uint64_t key = (static_cast<std::uint64_t>(dx + kStampReach) << 56) |
                            (static_cast<std::uint64_t>(dy + kStampReach) << 48) |
                            (static_cast<std::uint64_t>(m_pen.widthF() == 0 ? 0 : 1) << 40) |
                            m_pen.color().rgba();
  struct Kept {
    int hints;
    int dpi;
    std::optional<gdi::OpaqueStamp> stamp;
  };
  thread_local std::unordered_map<std::uint64_t, Kept> kept;
  auto found = kept.find(key);
  if (found == kept.end() || found->second.hints != hints || found->second.dpi != dpi) {
    if (kept.size() >= 1024) {
      kept.clear();
      *forgotten = true;
    }
    const QPen pen = m_pen;
    found = kept.insert_or_assign(
                    key, Kept{hints, dpi,
                              gdi::PaintedStamp(QSize(2 * kStampOrigin + 1, 2 * kStampOrigin + 1),
                                                hints, dpi,
                                                [&](CDC& dc) {
                                                  dc.m_noStamps = true;
                                                  dc.SelectPen(pen);
                                                  dc.MoveTo(kStampOrigin, kStampOrigin);
                                                  dc.LineTo(kStampOrigin + dx, kStampOrigin + dy);
                                                })})
                .first;
  }
  return found->second.stamp ? &*found->second.stamp : nullptr;
}

bool CDC::LineAsStamp(int x, int y) {
  const POINT from = m_position;
  if (!StampsLines() || !ShortLine(from, x, y)) return false;
  const gdi::DeviceTarget* target = KeptPixelTarget();
  if (!target) return false;
  bool forgotten = false;
  const gdi::OpaqueStamp* stamp = LineStamp(x - from.x, y - from.y, &forgotten);
  return stamp && stamp->SetInto(*target, QPoint(from.x - kStampOrigin, from.y - kStampOrigin));
}

void CDC::LinesTo(const POINT* points, int count) {
  if (count <= 0) return;
  if (m_painter && DrawsVectors(*m_painter)) {
    // A PDF or a printer takes the run as one path: its writer puts down a line per point
    // instead of a path and a stroke per line, and a viewer joins the lines where they meet.
    SetHeldLines();
    QPolygonF run;
    run.reserve(count + 1);
    run << QPointF(m_position.x, m_position.y);
    for (int i = 0; i < count; ++i) run << QPointF(points[i].x, points[i].y);
    ApplyDrawingState(true, false);
    m_painter->drawPolyline(run);
    m_position = points[count - 1];
    return;
  }
  if (!m_painter) {
    for (int i = 0; i < count; ++i) LineTo(points[i].x, points[i].y);
    return;
  }
  // The lines left to the painter, handed to it together: the painter draws each of a run of
  // lines as it draws that line alone, and the run costs it one setting up instead of one a
  // line (a wavy line under a zoom is dozens of lines a pixel).
  std::array<QLineF, 64> pending;
  size_t pendingCount = 0;
  const auto flush = [&] {
    if (pendingCount == 0) return;
    ApplyDrawingState(true, false);
    m_painter->drawLines(pending.data(), static_cast<int>(pendingCount));
    pendingCount = 0;
  };
  const auto queue = [&](const POINT& from, const POINT& to) {
    if (pendingCount == pending.size()) flush();
    pending[pendingCount++] = QLineF(from.x, from.y, to.x, to.y);
  };
  if (!StampsLines()) {
    // A slanted line is the painter's (LineTo); one along an axis may be set as pixels.
    for (int i = 0; i < count; ++i) {
      const POINT from = m_position;
      const POINT to = points[i];
      if (from.x == to.x || from.y == to.y) {
        flush();
        LineTo(to.x, to.y);
        continue;
      }
      SetHeldLines();
      queue(from, to);
      m_position = to;
    }
    flush();
    return;
  }
  // The pictures looked up in this call, by run and rise.
  struct Looked {
    int dx;
    int dy;
    const gdi::OpaqueStamp* stamp;
  };
  std::array<Looked, 4> looked{};
  size_t lookedCount = 0;
  for (int i = 0; i < count; ++i) {
    const POINT from = m_position;
    const POINT to = points[i];
    if (from.x == to.x || from.y == to.y || !ShortLine(from, to.x, to.y)) {
      flush();
      LineTo(to.x, to.y);
      // LineTo may have looked up a picture of its own and, doing so, forgotten the kept ones.
      lookedCount = 0;
      continue;
    }
    SetHeldLines();
    const gdi::DeviceTarget* target = KeptPixelTarget();
    const gdi::OpaqueStamp* stamp = nullptr;
    if (target) {
      const int dx = to.x - from.x;
      const int dy = to.y - from.y;
      const auto end = looked.begin() + static_cast<std::ptrdiff_t>(lookedCount);
      const auto hit = std::find_if(looked.begin(), end,
                                    [&](const Looked& l) { return l.dx == dx && l.dy == dy; });
      if (hit != end) {
        stamp = hit->stamp;
      } else {
        bool forgotten = false;
        stamp = LineStamp(dx, dy, &forgotten);
        if (forgotten) lookedCount = 0;
        if (lookedCount < looked.size()) looked[lookedCount++] = {dx, dy, stamp};
      }
    }
    if (stamp) flush();
    if (!stamp || !stamp->SetInto(*target, QPoint(from.x - kStampOrigin, from.y - kStampOrigin)))
      queue(from, to);
    m_position = to;
  }
  flush();
}

bool CDC::EllipseAsStamp(int left, int top, int right, int bottom) {
  const int w = right - left;
  const int h = bottom - top;
  if (m_noStamps || !m_painter || m_rop != win::R2_COPYPEN || w <= 0 || h <= 0 || w > 64 ||
      h > 64 || !m_painter->device() || m_painter->device()->devicePixelRatio() != 1)
    return false;
  const bool pen =
      m_pen.style() == Qt::NoPen ||
      (m_pen.style() == Qt::SolidLine && m_pen.widthF() <= 8 && OpaqueSolid(m_pen.brush()));
  if (!pen || (m_brush.style() != Qt::NoBrush && !OpaqueSolid(m_brush))) return false;
  const gdi::DeviceTarget* target = KeptPixelTarget();
  if (!target) return false;
  const int origin = 4 + static_cast<int>(std::ceil(m_pen.widthF()));
  const int hints = static_cast<int>(m_painter->renderHints());
  const int dpi = GetDeviceCaps(win::LOGPIXELSX);
  const gdi::OpaqueStamp* stamp =
      gdi::KeptStamp(std::tuple<int, int, QPen, QBrush>{w, h, m_pen, m_brush}, hints, dpi, [&]() {
        // The ellipse painted once, through a context like this one.
        return gdi::PaintedStamp(QSize(w + 2 * origin, h + 2 * origin), hints, dpi, [&](CDC& dc) {
          dc.m_noStamps = true;
          dc.SelectPen(m_pen);
          dc.SelectBrush(m_brush);
          dc.Ellipse(origin, origin, origin + w, origin + h);
        });
      });
  if (!stamp) return false;
  const QPoint at(left - origin, top - origin);
  if (stamp->SetInto(*target, at)) return true;
  // Cut by the clip alone: the picture lies inside the image, with a pixel to spare.
  const QRect image = target->unclipped.isNull() ? target->writable : target->unclipped;
  if (!image.adjusted(1, 1, -1, -1)
           .contains(QRect(at + target->offset, QSize(w + 2 * origin, h + 2 * origin))))
    return false;
  stamp->SetCutInto(*target, at);
  return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom) {
  SetHeldLinesNear(QRectF(QPointF(left, top), QPointF(right, bottom)), true);
  if (m_painter && !EllipseAsStamp(left, top, right, bottom)) {
    const QRectF r = GdiOutlineRect(RECT{left, top, right, bottom});
    FillAndOutline([&] { m_painter->drawEllipse(r); });
  }
  return true;
}

void CDC::FillRect(const RECT& rect, const QBrush& brush) {
  SetHeldLines();
  if (!m_painter || rect.IsEmpty()) return;
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (IsPatternBrush(brush) && m_bkMode == win::OPAQUE)
    m_painter->fillRect(ToRectF(rect), QColorFromRef(m_bkColor));
  m_painter->fillRect(ToRectF(rect),
                      HatchedForDevice(brush, PixelDpi(), m_painter->combinedTransform()));
}

void CDC::InvertRect(const RECT& rect) {
  SetHeldLines();
  if (!SupportsRasterOps(m_painter) || rect.IsEmpty()) return;
  m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
  m_painter->fillRect(ToRectF(rect), Qt::black);
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CDC::DrawFocusRect(const RECT& rect) {
  SetHeldLines();
  if (!SupportsRasterOps(m_painter) || rect.IsEmpty()) return;
  QPen pen(Qt::white, 0);
  pen.setDashPattern({1, 1});
  pen.setCapStyle(Qt::FlatCap);
  m_painter->setPen(pen);
  m_painter->setBrush(HollowBrush());
  m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  m_painter->drawRect(GdiOutlineRect(rect));
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

int CDC::DrawText(const QString& text, RECT& rect, unsigned format) {
  const int flags = QtTextFlags(format);
  QString shown = text;
  const QPaintDevice* device = m_painter ? m_painter->device() : nullptr;
  if ((format & win::DT_END_ELLIPSIS) && (format & win::DT_SINGLELINE)) {
    const QFontMetricsF fm = device ? QFontMetricsF(m_font, device) : QFontMetricsF(m_font);
    shown = fm.elidedText(text, Qt::ElideRight, rect.right - rect.left);
  }

  if (format & win::DT_CALCRECT) {
    // Measure from the top-left corner; only word breaking uses the given width.
    const int measureFlags =
        flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom);
    const qreal width = (format & win::DT_WORDBREAK) && !(format & win::DT_SINGLELINE)
                            ? qMax(1, rect.right - rect.left)
                            : 1e7;
    const QRectF bound =
        gdi::TextBox(m_font, device, QRectF(rect.left, rect.top, width, 1e7), measureFlags, shown);
    rect.right = rect.left + static_cast<int>(std::ceil(bound.width()));
    rect.bottom = rect.top + static_cast<int>(std::ceil(bound.height()));
    return rect.bottom - rect.top;
  }

  const QRectF area = ToRectF(rect);
  QRectF bound;
  if (m_painter) {
    // The box and the text are found at once, the ground painted between.
    SetHeldLines();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A text does not fill with the brush; Qt's PDF writer puts the fill state down again at every
    // change of the clip around a text, but none for an empty brush.
    if (DrawsVectors(*m_painter)) m_painter->setBrush(HollowBrush());
    const gdi::TextGround ground{QColorFromRef(m_bkColor), (format & win::DT_NOCLIP) != 0};
    bound = gdi::DrawTextInRect(*m_painter, m_font, QColorFromRef(m_textColor), area, flags, shown,
                                KeptPixelTarget(), m_bkMode == win::OPAQUE ? &ground : nullptr);
  } else {
    bound = gdi::TextBox(m_font, device, area, flags, shown);
  }
  if ((format & win::DT_SINGLELINE) && (format & (win::DT_VCENTER | win::DT_BOTTOM)))
    return static_cast<int>(std::ceil(bound.bottom() - rect.top));
  return static_cast<int>(std::ceil(bound.height()));
}

bool CDC::TextOut(int x, int y, const QString& text) {
  if (!m_painter) return true;
  SetHeldLines();
  const QFontMetricsF fm(m_font, m_painter->device());
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  m_painter->setFont(m_font);
  if (m_bkMode == win::OPAQUE)
    m_painter->fillRect(QRectF(x, y, fm.horizontalAdvance(text), fm.height()),
                        QColorFromRef(m_bkColor));
  m_painter->setPen(QColorFromRef(m_textColor));
  m_painter->drawText(QPointF(x, y + fm.ascent()), text);
  return true;
}

SIZE CDC::GetTextExtent(const QString& text) const {
  const QFontMetricsF fm =
      m_painter ? QFontMetricsF(m_font, m_painter->device()) : QFontMetricsF(m_font);
  return SIZE{static_cast<std::int32_t>(std::ceil(fm.horizontalAdvance(text))),
              static_cast<std::int32_t>(std::ceil(fm.height()))};
}

QPen CDC::SelectPen(const QPen& pen) {
  QPen old = m_pen;
  m_pen = pen;
  NotePen();
  return old;
}

QBrush CDC::SelectBrush(const QBrush& brush) {
  QBrush old = m_brush;
  m_brush = brush;
  NoteBrush();
  return old;
}

QFont CDC::SelectFont(const LOGFONTW& font) {
  const unsigned generation = TextMeasure::Generation();
  if (!m_madeFont || m_madeFont->generation != generation || !(m_madeFont->record == font))
    m_madeFont = MadeFont{font, generation, QFontFromLogFont(font)};
  return SelectFont(m_madeFont->font);
}

QFont CDC::SelectFont(const QFont& font) {
  QFont old = m_font;
  m_font = font;
  return old;
}

COLORREF CDC::SetTextColor(COLORREF color) {
  const COLORREF old = m_textColor;
  m_textColor = color;
  return old;
}

COLORREF CDC::SetBkColor(COLORREF color) {
  const COLORREF old = m_bkColor;
  m_bkColor = color;
  return old;
}

int CDC::SetBkMode(int mode) {
  const int old = m_bkMode;
  if (mode == win::TRANSPARENT || mode == win::OPAQUE) m_bkMode = mode;
  return old;
}

int CDC::SetROP2(int mode) {
  const int old = m_rop;
  if (mode >= win::R2_BLACK && mode <= win::R2_WHITE) m_rop = mode;
  return old;
}

int CDC::SaveDC() {
  SetHeldLines();
  m_saved.push_back(
      State{m_pen, m_brush, m_font, m_textColor, m_bkColor, m_bkMode, m_rop, m_position});
  if (m_painter) m_painter->save();
  return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int level) {
  const int depth = static_cast<int>(m_saved.size());
  if (level < 0) level = depth + 1 + level;
  if (level < 1 || level > depth) return false;
  SetHeldLines();
  while (static_cast<int>(m_saved.size()) >= level) {
    const State s = m_saved.back();
    m_saved.pop_back();
    if (m_painter) m_painter->restore();
    m_pen = s.pen;
    m_brush = s.brush;
    m_font = s.font;
    m_textColor = s.textColor;
    m_bkColor = s.bkColor;
    m_bkMode = s.bkMode;
    m_rop = s.rop;
    m_position = s.position;
  }
  NotePen();
  NoteBrush();
  m_target.reset();
  m_deviceTarget.reset();
  return true;
}

void CDC::IntersectClipRect(const RECT& rect) {
  SetHeldLines();
  if (m_painter) m_painter->setClipRect(ToRectF(rect), Qt::IntersectClip);
  m_target.reset();
  m_deviceTarget.reset();
}

int CDC::GetDeviceCaps(int index) const {
  const QPaintDevice* device = m_painter ? m_painter->device() : nullptr;
  switch (index) {
    case win::LOGPIXELSX:
      return device ? device->logicalDpiX() : m_dpiX;
    case win::LOGPIXELSY:
      return device ? device->logicalDpiY() : m_dpiY;
    case win::HORZRES:
      return device ? device->width() : m_width;
    case win::VERTRES:
      return device ? device->height() : m_height;
    default:
      return 0;
  }
}

void CDC::SetDeviceFacts(int dpiX, int dpiY, int width, int height) {
  m_dpiX = dpiX > 0 ? dpiX : 96;
  m_dpiY = dpiY > 0 ? dpiY : 96;
  m_width = width;
  m_height = height;
}

QTransform CDC::LogicalToDevice() const {
  return m_painter ? m_painter->combinedTransform() : m_transform;
}

namespace {

POINT MapPoint(const QTransform& t, POINT p) {
  const QPointF q = t.map(QPointF(p.x, p.y));
  return POINT{qRound(q.x()), qRound(q.y())};
}

SIZE MapSize(const QTransform& t, SIZE s) {
  const QPointF q = t.map(QPointF(s.cx, s.cy)) - t.map(QPointF(0, 0));
  return SIZE{qRound(q.x()), qRound(q.y())};
}

}  // namespace

void CDC::LPtoDP(POINT* points, int count) const {
  const QTransform t = LogicalToDevice();
  for (int i = 0; points && i < count; ++i) points[i] = MapPoint(t, points[i]);
}

void CDC::LPtoDP(RECT& rect) const {
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  LPtoDP(corners, 2);
  rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CDC::LPtoDP(SIZE& size) const { size = MapSize(LogicalToDevice(), size); }

void CDC::DPtoLP(POINT* points, int count) const {
  bool invertible = false;
  const QTransform t = LogicalToDevice().inverted(&invertible);
  if (!invertible) return;
  for (int i = 0; points && i < count; ++i) points[i] = MapPoint(t, points[i]);
}

void CDC::DPtoLP(RECT& rect) const {
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  DPtoLP(corners, 2);
  rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CDC::DPtoLP(SIZE& size) const {
  bool invertible = false;
  const QTransform t = LogicalToDevice().inverted(&invertible);
  if (invertible) size = MapSize(t, size);
}

QRectF CDC::GdiOutlineRect(const RECT& rect) const {
  // One device pixel in logical units along each axis.
  const QTransform t = LogicalToDevice();
  const qreal sx = std::hypot(t.m11(), t.m12());
  const qreal sy = std::hypot(t.m21(), t.m22());
  const qreal px = sx > 0 ? 1.0 / sx : 1.0;
  const qreal py = sy > 0 ? 1.0 / sy : 1.0;
  const qreal w = rect.right - rect.left;
  const qreal h = rect.bottom - rect.top;
  return QRectF(rect.left, rect.top, w > px ? w - px : 0, h > py ? h - py : 0);
}

QRect CDC::GdiDeviceRect(const RECT& rect) const {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return QRect();
  const QRectF mapped = LogicalToDevice().mapRect(
      QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom)));
  const int left = static_cast<int>(std::lround(mapped.left()));
  const int top = static_cast<int>(std::lround(mapped.top()));
  const int right = static_cast<int>(std::lround(mapped.right()));
  const int bottom = static_cast<int>(std::lround(mapped.bottom()));
  if (right <= left || bottom <= top) return QRect();
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
