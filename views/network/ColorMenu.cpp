/*
 * Builds a pop-up menu of colour swatches. Each item is a QWidgetAction that carries its command
 * id and its colour as dynamic properties. Its widget is a CMenuSwatch, which paints the item
 * through DrawItem. The menu's triggered signal is passed on as colorChosen with the item's
 * command id. The colour combo reuses DrawItem for its entries.
 */
#include "views/network/ColorMenu.h"

#include <QPainter>
#include <QWidgetAction>

#include "base/gdi/DC.h"
#include "views/network/MenuSwatch.h"

namespace {

// The property names an item's action carries its command id and colour under.
constexpr char kCommandProperty[] = "colorCommand";
constexpr char kColorProperty[] = "colorValue";

}  // namespace

CColorMenu::CColorMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("ColorMenu"));
  connect(this, &QMenu::triggered, this, [this](QAction* action) {
    // An action without the command property reads as 0, and so does an item whose id is 0;
    // neither emits anything.
    if (const int id = CommandOf(action)) emit colorChosen(id);
  });
}

QAction* CColorMenu::AppendColorItem(int commandId, COLORREF color) {
  auto* action = new QWidgetAction(this);
  action->setProperty(kCommandProperty, commandId);
  // Stored as uint so that ColorOf can read it back with toUInt.
  action->setProperty(kColorProperty, static_cast<uint>(color));
  action->setDefaultWidget(new CMenuSwatch(
      action, MeasureItem(),
      [color](QPainter& painter, const QRect& item, bool selected) {
        // The swatch always asks for a whole draw; hover reaches DrawItem only through `selected`.
        DrawItem(painter, item, color, ItemAction::kDrawEntire, selected);
      },
      this));
  addAction(action);
  return action;
}

int CColorMenu::CommandOf(const QAction* action) {
  return action ? action->property(kCommandProperty).toInt() : 0;
}

std::optional<COLORREF> CColorMenu::ColorOf(const QAction* action) {
  const QVariant color = action ? action->property(kColorProperty) : QVariant();
  // An action not made by AppendColorItem gives none rather than black.
  if (!color.isValid()) return std::nullopt;
  return static_cast<COLORREF>(color.toUInt());
}

void CColorMenu::DrawItem(QPainter& painter, const QRect& item, COLORREF color, ItemAction action,
                          bool selected) {
  if (action == ItemAction::kDrawEntire) painter.fillRect(item, QColorFromRef(color));
  // A whole draw of an unselected item ends after the fill; a selection change always draws the
  // frame.
  if (!selected && action != ItemAction::kSelectionChange) return;
  // The frame lies on the item's outermost pixels.
  painter.save();
  painter.setPen(QPen(QColorFromRef(selected ? Complement(color) : color), 0));
  painter.setBrush(Qt::NoBrush);
  // Source mode makes the pen's colour replace the pixels, so a frame in the item's own colour
  // fully restores them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // With a cosmetic pen a stroked QRect covers one pixel more each way, so a 20 by 20 item at
  // (0,0) is stroked as (0,0)-(19,19).
  painter.drawRect(item.adjusted(0, 0, -1, -1));
  painter.restore();
}
