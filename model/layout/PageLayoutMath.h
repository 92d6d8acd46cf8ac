// Small sums of the page layout that other steps share.
#pragma once

#include <cstdint>

#include "base/WinTypes.h"

class CPertProp;

namespace pagelayout {
// A rectangle of 64-bit sums, each bounded to the 32-bit range.
RECT Rect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
// The title band's height: "head_height", twice when the title has two lines ("language" 2, 3).
int HeadHeight(const CPertProp& prop);
// The width of the Gantt table's columns: the number column and every shown column, or the
// stacked groups of the two-line table.
int TableColumnWidth(const CPertProp& prop);
}  // namespace pagelayout

// Millimetres as dots at `dots` per inch, rounded.
int MmToPixels(double mm, int dots);
