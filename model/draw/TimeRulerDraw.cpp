// Painting of the time ruler, its time grid and its window markers from their figures.
#include <QColor>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "base/SweepCrew.h"
#include "base/gdi/DC.h"
#include "base/gdi/DevicePixels.h"
#include "base/gdi/DrawPrimitives.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/FrontLineRecord.h"
#include "model/layout/RulerFigure.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"

namespace {

// Element kinds of the pen table the ruler uses.
constexpr int kRulerPen = 14;
constexpr int kCurrentStatusPen = 15;
constexpr int kStatusPen = 16;
// The window markers' colour (red).
constexpr COLORREF kWindowColour = RGB(255, 0, 0);
// The constant alpha of the translucent shading.
constexpr int kShadeAlpha = 178;

// How a figure is painted: with the ruler's own pen, font and text colour, with what the caller
// selected (the bar strip heading), or in the window markers' red.
enum class PaintStyle { kRuler, kCaller, kWindow };

QPen KindPen(CPertDoc& doc, int kind) {
  return workpaint::LinePen(doc, workpaint::SelectKind(doc, kind));
}

// A status line with an arrow head pointing up at its top and one pointing down at its bottom.
void DrawStatusLine(CDC& dc, const QPen& pen, const RECT& r) {
  const QPen previous = dc.SelectPen(pen);
  dc.MoveTo(r.left, r.top);
  dc.LineTo(r.right, r.bottom);
  dc.MoveTo(r.left, r.top);
  DrawArrowHead(dc, 2, r.left, r.top);
  dc.MoveTo(r.right, r.bottom);
  DrawArrowHead(dc, 1, r.right, r.bottom);
  dc.SelectPen(previous);
}

QColor ShadeColour(const CPertProp& prop) {
  QColor colour(prop.color_setup == 1 ? 0xD2D2D2 : 0x393939);
  colour.setAlpha(kShadeAlpha);
  return colour;
}

QRect PixelsOf(const RECT& r) {
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Where the painter paints whole pixels into an image, its blend is done on the pixels the clip
// lets through (DevicePixels), all the rectangles together; a move by whole pixels maps a
// rectangle as it is. False where the painter is left to blend them.
bool BlendIntoPixels(CDC& dc, const CPertProp& prop, const RECT* rects, size_t count) {
  const gdi::DeviceTarget* target = dc.PixelTarget();
  if (!target) return false;
  std::vector<QRect> pixels;
  pixels.reserve(count);
  // What of them the painter may paint (in its coordinates).
  const QRect window = target->writable.translated(-target->offset);
  std::int64_t area = 0;
  QRect spread;
  for (size_t i = 0; i < count; ++i)
    if (rects[i].right > rects[i].left && rects[i].bottom > rects[i].top) {
      pixels.push_back(PixelsOf(rects[i]));
      const QRect seen = pixels.back() & window;
      area += std::int64_t{seen.width()} * seen.height();
      spread |= seen;
    }
  const QColor colour = ShadeColour(prop);
  // The rest-day columns of a whole window (a bar chart's rows) are blended by the sweep threads
  // in stripes of rows: each pixel lies in one stripe and is blended there as often and in the
  // same order as all at once. A band of a banded paint blends its own on its own thread: the
  // sweep threads take one sweep at a time, so the other bands' blends would wait for its one.
  constexpr std::int64_t kSpreadPixels = 200'000;
  constexpr int kStripeRows = 64;
  if (area < kSpreadPixels || spread.height() < 2 * kStripeRows || workpaint::CurrentBand())
    return gdi::BlendTranslucent(*target, pixels.data(), pixels.size(), colour);
  // Whether the image takes the blend at all (no rectangle blends nothing).
  if (!gdi::BlendTranslucent(*target, nullptr, 0, colour)) return false;
  const int stripes = (spread.height() + kStripeRows - 1) / kStripeRows;
  sweep::Run(stripes, [&](int k) {
    const QRect rows(spread.left(), spread.top() + k * kStripeRows, spread.width(), kStripeRows);
    std::vector<QRect> parts;
    parts.reserve(pixels.size());
    for (const QRect& r : pixels)
      if (const QRect part = r & rows; !part.isEmpty()) parts.push_back(part);
    gdi::BlendTranslucent(*target, parts.data(), parts.size(), colour);
  });
  return true;
}

// Under a zoom, the device pixels ShadeRect blends for each rectangle (DevicePixelTarget), all
// the rectangles together, row by row: a rest-day column runs down the whole diagram, whose
// rows lie far apart in memory, and a row's columns lie together. False where the painter is
// left to blend them.
bool BlendIntoDevicePixels(CDC& dc, const CPertProp& prop, const RECT* rects, size_t count) {
  const gdi::DeviceTarget* target = dc.DevicePixelTarget();
  if (!target) return false;
  std::vector<QRect> device;
  device.reserve(count);
  for (size_t i = 0; i < count; ++i)
    if (const QRect d = dc.GdiDeviceRect(rects[i]); !d.isEmpty()) device.push_back(d);
  return gdi::BlendTranslucent(*target, device.data(), device.size(), ShadeColour(prop));
}

}  // namespace

void CTimeRuler::ShadeRect(CDC* dc, const RECT& rect) {
  if (!dc || !dc->Painter() || !owner || !owner->pert_prop) return;
  QRect device = dc->GdiDeviceRect(rect);
  if (device.isEmpty()) return;
  if (BlendIntoPixels(*dc, *owner->pert_prop, &rect, 1)) return;
  const QColor colour = ShadeColour(*owner->pert_prop);
  // Under a zoom the device pixels found above are blended there the same way.
  if (const gdi::DeviceTarget* target = dc->DevicePixelTarget())
    if (gdi::BlendTranslucent(*target, device, colour)) return;
  QPainter& p = *dc->Painter();
  p.save();
  p.resetTransform();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Rows the clip cuts away need no band.
  if (p.hasClipping()) device &= p.clipBoundingRect().toAlignedRect();
  // A rest-day column runs down the whole diagram but is only days wide: a raster painter would
  // hand every 64 of its rows to another thread, which costs more than blending them here. Bands
  // of fewer rows are blended at once; every pixel is blended the same. Other painters (a PDF,
  // a printer) take the column as one rectangle.
  constexpr int kNarrow = 256;
  constexpr int kBandRows = 64;
  const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
  const int rows = raster && device.width() <= kNarrow ? kBandRows : device.height();
  for (int top = device.top(); top <= device.bottom(); top += rows)
    p.fillRect(QRect(device.left(), top, device.width(), std::min(rows, device.bottom() + 1 - top)),
               colour);
  p.restore();
}

namespace {

// How far a dotted or dashed line along an axis may be cut short at its start without moving its
// dots: the least number of units the painter's transform takes to a whole number of twelve
// pixels (twelve hold a whole number of dots, 3, and of dashes, 6), and how many units hold at
// least two dozen pixels, the spare left before the rows or columns shown. None (0) where no
// small number of units makes whole repeats: the line is then drawn whole.
struct LineRepeat {
  std::int64_t units = 0;
  std::int64_t spare = 0;
};

LineRepeat RepeatAlong(double scale) {
  constexpr int kRepeatPixels = 12;
  constexpr std::int64_t kMostUnits = 4800;
  scale = std::abs(scale);
  if (!(scale > 0)) return {};
  for (std::int64_t units = 1; units <= kMostUnits; ++units) {
    const double repeats = static_cast<double>(units) * scale / kRepeatPixels;
    if (repeats >= 1 && std::abs(repeats - std::round(repeats)) < 1e-9)
      return {units, std::max<std::int64_t>(2 * kRepeatPixels,
                                            static_cast<std::int64_t>(std::ceil(24 / scale)))};
  }
  return {};
}

// The repeats of the context's transform across (x) and down (y).
std::pair<LineRepeat, LineRepeat> RepeatsOf(const CDC& dc) {
  const QTransform t = dc.Painter() ? dc.Painter()->combinedTransform() : QTransform();
  if (t.type() > QTransform::TxScale) return {};
  return {RepeatAlong(t.m11()), RepeatAlong(t.m22())};
}

// A dotted or dashed line along an axis as much of it as the rows or columns of `within` show,
// from a whole number of repeats of its pattern after its start (RepeatAlong): the same pixels
// there, without the painter walking the pattern along the rest (a band of a shared pass meets
// only a piece of the ruler's lines down the diagram).
RECT TrimmedToShow(const RECT& line, const RECT* within,
                   const std::pair<LineRepeat, LineRepeat>& repeats) {
  if (!within) return line;
  auto trim = [&](int from, int to, int low, int high, const LineRepeat& repeat) {
    std::int64_t a = from;
    std::int64_t b = to;
    if (a <= b && repeat.units > 0) {
      const std::int64_t skip =
          (std::int64_t{low} - repeat.spare - a) / repeat.units * repeat.units;
      if (skip > 0) a += skip;
      b = std::min<std::int64_t>(b, std::int64_t{high} + repeat.spare);
      if (b < a) b = a;
    }
    return std::pair<int, int>{static_cast<int>(a), static_cast<int>(b)};
  };
  RECT out = line;
  if (line.left == line.right) {
    std::tie(out.top, out.bottom) =
        trim(line.top, line.bottom, within->top, within->bottom, repeats.second);
  } else if (line.top == line.bottom) {
    std::tie(out.left, out.right) =
        trim(line.left, line.right, within->left, within->right, repeats.first);
  }
  return out;
}

// Whether an item of a figure sets no pixel inside `within` (a band of a shared pass meets a
// strip of the whole pass's figure): a text clipped to its rectangle, or a line or frame whose
// rectangle, widened by the context's pen, lies wholly outside it.
bool MissesBand(const RulerItem& item, const RECT* within, const CDC& dc) {
  if (!within) return false;
  std::int64_t reach = 0;
  switch (item.kind) {
    case RulerItemKind::kText:
      if (item.format & win::DT_NOCLIP) return false;
      break;
    case RulerItemKind::kLine:
    case RulerItemKind::kFrame:
      reach = static_cast<std::int64_t>(std::ceil(dc.GetPen().widthF())) + 2;
      break;
    case RulerItemKind::kDottedLine:
    case RulerItemKind::kDashedLine:
      reach = 2;
      break;
    default:
      return false;
  }
  const RECT& r = item.rect;
  return std::int64_t{std::max(r.left, r.right)} + reach < within->left ||
         std::int64_t{std::min(r.left, r.right)} - reach >= within->right ||
         std::int64_t{std::max(r.top, r.bottom)} + reach < within->top ||
         std::int64_t{std::min(r.top, r.bottom)} - reach >= within->bottom;
}

void PaintFigure(CTimeRuler& ruler, CDC& dc, CPertDoc& doc, const RulerFigure& figure,
                 PaintStyle style, COLORREF lineColour, const RECT* within = nullptr) {
  CPertProp& prop = *doc.pert_prop;
  const int savedLevel = dc.SaveDC();
  dc.SetBkMode(win::TRANSPARENT);
  if (style == PaintStyle::kRuler) {
    dc.SelectPen(KindPen(doc, kRulerPen));
    dc.SelectFont(QFontFromLogFont(prop.table_logfont));
    dc.SetTextColor(doc.color_set[CPertColorSet::kTableFont]);
  } else if (style == PaintStyle::kWindow) {
    dc.SelectPen(MakeGdiPen(win::PS_SOLID, 1, kWindowColour));
    dc.SelectBrush(QBrush(QColorFromRef(kWindowColour)));
    dc.SelectFont(QFontFromLogFont(prop.table_logfont));
    dc.SetTextColor(kWindowColour);
  }
  QPen statusPen;
  QPen currentPen;
  bool statusPens = false;
  const std::pair<LineRepeat, LineRepeat> repeats =
      within ? RepeatsOf(dc) : std::pair<LineRepeat, LineRepeat>{};
  size_t unbatched = 0;  // dotted lines before this one are not set together
  for (size_t i = 0; i < figure.size(); ++i) {
    const RulerItem& item = figure[i];
    const RECT& r = item.rect;
    if (MissesBand(item, within, dc)) continue;
    if (item.kind == RulerItemKind::kShade && dc.Painter()) {
      // A row of shadings (the runs of rest days) blended together where the painter allows.
      size_t end = i;
      std::vector<RECT> shades;
      for (; end < figure.size() && figure[end].kind == RulerItemKind::kShade; ++end)
        shades.push_back(figure[end].rect);
      if (BlendIntoPixels(dc, prop, shades.data(), shades.size()) ||
          BlendIntoDevicePixels(dc, prop, shades.data(), shades.size())) {
        i = end - 1;
        continue;
      }
    }
    if (item.kind == RulerItemKind::kDottedLine && i >= unbatched && dc.Painter()) {
      // A row of dotted grid lines down the diagram set together where the context allows, up
      // to the next item this paint draws otherwise (a band below the ruler meets only lines).
      size_t end = i;
      std::vector<RECT> columns;
      for (; end < figure.size(); ++end) {
        if (MissesBand(figure[end], within, dc)) continue;
        if (figure[end].kind != RulerItemKind::kDottedLine) break;
        const RECT t = TrimmedToShow(figure[end].rect, within, repeats);
        if (t.left != t.right || t.top == t.bottom) break;
        columns.push_back(t);
      }
      if (columns.size() > 1 && DrawDottedColumns(dc, lineColour, columns.data(), columns.size())) {
        i = end - 1;
        continue;
      }
      unbatched = end;  // drawn one by one
    }
    switch (item.kind) {
      case RulerItemKind::kLine:
        dc.MoveTo(r.left, r.top);
        dc.LineTo(r.right, r.bottom);
        break;
      case RulerItemKind::kText: {
        RECT box = r;
        dc.DrawText(item.text, box, item.format);
        break;
      }
      case RulerItemKind::kFrame: {
        const QBrush previous = dc.SelectBrush(HollowBrush());
        dc.Rectangle(r);
        dc.SelectBrush(previous);
        break;
      }
      case RulerItemKind::kDottedLine: {
        const RECT t = TrimmedToShow(r, within, repeats);
        DrawDottedLine(dc, lineColour, t.left, t.top, t.right, t.bottom);
        break;
      }
      case RulerItemKind::kDashedLine: {
        const RECT t = TrimmedToShow(r, within, repeats);
        DrawDashedLine(dc, lineColour, t.left, t.top, t.right, t.bottom);
        break;
      }
      case RulerItemKind::kShade:
        ruler.ShadeRect(&dc, r);
        break;
      case RulerItemKind::kHatch:
        for (int x = r.left; x < r.right; x += 2)
          DrawDottedLine(dc, RGB(0, 0, 0), x, r.top, x, r.bottom);
        break;
      case RulerItemKind::kStatusLine:
      case RulerItemKind::kCurrentLine:
        if (!statusPens) {
          statusPen = KindPen(doc, kStatusPen);
          currentPen = KindPen(doc, kCurrentStatusPen);
          statusPens = true;
        }
        DrawStatusLine(dc, item.kind == RulerItemKind::kStatusLine ? statusPen : currentPen, r);
        break;
      case RulerItemKind::kWindowMarker: {
        const POINT triangle[] = {
            {r.left, r.top}, {r.right, r.bottom}, {2 * r.left - r.right, r.bottom}};
        dc.Polygon(triangle, 3);
        break;
      }
    }
  }
  dc.RestoreDC(savedLevel);
}

}  // namespace

void CTimeRuler::Paint(CDC* dc, const RulerFigure& figure) {
  if (dc && owner && owner->pert_prop)
    PaintFigure(*this, *dc, *owner, figure, PaintStyle::kRuler, line_colour);
}

void CTimeRuler::PaintBuilt(CDC* dc, const RulerFigure& figure, COLORREF lineColour, bool window,
                            const RECT& within) {
  if (dc && owner && owner->pert_prop)
    PaintFigure(*this, *dc, *owner, figure, window ? PaintStyle::kWindow : PaintStyle::kRuler,
                lineColour, &within);
}

namespace rulerkeep {

// The ruler's own values that building its figure reads or sets.
struct RulerValues {
  int spare;
  COLORREF line_colour;
  int vert_line;
  int minor_step;
  int major_unit;
  int minor_unit;
  int dlg_minor_step;
  int dlg_major_unit;
  int dlg_minor_unit;
  double pixels_perday;
  int is_same;
  int is_svline;
  std::int64_t start_time;
  RECT ruler_rect;
  int gc_unit;
  int gc_step;
  bool operator==(const RulerValues&) const = default;

  // The values building reads: not those it sets first thing from the project start, the
  // ruler frame, the clip rectangle and the settings (StartStep).
  static RulerValues Read(const CTimeRuler& r) {
    RulerValues v = Of(r);
    v.line_colour = 0;
    v.vert_line = 0;
    v.start_time = 0;
    v.ruler_rect = RECT{};
    return v;
  }
  static RulerValues Of(const CTimeRuler& r) {
    return {r.spare,          r.line_colour,   r.vert_line,      r.minor_step,
            r.major_unit,     r.minor_unit,    r.dlg_minor_step, r.dlg_major_unit,
            r.dlg_minor_unit, r.pixels_perday, r.is_same,        r.is_svline,
            r.start_time,     r.ruler_rect,    r.gc_unit,        r.gc_step};
  }
  void Into(CTimeRuler& r) const {
    r.spare = spare;
    r.line_colour = line_colour;
    r.vert_line = vert_line;
    r.minor_step = minor_step;
    r.major_unit = major_unit;
    r.minor_unit = minor_unit;
    r.dlg_minor_step = dlg_minor_step;
    r.dlg_major_unit = dlg_major_unit;
    r.dlg_minor_unit = dlg_minor_unit;
    r.pixels_perday = pixels_perday;
    r.is_same = is_same;
    r.is_svline = is_svline;
    r.start_time = start_time;
    r.ruler_rect = ruler_rect;
    r.gc_unit = gc_unit;
    r.gc_step = gc_step;
  }
};

// Everything the ruler's figure is built from but the time axis (the days' widths and starts,
// compared apart, see KeptRulerFigure): the document's settings and colours whole, the page's
// ruler frame, the plan's length, status date and front lines, the ruler's own values, the
// project start, the drawing origin and, on the screen, the clip rectangle's columns. Not the
// plan's works: an edit that leaves all of these as they were (a bar dragged along the chart)
// paints the figure kept.
struct RulerInputs {
  const CPertDoc* doc;
  CPertProp prop;
  CPertColorSet colours;
  RECT frame;
  int total_time;
  std::int64_t current_time;
  std::int64_t zero_time;
  int min_page_width;
  std::vector<std::pair<bool, int>> front_lines;
  RulerValues values;
  std::int64_t start;
  POINT origin;
  bool screen;
  int clip_left;
  int clip_right;
  bool operator==(const RulerInputs&) const = default;
};

}  // namespace rulerkeep

struct KeptRulerFigure {
  rulerkeep::RulerInputs inputs;
  // The time axis the figure was built over: the calendar's day widths and the days' starts.
  std::vector<std::int16_t> day_width;
  std::vector<std::int32_t> day_x;
  rulerkeep::RulerValues after;  // the ruler's values once the figure was built
  RulerFigure figure;
};

namespace {

using rulerkeep::RulerInputs;
using rulerkeep::RulerValues;

RulerInputs InputsOf(const CTimeRuler& ruler, std::int64_t start, POINT origin, const RECT& clip,
                     bool screen) {
  const CPertDoc& doc = *ruler.owner;
  std::vector<std::pair<bool, int>> frontLines;
  frontLines.reserve(doc.progresses.size());
  for (const FrontLineRecord& line : doc.progresses)
    frontLines.emplace_back(line.is_display, line.time);
  return {&doc,
          *doc.pert_prop,
          doc.color_set,
          doc.page.ruler_frame_rect,
          doc.total_time,
          doc.current_time,
          doc.time_base().gczero_time,
          doc.GetLegendHeight(),
          std::move(frontLines),
          RulerValues::Read(ruler),
          start,
          origin,
          screen,
          screen ? clip.left : 0,
          screen ? clip.right : 0};
}

}  // namespace

void CTimeRuler::Settle(CDC* dc, std::int64_t startTime, POINT origin, const RECT& clip) {
  if (!owner || !owner->pert_prop) return;
  const bool screen = dc && !dc->IsPrinting() && !dc->IsMetafile();
  // The figure is built again only when something it is built from changed: a scroll along the
  // rows, or any paint of an unchanged plan, paints the one kept. Draw runs on the thread that
  // paints the whole pass (the bands of a shared pass paint the figure built for the pass).
  RulerInputs inputs = InputsOf(*this, startTime, origin, clip, screen);
  const CTimeBase& days = owner->time_base();
  if (!kept_ruler || !(kept_ruler->inputs == inputs) || kept_ruler->day_width != days.day_width ||
      kept_ruler->day_x != days.day_x) {
    RulerFigure figure = BuildRuler(startTime, origin, clip, screen);
    kept_ruler = std::make_shared<KeptRulerFigure>(KeptRulerFigure{
        std::move(inputs), days.day_width, days.day_x, RulerValues::Of(*this), std::move(figure)});
  } else {
    kept_ruler->after.Into(*this);
  }
}

std::shared_ptr<const RulerFigure> CTimeRuler::KeptFigure() const {
  if (!kept_ruler) return nullptr;
  return std::shared_ptr<const RulerFigure>(kept_ruler, &kept_ruler->figure);
}

void CTimeRuler::Draw(CDC* dc, std::int64_t startTime, POINT origin, const RECT& clip) {
  const bool screen = dc && !dc->IsPrinting() && !dc->IsMetafile();
  if (!owner || !owner->pert_prop) {
    Paint(dc, BuildRuler(startTime, origin, clip, screen));
    return;
  }
  Settle(dc, startTime, origin, clip);
  // Held by the paint: painting cannot drop the figure it paints.
  const std::shared_ptr<const KeptRulerFigure> kept = kept_ruler;
  // A screen paint of part of the window leaves out what lies outside it, as a band does.
  const bool part = screen && clip.right > clip.left && clip.bottom > clip.top;
  if (dc)
    PaintFigure(*this, *dc, *owner, kept->figure, PaintStyle::kRuler, line_colour,
                part ? &clip : nullptr);
}

void CTimeRuler::DrawGridLines(CDC* dc, std::int64_t startTime, POINT origin, const RECT& clip) {
  const bool printing = dc && dc->IsPrinting();
  const bool screen = dc && !printing && !dc->IsMetafile();
  const RulerFigure figure = BuildGridLines(startTime, origin, clip, screen, printing);
  Paint(dc, figure);
}

void CTimeRuler::DrawFrame(CDC* dc, POINT origin) {
  if (!dc || !owner || !owner->pert_prop) return;
  PaintFigure(*this, *dc, *owner, BuildFrame(origin), PaintStyle::kWindow, line_colour);
}

void CTimeRuler::DrawTicks(CDC* dc, std::int64_t startTime, POINT origin, const RECT& rect) {
  if (!dc || !owner || !owner->pert_prop) return;
  const RulerFigure figure = BuildTicks(startTime, origin, rect);
  PaintFigure(*this, *dc, *owner, figure, PaintStyle::kCaller, line_colour);
}
