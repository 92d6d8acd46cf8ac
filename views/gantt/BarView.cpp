#include "views/gantt/BarView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/DrawPrimitives.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/BarDrag.h"
#include "model/gantt/GanttState.h"
#include "model/gantt/GanttTable.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"
#include "model/undo/EditDoor.h"
#include "views/network/PatternMenu.h"
#include "views/tools/PropertySteps.h"

namespace {

// What the rows leave of the pane: the time band above them and a margin below.
constexpr int kRowsReserve = 80;

// The fill pattern pop-up: six swatches, solid first, then the hatches each command applies.
int OpenPatternMenu(QWidget* owner, const QPoint& screen) {
  static constexpr int kShown[] = {CPatternMenu::kSolid, 3, 4, 5, 2, 1};
  CPatternMenu menu(owner);
  for (size_t i = 0; i < std::size(CBarView::kPatternCommands); ++i)
    menu.AppendPatternItem(CBarView::kPatternCommands[i], kShown[i]);
  // A swatch reports its command when it is clicked; the action the menu answers is the way in
  // from the keyboard.
  int chosen = 0;
  QObject::connect(&menu, &CPatternMenu::patternChosen, &menu, [&chosen](int id) { chosen = id; });
  QAction* action = menu.exec(screen);
  return chosen ? chosen : CPatternMenu::CommandOf(action);
}

// The hatch each hatched command shows (0 for the solid one).
int HatchOf(int id) {
  switch (id) {
    case 136:
      return 3;
    case 140:
      return 4;
    case 141:
      return 5;
    case 142:
      return 2;
    case 143:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

CBarView::CBarView(CPertDoc& doc, UndoProvider undo, QWidget* parent)
    : QAbstractScrollArea(parent),
      doc_(doc),
      undo_(std::move(undo)),
      menu_(OpenPatternMenu),
      font_(CreateDefaultFont()) {
  setObjectName(QStringLiteral("BarView"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(0, 0);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  horizontalScrollBar()->setRange(1, 1);
  viewport()->setMouseTracking(true);
  QPalette pal = viewport()->palette();
  // The light grey of the stock brush, on which the plan's bar colours stand out.
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  pal.setColor(QPalette::Base, QColor(192, 192, 192));
  viewport()->setPalette(pal);
  viewport()->setAutoFillBackground(true);
  ConnectRowScroll(horizontalScrollBar(), [this](RowScroll code, int at) { OnHScroll(code, at); });
  connect(&doc_, &CPertDoc::rowChanged, this, [this](int row, bool, bool toBars) {
    if (toBars) OnRefreshRow(row);
  });
  doc_.AddView(this);
}

CBarView::~CBarView() { doc_.RemoveView(this); }

// ---- the window and the geometry ----

gantt::StripWindow CBarView::Window() const {
  if (!doc_.pert_prop) return {};
  return gantt::StripWindowOfPage(*doc_.pert_prop, page_, viewport()->width());
}

int CBarView::PageCount() const { return doc_.pert_prop ? gantt::StripPageCount(doc_) : 1; }

bool CBarView::BarRect(int start, int finish, int row, RECT& bar) const {
  return doc_.pert_prop && gantt::StripBarRect(*doc_.pert_prop, Window(), start, finish, row, bar);
}

bool CBarView::WorkBar(const CPertJob& work, int row, RECT& bar) const {
  return BarRect(work.compute_start_time, work.compute_stop_time, row, bar);
}

CPertJob* CBarView::WorkAt(int y, int* row) const {
  if (!doc_.pert_prop || doc_.pert_prop->is_network_view != 0) return nullptr;
  return gantt::BarChart(doc_).HitTestBar(0, y, row);
}

void CBarView::Settle() {
  if (!doc_.pert_prop) return;
  gantt::GanttState& s = doc_.Gantt();
  if (s.bar_rows.empty() && doc_.tasks.size() > 1) doc_.BuildBarRowList();
  // The connectors find the neighbouring rows of a bar's nodes by the rows' list positions.
  if (doc_.pert_prop->is_network_view == 0) doc_.ResetNodeRows();
  s.rows_per_page = gantt::RowsPerPage(*doc_.pert_prop, viewport()->height(), kRowsReserve);
  page_ = std::clamp(page_, 1, PageCount());
  QScrollBar* bar = horizontalScrollBar();
  const QSignalBlocker quiet(bar);
  bar->setRange(1, PageCount());
  bar->setPageStep(2);
  bar->setValue(page_);
}

void CBarView::OnUpdate(long) {
  Settle();
  viewport()->update();
}

void CBarView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Settle();
}

void CBarView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  Settle();
}

void CBarView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  emit activated();
}

// ---- paging ----

void CBarView::OnHScroll(RowScroll code, int position) {
  int page = page_;
  switch (code) {
    case RowScroll::kLineBack:
      page -= 1;
      break;
    case RowScroll::kLineForward:
      page += 1;
      break;
    case RowScroll::kPageBack:
      page -= 2;
      break;
    case RowScroll::kPageForward:
      page += 2;
      break;
    case RowScroll::kThumbPosition:
      page = position;
      break;
    case RowScroll::kThumbTrack:
      return;
  }
  const int count = PageCount();
  if (page < 1 || page > count) {
    QApplication::beep();
    page = std::clamp(page, 1, count);
  }
  page_ = page;
  horizontalScrollBar()->setSliderPosition(page_);
  viewport()->update();
}

// ---- painting ----

void CBarView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (!doc_.pert_prop) return;
  CDC dc(&painter);
  dc.SelectFont(*font_);
  if (!doc_.time_ruler || doc_.time_ruler->GetEndDay() < 1) return;
  const QRect client = viewport()->rect();
  const RECT r{0, 0, client.width(), client.height()};
  // The time band starts at the window's first day.
  const std::int64_t start =
      doc_.time_base().gczero_time + std::int64_t{Window().start / kDay} * 86400;
  doc_.time_ruler->DrawTicks(&dc, start, POINT{0, 0}, r);
  // Hatched bars show the strip's grey between their lines.
  dc.SetBkMode(win::TRANSPARENT);
  if (doc_.Gantt().rows_per_page > 0) DrawRows(dc);
  // The drag outline, drawn over the rows as long as the drag lasts.
  if (outline_shown_) DrawXorRect(dc, outline_, QPen(QColor(255, 255, 0), 1));
}

void CBarView::DrawRows(CDC& dc) const {
  if (doc_.tasks.size() < 2) return;
  const gantt::GanttState& s = doc_.Gantt();
  const CPertProp& p = *doc_.pert_prop;
  const int h = gantt::StripRowHeight(p);
  const int width = viewport()->width();
  const int last =
      Sat(std::min<std::int64_t>(s.RowCount(), std::int64_t{s.first_row} + s.rows_per_page - 1));
  const gantt::BarGeometry where =
      gantt::StripGeometry(doc_, Window(), width, viewport()->height());
  QPen rowLine(QColorFromRef(doc_.color_set[15]), 1, Qt::DotLine);
  for (int r = 1; s.first_row + r - 1 <= last; ++r) {
    if (CPertJob* w = doc_.GetBarRowJob(s.first_row + r - 1)) DrawWorkBars(dc, *w, r, where);
    dc.SelectPen(rowLine);
    dc.MoveTo(0, p.bartime_height + r * h);
    dc.LineTo(width, p.bartime_height + r * h);
  }
}

void CBarView::DrawWorkBars(CDC& dc, CPertJob& w, int row, const gantt::BarGeometry& where) const {
  const CPertProp& p = *doc_.pert_prop;
  const int status = doc_.MinutesFromTime(doc_.current_time);
  const gantt::BarChart chart(doc_);
  dc.SelectPen(QPen(QColorFromRef(doc_.color_set[0]), 1, Qt::DotLine));
  // The plan bar of a work and, when actual times are shown and it has begun, its actual bar
  // over it in the same row (to its actual finish, or to the status date plus what remains).
  const auto bars = [&](CPertWork& m) {
    RECT plan{};
    if (!BarRect(m.compute_start_time, m.compute_stop_time, row, plan)) return;
    chart.DrawBarOfWork(m, &dc, 0, plan, where);
    if (p.is_realtime_display == 0 || m.real_start_time < 0) return;
    const int finish =
        m.real_stop_time != -1 ? m.real_stop_time : Sat(std::int64_t{status} + m.leave_time);
    RECT actual{};
    if (!gantt::StripActualBarRect(p, Window(), m.real_start_time, finish, row, actual)) return;
    chart.DrawBarOfWork(m, &dc, 1, actual, where);
  };
  if (w.group) {
    for (CPertWork* m : w.group->members)
      if (m) bars(*m);
    return;
  }
  if (KindOf(w.job_type) == WorkKind::kMilestone) {
    const int kind = w.GetEndNodeKind();
    int s = w.compute_start_time;
    int f = w.compute_stop_time;
    if (kind == 0) s = f = w.ask_start_time != -1 ? w.ask_start_time : w.compute_start_time;
    if (kind == 1) s = f = w.ask_stop_time != -1 ? w.ask_stop_time : w.compute_stop_time;
    RECT r{};
    if (BarRect(s, f, row, r)) w.DrawMilestoneMarker(&dc, kind, r.left, r.top + 15);
    return;
  }
  bars(w);
}

void CBarView::OnRefreshRow(int row) {
  if (!doc_.pert_prop) return;
  const int t0 = doc_.pert_prop->bartime_height;
  const int h = gantt::StripRowHeight(*doc_.pert_prop);
  if (row == gantt::kAllRows) {
    viewport()->update(0, t0, viewport()->width(), viewport()->height());
    return;
  }
  const gantt::GanttState& s = doc_.Gantt();
  if (s.row_offset >= 0 && s.row_offset < s.rows_per_page)
    viewport()->update(0, t0 + s.row_offset * h, viewport()->width(), h);
}

// ---- the bar drag ----

void CBarView::Hover(const CPertJob& work, int row, POINT at) {
  RECT bar{};
  const bool shown = WorkBar(work, row, bar);
  mode_ = shown ? gantt::BarZoneAt(bar, at) : gantt::BarDragMode::kNone;
  switch (mode_) {
    case gantt::BarDragMode::kStartEdge:
    case gantt::BarDragMode::kFinishEdge:
      viewport()->setCursor(Qt::SizeHorCursor);
      break;
    case gantt::BarDragMode::kMove:
      break;
    case gantt::BarDragMode::kNone:
      viewport()->setCursor(Qt::ArrowCursor);
      break;
  }
}

void CBarView::mousePressEvent(QMouseEvent* event) {
  emit activated();
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const QPoint q = event->position().toPoint();
  const POINT at{q.x(), q.y()};
  int row = 0;
  CPertJob* w = WorkAt(at.y, &row);
  if (!w) return;
  dragging_ = true;
  // The pressed row becomes the current row of the work list beside the strip too.
  if (doc_.IsRowValid(row - 1)) doc_.Gantt().row_offset = row - 1;
  doc_.SetCurrentWork(w);
  doc_.NotifyRowViews(0, true, false);
  drag_work_ = w;
  drag_row_ = row;
  drag_start_ = w->compute_start_time;
  drag_finish_ = w->compute_stop_time;
  Hover(*w, row, at);
  press_ = last_ = at;
  RECT bar{};
  outline_shown_ = WorkBar(*w, row, bar);
  outline_ = bar;
  // The drag point stays within the pane's width and the bar's band, as a confined cursor would.
  band_ = outline_shown_ ? RECT{0, bar.top, viewport()->width(), bar.bottom}
                         : RECT{0, 0, viewport()->width(), viewport()->height()};
  viewport()->update();
}

void CBarView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const QPoint q = event->position().toPoint();
  POINT at{q.x(), q.y()};
  if (!dragging_) {
    int row = 0;
    if (CPertJob* w = WorkAt(at.y, &row)) Hover(*w, row, at);
    return;
  }
  if (mode_ == gantt::BarDragMode::kNone || !drag_work_ || !doc_.pert_prop) return;
  at.x = std::clamp(at.x, band_.left, std::max(band_.right - 1, band_.left));
  at.y = std::clamp(at.y, band_.top, std::max(band_.bottom - 1, band_.top));
  // The outline follows the mouse; the work changes only at the release, in one step.
  gantt::ApplyBarDrag(mode_, gantt::DragMinutes(*doc_.pert_prop, at.x - last_.x), drag_start_,
                      drag_finish_);
  RECT bar{};
  outline_shown_ = BarRect(drag_start_, drag_finish_, drag_row_, bar);
  outline_ = bar;
  last_.x = at.x;
  viewport()->update();
}

void CBarView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  const gantt::BarDragMode mode = mode_;
  mode_ = gantt::BarDragMode::kNone;
  outline_shown_ = false;
  viewport()->update();
  viewport()->setCursor(Qt::ArrowCursor);
  CPertJob* w = drag_work_;
  drag_work_ = nullptr;
  const int x = std::clamp(static_cast<int>(event->position().x()), band_.left,
                           std::max(band_.right - 1, band_.left));
  // A release where the press was, or a press beside the bar, changes nothing.
  if (!w || mode == gantt::BarDragMode::kNone || x == press_.x) return;
  const int start = drag_start_;
  const int finish = drag_finish_;
  const gantt::BarDragValues pressed = gantt::BarDragValues::Of(*w);
  // The released bar's times, rounded to whole days the way a drag in the chart ends: a moved
  // bar keeps its working time, an edge drag counts it between the new ends. A bar that stands
  // where it stood changes nothing and leaves no undo step.
  CEditDoor(doc_, undo_ ? undo_() : nullptr).Apply([&] {
    return planedit::ReleaseBarAt(doc_, *w, mode, start, finish, pressed);
  });
}

void CBarView::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  int row = 0;
  // The work's property step; what it answers is not used and the plan is not changed.
  if (CPertJob* w = WorkAt(static_cast<int>(event->position().y()), &row)) {
    w->add_mode = 8;
    PropertySteps().EditWork(*w);
  }
}

// ---- the fill pattern ----

void CBarView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  OnContextMenu(POINT{event->pos().x(), event->pos().y()}, event->globalPos());
}

bool CBarView::OnContextMenu(POINT client, const QPoint& global) {
  if (mode_ == gantt::BarDragMode::kNone || !menu_) return false;
  context_ = client;
  if (const int id = menu_(this, global)) OnPatternCommand(id);
  return true;
}

bool CBarView::OnPatternCommand(int id) {
  if (std::find(std::begin(kPatternCommands), std::end(kPatternCommands), id) ==
      std::end(kPatternCommands))
    return false;
  int row = 0;
  CPertJob* w = WorkAt(context_.y, &row);
  if (!w) return false;
  doc_.SetCurrentWork(w);
  const COLORREF red = 0x000000FF;
  const CBarType fill(red, LOGBRUSH{id == kPatternSolid ? win::BS_SOLID : win::BS_HATCHED, red,
                                    static_cast<std::uint32_t>(HatchOf(id))});
  CEditDoor(doc_, undo_ ? undo_() : nullptr).Apply([&] {
    if (w->bar_type == fill) return false;
    w->bar_type = fill;
    return true;
  });
  RECT bar{};
  if (WorkBar(*w, row, bar))
    viewport()->update(bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top);
  return true;
}
