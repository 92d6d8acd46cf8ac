// Integer helpers shared by the time axis, the layout and the drawing.
#pragma once

#include <cstdint>

// a × b / c with a 64-bit product, rounded to the nearest integer (halves away from zero);
// -1 when c is 0 or the result does not fit 32 bits.
int MulDiv(int a, int b, int c);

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
