// The grid control's library. It holds no control yet; this names the library so that it and
// its test program are built and linked while the control's pieces arrive.
#pragma once

namespace grid {

// "nodrix_grid".
const char* LibraryName();

}  // namespace grid
