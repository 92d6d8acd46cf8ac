#include "grid/GridLibrary.h"

#include <gtest/gtest.h>

namespace {

// The test program links the grid library and calls into it.
TEST(GridLibrary, NamesItself) { EXPECT_STREQ(grid::LibraryName(), "nodrix_grid"); }

}  // namespace
