/*
 * Derives terrain bytes from a seed: the offsets shift two noise samples, which set a surface
 * level that each voxel's y is compared with. CalculateMap stores the results; the same rule can
 * answer for single positions outside a map.
 */
#include "altworld/terrain.h"

#include <cmath>
#include <random>

#include "altworld/simplex_noise.h"

NoiseOffsets DrawNoiseOffsets(int seed) {
  std::mt19937 generator(static_cast<std::uint32_t>(seed));
  std::uniform_int_distribution<int> draw(0, 2147483646);
  auto next = [&] { return float(draw(generator)) / 1000.0f; };
  NoiseOffsets offsets;
  // Separate statements fix which draw goes to which component.
  offsets.o0.x = next();
  offsets.o0.y = next();
  offsets.o0.z = next();
  offsets.o1.x = next();
  offsets.o1.y = next();
  offsets.o1.z = next();
  return offsets;
}

float CalculateNoiseValue(glm::vec3 pos, glm::vec3 offset, float scale) {
  const float x = std::fabs((pos.x + offset.x) * scale);
  const float y = std::fabs((pos.y + offset.y) * scale);
  const float z = std::fabs((pos.z + offset.z) * scale);
  const float noise = SimplexNoise::NoiseGenerator::Sample3D(x, y, z);
  // Clamping keeps the square root in GetTheoreticalByte defined.
  return noise > 0.0f ? noise : 0.0f;
}

std::uint8_t GetTheoreticalByte(glm::vec3 pos, int height, const NoiseOffsets& offsets) {
  const float a = CalculateNoiseValue(pos, offsets.o0, 0.009f);
  // With height 64, a = 0.25 and b = 0.5, broad is 44 * 0.5 + 10 = 32 and the surface 32. Both
  // samples also vary with pos.y, so a column need not be solid without gaps.
  const float broad = (float(height - 10) - 10.0f) * std::sqrt(a) + 10.0f;
  const float b = CalculateNoiseValue(pos, offsets.o1, 0.05f);
  const float surface = broad + (b * 10.0f - 5.0f);
  return surface >= pos.y ? 1 : 0;
}

// The bytes start at 0, which is air.
ChunkMap::ChunkMap(int width, int height)
    : width_(width), height_(height), bytes_(std::size_t(width) * std::size_t(height) * std::size_t(width)) {}

ChunkMap CalculateMap(glm::vec3 origin, int width, int height, const NoiseOffsets& offsets) {
  ChunkMap map(width, height);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      for (int z = 0; z < width; ++z)
        map.Set(x, y, z, GetTheoreticalByte(glm::vec3(float(x), float(y), float(z)) + origin, height, offsets));
  return map;
}
