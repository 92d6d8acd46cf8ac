#include "model/settings/DefaultFont.h"

LOGFONTW& ProgramDefaultFont() {
  static LOGFONTW font{};
  return font;
}
