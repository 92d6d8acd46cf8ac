// Integer helpers shared by every layer: values computed in 64 bits and stored in the 32-bit
// fields of the file, and the scaling of one quantity by the ratio of two others.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// The value bounded to the 32-bit range: a sum or product that leaves it stays at its edge.
inline int Sat(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// a × b / c with a 64-bit product, rounded to the nearest integer (halves away from zero);
// -1 when c is 0 or the result does not fit 32 bits.
int MulDiv(int a, int b, int c);
