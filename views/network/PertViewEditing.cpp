// The network view's services for the edit tools: the routing of the mouse to the current tool,
// the undo and redo lists, the selection list, the feedback figures and the scrolling while
// dragging.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "base/IntMath.h"
#include "base/ShellServices.h"
#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/network/LinkRouting.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "model/undo/EditDoor.h"
#include "views/ViewTexts.h"
#include "views/network/NetworkPainter.h"
#include "views/network/PertView.h"
#include "views/tools/AddEdit.h"
#include "views/tools/EditTool.h"
#include "views/tools/LinkFigure.h"

// ---- routing ----

void CPertView::SetTools(CToolRegistry* tools) {
  tools_ = tools ? tools : &CToolRegistry::Shared();
}

void CPertView::SelectTool(int id) {
  if (!tools_ || !tools_->FindById(id) || id == ToInt(tool_state_.current_tool)) return;
  CancelTool();
  SwitchTool(id);
}

void CPertView::SwitchTool(int id) {
  CPertEdit* next = tools_ ? tools_->FindById(id) : nullptr;
  if (!next) return;
  CPertEdit* old = tools_->Find(tool_state_.current_tool);
  if (old == next) return;
  if (old) old->Deactivate(*this);
  tool_state_.current_tool = ToolOf(id);
  next->Activate(*this);
}

void CPertView::Invalidate() { viewport()->update(); }

void CPertView::TakeFocus() { setFocus(); }

CPertEdit* CPertView::CurrentTool() const {
  return tools_ ? tools_->Find(tool_state_.current_tool) : nullptr;
}

void CPertView::CancelTool() {
  if (!doc_) return;
  if (tracker_.IsTracking()) {
    tracker_.Cancel();
    EndEdit(false);
  }
  if (CPertEdit* tool = CurrentTool()) tool->Cancel(*this);
}

bool CPertView::RouteToTool(QMouseEvent* event) {
  if (!doc_ || !tools_) return false;
  if (doc_->pert_prop && FormOf(doc_->pert_prop->pert_mode) == DiagramForm::kBar) return false;
  const Qt::MouseButton button = event->button();
  const QEvent::Type type = event->type();
  const bool move = type == QEvent::MouseMove;
  if (!move && button != Qt::LeftButton && button != Qt::RightButton) return false;
  if (button == Qt::RightButton && type != QEvent::MouseButtonPress) return false;

  ToolInput in;
  const QPoint at = event->position().toPoint();
  in.client = POINT{at.x(), at.y()};
  in.diagram = in.client;
  ClientToDoc(in.diagram);
  doc_->ClientXToDay(this, in.day, in.client.x, in.client.y);
  const Qt::KeyboardModifiers keys = event->modifiers();
  in.shift = keys & Qt::ShiftModifier;
  in.ctrl = keys & Qt::ControlModifier;
  in.alt = keys & Qt::AltModifier;
  in.left_held = event->buttons() & Qt::LeftButton;
  in.others_held = (event->buttons() & ~Qt::LeftButton) || in.shift || in.ctrl;

  ToolState& state = tool_state_;
  CPertEdit* tool = tools_->Find(state.current_tool);
  if (!tool) return true;
  event->accept();
  if (button == Qt::RightButton) {
    // The right button reaches the tool also in a read-only document.
    if (tracker_.IsTracking()) {
      tracker_.Cancel();
      EndEdit(false);
    }
    tool->OnRButtonDown(*this, in);
    return true;
  }
  // A read-only document lets only a tool that only looks (the watch tool) see the left button
  // and the moves.
  if (doc_->read_only && !tool->LooksOnly()) return true;
  switch (type) {
    case QEvent::MouseButtonPress:
      if (!tracker_.IsTracking()) tool->OnLButtonDown(*this, in);
      break;
    case QEvent::MouseButtonDblClick:
      tool->OnLButtonDblClk(*this, in);
      break;
    case QEvent::MouseMove:
      doc_->ShowCursorDate(this, in.client.x, in.client.y);
      if (tracker_.IsTracking()) {
        tracker_.OnMouseMove(in.client.x, in.client.y);
        viewport()->update();
      } else {
        tool->OnMouseMove(*this, in);
      }
      break;
    case QEvent::MouseButtonRelease:
      // An annotation drag ends with the release, whichever tool started it.
      if (tracker_.IsTracking()) {
        EndEdit(tracker_.OnLButtonUp(in.client.x, in.client.y, in.ctrl));
        viewport()->update();
      }
      tool->OnLButtonUp(*this, in);
      break;
    default:
      break;
  }
  return true;
}

void CPertView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The print colours once the settings chose them, else the screen's.
  if (doc_ && doc_->pert_prop) {
    const CPertProp& p = *doc_->pert_prop;
    doc_->color_set = p.color_setup != 0 ? p.p_colorset : p.s_colorset;
  }
}

void CPertView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // A mouse mode ends when another window takes the keyboard (a menu only borrows it).
  if (event->reason() != Qt::PopupFocusReason) EndMouseMode();
  // The mouse is lost: a gesture that holds it ends; a bar drag ends where it stands.
  if (bar_.dragging) {
    POINT at = bar_.last;
    DocToClient(at);
    FinishBarDrag(at);
  }
  if (captured_ || tool_state_.time_drag || tracker_.IsTracking()) CancelTool();
}

// ---- undo and redo ----

void CPertView::PushUndo() {
  if (doc_) CEditDoor(*doc_, &undo_).Begin();
}

void CPertView::DiscardLastUndo() { undo_.DiscardLast(); }

bool CPertView::ApplyEdit(const std::function<bool()>& change) {
  if (!doc_) return change();
  return CEditDoor(*doc_, &undo_).Apply(change);
}

bool CPertView::ApplyPropertyEdit(const CPertWork& element, const std::function<bool()>& step,
                                  const std::function<void()>& after) {
  return doc_ && CEditDoor(*doc_, &undo_).ApplyPropertyEdit(element, step, after);
}

void CPertView::EndEdit(bool changed) {
  if (doc_)
    CEditDoor(*doc_, &undo_).End(changed);
  else if (!changed)
    undo_.DiscardLast();
}

namespace {

// After an undo or a redo the plan is another one: the selection, what the tools name, the
// annotation frames and the schedule start afresh.
void AfterExchange(CPertView& view, CPertDoc& doc, CMultiRectTracker& tracker) {
  view.ClearSelection();
  view.interaction().ForgetNetwork();
  tracker.RemoveAll();
  planedit::Recompute(doc);
  doc.SetModifiedAndUpdate();
}

}  // namespace

void CPertView::OnUndo() {
  LogUsageEvent(QByteArrayLiteral("撤销"), QByteArray());
  if (doc_ && undo_.Undo(*doc_)) AfterExchange(*this, *doc_, tracker_);
}

void CPertView::OnRedo() {
  LogUsageEvent(QByteArrayLiteral("恢复"), QByteArray());
  if (doc_ && undo_.Redo(*doc_)) AfterExchange(*this, *doc_, tracker_);
}

bool CPertView::OnEditCommand(int id) {
  if (id == kUndoCommand) {
    latency_.Input("undo");
    OnUndo();
    latency_.Handled();
    return true;
  }
  if (id == kRedoCommand) {
    latency_.Input("redo");
    OnRedo();
    latency_.Handled();
    return true;
  }
  return RunCommand(id);
}

bool CPertView::UpdateEditCommand(int id, CommandState& state) const {
  if (id == kUndoCommand)
    OnUpdateUndo(state);
  else if (id == kRedoCommand)
    OnUpdateRedo(state);
  else
    return UpdateCommand(id, state);
  return true;
}

void CPertView::OnUpdateUndo(CommandState& state) const {
  state.enabled = CanUndo();
  state.checked = false;
}

void CPertView::OnUpdateRedo(CommandState& state) const {
  state.enabled = CanRedo();
  state.checked = false;
}

// ---- selection ----

namespace {

bool StartsBefore(const CPertWork* a, const CPertWork* b) {
  return a->compute_start_time < b->compute_start_time;
}

bool SameClass(const CPertWork* a, const CPertWork* b) { return typeid(*a) == typeid(*b); }

}  // namespace

void CPertView::InsertSelectedByStart(std::vector<CPertWork*>& list, CPertWork* element) {
  auto at = std::find_if(list.begin(), list.end(),
                         [element](const CPertWork* w) { return StartsBefore(element, w); });
  list.insert(at, element);
}

void CPertView::SelectWork(CPertWork* work, bool extend, bool toggle) {
  if (!extend) selection_.clear();
  if (work) {
    // Works, groups and region descriptions are never mixed.
    if (!selection_.empty() && !SameClass(selection_.front(), work)) selection_.clear();
    auto handle = [&](CPertWork* element, bool selected) {
      if (!extend || !selected) {
        if (!selected) InsertSelectedByStart(selection_, element);
      } else if (toggle) {
        RemoveFromSelection(element);
      }
    };
    if (CPertGroup* group = work->group) {
      for (CPertWork* member : group->members) {
        if (!member) continue;
        member->pert_row = group->pert_row;
        handle(member, IsSelected(member));
      }
    } else {
      handle(work, IsSelected(work));
    }
  }
  viewport()->update();
}

void CPertView::SelectWorks(const std::vector<CPertWork*>& works) {
  // Each work as SelectWork(work, true, false) takes it, one after the other, without a search
  // of the selection for each: a whole plan selected at once holds a hundred thousand works.
  const auto first = std::find_if(works.begin(), works.end(), [](CPertWork* w) { return w; });
  if (first == works.end()) {
    viewport()->update();
    return;
  }
  // Works, groups and region descriptions are never mixed: a selection of another class goes
  // at the first work, and works of different classes are taken one by one.
  if (std::any_of(first, works.end(), [&](CPertWork* w) { return w && !SameClass(w, *first); })) {
    for (CPertWork* work : works)
      if (work) SelectWork(work, true, false);
    return;
  }
  if (!selection_.empty() && !SameClass(selection_.front(), *first)) selection_.clear();
  std::unordered_set<const CPertWork*> chosen(selection_.begin(), selection_.end());
  std::vector<CPertWork*> added;
  const auto take = [&](CPertWork* element) {
    if (chosen.insert(element).second) added.push_back(element);
  };
  for (CPertWork* work : works) {
    if (!work) continue;
    if (CPertGroup* group = work->group) {
      for (CPertWork* member : group->members) {
        if (!member) continue;
        member->pert_row = group->pert_row;
        take(member);
      }
    } else {
      take(work);
    }
  }
  if (added.empty()) {
    viewport()->update();
    return;
  }
  // Inserted one by one, each goes after every element that starts no later: the selection
  // stays ordered by start, equal starts in the order they were taken. (A selection whose starts
  // an edit has moved since is put in that order first.)
  std::stable_sort(selection_.begin(), selection_.end(), StartsBefore);
  std::stable_sort(added.begin(), added.end(), StartsBefore);
  std::vector<CPertWork*> merged;
  merged.reserve(selection_.size() + added.size());
  std::merge(selection_.begin(), selection_.end(), added.begin(), added.end(),
             std::back_inserter(merged), StartsBefore);
  selection_.swap(merged);
  viewport()->update();
}

bool CPertView::IsSelected(const CPertWork* work) const {
  return std::find(selection_.begin(), selection_.end(), work) != selection_.end();
}

CPertGroup* CPertView::GetSelectedGroup() const {
  if (selection_.size() < 2 || !selection_.front()->group) return nullptr;
  return selection_.back()->group;
}

void CPertView::HitSelectAt(const RECT& clientRect) {
  if (!doc_) return;
  // Dragged from left to right the band must lie inside, from right to left it need only touch.
  const bool contain = clientRect.right >= clientRect.left;
  POINT a{std::min(clientRect.left, clientRect.right), std::min(clientRect.top, clientRect.bottom)};
  POINT b{std::max(clientRect.left, clientRect.right), std::max(clientRect.top, clientRect.bottom)};
  ClientRectToDoc(a, b);
  const RECT r{a.x, a.y, b.x, b.y};
  std::vector<CPertWork*> hit;
  for (size_t i = doc_->tasks.size(); i-- > 1;) {
    CPertJob* work = doc_->tasks[i];
    if (work && work->HitsRect(r, contain)) hit.push_back(work);
  }
  if (!hit.empty()) SelectWorks(hit);
}

bool CPertView::GetClientRect(RECT& rect) const {
  const QRect r = viewport()->rect();
  rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  return true;
}

// ---- feedback ----

void CPertView::DrawDragRect(bool erase) {
  ToolState& state = tool_state_;
  if (!state.show_drag_rect) return;
  if (erase) {
    ClearFeedback();
    state.drag_rect_drawn = 0;
    return;
  }
  POINT a = state.press;
  POINT b = state.drag_point;
  DocToClient(a);
  DocToClient(b);
  RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (r.bottom - r.top <= 1) r.bottom = r.top + 2;
  SetFeedbackRect(r);
  state.drag_rect_drawn = 1;
}

void CPertView::SetFeedbackLink(const std::array<POINT, 4>& points) {
  link_ = points;
  has_link_ = true;
  tool_state_.drag_rect_drawn = 1;
  viewport()->update();
}

void CPertView::ClearFeedbackLink() {
  if (!has_link_ && !label_) return;
  has_link_ = false;
  label_.reset();
  viewport()->update();
}

namespace {

routing::LinkEnds LinkOf(const ToolState& state) {
  return routing::LinkEnds{state.press_work, state.press_part, state.hover_work, state.hover_part};
}

bool IsEndPart(int part) {
  return PartOf(part) == HitPart::kStartEnd || PartOf(part) == HitPart::kFinishEnd;
}

}  // namespace

void CPertView::TrackLinkRubberBand() {
  ToolState& state = tool_state_;
  POINT a = state.press;
  POINT b = state.drag_point;
  const int y = routing::RouteLinkStartY(*doc_, LinkOf(state), a, b);
  std::array<POINT, 4> points{a, POINT{a.x, y}, POINT{b.x, y}, b};
  for (POINT& p : points) DocToClient(p);
  SetFeedbackLink(points);
}

void CPertView::TrackLinkRubberBandRouted() {
  ToolState& state = tool_state_;
  const routing::RouteChoice choice{state.row_override != 0, state.route_row,
                                    state.route_down != 0};
  const routing::RoutedLink route = routing::RouteLink(*doc_, LinkOf(state), state.press,
                                                       state.drag_point, choice, state.drag_dy);
  state.press = route.press;
  if (route.kind == routing::kSameNode) {
    // Both ends on one node: no figure.
    ClearFeedbackLink();
    return;
  }
  state.route_row = route.row;
  state.route_down = route.down ? 1 : 0;
  std::array<POINT, 4> points = route.points;
  for (POINT& p : points) DocToClient(p);
  if (!IsEndPart(state.hover_part))
    DrawLinkLabelBox();
  else
    label_.reset();
  SetFeedbackLink(points);
}

void CPertView::DrawLinkLabelBox() {
  const ToolState& state = tool_state_;
  // Days exist only in the time-scaled forms.
  if (!doc_->pert_prop || !IsTimeScaled(FormOf(doc_->pert_prop->pert_mode))) {
    label_.reset();
    return;
  }
  POINT s = state.press;
  DocToClient(s);
  if (IsEndPart(state.press_part)) s.x += 1;
  POINT e = state.drag_point;
  DocToClient(e);
  int startDay = 0;
  int endDay = 0;
  doc_->ClientXToDay(this, startDay, s.x, s.y);
  doc_->ClientXToDay(this, endDay, e.x, e.y);
  RECT client{};
  GetClientRect(client);
  label_ =
      MakeLinkLabelBox(s, startDay, endDay, doc_->tasks.size() <= 1, doc_->pert_prop->layer_height1,
                       client, doc_->time_base().gczero_time, addtool::NewWorkSpan(*doc_));
  viewport()->update();
}

bool CPertView::OnRouteKey(int key) {
  if (key != Qt::Key_Space && key != Qt::Key_Up && key != Qt::Key_Down) return false;
  ToolState& state = tool_state_;
  if (!state.click_add_armed) return true;
  if (key == Qt::Key_Space) {
    state.row_override = state.row_override ? 0 : 1;
  } else if (key == Qt::Key_Up) {
    state.row_override = 1;
    state.route_row = std::max(1, state.route_row - 1);  // no row above the first
    state.route_down = 0;
  } else {
    state.row_override = 1;
    state.route_row = Sat(std::int64_t{state.route_row} + 1);
    state.route_down = 1;
  }
  TrackLinkRubberBandRouted();
  return true;
}

void CPertView::ScrollRectIntoView(const CPertWork* element) {
  if (!element) return;
  RECT rect = element->position;
  DocRectToClient(rect);
  RECT client{};
  GetClientRect(client);
  QScrollBar* h = horizontalScrollBar();
  h->setValue(ScrollToShowRect(h->value(), rect, client));
  viewport()->update();
}

namespace {

void PaintLinkLabelBox(QPainter& painter, const LinkLabelBox& box) {
  const RECT& r = box.rect;
  painter.save();
  painter.setPen(QPen(QColor(0, 128, 128), 1));
  painter.setBrush(QColor(255, 255, 128));
  painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
  const int mid = r.left + 100;
  painter.drawLine(r.left, r.top + 26, r.right - 1, r.top + 26);
  painter.drawLine(r.left, r.top + 52, r.right - 1, r.top + 52);
  painter.drawLine(mid, r.top, mid, r.bottom - 1);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(16);
  painter.setFont(font);
  painter.setPen(Qt::black);
  auto cell = [&](int left, int top, int right, int bottom, const QString& text) {
    painter.drawText(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), Qt::AlignCenter,
                     text);
  };
  cell(r.left, r.top, mid, r.top + 26, QString::fromUtf8(viewtexts::kLabelStartEnd));
  cell(mid, r.top, r.right, r.top + 26, QString::fromUtf8(viewtexts::kLabelDuration));
  cell(r.left, r.top + 26, mid, r.top + 52, box.start_date);
  cell(r.left, r.top + 52, mid, r.bottom, box.end_date);
  cell(mid, r.top + 26, r.right, r.top + 52, box.duration);
  cell(mid, r.top + 52, r.right, r.bottom, box.end_day);
  painter.restore();
}

}  // namespace

void CPertView::PaintToolFeedback(QPainter& painter) {
  DrawBarDragRect(painter);
  // The outlines of the selection being moved between rows.
  if (doc_ && tool_state_.drag_phase == DragPhase::kMove && captured_) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    for (const CPertWork* w : selection_) {
      if (w->drag_rect == w->position) continue;
      RECT r = w->drag_rect;
      DocRectToClient(r);
      painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
    }
  }
  // The annotation frames, their handles and drag outlines, in client pixels.
  if (!tracker_.Selection().empty()) {
    CDC dc(&painter);
    tracker_.Draw(&dc, this);
  }
  if (label_) PaintLinkLabelBox(painter, *label_);
  if (has_link_) {
    // The start of the link is marked with a small square in the element pen of links.
    if (doc_ && doc_->pert_prop) {
      painter.setPen(networkpaint::ElementPen(*doc_, 17));
      painter.setBrush(Qt::white);
      painter.drawRect(QRect(QPoint(link_[0].x - 2, link_[0].y - 2), QSize(4, 4)));
    }
    DrawLinkRubberBand(painter, link_);
  }
}

void CPertView::DrawLinkRubberBand(QPainter& painter, const std::array<POINT, 4>& points) const {
  // The figure is cyan, drawn exclusive-or over the plan; with the pens hidden ("is_pen" 0)
  // it does not show.
  const bool penShown = !doc_ || !doc_->pert_prop || doc_->pert_prop->is_pen != 0;
  const LinkFigure figure = MakeLinkFigure(points);
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(penShown ? QPen(QColor(0, 255, 255), 1) : QPen(Qt::NoPen));
  painter.setBrush(Qt::NoBrush);
  QPolygon line;
  for (const POINT& p : figure.polyline) line << QPoint(p.x, p.y);
  painter.drawPolyline(line);
  if (figure.has_arrow) {
    QPolygon head;
    for (const POINT& p : figure.arrow) head << QPoint(p.x, p.y);
    painter.drawPolygon(head);
  }
  painter.restore();
}

namespace {

// One scroll step along an axis for a point within 10 units of the visible span's far end
// (forward) or near end (back); answers the units it moved, both steps counted.
int ScrollTowardEdge(QScrollBar* bar, int at, int nearEnd, int farEnd) {
  int moved = 0;
  if (at >= farEnd - 10) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    moved += 10;
  }
  if (at <= nearEnd + 10) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    moved -= 10;
  }
  return moved;
}

}  // namespace

POINT CPertView::AutoScrollOnDrag(POINT diagram) {
  const QRect r = viewport()->rect();
  POINT a{r.left(), r.top()};
  POINT b{r.right() + 1, r.bottom() + 1};
  ClientRectToDoc(a, b);
  return POINT{ScrollTowardEdge(horizontalScrollBar(), diagram.x, a.x, b.x),
               ScrollTowardEdge(verticalScrollBar(), diagram.y, a.y, b.y)};
}

void CPertView::SetToolCursor(int resource) {
  if (resource == tool_cursor_) return;
  tool_cursor_ = resource;
  // The program's cursor resources by the shape that stands for them; the handle cursors of the
  // work parts are the pointing hand.
  struct Shape {
    int resource;
    Qt::CursorShape shape;
  };
  static constexpr Shape kShapes[] = {{toolcursor::kArrow, Qt::ArrowCursor},
                                      {toolcursor::kAnnotation, Qt::IBeamCursor},
                                      {toolcursor::kLinking, Qt::CrossCursor},
                                      {toolcursor::kSplitNode, Qt::CrossCursor},
                                      {toolcursor::kMoving, Qt::SizeVerCursor},
                                      {toolcursor::kHand, Qt::OpenHandCursor},
                                      {toolcursor::kTableColumn, Qt::SizeHorCursor},
                                      {toolcursor::kRightMargin, Qt::SizeHorCursor},
                                      {toolcursor::kBand, Qt::SizeVerCursor},
                                      {toolcursor::kLegend, Qt::SizeVerCursor},
                                      {toolcursor::kTitle, Qt::SizeVerCursor},
                                      {toolcursor::kBarStartEdge, Qt::SizeHorCursor},
                                      {toolcursor::kBarFinishEdge, Qt::SizeHorCursor},
                                      {toolcursor::kLeaderEnd, Qt::CrossCursor},
                                      {toolcursor::kSizeNWSE, Qt::SizeFDiagCursor},
                                      {toolcursor::kSizeNESW, Qt::SizeBDiagCursor},
                                      {toolcursor::kSizeWE, Qt::SizeHorCursor},
                                      {toolcursor::kSizeNS, Qt::SizeVerCursor},
                                      {toolcursor::kSizeAll, Qt::SizeAllCursor}};
  Qt::CursorShape shape = Qt::PointingHandCursor;
  for (const Shape& entry : kShapes)
    if (entry.resource == resource) shape = entry.shape;
  viewport()->setCursor(shape);
}
