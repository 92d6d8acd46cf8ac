// The network view's services for the edit tools: the routing of the mouse to the current tool,
// the undo and redo lists, the selection list, the feedback figures and the scrolling while
// dragging.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "base/ShellServices.h"
#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/elements/Annotation.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"
#include "views/network/PertView.h"
#include "views/tools/AddEdit.h"
#include "views/tools/EditTool.h"
#include "views/tools/LinkFigure.h"
#include "views/tools/Routing.h"

// ---- routing ----

void CPertView::SetTools(CToolRegistry* tools) {
  tools_ = tools ? tools : &CToolRegistry::Shared();
}

DocInteraction& CPertView::interaction() const { return doc_->interaction; }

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
  const Qt::KeyboardModifiers keys = event->modifiers();
  in.shift = keys & Qt::ShiftModifier;
  in.ctrl = keys & Qt::ControlModifier;
  in.alt = keys & Qt::AltModifier;
  in.left_held = event->buttons() & Qt::LeftButton;
  in.others_held = (event->buttons() & ~Qt::LeftButton) || in.shift || in.ctrl;

  DocInteraction& state = doc_->interaction;
  CPertEdit* tool = tools_->FindById(state.current_tool);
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
  // A read-only document lets only the watch tool see the left button and the moves.
  if (doc_->read_only && state.current_tool != static_cast<int>(EditTool::kWatch)) return true;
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

void CPertView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // A mouse mode ends when another window takes the keyboard (a menu only borrows it).
  if (event->reason() != Qt::PopupFocusReason) EndMouseMode();
  if (!doc_ || !doc_->interaction.time_drag) return;
  // The drag ends where the mouse was last seen: no further move.
  POINT last{doc_->interaction.time_drag_last_x, 0};
  DocToClient(last);
  CAddEdit::EndTimeDrag(*this, last);
}

// ---- undo and redo ----

void CPertView::PushUndo() {
  if (doc_) undo_.Push(*doc_);
}

void CPertView::DiscardLastUndo() { undo_.DiscardLast(); }

bool CPertView::ApplyEdit(const std::function<bool()>& change) {
  BeginEdit();
  const bool changed = change();
  EndEdit(changed);
  return changed;
}

void CPertView::EndEdit(bool changed) {
  if (!changed) {
    DiscardLastUndo();
    return;
  }
  if (doc_) doc_->SetModifiedFlag(true);
}

namespace {

// After an undo or a redo the plan is another one: the selection, the annotation frames and the
// schedule start afresh.
void AfterExchange(CPertView& view, CPertDoc& doc, CMultiRectTracker& tracker) {
  view.ClearSelection();
  tracker.RemoveAll();
  doc.ComputeSchedule();
  doc.Relayout();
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
    OnUndo();
    return true;
  }
  if (id == kRedoCommand) {
    OnRedo();
    return true;
  }
  return RunCommand(id);
}

bool CPertView::UpdateEditCommand(int id, CommandState& state) const {
  if (id != kUndoCommand && id != kRedoCommand) return UpdateCommand(id, state);
  state.enabled = id == kUndoCommand ? CanUndo() : CanRedo();
  state.checked = false;
  return true;
}

// ---- selection ----

namespace {

// The list stays ordered by computed start; equal starts keep their insertion order.
void InsertByStart(std::vector<CPertWork*>& list, CPertWork* element) {
  auto at = std::find_if(list.begin(), list.end(), [element](const CPertWork* w) {
    return w->compute_start_time > element->compute_start_time;
  });
  list.insert(at, element);
}

bool SameClass(const CPertWork* a, const CPertWork* b) { return typeid(*a) == typeid(*b); }

}  // namespace

void CPertView::SelectWork(CPertWork* work, bool extend, bool toggle) {
  if (!extend) selection_.clear();
  if (work) {
    // Works, groups and region descriptions are never mixed.
    if (!selection_.empty() && !SameClass(selection_.front(), work)) selection_.clear();
    auto handle = [&](CPertWork* element, bool selected) {
      if (!extend || !selected) {
        if (!selected) InsertByStart(selection_, element);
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
  for (size_t i = doc_->tasks.size(); i-- > 1;) {
    CPertJob* work = doc_->tasks[i];
    if (work && work->HitsRect(r, contain)) SelectWork(work, true, false);
  }
}

bool CPertView::GetClientRect(RECT& rect) const {
  const QRect r = viewport()->rect();
  rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  return true;
}

// ---- feedback ----

void CPertView::DrawDragRect(bool erase) {
  DocInteraction& state = doc_->interaction;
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
  doc_->interaction.drag_rect_drawn = 1;
  viewport()->update();
}

void CPertView::ClearFeedbackLink() {
  if (!has_link_) return;
  has_link_ = false;
  viewport()->update();
}

void CPertView::TrackLinkRubberBand() {
  DocInteraction& state = doc_->interaction;
  POINT a = state.press;
  POINT b = state.drag_point;
  const int y = RouteLinkStartY(*doc_, state.press_part, state.press_work, a, b);
  std::array<POINT, 4> points{a, POINT{a.x, y}, POINT{b.x, y}, b};
  for (POINT& p : points) DocToClient(p);
  SetFeedbackLink(points);
}

void CPertView::PaintToolFeedback(QPainter& painter) {
  // The outlines of the selection being moved between rows.
  if (doc_ && doc_->interaction.drag_phase == 1 && captured_) {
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
    tracker_.Draw(&dc);
  }
  if (has_link_) {
    const LinkFigure figure = MakeLinkFigure(link_);
    painter.setPen(QPen(QColor(0, 160, 160), 1));
    painter.setBrush(Qt::NoBrush);
    QPolygon line;
    for (const POINT& p : figure.polyline) line << QPoint(p.x, p.y);
    painter.drawPolyline(line);
    if (figure.has_arrow) {
      QPolygon head;
      for (const POINT& p : figure.arrow) head << QPoint(p.x, p.y);
      painter.drawPolygon(head);
    }
  }
}

POINT CPertView::AutoScrollOnDrag(POINT diagram) {
  POINT moved{0, 0};
  const QRect r = viewport()->rect();
  POINT a{r.left(), r.top()};
  POINT b{r.right() + 1, r.bottom() + 1};
  ClientRectToDoc(a, b);
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  if (diagram.x >= b.x - 10) {
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    moved.x += 10;
  }
  if (diagram.x <= a.x + 10) {
    h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    moved.x -= 10;
  }
  if (diagram.y >= b.y - 10) {
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    moved.y += 10;
  }
  if (diagram.y <= a.y + 10) {
    v->triggerAction(QAbstractSlider::SliderSingleStepSub);
    moved.y -= 10;
  }
  return moved;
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
  static constexpr Shape kShapes[] = {
      {toolcursor::kArrow, Qt::ArrowCursor},         {toolcursor::kAnnotation, Qt::IBeamCursor},
      {toolcursor::kLinking, Qt::CrossCursor},       {toolcursor::kSplitNode, Qt::CrossCursor},
      {toolcursor::kMoving, Qt::SizeVerCursor},      {toolcursor::kHand, Qt::OpenHandCursor},
      {toolcursor::kTableColumn, Qt::SizeHorCursor}, {toolcursor::kRightMargin, Qt::SizeHorCursor},
      {toolcursor::kBand, Qt::SizeVerCursor},        {toolcursor::kLegend, Qt::SizeVerCursor},
      {toolcursor::kTitle, Qt::SizeVerCursor}};
  Qt::CursorShape shape = Qt::PointingHandCursor;
  for (const Shape& entry : kShapes)
    if (entry.resource == resource) shape = entry.shape;
  viewport()->setCursor(shape);
}
