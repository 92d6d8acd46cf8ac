/*
 * Paints the whole window in the control's colour for its section, and only once a control and a
 * sheet are set and the sheet is painting.
 */
#include "grid/ctrl/SGSectionWidget.h"

#include <QPainter>

#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"

CSGSectionWidget::CSGSectionWidget(int section) : CSGSection(section) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSGSectionWidget::Update() { update(); }

void CSGSectionWidget::paintEvent(QPaintEvent*) {
  if (!Ctrl() || !Sheet() || !Sheet()->painting) return;
  QPainter painter(this);
  painter.fillRect(rect(), Ctrl()->GetSectionBackColor(Section()));
}
