// Helpers shared by the time axis, the layout and the drawing.
#pragma once

#include <cstdint>

#include "base/IntMath.h"

// Ascending quicksort of keys[first..last] carrying values[first..last] along.
void SortByKey(int* keys, int* values, int first, int last);

class CPertDoc;

namespace timeaxis {
// Width of day d of the table in hundredths of a diagram unit (w[d] × numerator × 1,440 /
// denominator, the day bounded to the table).
std::int64_t DayUnits(const CPertDoc& doc, int day);
// X[d], the start of day d in hundredths of a unit; days past the table continue with the width
// of its last day.
std::int64_t DayStart(const CPertDoc& doc, std::int64_t day);
}  // namespace timeaxis
