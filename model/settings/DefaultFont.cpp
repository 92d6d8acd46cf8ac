#include "model/settings/DefaultFont.h"

#include "model/document/PertDoc.h"

namespace {

LOGFONTW& ProfileFont() {
  static LOGFONTW font{};
  return font;
}

}  // namespace

const LOGFONTW& ProfileDefaultFont() { return ProfileFont(); }

void SetProfileDefaultFont(const LOGFONTW& font) { ProfileFont() = font; }

const LOGFONTW& DefaultFontFor(const CPertDoc* doc) {
  return doc ? doc->default_font : ProfileDefaultFont();
}
