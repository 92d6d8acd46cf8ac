/*
 * Defines the library's name function, which answers a fixed string.
 */
#include "grid/GridLibrary.h"

namespace grid {

const char* LibraryName() { return "nodrix_grid"; }

}  // namespace grid
