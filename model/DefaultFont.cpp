/*
 * One zero-filled font record; callers change it through the reference.
 */
#include "model/DefaultFont.h"

LOGFONTW& ProgramDefaultFont() {
  static LOGFONTW font{};
  return font;
}
