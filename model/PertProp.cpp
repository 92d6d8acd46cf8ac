/*
 * Resets a plan's display settings: the work font, color setup and base width.
 */
#include "model/PertProp.h"

// Zeroing the font first leaves every font field not assigned below at 0.
void CPertProp::SetDefaults() {
  work_logfont = LOGFONTW{};
  work_logfont.lfHeight = -12;
  work_logfont.lfWeight = 400;
  work_logfont.lfCharSet = 134;
  work_logfont.lfOutPrecision = 3;
  work_logfont.lfClipPrecision = 2;
  work_logfont.lfQuality = 1;
  work_logfont.lfPitchAndFamily = 2;
  work_logfont.SetFaceName(QString::fromUtf8("宋体"));
  color_setup = 0;
  base_width = 66;
}
