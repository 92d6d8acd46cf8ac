// The painting of the bar chart (gantt::BarChart): the table on the left, the time ruler, one
// bar per listed work with its actual progress, milestone flags, link connectors and front lines.
//
// The chart is painted in up to three passes so that the rest-day shading of the time grid lies
// over the bars of the works that follow rest days and under the others: first those bars, then
// the grid and the ruler, then the table and the remaining bars. Printing, the engineering-time
// ruler and a suspended calendar draw every bar in the last pass.
//
// The chart reads the document only; what it needs settled (the time window's end, the node
// rows, the shown groups' values, the row marker's place) the pass's preparation settles first
// (CPertDoc::SettleBarWindow, SettleBarRows).
#include <QBrush>
#include <QHash>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/DrawPrimitives.h"
#include "model/document/PertDoc.h"
#include "model/draw/SharedPass.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/elements/PertTitle.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/BarTable.h"
#include "model/gantt/GanttState.h"
#include "model/layout/DrawContext.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"

using std::int64_t;

namespace gantt {
namespace {

constexpr COLORREF kActualLater = 0x00C8C8C8;  // the actual bar's part after the status date
constexpr COLORREF kMarker = 0x0000FFFF;       // the row marker, yellow

// The element pen kind of a work's plan bar.
int BarPenKind(const CPertWork& w) {
  switch (KindOf(w.job_type)) {
    case WorkKind::kAssistant:
      return 11;
    case WorkKind::kHung:
      return 6;
    case WorkKind::kMilestone:
      return 10;
    default:
      return w.is_keywork ? 2 : 1;
  }
}

// The brush of a plan bar: hollow for a hung work, solid for a key work or a solid bar type,
// else the bar type's hatch. A stored hatch that names no hatch fills solid.
QBrush PlanBrush(const CPertWork& w, COLORREF fill) {
  if (KindOf(w.job_type) == WorkKind::kHung) return HollowBrush();
  const LOGBRUSH& type = w.bar_type.brush;
  const bool hatch = type.lbStyle != win::BS_SOLID && type.lbHatch <= win::HS_DIAGCROSS;
  if (w.is_keywork || !hatch) return QBrush(QColorFromRef(fill));
  return QBrushFromLogBrush(LOGBRUSH{win::BS_HATCHED, fill, type.lbHatch});
}

int64_t Mid(const RECT& r) { return (int64_t{r.top} + r.bottom) / 2; }

// Where the chart's ruler and time grid start: at the time window's first day, at the table's
// right edge.
struct RulerPlace {
  int64_t start;
  POINT origin;
};

RulerPlace RulerPlaceOf(const CPertDoc& doc, const BarLayout& layout) {
  const CPertProp& p = *doc.pert_prop;
  return {doc.time_base().gczero_time + int64_t{std::max(p.show_fromtime, 0) / kDay} * 86400,
          POINT{layout.table_right, layout.bar_rect.top}};
}

// Floor division, so that rows above the page's first count down from it.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

BarChart::BarChart(CPertDoc& doc, const DrawContext& ctx) : BarChart(doc, ctx.chart_page) {}

void BarChart::DrawBarChart(CDC* dc, const DrawContext& ctx) const {
  if (!dc || !doc_.pert_prop) return;
  const CPertProp& p = *doc_.pert_prop;
  const bool printing = ctx.printing || ctx.preview || ctx.exporting || dc->IsPrinting();
  workpaint::SavedObjects saved(*dc);
  dc->SelectBrush(HollowBrush());
  const PageRows rows = PageRowRange();
  if (doc_.time_ruler && doc_.time_ruler->GetEndDay() < 1) return;
  dc->SetBkMode(win::TRANSPARENT);
  // A band of a pass drawn as bands draws the layers beneath the notes and title, the end of the
  // pass those; a pass drawn whole draws both.
  const SharedPass* shared = ctx.shared;
  const bool beneath = !shared || (ctx.shared_layers & DrawContext::kBeneathNotes);
  const bool notes = !shared || (ctx.shared_layers & DrawContext::kPageNotes);

  if (beneath) {
    int pass = 2;
    if (p.is_gctime == 0 && doc_.vcationin_valid == 0 && !printing) {
      if (p.is_show_src != 2) DrawBarLegend(dc, rows, ctx.clip, printing, 0, shared);
      pass = 1;
    }
    if (doc_.time_ruler && shared) {
      // The figures built for the whole pass, the ruler left as the pass settled it.
      if (shared->grid.drawn)
        doc_.time_ruler->PaintBuilt(dc, shared->grid.items, shared->grid.line_colour, false,
                                    ctx.clip);
      if (shared->ruler.drawn)
        doc_.time_ruler->PaintBuilt(dc, shared->ruler.items, shared->ruler.line_colour, false,
                                    ctx.clip);
    } else if (doc_.time_ruler) {
      // A printed chart keeps its ruler; only the screen shows the grid behind the bars.
      const RulerPlace at = RulerPlaceOf(doc_, layout_);
      if (!printing) doc_.time_ruler->DrawGridLines(dc, at.start, at.origin, ctx.clip);
      doc_.time_ruler->Draw(dc, at.start, at.origin, ctx.clip);
    }
    if (p.is_show_src != 2) DrawBarLegend(dc, rows, ctx.clip, printing, pass, shared);
    if (p.is_show_src != 0) DrawPanel(dc);
  }
  if (!notes) return;
  if (doc_.pert_script && (printing || ctx.overview || ReachesNotes(ctx.clip)))
    doc_.pert_script->Draw(dc, ctx.overview ? 1 : 0);
  if (doc_.pert_script) doc_.pert_script->DrawLegendBox(dc);
}

std::shared_ptr<SharedPass> BarChart::PrepareBands(CDC* dc, const DrawContext& ctx) const {
  if (!dc || !doc_.pert_prop || ctx.overview || ctx.shared || !ctx.OnScreen() || dc->IsPrinting() ||
      dc->IsMetafile())
    return nullptr;
  const CPertProp& p = *doc_.pert_prop;
  if (p.is_show_src != 0 || doc_.tasks.empty() || doc_.Gantt().bar_rows.empty()) return nullptr;
  CTimeRuler* ruler = doc_.time_ruler.get();
  if (ruler && (ruler->GetEndDay() < 1 || !ruler->owner)) return nullptr;
  auto pass = std::make_shared<SharedPass>();
  pass->ctx = ctx;
  if (ruler) {
    // As Draw builds and settles them on its way, in its order.
    const RulerPlace at = RulerPlaceOf(doc_, layout_);
    pass->grid = {true, ruler->BuildGridLines(at.start, at.origin, ctx.clip, true, false),
                  ruler->line_colour};
    ruler->Settle(dc, at.start, at.origin, ctx.clip);
    const std::shared_ptr<const RulerFigure> figure = ruler->KeptFigure();
    if (!figure) return nullptr;
    pass->ruler = {true, *figure, ruler->line_colour};
  }
  // The link lines, found once for every band (DrawGrid takes each band's): those reaching
  // into the pass's clip, the band's within it.
  if (p.is_show_line) {
    const int reach = 2 + static_cast<int>(std::ceil(workpaint::KindPen(doc_, 1).widthF()));
    constexpr int64_t kEverywhere = std::numeric_limits<int64_t>::max() / 4;
    const RECT& clip = ctx.clip;
    const bool clipped = clip.right > clip.left && clip.bottom > clip.top;
    pass->bar_links_top = clipped ? clip.top : -kEverywhere;
    pass->bar_links_bottom = clipped ? clip.bottom : kEverywhere;
    pass->bar_links = LinkLines(BarArea().top, reach, pass->bar_links_top, pass->bar_links_bottom);
    pass->bar_link_reach = reach;
  }
  return pass;
}

std::vector<int> BarChart::RowMiddles(int from, int to) const {
  std::vector<int> middles;
  if (!doc_.pert_prop) return middles;
  const RECT area = BarArea();
  const int64_t pitch = RowPitch();
  const int64_t offset = RowOffset();
  const auto [first, last] = RowsReaching(PageRowRange(), area.top, from, to);
  for (int64_t e = first; e <= last; ++e) {
    const int64_t middle = int64_t{area.top} + (e - offset - 1) * pitch + pitch / 2;
    if (middle >= from && middle <= to) middles.push_back(Sat(middle));
  }
  return middles;
}

void BarChart::DrawBand(CDC* dc, const RECT& clip, const SharedPass& pass) const {
  DrawContext ctx = pass.ctx;
  ctx.clip = RECT{std::max(clip.left, ctx.clip.left), std::max(clip.top, ctx.clip.top),
                  std::min(clip.right, ctx.clip.right), std::min(clip.bottom, ctx.clip.bottom)};
  if (ctx.clip.right <= ctx.clip.left || ctx.clip.bottom <= ctx.clip.top) return;
  ctx.shared = &pass;
  ctx.shared_layers = DrawContext::kBeneathNotes;
  DrawBarChart(dc, ctx);
}

void BarChart::FinishBands(CDC* dc, const SharedPass& pass) const {
  DrawContext ctx = pass.ctx;
  ctx.shared = &pass;
  ctx.shared_layers = DrawContext::kPageNotes;
  DrawBarChart(dc, ctx);
  DrawTips(dc, pass.ctx);
}

void BarChart::Settle(CDC* dc, const DrawContext& ctx) const {
  // As Draw, without what only reads the document (the table, the bars, the grid and the frame).
  if (!dc || !doc_.pert_prop) return;
  const CPertProp& p = *doc_.pert_prop;
  const bool printing = ctx.printing || ctx.preview || ctx.exporting || dc->IsPrinting();
  workpaint::SavedObjects saved(*dc);
  if (doc_.time_ruler && doc_.time_ruler->GetEndDay() < 1) return;
  if (doc_.time_ruler) {
    const RulerPlace at = RulerPlaceOf(doc_, layout_);
    doc_.time_ruler->Settle(dc, at.start, at.origin, ctx.clip);
  }
  // The table's duration texts give a work without hours per day its default ones.
  if (p.is_show_src != 2 && p.ConfiguredFont(p.info_row != 0 ? 1 : 6))
    TableOver(*dc, PageRowRange(), ctx.clip, printing);
  if (p.is_show_src != 0) DrawPanel(dc);
  if (doc_.pert_script && (printing || ctx.overview || ReachesNotes(ctx.clip)))
    doc_.pert_script->Draw(dc, ctx.overview ? 1 : 0);
}

void BarChart::DrawPanel(CDC* dc) const {
  if (panel_) panel_->DrawResourcePanel(dc, layout_.table_right, layout_.bar_rect.top);
}

void BarChart::DrawTips(CDC* dc, const DrawContext& ctx) const {
  if (panel_) panel_->DrawInteractionTips(dc, ctx);
}

bool BarChart::ReachesNotes(const RECT& clip) const {
  // The notes box draws within its page areas, its caption up to 164 units right of its left
  // edge and 24 below its top; a screen paint of a part of the window away from them leaves it
  // out (the pass's preparation has settled it).
  if (clip.right <= clip.left || clip.bottom <= clip.top) return true;
  constexpr int64_t kSpare = 8;
  for (const RECT& r : {doc_.page.legend_rect, doc_.page.picture_rect}) {
    if (r.right <= r.left && r.bottom <= r.top) continue;
    const int64_t right = std::max<int64_t>(r.right, int64_t{r.left} + 164);
    const int64_t bottom = std::max<int64_t>(r.bottom, int64_t{r.top} + 24);
    if (right + kSpare >= clip.left && int64_t{r.left} - kSpare <= clip.right &&
        bottom + kSpare >= clip.top && int64_t{r.top} - kSpare <= clip.bottom)
      return true;
  }
  return false;
}

TableFigure BarChart::TableOver(CDC& dc, const PageRows& rows, const RECT& clip,
                                bool printing) const {
  const CPertProp& p = *doc_.pert_prop;
  // Texts less than half their size (the overview's thumbnail) could not be read: as the
  // network's works do, the table leaves them out there.
  const bool readable = printing || std::abs(dc.LogicalToDevice().m22()) > 0.5;
  // The one-line table lies left of the time area: a paint right of it leaves it out.
  const bool besideTable = !printing && p.info_row != 0 && clip.right > clip.left &&
                           int64_t{clip.left} > int64_t{layout_.table_right} + 2;
  return besideTable ? TableFigure{}
                     : BarTableLayout(*this).Build(rows, clip.top, clip.bottom, readable);
}

void BarChart::DrawBarLegend(CDC* dc, const PageRows& rows, const RECT& clip, bool printing,
                             int pass, const SharedPass* shared) const {
  const CPertProp& p = *doc_.pert_prop;
  const LOGPEN tablePen = workpaint::SelectKind(doc_, 14);
  dc->SelectPen(workpaint::LinePen(doc_, tablePen));
  if (pass > 0) {
    const LOGFONTW* font = p.ConfiguredFont(p.info_row != 0 ? 1 : 6);
    if (!font) return;
    dc->SelectFont(*font);
    dc->SetTextColor(
        doc_.color_set[p.info_row != 0 ? CPertColorSet::kWorkFont : CPertColorSet::kTableFont]);
    const TableFigure table = TableOver(*dc, rows, clip, printing);
    for (const TableLine& line : table.lines) {
      if (line.dashed) {
        DrawDashedLine(*dc, tablePen.lopnColor, line.from.x, line.from.y, line.to.x, line.to.y);
      } else {
        dc->MoveTo(line.from);
        dc->LineTo(line.to);
      }
    }
    for (const TableCell& cell : table.cells) {
      if (cell.rect.bottom < clip.top || cell.rect.top > clip.bottom) continue;
      RECT r = cell.rect;
      dc->DrawText(cell.text, r, cell.format);
    }
    if (table.has_marker && !printing)
      DrawXorRect(*dc, table.marker, MakeGdiPen(win::PS_SOLID, 1, kMarker));
  }
  DrawBars(dc, BarArea(), rows, clip, printing, pass, shared);
}

void BarChart::DrawBars(CDC* dc, const RECT& area, const PageRows& rows, const RECT& clip,
                        bool printing, int pass, const SharedPass* shared) const {
  const CPertProp& p = *doc_.pert_prop;
  std::vector<BarFrontLine> fronts;
  if (pass >= 1) fronts = FrontLines(rows);
  const int64_t pitch = RowPitch();
  const int64_t offset = RowOffset();
  const auto [first, last] = RowsReaching(rows, area.top, clip.top, clip.bottom);
  for (int64_t e = first; e <= last; ++e) {
    const int64_t r = e - offset;
    const int64_t top = int64_t{area.top} + (r - 1) * pitch;
    if (top + 2 * pitch < clip.top || top - pitch > clip.bottom) continue;
    if (pass > 0 && !printing)
      DrawDottedLine(*dc, doc_.color_set[CPertColorSet::kTable], area.left, Sat(top + pitch),
                     area.right, Sat(top + pitch));
    CPertJob* w = RowWork(static_cast<int>(e));
    if (!w) continue;
    const bool followsRest = w->is_valid_vaction != 0;
    if (pass == 2 || (pass == 0 && followsRest) || (pass == 1 && !followsRest))
      DrawRowBars(dc, *w, Sat(r));
  }
  if (pass > 0 && p.is_show_line) DrawBarGrid(dc, area, clip, shared);

  for (const BarFrontLine& line : fronts) {
    dc->SelectPen(workpaint::KindPen(doc_, line.current ? 12 : 16));
    std::vector<POINT> points;
    points.reserve(line.points.size() + 2);
    points.push_back({line.x, area.top});
    for (const BarFrontLine::Point& point : line.points)
      points.push_back({point.x, Sat(int64_t{area.top} + (point.row - 1) * pitch + pitch / 2)});
    points.push_back({line.x, area.bottom});
    dc->Polyline(points);
  }
}

void BarChart::DrawRowBars(CDC* dc, CPertJob& w, int row) const {
  const CPertProp& p = *doc_.pert_prop;
  const int status = doc_.MinutesFromTime(doc_.current_time);
  const auto bars = [&](CPertWork& m) {
    DrawBarOfWork(m, dc, 0, GetBarRect(m.compute_start_time, m.compute_stop_time, row));
    if (p.is_realtime_display == 0 || m.real_start_time < 0) return;
    const int finish =
        m.real_stop_time != -1 ? m.real_stop_time : Sat(int64_t{status} + m.leave_time);
    RECT actual = GetBarRect(m.real_start_time, finish, row);
    const int quarter = (actual.bottom - actual.top) / 4;
    actual.top += quarter;
    actual.bottom -= quarter;
    DrawBarOfWork(m, dc, 1, actual);
  };
  if (w.group) {
    for (CPertWork* m : w.group->members)
      if (m && m->compute_start_time < layout_.to && m->compute_stop_time > layout_.from) bars(*m);
    return;
  }
  if (KindOf(w.job_type) == WorkKind::kMilestone) {
    const int kind = w.GetEndNodeKind();
    int s = w.compute_start_time;
    int f = w.compute_stop_time;
    if (kind == 0) s = f = w.ask_start_time >= 0 ? w.ask_start_time : w.compute_start_time;
    if (kind == 1) s = f = w.ask_stop_time >= 0 ? w.ask_stop_time : w.compute_stop_time;
    const RECT r = GetBarRect(s, f, row);
    w.DrawMilestoneMarker(dc, kind, r.left, Sat(int64_t{r.top} + 15));
    return;
  }
  bars(w);
}

void BarChart::DrawBarGrid(CDC* dc, const RECT& area, const RECT& clip,
                           const SharedPass* shared) const {
  dc->SelectPen(workpaint::KindPen(doc_, 1));
  // A line whose pen reaches no pixel of the clip is left out.
  const int64_t reach = 2 + static_cast<int64_t>(std::ceil(dc->GetPen().widthF()));
  const bool clipped = clip.right > clip.left && clip.bottom > clip.top;
  constexpr int64_t kEverywhere = std::numeric_limits<int64_t>::max() / 4;
  std::vector<ChartLook::Link> lines;
  // The rows the band's lines must reach into, which those found for the pass must cover.
  const int64_t top = clipped ? clip.top : -kEverywhere;
  const int64_t bottom = clipped ? clip.bottom : kEverywhere;
  if (shared && shared->bar_link_reach == reach && area.top == BarArea().top &&
      shared->bar_links_top <= top && shared->bar_links_bottom >= bottom) {
    // A band takes those of the lines found for the pass that LinkLines would find.
    for (const ChartLook::Link& line : shared->bar_links)
      if (!clipped || (line.bottom + reach >= clip.top && line.top - reach <= clip.bottom))
        lines.push_back(line);
  } else {
    lines = LinkLines(area.top, reach, top, bottom);
  }
  dc->HoldingVerticalLines([&] {
    for (const ChartLook::Link& line : lines) {
      if (clipped && (line.x + reach < clip.left || line.x - reach > clip.right)) continue;
      dc->MoveTo(line.x, Sat(line.bottom));
      dc->LineTo(line.x, Sat(line.top));
    }
  });
}

int64_t BarChart::RowOffset() const { return layout_.RowOffset(); }

std::pair<int64_t, int64_t> BarChart::RowsReaching(const PageRows& rows, int64_t areaTop,
                                                   int64_t top, int64_t bottom) const {
  const int64_t pitch = RowPitch();
  const int64_t offset = RowOffset();
  // From the row above the band to the row below it.
  return {
      std::max<int64_t>({rows.first, 1, offset + 1 - FloorDiv(areaTop + 2 * pitch - top, pitch)}),
      std::min<int64_t>(rows.last, offset + 1 + FloorDiv(bottom - areaTop + pitch, pitch))};
}

std::vector<ChartLook::Link> BarChart::LinkLines(int64_t areaTop, int64_t reach, int64_t top,
                                                 int64_t bottom) const {
  const RECT& bars = layout_.bar_rect;
  const int64_t pitch = RowPitch();
  const int64_t offset = RowOffset();
  const auto middle = [&](int position) {
    return std::clamp<int64_t>(areaTop + (position - offset - 1) * pitch + pitch / 2, bars.top,
                               bars.bottom);
  };
  std::vector<ChartLook::Link> lines;
  for (size_t i = 1; i + 1 < doc_.dots.size(); ++i) {
    const CPertDot* node = doc_.dots[i];
    if (!node || node->in_degree == 0 || node->out_degree == 0) continue;
    if (node->row_min >= node->row_max) continue;
    const int64_t y1 = middle(node->row_max);
    const int64_t y2 = middle(node->row_min);
    if (y1 == y2) continue;
    const int64_t high = std::min(y1, y2);
    const int64_t low = std::max(y1, y2);
    if (low + reach < top || high - reach > bottom) continue;
    const int x = LinkLineX(*node);
    if (x < bars.left || x > bars.right) continue;
    lines.push_back({static_cast<int>(i), x, high, low});
  }
  return lines;
}

void BarChart::DrawBarOfWork(CPertWork& w, CDC* dc, int kind, const RECT& rect) const {
  if (!dc || !doc_.pert_prop) return;
  DrawBarOfWork(w, dc, kind, rect, Geometry());
}

void BarChart::DrawBarOfWork(CPertWork& w, CDC* dc, int kind, const RECT& rect,
                             const BarGeometry& where) const {
  if (!dc || !doc_.pert_prop) return;
  const int status = doc_.MinutesFromTime(doc_.current_time);
  // A bar changes the pen and the brush only (the many bars of a chart keep no more).
  struct Kept {
    CDC& dc;
    QPen pen;
    QBrush brush;
    ~Kept() {
      dc.SelectBrush(brush);
      dc.SelectPen(pen);
    }
  } kept{*dc, dc->GetPen(), dc->GetBrush()};
  if (kind == 1) {
    if (w.leave_time < 0) return;
    dc->SelectPen(MakeGdiPen(win::PS_SOLID, 1, RGB(0, 0, 0)));
    const int sx = where.TimeX(status);
    const QBrush before(QColorFromRef(doc_.color_set[CPertColorSet::kNodeBar]));
    const QBrush after(QColorFromRef(kActualLater));
    if (rect.right <= sx || rect.left >= sx) {
      dc->SelectBrush(rect.right <= sx ? before : after);
      dc->Rectangle(rect);
      return;
    }
    dc->SelectBrush(before);
    dc->Rectangle(rect.left, rect.top, sx, rect.bottom);
    dc->SelectBrush(after);
    dc->Rectangle(sx, rect.top, rect.right, rect.bottom);
    return;
  }
  const LOGPEN style = w.LineStyleFrom(workpaint::SelectKind(doc_, BarPenKind(w)));
  dc->SelectPen(workpaint::LinePen(doc_, style));
  dc->SelectBrush(PlanBrush(w, style.lopnColor));
  const int half = std::max(style.lopnWidth.x, 0) / 2;
  dc->Rectangle(Sat(int64_t{rect.left} + half), rect.top, Sat(int64_t{rect.right} - half),
                rect.bottom);
  if (w.job_status == 2) {
    // A running work: its part up to the status date's day.
    const int dayX = where.TimeX(Sat(int64_t{status} / kDay * kDay));
    if (dayX > rect.left)
      dc->Rectangle(Sat(int64_t{rect.left} + half), rect.top, std::min(dayX, rect.right),
                    rect.bottom);
  }
  if (doc_.pert_prop->is_show_line) DrawConnectors(dc, w, rect, where);
  if (doc_.pert_prop->is_show_mark) DrawFloatMarks(dc, w, rect, where);
}

void BarChart::DrawConnectors(CDC* dc, const CPertWork& w, const RECT& bar,
                              const BarGeometry& where) const {
  const RECT& area = where.area;
  const int64_t pitch = where.pitch > 0 ? where.pitch : 20;
  const int64_t y = Mid(bar);
  // The row of the bar as a list position, which is how the node rows count.
  const int64_t row = (y - where.rows_top) / pitch + where.first_position;
  const bool member = w.group && !w.group->members.empty() && w.group->members.front() != &w;
  dc->SelectBrush(
      QBrush(dc->GetPen().style() == Qt::NoPen ? QColor(Qt::black) : dc->GetPen().color()));
  if (const CPertDot* start = w.GetStartNode(); start && !member && start->in_degree > 0) {
    const int x = Sat(int64_t{where.TimeX(start->event_time)} - 15);
    if (x >= area.left && x <= area.right) {
      const int64_t from = start->row_min < row ? y - pitch / 2 : y + pitch / 2;
      const int tip = bar.left;
      dc->MoveTo(x, Sat(from));
      dc->LineTo(x, Sat(y));
      dc->LineTo(tip - 10, Sat(y));
      const POINT head[3] = {{tip, Sat(y)}, {tip - 10, Sat(y - 5)}, {tip - 10, Sat(y + 5)}};
      dc->Polygon(head, 3);
    }
  }
  if (const CPertDot* end = w.GetEndNode();
      end && end->row_min < end->row_max && end->out_degree > 0) {
    const int nodeX = where.TimeX(end->event_time);
    const int64_t check = int64_t{nodeX} - 5;
    if (check >= area.left && check <= area.right) {
      const int x =
          int64_t{nodeX} - bar.right < 15 ? Sat(int64_t{nodeX} + 10) : Sat(int64_t{nodeX} - 15);
      const int64_t to = end->row_min < row ? y - pitch / 2 : y + pitch / 2;
      dc->MoveTo(bar.right, Sat(y));
      dc->LineTo(x, Sat(y));
      dc->LineTo(x, Sat(to));
    }
  }
}

void BarChart::DrawFloatMarks(CDC* dc, const CPertWork& w, const RECT& bar,
                              const BarGeometry& where) const {
  const RECT& bars = where.marks;
  const std::array<int, 4> floats = w.GetFloats();
  const int64_t denom = where.denom > 0 ? where.denom : kDay;
  const int64_t before = int64_t{floats[0]} * where.numer / denom;
  const int64_t after = int64_t{floats[1]} * where.numer / denom;
  const int64_t x1 = int64_t{bar.left} - before;
  const int64_t x2 = int64_t{bar.right} + after;
  if (x1 >= bars.left && x1 <= bars.right) {
    dc->MoveTo(Sat(x1), bar.top);
    DrawArrowHead(*dc, 1, Sat(x1), bar.top);
  }
  if (x2 >= bars.left && x2 <= bars.right) {
    dc->MoveTo(Sat(x2), bar.bottom);
    DrawArrowHead(*dc, 2, Sat(x2), bar.bottom);
  }
}

namespace {

// A device context without painter that folds what it is asked to draw (each primitive with its
// coordinates, pen, brush, raster mode and text colours) into one number: two drawings that
// give the same number draw the same pixels.
class FingerprintDC : public CDC {
 public:
  std::uint64_t hash = 0x9E3779B97F4A7C15ULL;
  using CDC::Ellipse;
  using CDC::LineTo;
  using CDC::MoveTo;
  using CDC::Polygon;
  using CDC::Polyline;
  using CDC::Rectangle;

  void Mix(std::uint64_t v) {
    hash = (hash ^ v) * 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 32;
  }
  POINT MoveTo(int x, int y) override {
    Mix(1);
    Mix(Pair(x, y));
    return CDC::MoveTo(x, y);
  }
  bool LineTo(int x, int y) override {
    Mix(2);
    Mix(Pair(x, y));
    MixPen();
    return CDC::LineTo(x, y);
  }
  bool Polyline(const POINT* points, int count) override {
    Mix(3);
    MixPoints(points, count);
    MixPen();
    return true;
  }
  bool Polygon(const POINT* points, int count) override {
    Mix(4);
    MixPoints(points, count);
    MixPen();
    MixBrush(GetBrush());
    return true;
  }
  bool Rectangle(int left, int top, int right, int bottom) override {
    Mix(5);
    MixRect(RECT{left, top, right, bottom});
    MixPen();
    MixBrush(GetBrush());
    return true;
  }
  bool Ellipse(int left, int top, int right, int bottom) override {
    Mix(6);
    MixRect(RECT{left, top, right, bottom});
    MixPen();
    MixBrush(GetBrush());
    return true;
  }
  void FillRect(const RECT& rect, const QBrush& brush) override {
    Mix(7);
    MixRect(rect);
    MixBrush(brush);
  }
  void InvertRect(const RECT& rect) override {
    Mix(8);
    MixRect(rect);
  }
  void DrawFocusRect(const RECT& rect) override {
    Mix(9);
    MixRect(rect);
  }
  int DrawText(const QString& text, RECT& rect, unsigned format) override {
    if (format & win::DT_CALCRECT) return CDC::DrawText(text, rect, format);
    Mix(10);
    MixRect(rect);
    Mix(format);
    MixText(text);
    return 0;
  }
  bool TextOut(int x, int y, const QString& text) override {
    Mix(11);
    Mix(Pair(x, y));
    MixText(text);
    return true;
  }

 private:
  static std::uint64_t Pair(int a, int b) {
    return (std::uint64_t{static_cast<std::uint32_t>(a)} << 32) | static_cast<std::uint32_t>(b);
  }
  void MixRect(const RECT& r) {
    Mix(Pair(r.left, r.top));
    Mix(Pair(r.right, r.bottom));
  }
  void MixPoints(const POINT* points, int count) {
    Mix(static_cast<std::uint64_t>(count));
    for (int i = 0; points && i < count; ++i) Mix(Pair(points[i].x, points[i].y));
  }
  void MixPen() {
    const QPen& pen = GetPen();
    Mix(pen.color().rgba64());
    Mix(static_cast<std::uint64_t>(std::llround(pen.widthF() * 256)));
    Mix(Pair(pen.style(), pen.capStyle() | pen.joinStyle() << 8));
    Mix(static_cast<std::uint64_t>(GetROP2()));
  }
  void MixBrush(const QBrush& brush) {
    Mix(static_cast<std::uint64_t>(brush.style()));
    Mix(brush.color().rgba64());
  }
  void MixText(const QString& text) {
    Mix(qHash(text));
    Mix(GetTextColor());
    Mix(Pair(GetBkMode(), static_cast<int>(GetBkColor())));
    Mix(qHash(GetFont().key()));
  }
};

}  // namespace

ChartLook BarChart::Look(int from, int to) const {
  ChartLook look;
  look.from = from;
  look.to = to;
  if (!doc_.pert_prop) return look;
  const CPertProp& p = *doc_.pert_prop;
  FingerprintDC frame;
  const auto* page = reinterpret_cast<const unsigned char*>(&doc_.page);
  for (size_t i = 0; i < sizeof doc_.page; ++i) frame.Mix(page[i]);
  for (const std::int64_t v :
       {std::int64_t{p.show_fromtime},
        std::int64_t{p.show_totime},
        std::int64_t{p.scale_numer},
        std::int64_t{p.gantt_denomi},
        std::int64_t{p.work_height},
        std::int64_t{p.info_row},
        std::int64_t{p.is_show_line},
        std::int64_t{p.is_show_mark},
        std::int64_t{p.is_realtime_display},
        std::int64_t{p.is_plantime_display},
        std::int64_t{p.is_gctime},
        std::int64_t{p.show_pagesel},
        std::int64_t{p.row_perpage},
        std::int64_t{p.is_show_src},
        std::int64_t{p.language},
        std::int64_t{doc_.vcationin_valid},
        std::int64_t{doc_.current_time},
        std::int64_t{doc_.refresh_sel},
        std::int64_t{RowCount()},
        std::int64_t{Page()},
        std::int64_t{doc_.time_ruler ? doc_.time_ruler->GetEndDay() : -1},
        static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(doc_.Gantt().current_work))})
    frame.Mix(static_cast<std::uint64_t>(v));

  // The rows whose drawing reaches into the band, as DrawBars finds them.
  const PageRows rows = PageRowRange();
  const RECT area = BarArea();
  const int64_t offset = RowOffset();
  const auto [first, last] = RowsReaching(rows, area.top, from, to);
  look.first_row = Sat(first - offset);
  for (int64_t e = first; e <= last; ++e) {
    FingerprintDC row;
    CPertJob* w = RowWork(static_cast<int>(e));
    row.Mix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(w)));
    if (w) {
      row.Mix(static_cast<std::uint64_t>(w->is_valid_vaction));
      DrawRowBars(&row, *w, Sat(e - offset));
    }
    look.rows.push_back(row.hash);
  }

  // The table: its cells one by one, its lines and marker with the frame.
  const TableFigure table = BarTableLayout(*this).Build(rows, from, to, true);
  for (const TableLine& line : table.lines) {
    frame.MoveTo(line.from);
    frame.Mix(line.dashed);
    frame.LineTo(line.to);
  }
  frame.Mix(table.has_marker);
  if (table.has_marker) frame.Rectangle(table.marker);
  frame.Mix(static_cast<std::uint64_t>(table.right));
  // The cells are drawn in the table's font and colour, which the frame holds.
  frame.Mix(static_cast<std::uint64_t>(p.info_row != 0 ? 1 : 6));
  for (const TableCell& cell : table.cells)
    look.cells.push_back({cell.rect, qHash(cell.text) ^ (std::uint64_t{cell.format} << 40)});

  for (const BarFrontLine& line : FrontLines(rows)) {
    frame.Mix(static_cast<std::uint64_t>(line.x) << 1 | line.current);
    for (const BarFrontLine::Point& point : line.points)
      frame.Mix(static_cast<std::uint64_t>(point.row) << 32 | static_cast<std::uint32_t>(point.x));
  }

  // The link lines at the nodes that reach into the band, as DrawGrid draws them.
  if (p.is_show_line) {
    look.link_reach = 2 + static_cast<int>(std::ceil(workpaint::KindPen(doc_, 1).widthF()));
    look.links = LinkLines(area.top, look.link_reach, from, to);
  }
  look.frame = frame.hash;
  return look;
}

}  // namespace gantt
