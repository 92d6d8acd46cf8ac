/*
 * Holds the profile's default font in a function-local static that starts zeroed, and lets a
 * document's own font take precedence over it.
 */
#include "model/settings/DefaultFont.h"

namespace {

LOGFONTW& ProfileFont() {
  static LOGFONTW font{};
  return font;
}

}  // namespace

const LOGFONTW& ProfileDefaultFont() { return ProfileFont(); }

void SetProfileDefaultFont(const LOGFONTW& font) { ProfileFont() = font; }

const LOGFONTW& DefaultFontFor(const LOGFONTW* documentFont) {
  return documentFont ? *documentFont : ProfileDefaultFont();
}
