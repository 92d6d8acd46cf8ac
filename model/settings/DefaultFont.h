// The default font of new works and groups. Each document keeps its own
// (CPlanContext::default_font: its settings' work font as the document was made). Before that,
// and for an element made without a document, the font of the profile's "Default Font" section
// counts: the shell loads it once at start-up, and it is all zero until then.
#pragma once

#include "base/WinTypes.h"

// The profile's default font, and the setter the shell calls when it has read the profile.
const LOGFONTW& ProfileDefaultFont();
void SetProfileDefaultFont(const LOGFONTW& font);

// The font a new work or group starts with: its document's default font (`documentFont`), or the
// profile's for an element without a document (null).
const LOGFONTW& DefaultFontFor(const LOGFONTW* documentFont);
