/*
 * Divides the unsigned magnitudes, adding half the divisor to round, then restores the sign that
 * was settled beforehand.
 */
#include "base/IntMath.h"

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const std::uint64_t p =
      product < 0 ? static_cast<std::uint64_t>(-product) : static_cast<std::uint64_t>(product);
  const std::uint64_t d = c < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(c))
                                : static_cast<std::uint64_t>(c);
  const std::uint64_t q = (p + d / 2) / d;
  // A negative result may reach INT_MAX + 1: -2147483648 × 1 / 1 gives q = 2147483648 and returns
  // INT_MIN.
  if (q > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + (negative ? 1u : 0u))
    return -1;
  return negative ? static_cast<int>(-static_cast<std::int64_t>(q)) : static_cast<int>(q);
}
