// Drawing of grid parts (cells, headings, check boxes, radio and push buttons, drop-down
// buttons, arrows, progress bars) in the look of the current Qt style instead of the grid's own
// lines and fills. Every drawing call answers whether it drew; a caller that gets false draws
// the plain way. The process-wide switch starts off, so the grid draws plainly unless an
// application (or a test) turns it on with SetUseThemesSwitch.
//
// A part is looked up by its kind or-ed with a state bit in a table of parts, one table per
// theme style. Kinds: 0x10 cell, 0x20 outermost column-heading row, 0x40 outermost row-heading
// column, 0x80 other heading cells and the corner, 0x100 drop-down button, 0x200/0x400/0x800
// check box unchecked/checked/mixed, 0x1000 radio off, 0x2000 and 0x4000 radio on, 0x8000 push
// button, 0x10000 up arrow, 0x20000 down arrow, 0x40000 progress chunk, 0x80000 progress bar.
#pragma once

#include <QRect>
#include <QString>

class QPainter;
class QWidget;

class SGXPThemes {
 public:
  virtual ~SGXPThemes() = default;

  // One part of the table: the theme class name, part and state it stands for.
  struct PartEntry {
    QString class_name;
    int part = 0;
    int state = 0;
  };

  static void SetUseThemesSwitch(bool on);
  static bool UseThemesSwitch();
  // True when the switch is on and a Qt style is there to draw with.
  static bool UseThemes();

  static bool DrawBackground(QWidget* window, QPainter* dc, int kind, int state, const QRect& rect,
                             const QRect* clip = nullptr);
  // A raised (border style bit 0x2000) or sunken frame; the inside goes to `content`.
  static bool DrawEdge(QWidget* window, QPainter* dc, int kind, int state, const QRect& rect,
                       int borderStyle, int edgeFlags, QRect* content = nullptr);
  static bool DrawText(QWidget* window, QPainter* dc, int kind, int state, const QString& text,
                       int flags, const QRect& rect);
  // 6 current and selected, 4 selected, 2 current, 1 neither.
  static int StateFromFlags(bool selected, bool current);
  // Forgets the part table; the next drawing call builds it again.
  static void CleanUp();
  static void SetThemeStyle(int style);
  static int ThemeStyle();
  static void SetPartEntry(int kind, int state, const QString& className, int part, int stateNo);
  // The entry of kind | state, or null when the current style has none.
  static const PartEntry* LookUpPart(int kind, int state);
};
