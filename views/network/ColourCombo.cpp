/*
 * Colour combo entries carry a COLORREF as their data. They are inserted in CompareColourItems
 * order and drawn exactly as colour menu items.
 */
#include "views/network/ColourCombo.h"

#include "views/network/ColorMenu.h"

CColourCombo::CColourCombo(QWidget* parent) : COwnerDrawCombo(parent) {
  setObjectName(QStringLiteral("ColourCombo"));
}

int CColourCombo::CompareColourItems(COLORREF first, COLORREF second) {
  const auto sum = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
  // For example, a sum of 300 sorts before a sum of 301.
  if (sum(first) != sum(second)) return sum(first) < sum(second) ? -1 : 1;
  // Equal sums: an order that holds both ways, so that sorting gives one list.
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned a = (first >> shift) & 0xFF;
    const unsigned b = (second >> shift) & 0xFF;
    // With equal sums the larger byte goes first: pure red (red byte 255) sorts before pure blue
    // (blue byte 255).
    if (a != b) return b < a ? -1 : 1;
  }
  // The result is 0 only when red, green and blue all match; the top byte is not compared.
  return 0;
}

void CColourCombo::DrawColourComboItem(QPainter& painter, const QRect& item, COLORREF color,
                                       ItemAction action, bool selected) {
  CColorMenu::DrawItem(painter, item, color, action, selected);
}

int CColourCombo::AddColourComboItem(COLORREF color) {
  return InsertSorted(color, &CompareColourItems);
}
