// Page geometry of a drawing pass: the margins in device units, the drawing origin, the areas of
// the page (title band, ruler frame, region column, network, curves, notes box, picture bar, bar
// chart) and the page's extent. Everything is recomputed before each paint and print pass.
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

// Each 64-bit sum is bounded by Sat, so an overflowing margin or width sum cannot wrap into a
// negative edge.
RECT Rect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return RECT{Sat(left), Sat(top), Sat(right), Sat(bottom)};
}

// Languages 2 and 3 double the title band's height, computed in 64 bits so that a huge head_height
// saturates instead of wrapping.
int HeadHeight(const CPertProp& prop) {
  return prop.language == 2 || prop.language == 3 ? Sat(int64_t{prop.head_height} * 2)
                                                  : prop.head_height;
}

// Two-line table: base_width times a group count. The base group counts 3, each other set group
// counts 1, and 1 is added. Example: base and stop groups on with base_width 40 gives (3 + 1 + 1)
// × 40 = 200.
int TableColumnWidth(const CPertProp& p) {
  if (p.info_row == 0) {
    const int64_t groups = 3LL * (p.is_base_group != 0) + (p.is_start_group != 0) +
                           (p.is_stop_group != 0) + (p.is_count_group != 0) +
                           (p.is_freetime_group != 0) + 1;
    return Sat(groups * p.base_width);
  }
  const std::pair<int, int> columns[] = {
      {p.is_font_works, p.font_width},
      {p.is_behind_works, p.behind_width},
      {p.is_name_show, p.name_width},
      {p.is_duration_show, p.time_width},
      {p.is_starttime_show, p.starttime_width},
      {p.is_stoptime_show, p.stoptime_width},
      {p.is_count_show, p.count_width},
      {p.is_finish_show, p.finish_width},
      {p.is_estarttime_show, p.estarttime_width},
      {p.is_estoptime_show, p.estoptime_width},
      {p.is_lstarttime_show, p.lstarttime_width},
      {p.is_lstoptime_show, p.lstoptime_width},
      {p.is_rstarttime_show, p.rstarttime_width},
      {p.is_rstoptime_show, p.rstoptime_width},
      {p.is_leader_show, p.leader_width},
      {p.is_freetime_show, p.freetime_width},
      {p.is_sumfreetime_show, p.sumfreetime_width},
      {p.is_sumWorker_show, p.sumworker_width},
      {p.is_sumMoney_show, p.summony_width},
      {p.is_effiency_show, p.effiency_width},
  };
  // One-line table: base_width plus the width of each column whose flag is nonzero.
  int64_t width = p.base_width;
  for (const auto& [shown, w] : columns)
    if (shown != 0) width += w;
  return Sat(width);
}

}  // namespace pagelayout

using namespace pagelayout;

namespace {

// The notes box as the layout sees it.
struct NotesBox {
  // Zero for a hidden box, so sums that add it leave no room for the box.
  int width = 0;   // LW: 0 when the box is hidden
  int height = 0;  // LH
  bool bottom = false;
  bool picture = false;
};

// With no script: zero size, right column, no picture bar. Position and picture bar are read even
// when the box is hidden.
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
  // 64-bit copies so that edge sums stay unwrapped until Rect bounds them.
  const int64_t lw = box.width;
  const int64_t lh = box.height;
  // Right column: the box occupies the last lw of the page, from under the title to the bottom. A
  // picture bar lengthens the page by lh and sits under the area left of the box.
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
    // Bottom band: the box fills the last lh of the page across its full width. A picture bar
    // widens the page by lw and stands right of the area, above the band.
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
  // The title band is built from the final page rectangle so that it spans any width the picture
  // bar added.
  g.title_rect =
      Rect(g.page_rect.left, g.page_rect.top, g.page_rect.right, int64_t{g.page_rect.top} + hh);
}

// The curve area under `r` by "is_show_src": a zero-height edge (0), a band `src` tall (1), or
// the band in place of `r`, which loses its height (2).
void PlaceCurves(PageGeometry& g, RECT& r, int showSrc, int src) {
  // Mode 2 empties r (zero height at its top), and the curve band starts in its place.
  if (showSrc == 2) {
    r.bottom = r.top;
    g.curve_rect = Rect(r.left, r.top, r.right, int64_t{r.top} + src);
  } else if (showSrc == 1) {
    g.curve_rect = Rect(r.left, r.bottom, r.right, int64_t{r.bottom} + src);
  } else {
    // Modes other than 1 and 2 leave a zero-height edge at r's bottom.
    g.curve_rect = RECT{r.left, r.bottom, r.right, r.bottom};
  }
}

}  // namespace

// Example: 10 mm on screen is 96 × 10 / 25.4 + 0.5 = 38.3, so 38. Printing at 300 dpi, offset 20,
// scale 200: 118 − 20 = 98, then 98 × 100 / 200 = 49. A scale of 0 or below is skipped, and a
// negative result becomes 0.
int CPertDoc::MmToDevice(double mm, const DrawContext& ctx, bool horizontal) const {
  int dots = 96;
  int offset = 0;
  if (ctx.printing) {
    dots = horizontal ? ctx.printer_dpi_x : ctx.printer_dpi_y;
    offset = horizontal ? ctx.printer_offset.x : ctx.printer_offset.y;
  }
  // A damaged margin (not a number, or beyond any sheet) counts as no margin or the largest.
  const double units = std::isfinite(mm) ? dots * mm / 25.4 + 0.5 : 0.0;
  int64_t v = static_cast<int64_t>(std::clamp(units, -1e12, 1e12)) - offset;
  if (ctx.printing) {
    const int scale = horizontal ? page.print_scale.x : page.print_scale.y;
    if (scale > 0) v = v * 100 / scale;
  }
  return v < 0 ? 0 : Sat(v);
}

// Unlike MmToDevice, this applies no offset, no scale and no floor. Example: −10 mm at 96 dpi
// gives −37.3, truncated to −37.
int MmToPixels(double mm, int dots) {
  const double units = std::isfinite(mm) ? dots * mm / 25.4 + 0.5 : 0.0;
  return Sat(static_cast<int64_t>(std::clamp(units, -1e12, 1e12)));
}

bool CPertDoc::IsTimeScaledMode() const {
  // Mode 2, where curves replace the network, is never time-scaled.
  if (!pert_prop || pert_prop->is_show_src == 2) return false;
  return IsTimeScaled(FormOf(pert_prop->pert_mode));
}

void CPertDoc::ComputeDrawOrigin(const DrawContext& ctx) {
  if (!pert_prop) return;
  const CPertProp& p = *pert_prop;
  const int64_t mx = MmToDevice(left_margin, ctx, true);
  const int64_t my = MmToDevice(top_margin, ctx, false);
  const int64_t hh = HeadHeight(p);
  const int64_t rp = p.row_pitch;
  const int64_t jw = job_type_setting.show ? job_type_setting.width : 0;
  const DiagramForm form = FormOf(p.pert_mode);
  POINT& o = page.draw_origin;
  // Bar form: gantt_table_width is set here and read by ComputePageLayout for the bar's right
  // edge, so the origin is computed first.
  if (form == DiagramForm::kBar) {
    o.x = Sat(mx + start_width + (p.is_show_src == 2 ? jw : 0));
    o.y = Sat(my + hh + p.work_height + p.time_height + 30);
    page.gantt_table_width = Sat(mx + TableColumnWidth(p));
  } else if (p.ShowsScriptBox()) {
    const IDiagramRenderer& body = *render::RendererFor(form);
    o.x = Sat(mx + jw + body.LeftLead(*this));
    o.y = Sat(my + rp / 2 + rp + hh + body.RulerBand(*this));
  } else {
    o.x = Sat(mx);
    o.y = Sat(my);
  }
}

void CPertDoc::ComputePageLayout(const DrawContext& ctx) {
  if (!pert_prop) return;
  const CPertProp& p = *pert_prop;
  // Every area of page is rewritten; draw_origin and gantt_table_width must already be current.
  PageGeometry& g = page;
  const int mx = MmToDevice(left_margin, ctx, true);
  const int my = MmToDevice(top_margin, ctx, false);
  const int rx = MmToDevice(right_margin, ctx, true);
  const int by = MmToDevice(bottom_margin, ctx, false);
  const int hh = HeadHeight(p);
  const int th = p.time_height;
  const int rp = p.row_pitch;
  const int jw = job_type_setting.show ? job_type_setting.width : 0;
  const int src = Sat(int64_t{p.src_height} * static_cast<int64_t>(src_graphs.size()));
  const NotesBox box = NotesBoxOf(pert_script.get());
  const int minWidth = GetMinPageWidth();
  const DiagramForm form = FormOf(p.pert_mode);

  // Extent: right 500 with rx 40 at zoom 200 gives 540 × 200 / 100 = 1080. Zoom 0 or below counts
  // as 100.
  const auto finish = [&] {
    const int64_t zx = ctx.zoom_x > 0 ? ctx.zoom_x : 100;
    const int64_t zy = ctx.zoom_y > 0 ? ctx.zoom_y : 100;
    g.page_extent.cx = Sat((int64_t{g.page_rect.right} + rx) * zx / 100);
    g.page_extent.cy = Sat((int64_t{g.page_rect.bottom} + by) * zy / 100);
  };

  if (form == DiagramForm::kBar) {
    ComputeBarVisibility();
    BuildBarRowList();
    // The 70 set here matches the 70 added to the bar's right and removed from the ruler frame.
    stop_width = 70;
    const int64_t rows = static_cast<int64_t>(bar_rows.size());
    g.title_rect = g.diagram_rect = g.legend_rect = g.picture_rect = g.curve_rect = RECT{};
    g.ruler_frame_rect = g.table_rect = g.bar_rect = g.page_rect = RECT{};
    if (rows == 0) {
      finish();
      return;
    }
    int64_t first = 1;
    int64_t last = rows;
    // Example: 12 rows at 5 per page on page 3 gives rows 11 to 12, so shown is 2. A page past the
    // end gives a negative count, held at 0.
    if (p.show_pagesel == 0) {
      const int64_t perPage = std::max(p.row_perpage, 1);
      first = (std::max(gantt_page, 1) - 1LL) * perPage + 1;
      last = std::min(first - 1 + perPage, rows);
    }
    const int64_t shown = std::max<int64_t>(last - first + 1, 0);
    const int64_t numer = p.scale_numer;
    const int64_t denom = p.gantt_denomi > 0 ? p.gantt_denomi : kDay;
    const int64_t top = int64_t{my} + hh + th;
    RECT bar = Rect(mx, top,
                    int64_t{g.gantt_table_width} + p.show_totime * numer / denom -
                        DayToX(p.show_fromtime / kDay) + 70,
                    top + shown * p.work_height);
    // The right column stretches the bar to the box height less the ruler, and the bottom band
    // widens it to minWidth. Example: bar 100, th 30, box 200 gives a bar 170 tall.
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
  // Network height is max_layer + 2 row pitches.
  int64_t dh = (int64_t{max_layer} + 2) * rp;
  const int64_t dx = diagram_end_x;
  // Without a script box the page is the diagram alone from (0, 0), with every other area empty.
  if (!p.ShowsScriptBox()) {
    g.page_rect = Rect(0, 0, mx + dx + stop_width, my + dh);
    g.diagram_rect = g.page_rect;
    g.title_rect = g.legend_rect = g.picture_rect = g.curve_rect = RECT{};
    g.ruler_frame_rect = g.table_rect = RECT{};
    finish();
    return;
  }

  const int rbw = std::max(stop_width, 70);
  const int64_t w = std::max<int64_t>(int64_t{start_width} + jw + dx + rbw, minWidth);
  const int tb = render::RendererFor(form)->RulerBand(*this);
  // In the right column the network grows until it plus two ruler bands meets the box height.
  if (!box.bottom && dh + 2LL * tb < box.height) dh = int64_t{box.height} - 2LL * tb;

  const POINT o = g.draw_origin;
  // Undoes the rp / 2 + rp that ComputeDrawOrigin added under the title.
  const int64_t bandTop = int64_t{o.y} - rp / 2 - rp;
  RECT diagram{};
  // Mode 2 gives the diagram zero height at y 0, and the curve area spans from bandTop to its own
  // bottom.
  if (p.is_show_src == 2) {
    diagram = Rect(o.x, 0, int64_t{mx} + w, 0);
    g.curve_rect = Rect(o.x, bandTop, int64_t{mx} + w, int64_t{my} + hh + tb + src);
  } else {
    diagram = Rect(o.x, bandTop, int64_t{mx} + w, int64_t{my} + hh + tb + dh);
    PlaceCurves(g, diagram, p.is_show_src == 1 ? 1 : 0, src);
  }
  g.diagram_rect = diagram;
  PlaceNotesAndTitle(g, diagram, box, mx, my, hh, tb);

  int top = g.title_rect.bottom;
  int left = g.page_rect.left;
  // Screen only: a frozen ruler tracks the scroll y, and the region column tracks the scroll x
  // when there are several task types.
  if (ctx.has_scroll_origin && p.frozen_timeruler_and_partition && !ctx.printing) {
    top = std::max<int>(g.title_rect.bottom, ctx.scroll_origin.y);
    if (task_types.size() > 1) left = std::max<int>(g.page_rect.left, ctx.scroll_origin.x);
  }
  // The frame begins after the job-type column and ends rbw before the diagram's right.
  g.ruler_frame_rect = Rect(int64_t{g.page_rect.left} + jw, top, int64_t{diagram.right} - rbw,
                            int64_t{g.curve_rect.bottom} + tb);
  g.table_rect =
      Rect(left, g.title_rect.bottom, int64_t{left} + jw, int64_t{g.curve_rect.bottom} + tb);
  finish();
}
