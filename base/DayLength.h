// The length of a day in the unit of every work and node time.
#pragma once

#include <cstdint>

// Minutes in a day: every work and node time counts minutes from the project start.
inline constexpr std::int64_t kDay = 1440;
