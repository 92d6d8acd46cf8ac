// The font dialog with the screen's scaling: a font of the plan is stored with its height at 96
// dots per inch, shown in the dialog at the screen's resolution, and taken back from the point
// size the planner chose.
#pragma once

#include <functional>
#include <optional>

#include "base/WinTypes.h"

class CPertDoc;
class QWidget;

namespace fontdialog {

// What the planner chose: the font (its height is not read), its size in tenths of a point and
// the text colour.
struct FontChoice {
  LOGFONTW font;
  int point_tenths = 0;
  COLORREF color = 0;
};
// Shows a font (its height in pixels of the screen) with a text colour; nothing on Cancel.
using FontChooser = std::function<std::optional<FontChoice>(const LOGFONTW& shown, COLORREF color)>;

// Qt's font dialog over the parent; it offers no colour, so the colour comes back as given.
FontChooser QtFontChooser(QWidget* parent);

// Shows `font` at the screen's `dots_per_inch` with `color` through the chooser; on OK the
// chosen font and colour replace them, the height the one of the chosen point size, and the
// plan is marked modified. False on Cancel, with nothing changed.
bool ChooseFontScaled(CPertDoc& doc, LOGFONTW& font, COLORREF& color, int dots_per_inch,
                      const FontChooser& chooser);

}  // namespace fontdialog
