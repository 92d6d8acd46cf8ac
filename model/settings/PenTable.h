// The pen table by drawing-element kind, the configured-font number and the small settings
// helpers that go with them. The document's drawing steps (CPertDoc::SelectElementPen and
// friends) pass their own members in; the drawing code then builds its pen, brush and font
// from the LOGPEN, LOGBRUSH and LOGFONTW values these functions leave behind.
#pragma once

#include "base/WinTypes.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"

// Number of the configured font the next font selection uses (0-9, see
// CPertProp::ConfiguredFont); drawing code sets it right before each selection. 1 at start.
extern int g_curFontIndex;

// Fills prop.cur_pen and the colour of prop.cur_brush for the drawing-element kind 1-32 from
// the current colour set `colors` and the line widths of `prop`. The style always becomes
// solid first; a kind outside 1-32 changes nothing else. Kind 31 (region descriptions) takes
// `region_line_color` and `region_line_width` of the document's region-description settings.
void SelectElementPen(CPertProp& prop, const CPertColorSet& colors, int kind,
                      COLORREF region_line_color, int region_line_width);
// The same selection made on a pen and brush colour of the caller's own (the settings' current
// ones untouched): a drawing keeps them apart from the settings, so that passes drawn at once
// on several threads each select their own.
struct ElementPenState {
  LOGPEN pen{win::PS_SOLID, {1, 1}, 0x00FFFFFF};
  COLORREF brush = 0xFFFFFFFF;
};
void SelectElementPen(ElementPenState& state, const CPertProp& prop, const CPertColorSet& colors,
                      int kind, COLORREF region_line_color, int region_line_width);

// The font a font selection creates: the configured font numbered g_curFontIndex, or null
// when that number is outside 0-9 (nothing is selected then).
const LOGFONTW* CurrentConfiguredFont(const CPertProp& prop);

// Confirmation before printing with the print colours: TRUE at once when "color_setup" is
// non-zero or `print_command` is set; otherwise asks, and on OK makes the print set current
// (`current` := the print set), sets "color_setup" to 1 and answers TRUE; Cancel answers FALSE.
bool AskPrintColors(CPertProp& prop, CPertColorSet& current, bool print_command);

// Font heights of the scaled font dialog: a height at 96 dots per inch converted to the
// screen's vertical resolution, and the height that a chosen size in tenths of a point gives.
int FontHeightForResolution(int height96, int dots_per_inch);
int FontHeightFromPointSize(int tenths_of_point);

// Recomputes the Gantt row height from a (negative) font height `font_height`.
void AdjustTableWidth(CPertProp& prop, int font_height);
