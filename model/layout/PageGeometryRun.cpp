// Page geometry of a drawing pass: the margins in device units, the drawing origin, the areas of
// the page (title band, ruler frame, region column, network, curves, notes box, picture bar, bar
// chart) and the page's extent. Everything is recomputed before each paint and print pass.
#include "model/layout/PageGeometryRun.h"
#include "model/gantt/GanttState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertScript.h"
#include "model/layout/DrawContext.h"
#include "model/layout/PageLayoutMath.h"
#include "model/render/DiagramRenderer.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

using std::int64_t;

namespace pagelayout {
namespace {

// The notes box as the layout sees it.
struct NotesBox {
  // Both extents stay 0 for a hidden box. Every sum below then places a zero-width column or
  // zero-height band rather than skipping the box.
  int width = 0;   // LW: 0 when the box is hidden
  int height = 0;  // LH
  bool bottom = false;
  bool picture = false;
};

// A null script yields zero size, no picture bar and right-column placement. Visibility zeroes
// only the size: the position and the picture-bar flag are read even for a hidden box.
NotesBox NotesBoxOf(const CPertScript* script) {
  NotesBox box;
  if (!script) return box;
  if (script->visible) {
    box.width = script->width;
    box.height = script->height;
  }
  box.bottom = script->position == 1;
  box.picture = script->picture_bar != 0;
  return box;
}

// Steps shared by both layouts: the page, picture bar and notes box around the area `r`, then
// the title band across the page's top. `bandHeight` is the band under the curve area.
void PlaceNotesAndTitle(PageGeometry& g, const RECT& r, const NotesBox& box, int mx, int my, int hh,
                        int bandHeight) {
  // Widened to 64 bits so that adding them to page edges cannot wrap before Rect or Sat bounds the
  // sum.
  const int64_t lw = box.width;
  const int64_t lh = box.height;
  // Right column: the page widens by lw past r, and the box runs from under the title band to the
  // page bottom. Example: r.right 800, lw 200, curve bottom 600, band 40 gives page right 1000 and
  // bottom 640. With a picture bar of lh 100 the bottom becomes 740, and the bar is (mx, 640, 800,
  // 740).
  if (!box.bottom) {
    g.page_rect = Rect(mx, my, r.right + lw, int64_t{g.curve_rect.bottom} + bandHeight);
    if (box.picture) {
      g.page_rect.bottom = Sat(g.page_rect.bottom + lh);
      g.picture_rect = Rect(g.page_rect.left, g.page_rect.bottom - lh, g.page_rect.right - lw,
                            g.page_rect.bottom);
    } else {
      g.picture_rect = RECT{};
    }
    g.legend_rect =
        Rect(g.page_rect.right - lw, int64_t{my} + hh, g.page_rect.right, g.page_rect.bottom);
  } else {
    // Bottom band: the page grows by lh under the curve band. A picture bar adds lw at the right,
    // between the title band and the top of the notes band, which then spans the widened page.
    g.page_rect = Rect(mx, my, r.right, int64_t{g.curve_rect.bottom} + bandHeight + lh);
    if (box.picture) {
      g.page_rect.right = Sat(g.page_rect.right + lw);
      g.picture_rect = Rect(g.page_rect.right - lw, int64_t{my} + hh, g.page_rect.right,
                            g.page_rect.bottom - lh);
    } else {
      g.picture_rect = RECT{};
    }
    g.legend_rect =
        Rect(g.page_rect.left, g.page_rect.bottom - lh, g.page_rect.right, g.page_rect.bottom);
  }
  // Placed last because it spans the final page width, which the picture bar may have widened.
  g.title_rect =
      Rect(g.page_rect.left, g.page_rect.top, g.page_rect.right, int64_t{g.page_rect.top} + hh);
}

// The curve area under `r` by "is_show_src": a zero-height edge (0), a band `src` tall (1), or
// the band in place of `r`, which loses its height (2).
void PlaceCurves(PageGeometry& g, RECT& r, int showSrc, int src) {
  // Mode 2 collapses r to zero height at its top, so the caller's area afterwards reads as empty;
  // the curves start where r started.
  if (showSrc == 2) {
    r.bottom = r.top;
    g.curve_rect = Rect(r.left, r.top, r.right, int64_t{r.top} + src);
  } else if (showSrc == 1) {
    g.curve_rect = Rect(r.left, r.bottom, r.right, int64_t{r.bottom} + src);
  } else {
    // Any value other than 1 or 2 still gets a zero-height edge at r's bottom, which later areas
    // are measured from.
    g.curve_rect = RECT{r.left, r.bottom, r.right, r.bottom};
  }
}

}  // namespace

// Example: 20 mm on screen is 96 × 20 / 25.4 + 0.5 = 76.9, so 76. Printing at 600 dpi with offset
// 50 and scale 50 gives 472 − 50 = 422, then 422 × 100 / 50 = 844.
int PageGeometryRun::MmToDevice(const CPertDoc& doc, double mm, const DrawContext& ctx,
                                bool horizontal) {
  int dots = 96;
  int offset = 0;
  if (ctx.printing) {
    dots = horizontal ? ctx.printer_dpi_x : ctx.printer_dpi_y;
    offset = horizontal ? ctx.printer_offset.x : ctx.printer_offset.y;
  }
  // A damaged margin (not a number, or beyond any sheet) counts as no margin or the largest.
  const double units = std::isfinite(mm) ? dots * mm / 25.4 + 0.5 : 0.0;
  // Clamping before the cast keeps the conversion to int64 defined for huge values.
  int64_t v = static_cast<int64_t>(std::clamp(units, -1e12, 1e12)) - offset;
  if (ctx.printing) {
    const int scale = horizontal ? doc.page.print_scale.x : doc.page.print_scale.y;
    // A scale of 0 or below leaves the value unscaled instead of dividing by it.
    if (scale > 0) v = v * 100 / scale;
  }
  // A margin smaller than the printer offset ends at 0, not negative.
  return v < 0 ? 0 : Sat(v);
}

bool PageGeometryRun::IsTimeScaledMode(const CPertDoc& doc) {
  // Without settings, or when the curves replace the network (mode 2), no form counts as
  // time-scaled.
  if (!doc.pert_prop || doc.pert_prop->is_show_src == 2) return false;
  return IsTimeScaled(FormOf(doc.pert_prop->pert_mode));
}

void PageGeometryRun::ComputeDrawOrigin(const DrawContext& ctx) {
  // Without settings the origin keeps whatever the previous pass left.
  if (!doc_.pert_prop) return;
  const CPertProp& p = *doc_.pert_prop;
  const int64_t mx = MmToDevice(doc_, doc_.left_margin, ctx, true);
  const int64_t my = MmToDevice(doc_, doc_.top_margin, ctx, false);
  const int64_t hh = HeadHeight(p);
  const int64_t rp = p.row_pitch;
  const int64_t jw = doc_.job_type_setting.show ? doc_.job_type_setting.width : 0;
  const DiagramForm form = FormOf(p.pert_mode);
  POINT& o = doc_.page.draw_origin;
  // Bar form: x follows start_width, plus the job-type column only in mode 2; y clears the title,
  // one work row, the time ruler and 30 units. gantt_table_width is stored here because
  // ComputePageLayout reads it for the bar's right edge, so this call must come first.
  if (form == DiagramForm::kBar) {
    o.x = Sat(mx + doc_.start_width + (p.is_show_src == 2 ? jw : 0));
    o.y = Sat(my + hh + p.work_height + p.time_height + 30);
    doc_.page.gantt_table_width = Sat(mx + TableColumnWidth(p));
  } else if (p.ShowsScriptBox()) {
    const IDiagramRenderer& body = *render::RendererFor(form);
    // Forms with a script box start after the job-type column and the renderer's left lead. y adds
    // one and a half row pitches, which ComputePageLayout subtracts again to find the diagram's
    // top.
    o.x = Sat(mx + jw + body.LeftLead(doc_));
    o.y = Sat(my + rp / 2 + rp + hh + body.RulerBand(doc_));
  } else {
    o.x = Sat(mx);
    o.y = Sat(my);
  }
}

// Writes every area of doc_.page. It reads draw_origin and gantt_table_width left by
// ComputeDrawOrigin.
void PageGeometryRun::ComputePageLayout(const DrawContext& ctx) {
  if (!doc_.pert_prop) return;
  const CPertProp& p = *doc_.pert_prop;
  PageGeometry& g = doc_.page;
  const int mx = MmToDevice(doc_, doc_.left_margin, ctx, true);
  const int my = MmToDevice(doc_, doc_.top_margin, ctx, false);
  const int rx = MmToDevice(doc_, doc_.right_margin, ctx, true);
  const int by = MmToDevice(doc_, doc_.bottom_margin, ctx, false);
  const int hh = HeadHeight(p);
  const int th = p.time_height;
  const int rp = p.row_pitch;
  const int jw = doc_.job_type_setting.show ? doc_.job_type_setting.width : 0;
  // Curve area height: one src_height per graph. Zero graphs give a zero-height band.
  const int src = Sat(int64_t{p.src_height} * static_cast<int64_t>(doc_.src_graphs.size()));
  const NotesBox box = NotesBoxOf(doc_.pert_script.get());
  const int minWidth = doc_.GetLegendHeight();
  const DiagramForm form = FormOf(p.pert_mode);

  // Extent = page edge plus the far margin, scaled by zoom percent; zoom 0 or below counts as 100.
  // Example: right 1000, rx 76, zoom 150 gives 1076 × 150 / 100 = 1614.
  const auto finish = [&] {
    const int64_t zx = ctx.zoom_x > 0 ? ctx.zoom_x : 100;
    const int64_t zy = ctx.zoom_y > 0 ? ctx.zoom_y : 100;
    g.page_extent.cx = Sat((int64_t{g.page_rect.right} + rx) * zx / 100);
    g.page_extent.cy = Sat((int64_t{g.page_rect.bottom} + by) * zy / 100);
  };

  if (form == DiagramForm::kBar) {
    // The row list reads the Gantt orders as 1..n: a deleted work may have left a gap.
    doc_.NormalizeGanttOrder();
    doc_.ComputeBarVisibility();
    doc_.BuildBarRowList();
    // The same 70 is added to the bar's right edge and taken off the ruler frame's.
    doc_.stop_width = 70;
    const int64_t rows = static_cast<int64_t>(doc_.Gantt().bar_rows.size());
    // Everything is cleared first, so a chart with no rows leaves only the margins scaled into the
    // extent.
    g.title_rect = g.diagram_rect = g.legend_rect = g.picture_rect = g.curve_rect = RECT{};
    g.ruler_frame_rect = g.table_rect = g.bar_rect = g.page_rect = RECT{};
    if (rows == 0) {
      finish();
      return;
    }
    int64_t first = 1;
    int64_t last = rows;
    // Paged mode: 25 rows at 10 per page on page 3 gives first 21, last 25, shown 5. A page past
    // the end gives first > last, and shown is held at 0.
    if (p.show_pagesel == 0) {
      const int64_t perPage = std::max(p.row_perpage, 1);
      // The pass's own page of rows (a printed page), else the one the window shows.
      const int page = ctx.chart_page > 0 ? ctx.chart_page : doc_.Gantt().page;
      first = (std::max(page, 1) - 1LL) * perPage + 1;
      last = std::min(first - 1 + perPage, rows);
    }
    const int64_t shown = std::max<int64_t>(last - first + 1, 0);
    const int64_t numer = p.scale_numer;
    const int64_t denom = p.gantt_denomi > 0 ? p.gantt_denomi : kDay;
    const int64_t top = int64_t{my} + hh + th;
    // The right edge is the table width plus show_totime scaled by numer/denom, less DayToX of the
    // first shown day, plus the 70 stop margin.
    RECT bar = Rect(mx, top,
                    int64_t{g.gantt_table_width} + p.show_totime * numer / denom -
                        doc_.DayToX(p.show_fromtime / kDay) + 70,
                    top + shown * p.work_height);
    // Right column: the bar is stretched so that bar plus ruler is at least the box height.
    // Example: bar 200, th 40, box 300 makes the bar 260 tall. Bottom band: the bar is widened to
    // minWidth instead.
    if (!box.bottom) {
      if (int64_t{bar.bottom} - bar.top + th < box.height)
        bar.bottom = Sat(int64_t{bar.top} + box.height - th);
    } else if (int64_t{bar.right} - bar.left < minWidth) {
      bar.right = Sat(int64_t{bar.left} + minWidth);
    }
    PlaceCurves(g, bar, p.is_show_src, src);
    g.bar_rect = bar;
    PlaceNotesAndTitle(g, bar, box, mx, my, hh, th);
    g.ruler_frame_rect = Rect(g.page_rect.left, g.title_rect.bottom, int64_t{bar.right} - 70,
                              int64_t{g.curve_rect.bottom} + th);
    finish();
    return;
  }

  g.bar_rect = RECT{};
  // Network height: max_layer + 2 row pitches.
  int64_t dh = (int64_t{doc_.max_layer} + 2) * rp;
  const int64_t dx = doc_.diagram_end_x;
  // Without a script box the page starts at (0, 0) and is the diagram alone; all other areas are
  // empty.
  if (!p.ShowsScriptBox()) {
    g.page_rect = Rect(0, 0, mx + dx + doc_.stop_width, my + dh);
    g.diagram_rect = g.page_rect;
    g.title_rect = g.legend_rect = g.picture_rect = g.curve_rect = RECT{};
    g.ruler_frame_rect = g.table_rect = RECT{};
    finish();
    return;
  }

  const int rbw = std::max(doc_.stop_width, 70);
  const int64_t w = std::max<int64_t>(int64_t{doc_.start_width} + jw + dx + rbw, minWidth);
  const int tb = render::RendererFor(form)->RulerBand(doc_);
  // Right column: the network grows so that it plus two ruler bands reaches the box height.
  if (!box.bottom && dh + 2LL * tb < box.height) dh = int64_t{box.height} - 2LL * tb;

  const POINT o = g.draw_origin;
  const int64_t bandTop = int64_t{o.y} - rp / 2 - rp;
  RECT diagram{};
  // Mode 2: the diagram is a zero-height rectangle at y 0, and the curve area takes its place from
  // bandTop down.
  if (p.is_show_src == 2) {
    diagram = Rect(o.x, 0, int64_t{mx} + w, 0);
    g.curve_rect = Rect(o.x, bandTop, int64_t{mx} + w, int64_t{my} + hh + tb + src);
  } else {
    diagram = Rect(o.x, bandTop, int64_t{mx} + w, int64_t{my} + hh + tb + dh);
    // Any is_show_src other than 1 or 2 is passed as 0.
    PlaceCurves(g, diagram, p.is_show_src == 1 ? 1 : 0, src);
  }
  g.diagram_rect = diagram;
  PlaceNotesAndTitle(g, diagram, box, mx, my, hh, tb);

  int top = g.title_rect.bottom;
  int left = g.page_rect.left;
  // On screen with a frozen ruler, the ruler's top follows the scroll y so that it stays in view.
  // The region column follows the scroll x only when there is more than one task type. Printing
  // never follows the scroll.
  if (ctx.has_scroll_origin && p.frozen_timeruler_and_partition && !ctx.printing) {
    top = std::max<int>(g.title_rect.bottom, ctx.scroll_origin.y);
    if (doc_.task_types.size() > 1) left = std::max<int>(g.page_rect.left, ctx.scroll_origin.x);
  }
  // The ruler frame starts after the job-type column and stops rbw short of the diagram's right.
  g.ruler_frame_rect = Rect(int64_t{g.page_rect.left} + jw, top, int64_t{diagram.right} - rbw,
                            int64_t{g.curve_rect.bottom} + tb);
  g.table_rect =
      Rect(left, g.title_rect.bottom, int64_t{left} + jw, int64_t{g.curve_rect.bottom} + tb);
  finish();
}

}  // namespace pagelayout

// The document's calls of the page geometry, which the pass preparation, the views and printing
// make.
int CPertDoc::MmToDevice(double mm, const DrawContext& ctx, bool horizontal) const {
  // Each call builds a fresh run over the document, so nothing carries over between calls.
  return pagelayout::PageGeometryRun::MmToDevice(*this, mm, ctx, horizontal);
}
bool CPertDoc::IsTimeScaledMode() const {
  return pagelayout::PageGeometryRun::IsTimeScaledMode(*this);
}
void CPertDoc::ComputeDrawOrigin(const DrawContext& ctx) {
  pagelayout::PageGeometryRun(*this).ComputeDrawOrigin(ctx);
}
void CPertDoc::ComputePageLayout(const DrawContext& ctx) {
  pagelayout::PageGeometryRun(*this).ComputePageLayout(ctx);
}
