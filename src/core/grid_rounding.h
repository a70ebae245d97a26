// Turning world coordinates into grid indices without undefined behaviour.
//
// Positions become voxel indices by rounding to the nearest integer, a value exactly halfway going to the
// even neighbour (2.5 gives 2, 3.5 gives 4, -0.5 gives 0); voxel indices become chunk indices by dividing
// with rounding down (-1 / 16 is -1). A value that is not finite, or whose index leaves 32 bits, has no
// index: callers refuse it and say so.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace Voxaria {

inline std::optional<std::int32_t> RoundHalfToEven(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double below = std::floor(value);
  const double fraction = value - below;
  double rounded = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
  if (rounded < double(std::numeric_limits<std::int32_t>::min()) ||
      rounded > double(std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

// Rounds towards negative infinity; divisor > 0.
constexpr std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace Voxaria
