// A set of 32 colours, one per drawing-element kind; the screen and the print set.
#pragma once

#include <array>

#include "model/WinTypes.h"

class CPertColorSet {
 public:
  CPertColorSet() { colors.fill(0); }
  std::array<COLORREF, 32> colors{};
  friend bool operator==(const CPertColorSet&, const CPertColorSet&) = default;
};
