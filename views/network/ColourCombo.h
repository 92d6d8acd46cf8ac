// A drop-down list of colours, each entry filled with its colour as the colour menu draws it;
// entries are kept from the darkest (smallest sum of red, green and blue) to the lightest.
#pragma once

#include "base/WinTypes.h"
#include "views/network/OwnerDrawCombo.h"

class CColourCombo : public COwnerDrawCombo {
 public:
  explicit CColourCombo(QWidget* parent = nullptr);

  // -1 when the first colour sorts before the second, 1 when after, 0 for the same colour:
  // the smaller sum of red, green and blue first; with equal sums, the first byte (red, green,
  // blue) in which they differ decides, the colour whose byte is larger first.
  static int CompareColourItems(COLORREF first, COLORREF second);
  // An entry as the colour menu draws its item.
  static void DrawColourComboItem(QPainter& painter, const QRect& item, COLORREF color,
                                  ItemAction action, bool selected);
  // Every entry is 20 pixels high.
  static int MeasureColourComboItem() { return 20; }
  // Adds an entry of the colour in its place; its index.
  int AddColourComboItem(COLORREF color);

  void DrawEntry(QPainter& painter, const QRect& item, unsigned data, ItemAction action,
                 bool selected) const override {
    DrawColourComboItem(painter, item, data, action, selected);
  }
  int EntryHeight() const override { return MeasureColourComboItem(); }
};
