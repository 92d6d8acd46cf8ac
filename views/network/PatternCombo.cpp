/*
 * Pattern combo entries carry pattern codes as their data and are inserted in code order. They are
 * drawn with the pattern menu's swatch and its selection outline.
 */
#include "views/network/PatternCombo.h"

#include <QPainter>
#include <QPolygon>

#include "views/network/PatternMenu.h"

CPatternCombo::CPatternCombo(QWidget* parent) : COwnerDrawCombo(parent) {
  setObjectName(QStringLiteral("PatternCombo"));
}

int CPatternCombo::ComparePatternItems(unsigned first, unsigned second) {
  return first < second ? -1 : first > second ? 1 : 0;
}

void CPatternCombo::DrawPatternComboItem(QPainter& painter, const QRect& item, int code,
                                         ItemAction action, bool selected) {
  if (action == ItemAction::kDrawEntire) CPatternMenu::DrawSwatch(painter, item, code);
  if (!selected && action != ItemAction::kSelectionChange) return;
  painter.save();
  // The white outline erases the grey only because the list and the closed box paint entries on
  // white.
  painter.setPen(QPen(selected ? QColor(200, 200, 200) : QColor(Qt::white), 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(CPatternMenu::SelectionOutline(item));
  painter.restore();
}

int CPatternCombo::AddPatternComboItem(int code) {
  // The code is cast to unsigned, so a negative code sorts after every other entry.
  return InsertSorted(static_cast<unsigned>(code), &ComparePatternItems);
}
