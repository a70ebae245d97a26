#include "core/loaded_world_size.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Voxaria {

namespace {

// Positions (x, z) with |x| <= a, |z| <= a and |x| + |z| <= b, in closed form: the column |x| = s holds
// 2 min(a, b - s) + 1 positions, the full width while s <= b - a and one fewer on each side after that.
long double ColumnsWithin(long double a, long double b) {
  if (a < 0 || b < 0) return 0;
  const long double reach = std::min(a, b);
  const long double fullUpTo = std::min(reach, b - a);
  long double total = fullUpTo >= 0 ? (2 * fullUpTo + 1) * (2 * a + 1) : 0;
  const long double first = std::max<long double>(fullUpTo + 1, 0);
  if (first <= reach) {
    const long double count = reach - first + 1;
    const long double widths = (2 * b + 1) * count - 2 * ((first + reach) * count / 2);
    total += first == 0 ? 2 * widths - (2 * b + 1) : 2 * widths;
  }
  return total;
}

// The largest grid distance |dx| + |dz| a visit accepts: below range x 1.3, compared in single precision
// as the spawn walk compares it.
long double LargestColumnDistance(int spawnDistance) {
  return std::ceil(static_cast<long double>(float(spawnDistance) * 1.3f)) - 1;
}

}  // namespace

double ChunksKeptLoaded(int spawnDistance, int heightRange) {
  if (spawnDistance < 1 || heightRange < 0) return 0;
  const long double distance = spawnDistance;
  const long double reach = LargestColumnDistance(spawnDistance);
  const long double visited = ColumnsWithin(distance, reach);
  const long double withNeighbours = ColumnsWithin(distance + 1, reach + 1);
  // Heights are absolute, and the walk's cubes reach `distance` up and down from the centre.
  const long double layers = std::min<long double>(2.0L * heightRange + 1, 2 * distance + 1);
  return static_cast<double>(layers * withNeighbours + 2 * visited);
}

double LoadedWorldBytes(int sideLength, int spawnDistance, int heightRange) {
  const double side = std::max(sideLength, 0);
  return ChunksKeptLoaded(spawnDistance, heightRange) * side * side * side * double(sizeof(std::uint16_t));
}

}  // namespace Voxaria
