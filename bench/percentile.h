// The value below which the given fraction of the samples lie (0.5 the median, 1.0 the largest), taken by
// nearest rank; 0 for no samples. Shared by the benchmarks that report frame-time percentiles.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto at = std::size_t(fraction * double(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}
