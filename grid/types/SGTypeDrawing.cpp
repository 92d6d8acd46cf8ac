/*
 * Low-level drawing helpers for the cell types: detecting a printer or PDF painter, and taking the
 * drop button's width from the style's scroll-bar extent. They also draw the button's face and its
 * down-pointing glyph, either in screen pixels or as a scaled triangle for print.
 */
#include "grid/types/SGTypeDrawing.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QPolygonF>
#include <QStyle>

namespace sgdraw {

bool IsPrinting(const QPainter* dc) {
  if (!dc || !dc->isActive()) return false;
  const QPaintDevice* device = dc->device();
  const QPaintEngine* engine = dc->paintEngine();
  // A painter counts as printing when its device is a printer or its paint engine is PDF.
  return (device && device->devType() == QInternal::Printer) ||
         (engine && engine->type() == QPaintEngine::Pdf);
}

int ButtonWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

void DrawGlyph(QPainter* dc, const QRect& button, const QRect& cell, bool grey) {
  // The glyph is rows of 5, 3 and 1 pixels, centred across the button and down the cell; a 17-wide
  // button at x 83 puts it at x 89.
  const int x0 = button.left() + (button.width() - 5) / 2;
  const int y0 = cell.top() + (cell.height() - 3) / 2;
  const QColor ink = grey ? QColor(128, 128, 128) : QColor(Qt::black);
  dc->fillRect(QRect(x0, y0, 5, 1), ink);
  dc->fillRect(QRect(x0 + 1, y0 + 1, 3, 1), ink);
  dc->fillRect(QRect(x0 + 2, y0 + 2, 1, 1), ink);
  if (!grey) return;
  // Two white strokes up to the right, each ending one pixel short of its end point, give the
  // grey glyph the embossed look of something that cannot be pressed.
  for (int i = 0; i < 2; ++i) dc->fillRect(QRect(x0 + 3 + i, y0 + 2 - i, 1, 1), Qt::white);
  for (int i = 0; i < 3; ++i) dc->fillRect(QRect(x0 + 3 + i, y0 + 3 - i, 1, 1), Qt::white);
}

void DrawFace(QPainter* dc, const QRect& button, const QRect& inner) {
  const QColor face = QApplication::palette().color(QPalette::Button);
  dc->fillRect(inner, face);
  // The column just left of the button is also filled with the face colour.
  dc->fillRect(QRect(button.left() - 1, button.top(), 1, button.height()), face);
}

void DrawPrintedGlyph(QPainter* dc, const QRect& button) {
  const double w = button.width();
  const double h = button.height();
  QPolygonF triangle;
  // The triangle spans 30% to 70% across and 5/12 to 7/12 down, so it scales with the button.
  triangle << QPointF(button.left() + w * 0.3, button.top() + h * 5 / 12)
           << QPointF(button.left() + w * 0.7, button.top() + h * 5 / 12)
           << QPointF(button.left() + w * 0.5, button.top() + h * 7 / 12);
  dc->save();
  dc->setPen(Qt::NoPen);
  dc->setBrush(Qt::black);
  dc->drawPolygon(triangle);
  // A zero-width pen draws the top edge one device pixel thick at any scale.
  dc->setPen(QPen(Qt::black, 0));
  dc->drawLine(button.topLeft(), button.topRight());
  dc->restore();
}

}  // namespace sgdraw
