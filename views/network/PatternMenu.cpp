#include "views/network/PatternMenu.h"

#include <QPainter>
#include <QPolygon>
#include <QWidgetAction>

#include "base/WinTypes.h"
#include "base/gdi/DC.h"
#include "views/network/MenuSwatch.h"

namespace {

// The property names an item's action carries its command id and pattern code under.
constexpr char kCommandProperty[] = "patternCommand";
constexpr char kPatternProperty[] = "patternCode";

// The brush of a pattern code: solid black, hollow, or a black hatch of that style.
QBrush PatternBrush(int code) {
  if (code == CPatternMenu::kSolid) return QBrush(Qt::black);
  if (code < 0 || code > static_cast<int>(win::HS_DIAGCROSS)) return QBrush(Qt::NoBrush);
  return QBrushFromLogBrush(
      LOGBRUSH{win::BS_HATCHED, RGB(0, 0, 0), static_cast<std::uint32_t>(code)});
}

}  // namespace

CPatternMenu::CPatternMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("PatternMenu"));
  connect(this, &QMenu::triggered, this, [this](QAction* action) {
    if (const int id = CommandOf(action)) emit patternChosen(id);
  });
}

QAction* CPatternMenu::AppendPatternItem(int commandId, int code) {
  auto* action = new QWidgetAction(this);
  action->setProperty(kCommandProperty, commandId);
  action->setProperty(kPatternProperty, code);
  action->setDefaultWidget(new CMenuSwatch(
      action, MeasureItem(),
      [code](QPainter& painter, const QRect& item, bool selected) {
        DrawItem(painter, item, code, selected);
      },
      this));
  addAction(action);
  return action;
}

int CPatternMenu::CommandOf(const QAction* action) {
  return action ? action->property(kCommandProperty).toInt() : 0;
}

int CPatternMenu::PatternOf(const QAction* action) {
  const QVariant code = action ? action->property(kPatternProperty) : QVariant();
  return code.isValid() ? code.toInt() : -1;
}

void CPatternMenu::DrawSwatch(QPainter& painter, const QRect& item, int code) {
  // The item's edges as GDI counts them: right and bottom outside.
  const int right = item.left() + item.width();
  const int bottom = item.top() + item.height();
  painter.save();
  painter.setBrush(PatternBrush(code));
  // A rectangle from (left + 2, top + 6) to (right - 2, bottom - 6), its right and bottom
  // edges outside, filled and outlined with the current pen (a stroked QRect covers one pixel
  // more than its size each way).
  painter.drawRect(QRect(QPoint(item.left() + 2, item.top() + 6), QPoint(right - 4, bottom - 8)));
  painter.restore();
}

QPolygon CPatternMenu::SelectionOutline(const QRect& item) {
  const int left = item.left();
  const int top = item.top();
  const int right = item.left() + item.width();
  const int bottom = item.top() + item.height();
  return QPolygon({QPoint(left, top), QPoint(left, bottom), QPoint(right - 2, bottom),
                   QPoint(right - 2, top), QPoint(left, top)});
}

void CPatternMenu::DrawItem(QPainter& painter, const QRect& item, int code, bool selected) {
  DrawSwatch(painter, item, code);
  if (!selected) return;
  // The frame is drawn inverting what lies under it, so drawing it twice takes it away.
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(SelectionOutline(item));
  painter.restore();
}
