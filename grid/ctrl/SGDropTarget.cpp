/*
 * Watches one window through an event filter and turns its drag enter, move and drop events into
 * calls of the On methods. A nonzero answer accepts the proposed action and zero ignores it. Each
 * move scrolls first and then asks about the cell under the point, so the cell is looked up after
 * the view may have moved. The window is held by a QPointer, so it reads as null once that widget
 * is destroyed.
 */
#include "grid/ctrl/SGDropTarget.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "grid/ctrl/SGCtrl.h"

CSGDropTarget::CSGDropTarget(CSGCtrl* ctrl) : QObject(ctrl), ctrl_(ctrl) {}

int CSGDropTarget::Register(QWidget* window) {
  if (!window) return 1;
  // Detaching first means a second Register drops the earlier window, so only one window is
  // watched at a time.
  Revoke();
  window_ = window;
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  return 0;
}

void CSGDropTarget::Revoke() {
  if (!window_) return;
  window_->removeEventFilter(this);
  window_->setAcceptDrops(false);
  window_ = nullptr;
}

int CSGDropTarget::OnDragEnter(const QMimeData* data) { return ctrl_->OnGridDragEnter(data); }

int CSGDropTarget::OnDragOver(const QMimeData* data, const QPoint& point) {
  int col = -1, row = -1;
  ctrl_->GetCellFromPoint(point.x(), point.y(), &col, &row);
  return ctrl_->OnGridDragOver(data, col, row);
}

int CSGDropTarget::OnDragScroll(const QPoint& point) {
  if (!window_) return 0;
  const int width = window_->width(), height = window_->height();
  // The edges are tested in this order, with one step per move event. A point in a corner, such as
  // (5,5), scrolls only to the left.
  if (point.x() <= 9)
    ctrl_->SetLeftCol(ctrl_->GetLeftCol() - 1);
  else if (point.x() > width - 10)
    ctrl_->SetLeftCol(ctrl_->GetLeftCol() + 1);
  else if (point.y() <= 9)
    ctrl_->SetTopRow(ctrl_->GetTopRow() - 1);
  else if (point.y() > height - 10)
    ctrl_->SetTopRow(ctrl_->GetTopRow() + 1);
  return 0;
}

int CSGDropTarget::OnDrop(const QMimeData* data, const QPoint& point) {
  // The paste below needs both values to be at least 0, so a drop outside any cell never pastes.
  int col = -1, row = -1;
  ctrl_->GetCellFromPoint(point.x(), point.y(), &col, &row);
  const int result = ctrl_->OnGridDrop(data, col, row);
  // Only text is pasted: data without it (or a drop outside the cells) changes nothing.
  if (result && data && data->hasText() && col >= 0 && row >= 0) {
    // The text is pasted only when GotoCell answers 0.
    if (ctrl_->GotoCell(col, row) == 0) ctrl_->PasteFromString(data->text());
  }
  return result;
}

bool CSGDropTarget::eventFilter(QObject* watched, QEvent* event) {
  // Events of other objects pass through untouched. Handled drag events return true, so the window
  // never sees them itself.
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (OnDragEnter(drag->mimeData()))
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      OnDragScroll(drag->position().toPoint());
      if (OnDragOver(drag->mimeData(), drag->position().toPoint()))
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (OnDrop(drop->mimeData(), drop->position().toPoint()))
        drop->acceptProposedAction();
      else
        drop->ignore();
      return true;
    }
    default:
      return false;
  }
}
