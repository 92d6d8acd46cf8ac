// A drop-down list whose entries are drawn by the list itself, each from the number or colour it
// carries (its item data), in the open list and in the closed box alike. Subclasses draw an
// entry and say how tall it is; the entries' data are their Qt::UserRole values.
#pragma once

#include <QComboBox>
#include <QRect>

#include "views/network/OwnerDrawItem.h"

class QPainter;

class COwnerDrawCombo : public QComboBox {
 public:
  explicit COwnerDrawCombo(QWidget* parent = nullptr);

  // The data of the entry at the index (0 outside the list).
  unsigned ItemData(int index) const;

  // Draws the entry of the data into its rectangle, selected or not.
  virtual void DrawEntry(QPainter& painter, const QRect& item, unsigned data, ItemAction action,
                         bool selected) const = 0;
  // The height of every entry.
  virtual int EntryHeight() const = 0;

 protected:
  // Inserts an entry of the data after the entries that do not sort after it (`compare` < 0
  // puts its first argument first); its index.
  int InsertSorted(unsigned data, int (*compare)(unsigned, unsigned));
  void paintEvent(QPaintEvent* event) override;
};
