// The fill-pattern pop-up of a bar: a column of small swatches, each 20 by 20 pixels, one fill
// pattern each (a black hatch, solid black or hollow). The view that owns it appends the items
// with its own command ids and handles the command of the item chosen; the menu only shows the
// patterns and reports the choice.
#pragma once

#include <QMenu>
#include <QRect>
#include <QSize>

class QAction;
class QPainter;
class QPolygon;

class CPatternMenu : public QMenu {
  Q_OBJECT

 public:
  // Pattern codes of the items: 0 to 5 the hatches (horizontal, vertical, forward diagonal,
  // backward diagonal, cross, diagonal cross), 6 solid black, 7 hollow.
  static constexpr int kSolid = 6;
  static constexpr int kHollow = 7;

  // An empty menu; the owner appends the items.
  explicit CPatternMenu(QWidget* parent = nullptr);

  // Appends an item of the pattern `code` that sends `commandId`; its action.
  QAction* AppendPatternItem(int commandId, int code);
  // The command id and the pattern code of an item of the menu (0 and -1 for no item).
  static int CommandOf(const QAction* action);
  static int PatternOf(const QAction* action);

  // Every item is 20 by 20 pixels.
  static QSize MeasureItem() { return QSize(20, 20); }
  // Draws one item into its rectangle `item` (left, top inside; right, bottom outside): the
  // swatch of the pattern from (left + 2, top + 6) to (right - 2, bottom - 6), outlined with the
  // painter's pen; a selected item is framed by an inverted outline from (left, top) to
  // (right - 2, bottom).
  static void DrawItem(QPainter& painter, const QRect& item, int code, bool selected);
  // The swatch alone, and the outline that marks a selected item (its five corners).
  static void DrawSwatch(QPainter& painter, const QRect& item, int code);
  static QPolygon SelectionOutline(const QRect& item);

 signals:
  // The item chosen, by its command id.
  void patternChosen(int commandId);
};
