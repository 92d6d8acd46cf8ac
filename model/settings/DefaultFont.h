// The program-wide default font that every new work and group copies. It is all zero until
// the shell loads it from the profile or a new document copies the settings' work font into it.
#pragma once

#include "base/WinTypes.h"

LOGFONTW& ProgramDefaultFont();
