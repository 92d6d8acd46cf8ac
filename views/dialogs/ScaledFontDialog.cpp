/*
 * Links a LOGFONTW font setting to a font chooser. ChooseFontScaled converts the stored height to
 * the screen's resolution and shows a copy through the chooser. On OK it writes back the chosen
 * font, with a height rebuilt from the chosen point size. QtFontChooser supplies such a chooser
 * over QFontDialog.
 */
#include "views/dialogs/ScaledFontDialog.h"

#include <QFont>
#include <QFontDialog>
#include <cmath>

#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/settings/PenTable.h"

namespace fontdialog {

FontChooser QtFontChooser(QWidget* parent) {
  return [parent](const LOGFONTW& shown, COLORREF color) -> std::optional<FontChoice> {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, QFontFromLogFont(shown), parent);
    if (!ok) return std::nullopt;
    FontChoice choice;
    // Starting from the shown font keeps the fields the Qt font does not set; the caller replaces
    // the height.
    choice.font = shown;
    choice.font.SetFaceName(chosen.family());
    choice.font.lfWeight = static_cast<int>(chosen.weight());
    choice.font.lfItalic = chosen.italic() ? 1 : 0;
    choice.font.lfUnderline = chosen.underline() ? 1 : 0;
    choice.font.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    // Tenths of a point, rounded: 10.5 pt gives 105.
    choice.point_tenths = static_cast<int>(std::lround(chosen.pointSizeF() * 10));
    choice.color = color;
    return choice;
  };
}

bool ChooseFontScaled(CPertDoc& doc, LOGFONTW& font, COLORREF& color, int dots_per_inch,
                      const FontChooser& chooser) {
  if (!chooser) return false;
  LOGFONTW shown = font;
  shown.lfHeight = FontHeightForResolution(font.lfHeight, dots_per_inch);
  const std::optional<FontChoice> choice = chooser(shown, color);
  if (!choice) return false;
  font = choice->font;
  font.lfHeight = FontHeightFromPointSize(choice->point_tenths);
  color = choice->color;
  // Set on any OK, even when the same font is chosen again.
  doc.SetModifiedFlag(true);
  return true;
}

}  // namespace fontdialog
