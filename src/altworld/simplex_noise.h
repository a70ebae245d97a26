// 3D simplex noise on Ken Perlin's reference permutation, in its common published formulation (skew 1/3,
// unskew 1/6, radius 0.6, scale 32). It has no seed: worlds differ only through the offsets their callers
// add to the position. No state and no allocation, so any number of threads may sample at once.
#pragma once

#include <array>
#include <cstdint>

namespace SimplexNoise {

class NoiseGenerator {
 public:
  // Roughly within [-1, 1]; 0 at the origin.
  static float Sample3D(float x, float y, float z);
  // The 256 entries of the permutation, then the same 256 again, so that perm[i + 256] == perm[i].
  static const std::array<std::uint8_t, 512>& perm();
};

}  // namespace SimplexNoise
