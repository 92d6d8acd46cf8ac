// The kinds, forms, modes and hit parts are the settings' (model/settings/Kinds.h), below the
// document; this name stays for the files that include them from here.
#pragma once

#include "model/settings/Kinds.h"
