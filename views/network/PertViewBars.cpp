// The network view in the bar network form: the planner moves a bar along the time axis or
// drags one of its ends, calls a work's properties and picks a bar's fill pattern. Every step of
// a drag goes into the work's plan times and the schedule, the layout and all views follow at
// once; the whole drag is one undo step, taken before its first change.
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/DevicePixels.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/BarDrag.h"
#include "model/gantt/GanttState.h"
#include "model/gantt/GanttTable.h"
#include "model/layout/WholePlanLists.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "views/network/BandedPaint.h"
#include "views/network/NetworkPainter.h"
#include "views/network/PatternMenu.h"
#include "views/network/PertView.h"
#include "views/tools/EditTool.h"
#include "views/tools/PropertySteps.h"

using gantt::BarDragMode;

namespace {

bool InBarForm(const CPertDoc* doc) {
  return doc && doc->pert_prop && FormOf(doc->pert_prop->pert_mode) == DiagramForm::kBar;
}

// The cursor of a drag mode.
int CursorOf(BarDragMode mode) {
  switch (mode) {
    case BarDragMode::kMove:
      return toolcursor::kHand;
    case BarDragMode::kStartEdge:
      return toolcursor::kBarStartEdge;
    case BarDragMode::kFinishEdge:
      return toolcursor::kBarFinishEdge;
    case BarDragMode::kNone:
      break;
  }
  return toolcursor::kArrow;
}

// The cursor of a page region outside the chart's rows, 0 for the rows themselves.
int RegionCursor(int region) {
  switch (region) {
    case 0:
      return toolcursor::kTitle;
    case 1:
      return toolcursor::kBand;
    case 3:
      return toolcursor::kLegend;
    case 4:
      return toolcursor::kRightMargin;
    default:
      return 0;
  }
}

// The property call of a work from the bar form: this system's step shows nothing, and the door
// keeps an undo step only when the work's values changed.
void CallWorkProperties(CPertView& view, CPertDoc& doc, CPertJob& work) {
  work.add_mode = ToInt(InsertionMode::kEditProperties);
  view.ApplyPropertyEdit(
      work, [&work] { return PropertySteps().EditProperties(work); },
      [&doc] { planedit::FollowPropertyValues(doc); });
}

}  // namespace

void CPertView::RepaintChartRows(int fromRow, int rows) {
  // The band of page rows fromRow.. (0-based) across the page, in client pixels.
  const gantt::BarGeometry g = gantt::BarChart(*doc_).Geometry();
  const std::int64_t top = g.rows_top + std::int64_t{fromRow} * g.pitch;
  const std::int64_t bottom =
      rows < 0 ? std::int64_t{doc_->page.page_rect.bottom} : top + std::int64_t{rows} * g.pitch;
  RECT band{doc_->page.page_rect.left, Sat(top), doc_->page.page_rect.right, Sat(bottom)};
  DocRectToClient(band);
  if (rows < 0) band.bottom = std::max(band.bottom, viewport()->height());
  viewport()->update(QRect(QPoint(band.left, band.top), QPoint(band.right, band.bottom)));
}

void CPertView::OnRowChanged(int row) {
  if (!InBarForm(doc_)) return;
  if (row == gantt::kAllRows) {
    RepaintChartRows(0, -1);
    return;
  }
  // The current work's row on the chart's page.
  const gantt::BarChart chart(*doc_);
  const gantt::PageRows rows = chart.PageRowRange();
  const CPertJob* current = doc_->Gantt().current_work;
  for (int e = std::max(rows.first, 1); current && e <= rows.last; ++e)
    if (chart.RowWork(e) == current) {
      MoveRowHighlight(e - rows.first);
      return;
    }
}

bool CPertView::MoveRowHighlight(int row) {
  if (row + 1 == row_highlight_) return true;
  if (InBarForm(doc_)) {
    if (row_highlight_ > 0) RepaintChartRows(row_highlight_ - 1, 1);
    RepaintChartRows(row, 1);
  }
  row_highlight_ = row + 1;
  OnRowHighlightMoved();
  return true;
}

bool CPertView::RouteToBars(QMouseEvent* event) {
  if (!InBarForm(doc_)) return false;
  const QPoint at = event->position().toPoint();
  const POINT client{at.x(), at.y()};
  event->accept();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (event->button() == Qt::LeftButton) BarLButtonDown(client);
      if (event->button() == Qt::RightButton) BarRButtonDown(client);
      break;
    case QEvent::MouseMove:
      // A read-only plan is looked at: its bars show no hover and take no drag.
      if (!doc_->read_only) BarMouseMove(client);
      break;
    case QEvent::MouseButtonRelease:
      if (event->button() == Qt::LeftButton) BarLButtonUp(client);
      break;
    case QEvent::MouseButtonDblClick:
      if (event->button() == Qt::LeftButton) BarLButtonDblClk(client);
      break;
    default:
      break;
  }
  return true;
}

POINT CPertView::ClampBarPoint(POINT client) const {
  // The mouse stays within the window and, while a bar is dragged, within the pressed bar's
  // band, as though the cursor were held there.
  const QRect area = viewport()->rect();
  client.x = std::clamp(client.x, area.left(), std::max(area.left(), area.right()));
  client.y = std::clamp(client.y, area.top(), std::max(area.top(), area.bottom()));
  if (bar_.dragging && bar_.bottom > bar_.top)
    client.y = std::clamp(client.y, bar_.top, bar_.bottom - 1);
  return client;
}

void CPertView::BarTrackDrag(const RECT& bar, POINT client) {
  POINT at = client;
  ClientToDoc(at);
  bar_.mode = gantt::BarZoneAt(bar, at);
  SetToolCursor(CursorOf(bar_.mode));
}

void CPertView::BarLButtonDown(POINT client) {
  if (!doc_) return;
  client = ClampBarPoint(client);
  POINT at = client;
  ClientToDoc(at);
  doc_->Gantt().bar_drag = 0;
  tool_state_.press = at;
  int row = 0;
  const gantt::BarChart chart(*doc_);
  CPertJob* work = chart.HitTestBar(at.x, at.y, &row);
  if (!work) return;
  doc_->SetCurrentWork(work);
  if (doc_->read_only) {
    viewport()->update();
    return;
  }
  const RECT bar = chart.GetBarRect(work->compute_start_time, work->compute_stop_time, row);
  BarTrackDrag(bar, client);
  bar_.dragging = true;
  bar_.press = bar_.last = at;
  bar_.outline = bar_.mode == BarDragMode::kNone ? RECT{} : bar;
  RECT band = bar;
  DocRectToClient(band);
  bar_.top = band.top;
  bar_.bottom = band.bottom;
  bar_.snapshot = false;
  bar_.was_modified = doc_->IsModified();
  bar_.at_press = gantt::BarDragValues::Of(*work);
  captured_ = true;
  viewport()->update();
}

void CPertView::BeginBarChange() {
  if (bar_.snapshot) return;
  bar_.snapshot = true;
  PushUndo();
}

void CPertView::BarMouseMove(POINT client) {
  if (!doc_) return;
  client = ClampBarPoint(client);
  POINT at = client;
  ClientToDoc(at);
  doc_->ShowCursorDate(this, client.x, client.y);
  // The page's regions; the forecast overlay over them (region 6, whose test walks every work's
  // card) shows no cursor of its own, as the rows show none: it counts only over a region that
  // would show one.
  int region = 2;
  doc_->HitTestPageRegion(region, at.x, at.y, this, false);
  if (RegionCursor(region) && doc_->pert_prop->date_gap && doc_->InForecastBox(at.x, at.y, this))
    region = 6;
  if (const int cursor = RegionCursor(region)) {
    SetToolCursor(cursor);
    bar_.mode = BarDragMode::kNone;
    return;
  }
  SetToolCursor(toolcursor::kArrow);
  int row = 0;
  const gantt::BarChart chart(*doc_);
  CPertJob* under = chart.HitTestBar(at.x, at.y, &row);
  if (!under) return;
  if (!bar_.dragging) {
    BarTrackDrag(chart.GetBarRect(under->compute_start_time, under->compute_stop_time, row),
                 client);
    return;
  }
  CPertJob* work = doc_->CurrentWork();
  if (bar_.mode == BarDragMode::kNone || !work) return;
  SetToolCursor(CursorOf(bar_.mode));
  const int dx = at.x - bar_.last.x;
  if (dx == 0) return;
  // What the window shows before the step, settled as its paint settles it: the look after the
  // last step while nothing moved since.
  PreparePaint();
  const RECT seen = ClientAreaInDiagram();
  const bool kept = bar_look_.valid && bar_look_.seen == seen &&
                    bar_look_.changes == doc_->ChangeCount() &&
                    bar_look_.layout == doc_->layout_generation;
  const gantt::ChartLook before =
      kept ? std::move(bar_look_.look) : gantt::BarChart(*doc_).Look(seen.top, seen.bottom);
  bar_look_.valid = false;
  const RECT outlineBefore = bar_.outline;
  BeginBarChange();
  bar_.outline = gantt::BarDragStep(*doc_, *work, bar_.mode, dx, row);
  bar_.last.x = at.x;
  // The plan is marked modified once, when the drag ends as a change. The other views follow
  // the step; this one repaints what it changed.
  doc_->UpdateAllViews(this);
  prepared_.reset();
  PreparePaint();
  RepaintBarStep(seen, before, outlineBefore);
}

RECT CPertView::ClientAreaInDiagram() const {
  const QRect client = viewport()->rect();
  const RECT r = CurrentTransform().ClientRectToDoc(
      RECT{client.left(), client.top(), client.right() + 1, client.bottom() + 1});
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

void CPertView::RepaintBarStep(const RECT& seen, const gantt::ChartLook& before,
                               const RECT& outlineBefore) {
  const gantt::BarChart chart(*doc_);
  const RECT now = ClientAreaInDiagram();
  bar_look_.look = chart.Look(now.top, now.bottom);
  bar_look_.seen = now;
  bar_look_.changes = doc_->ChangeCount();
  bar_look_.layout = doc_->layout_generation;
  bar_look_.valid = true;
  const gantt::ChartChanges changes =
      now == seen ? chart.ChangedAreas(before, bar_look_.look) : gantt::ChartChanges{true, {}};
  if (changes.whole) {
    bar_step_region_ = QRegion(viewport()->rect());
    viewport()->update();
    return;
  }
  QRegion region;
  const auto add = [&](RECT r, int spare) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    DocRectToClient(r);
    region += QRect(QPoint(std::min(r.left, r.right) - spare, std::min(r.top, r.bottom) - spare),
                    QPoint(std::max(r.left, r.right) + spare, std::max(r.top, r.bottom) + spare));
  };
  for (const RECT& area : changes.areas) add(area, 1);
  // The outline inverts its edges' pixels.
  add(outlineBefore, 2);
  add(bar_.outline, 2);
  // The notes box and the project-end box show the plan's totals and milestones.
  if (doc_->pert_script && doc_->pert_script->visible) {
    add(doc_->page.legend_rect, 2);
    add(doc_->page.picture_rect, 2);
  }
  // The project-end box and one box a milestone below it, in the window's top-right corner.
  const QRect client = viewport()->rect();
  if (doc_->pert_prop->date_gap) {
    const auto boxes = static_cast<long long>(WholePlanLists::ProjectEndMilestones(*doc_).size());
    const int height =
        static_cast<int>(std::min<long long>(client.height(), 6 + 100 * (boxes + 1)));
    region +=
        QRect(client.right() - kCornerBoxesReach, client.top(), kCornerBoxesReach + 1, height);
  }
  region &= client;
  bar_step_region_ = region;
  if (!region.isEmpty()) viewport()->update(region);
}

void CPertView::BarLButtonUp(POINT client) {
  if (!bar_.dragging) return;
  FinishBarDrag(ClampBarPoint(client));
}

void CPertView::FinishBarDrag(POINT client) {
  captured_ = false;
  bar_.dragging = false;
  bar_.outline = RECT{};
  doc_->Gantt().bar_drag = 0;
  POINT at = client;
  ClientToDoc(at);
  CPertJob* work = doc_->CurrentWork();
  // Ends the drag: a change is one undo step; otherwise the work was put back as it was at the
  // press, and the steps of the drag leave no trace.
  const auto close = [this](bool changed) {
    if (bar_.snapshot) {
      EndEdit(changed);
      if (!changed) {
        doc_->SetModifiedFlag(bar_.was_modified);
        doc_->UpdateAllViews(nullptr);
      }
    }
    bar_.snapshot = false;
    viewport()->update();
  };
  // A press beside the bars (on a work's row) that moved nothing is no drag of a bar.
  const bool noBarMoved = bar_.mode == BarDragMode::kNone && !bar_.snapshot;
  if (at.x == bar_.press.x || !work || noBarMoved) {
    if (bar_.snapshot) planedit::PutBackBar(*doc_, bar_.at_press);
    close(false);
    return;
  }
  const BarDragMode mode = bar_.mode;
  bar_.mode = BarDragMode::kNone;
  BeginBarChange();
  // A bar that stands where it stood (a finished work's actual times hold it) was not moved:
  // the plan times the steps wrote go back and no undo step is kept.
  close(planedit::ReleaseBar(*doc_, *work, mode, bar_.at_press));
}

void CPertView::BarLButtonDblClk(POINT client) {
  if (!doc_) return;
  POINT at = client;
  ClientToDoc(at);
  CPertJob* work = gantt::BarChart(*doc_).HitTestBar(at.x, at.y, nullptr);
  if (!work) return;
  doc_->SetCurrentWork(work);
  if (doc_->read_only) return;
  CallWorkProperties(*this, *doc_, *work);
}

void CPertView::BarRButtonDown(POINT client) {
  if (!doc_) return;
  POINT at = client;
  ClientToDoc(at);
  const HitResult hit = doc_->HitTest(at.x, at.y, this);
  // Only a work of the plan (not the project row, not a region description) has properties.
  if (hit.kind != HitKind::kWork || hit.region == 5 || hit.index <= 0) return;
  CPertJob* work = doc_->GetWork(hit.index);
  if (!work) return;
  SelectWork(work, false, false);
  if (doc_->read_only) return;
  CallWorkProperties(*this, *doc_, *work);
}

bool CPertView::OnContextMenu(POINT client, const QPoint& global) {
  if (!doc_ || !doc_->pert_prop) return false;
  const CPertProp& prop = *doc_->pert_prop;
  if (prop.is_network_view != 0 && !InBarForm(doc_)) return false;
  POINT at = client;
  ClientToDoc(at);
  int region = 2;
  doc_->HitTestPageRegion(region, at.x, at.y, this);
  if (bar_.mode != BarDragMode::kNone) {
    // The hover left the mouse on a bar or one of its ends: its fill patterns.
    bar_.context = at;
    if (!doc_->read_only) pattern_menu_->popup(global);
    return true;
  }
  if (region == 5) {
    // A right click on a row of the table calls that row's work's properties.
    BarLButtonDblClk(client);
  } else if (region == 0 || region == 7) {
    viewport()->update();
  }
  return true;
}

bool CPertView::OnPatternCommand(int id) {
  // The fill of each pattern command: solid, or a hatch of the given style, all in red.
  struct Fill {
    int id;
    std::uint32_t style;
    std::uint32_t hatch;
  };
  static constexpr Fill kFills[] = {{kPatternSolid, win::BS_SOLID, 0},
                                    {kPatternBackDiagonal, win::BS_HATCHED, win::HS_BDIAGONAL},
                                    {kPatternCross, win::BS_HATCHED, win::HS_CROSS},
                                    {kPatternDiagonalCross, win::BS_HATCHED, win::HS_DIAGCROSS},
                                    {kPatternForwardDiagonal, win::BS_HATCHED, win::HS_FDIAGONAL},
                                    {kPatternHorizontal, win::BS_HATCHED, win::HS_HORIZONTAL},
                                    {kPatternVertical, win::BS_HATCHED, win::HS_VERTICAL}};
  const auto fill = std::find_if(std::begin(kFills), std::end(kFills),
                                 [id](const Fill& f) { return f.id == id; });
  if (fill == std::end(kFills) || !doc_ || doc_->read_only) return false;
  CPertJob* work = gantt::BarChart(*doc_).HitTestBar(bar_.context.x, bar_.context.y, nullptr);
  if (!work) return false;
  doc_->SetCurrentWork(work);
  constexpr COLORREF kRed = 0x000000FF;
  const CBarType chosen(kRed, LOGBRUSH{fill->style, kRed, fill->hatch});
  ApplyEdit([work, &chosen] {
    if (work->bar_type == chosen) return false;
    work->bar_type = chosen;
    return true;
  });
  return true;
}

bool CPertView::PaintBarChartInBands(QPainter& painter, const QRect& exposed,
                                     const DrawContext& ctx) {
  if (!InBarForm(doc_)) return false;
  const std::vector<QRect> bands = bandpaint::BandsOf(painter, exposed, band_rules_);
  if (bands.size() < 2) return false;
  const QTransform toClient = transform_.ToQTransform();
  if (!bandpaint::BandsHoldUnder(toClient)) return false;
  // Drawing on this thread over the whole page, as the one-band pass draws.
  const auto onWholePage = [&](const std::function<void(CDC&)>& draw) {
    bandpaint::DrawOnWholePage(painter, exposed, toClient, draw);
  };
  gantt::BarChart chart(*doc_);
  std::shared_ptr<SharedPass> pass;
  onWholePage([&](CDC& whole) { pass = chart.PrepareBands(&whole, ctx); });
  if (!pass) return false;
  const QColor background = networkpaint::BackgroundColor(*doc_);
  const bool dividers = doc_->pert_prop->is_show_splitline;
  // The chart's rows cost about alike, the ruler and the table's heading above them less: the
  // bands' edges where each holds about as many rows, as corrected by what the bands cost before.
  std::vector<int> load = chart.RowMiddles(ctx.clip.top, ctx.clip.bottom);
  for (int& y : load) y = transform_.DocToClient(POINT{0, y}).y;
  const std::vector<QRect> balanced = band_balance_.Bands(bands, load, band_rules_.align);
  // The bands found a 32-bit image under the painter (BandsOf).
  bandpaint::AdviseLargePages(*static_cast<const QImage*>(painter.device()));
  BandThreads().Run(static_cast<int>(balanced.size()), band_rules_.Threads(), [&](int k) {
    const double started = bandpaint::ThreadSeconds();
    const QRect& rows = balanced[static_cast<size_t>(k)];
    bandpaint::BandPainter band(painter, rows);
    QPainter& p = band.painter();
    p.setClipRect(exposed, Qt::IntersectClip);
    // The background as fillRect sets it, straight into the band's pixels where it can.
    const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(p);
    if (target && background.alpha() == 255)
      gdi::FillOpaque(*target, exposed, background.rgba(), true);
    else
      p.fillRect(exposed, background);
    p.setTransform(toClient);
    CDC dc(&p);
    if (dividers) networkpaint::DrawPageDividers(*doc_, dc, visible_);
    // The band's part of the page, with the pixel around it as the whole pass has.
    const RECT c = transform_.ClientRectToDoc(
        RECT{exposed.left() - 1, rows.top() - 1, exposed.right() + 2, rows.bottom() + 2});
    chart.DrawBand(&dc,
                   RECT{std::min(c.left, c.right), std::min(c.top, c.bottom),
                        std::max(c.left, c.right), std::max(c.top, c.bottom)},
                   *pass);
    band_balance_.Measured(k, bandpaint::ThreadSeconds() - started);
  });
  onWholePage([&](CDC& whole) { chart.FinishBands(&whole, *pass); });
  last_bands_ = static_cast<int>(bands.size());
  return true;
}

void CPertView::DrawBarDragRect(QPainter& painter) {
  if (!bar_.dragging || bar_.mode == BarDragMode::kNone) return;
  const RECT& o = bar_.outline;
  if (o.right <= o.left || o.bottom <= o.top) return;
  RECT r = o;
  DocRectToClient(r);
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(QColor(255, 255, 0), 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
  painter.restore();
}
