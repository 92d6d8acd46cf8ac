/*
 * A menu item's widget, set as a QWidgetAction's default widget. Enter and leave events toggle a
 * selected flag that the draw callback receives. A left release inside the widget closes the menu
 * and triggers the action.
 */
#include "views/network/MenuSwatch.h"

#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>
#include <utility>

CMenuSwatch::CMenuSwatch(QWidgetAction* action, QSize size, Draw draw, QWidget* parent)
    : QWidget(parent), action_(action), draw_(std::move(draw)) {
  setFixedSize(size);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
}

void CMenuSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The callback draws over the menu's own background colour.
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.setPen(QPen(Qt::black, 0));
  draw_(painter, QRect(QPoint(0, 0), size()), selected_);
}

void CMenuSwatch::enterEvent(QEnterEvent*) { Select(true); }

void CMenuSwatch::leaveEvent(QEvent*) { Select(false); }

void CMenuSwatch::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the widget, after dragging off it, triggers nothing.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  // The menu closes before the command runs, as a menu's own item does.
  if (auto* menu = qobject_cast<QMenu*>(parentWidget())) menu->close();
  action_->trigger();
}

void CMenuSwatch::Select(bool selected) {
  // Repaints only when the flag actually changes.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}
