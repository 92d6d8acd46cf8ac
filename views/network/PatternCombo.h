// A drop-down list of fill patterns (the codes of the pattern menu), each entry drawn as the
// pattern's swatch; the selected entry is framed light grey. Entries are kept in the order of
// their codes.
#pragma once

#include "views/network/OwnerDrawCombo.h"

class CPatternCombo : public COwnerDrawCombo {
 public:
  explicit CPatternCombo(QWidget* parent = nullptr);

  // -1, 0 or 1 as the first code is smaller than, equal to or larger than the second.
  static int ComparePatternItems(unsigned first, unsigned second);
  // An entry: on a whole draw the pattern's swatch; a selected entry then gets its frame (the
  // pattern menu's outline) in light grey; a selection change of an entry no longer selected
  // draws the outline in white, which takes the grey away.
  static void DrawPatternComboItem(QPainter& painter, const QRect& item, int code,
                                   ItemAction action, bool selected);
  // Every entry is 20 pixels high.
  static int MeasurePatternComboItem() { return 20; }
  // Adds an entry of the pattern code in its place; its index.
  int AddPatternComboItem(int code);

  void DrawEntry(QPainter& painter, const QRect& item, unsigned data, ItemAction action,
                 bool selected) const override {
    DrawPatternComboItem(painter, item, static_cast<int>(data), action, selected);
  }
  int EntryHeight() const override { return MeasurePatternComboItem(); }
};
