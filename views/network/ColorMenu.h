// The colour pop-up: a column of colour swatches, each 20 by 20 pixels and filled with its
// colour; the item under the mouse is framed in the complementary colour. The owner appends the
// items with its own command ids and handles the command of the item chosen.
#pragma once

#include <QMenu>
#include <QRect>
#include <QSize>
#include <optional>

#include "base/WinTypes.h"
#include "views/network/OwnerDrawItem.h"

class QAction;
class QPainter;

class CColorMenu : public QMenu {
  Q_OBJECT

 public:
  // An empty menu; the owner appends the items.
  explicit CColorMenu(QWidget* parent = nullptr);

  // Appends an item of the colour that sends `commandId`; its action.
  QAction* AppendColorItem(int commandId, COLORREF color);
  // The command id and the colour of an item of the menu (0 and none for no item).
  static int CommandOf(const QAction* action);
  static std::optional<COLORREF> ColorOf(const QAction* action);

  // Every item is 20 by 20 pixels.
  static QSize MeasureItem() { return QSize(20, 20); }
  // Draws one item into its rectangle: a whole draw fills it with the colour; a selected item
  // gets a one-pixel frame round the rectangle in the complementary colour (each of red, green
  // and blue from 255 less itself); a selection change of an item no longer selected draws the
  // frame in the colour itself, which takes the complementary one away.
  static void DrawItem(QPainter& painter, const QRect& item, COLORREF color, ItemAction action,
                       bool selected);
  // The complementary colour.
  static COLORREF Complement(COLORREF color) { return color ^ 0x00FFFFFFu; }

 signals:
  // The item chosen, by its command id.
  void colorChosen(int commandId);
};
