// The simplex noise, the terrain rule and the noise offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "altworld/simplex_noise.h"
#include "altworld/terrain.h"

namespace {

using SimplexNoise::NoiseGenerator;

// A sample point and the noise value expected there.
struct NoiseCase {
  float x, y, z, expected;
};

// The expected values carry four decimals, so the tolerance is half a unit of the last one.
TEST(SimplexNoise, GivesTheReferenceValues) {
  const NoiseCase cases[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.25f, 0.125f, 0.3014f}, {1.5f, 2.25f, 3.125f, 0.5831f}};
  for (const NoiseCase& c : cases)
    EXPECT_NEAR(NoiseGenerator::Sample3D(c.x, c.y, c.z), c.expected, 5e-5) << c.x << ", " << c.y << ", " << c.z;
}

TEST(SimplexNoise, RunsOnPerlinsPermutationTwice) {
  const auto& perm = NoiseGenerator::perm();
  EXPECT_EQ(perm[0], 151);
  EXPECT_EQ(perm[1], 160);
  EXPECT_EQ(perm[255], 180);
  // Counts how often each value turns up in the first half. A count of one for all 256 proves a
  // permutation, and the second half must repeat the first.
  std::array<int, 256> seen{};
  for (int i = 0; i < 256; ++i) {
    ++seen[perm[std::size_t(i)]];
    EXPECT_EQ(perm[std::size_t(i + 256)], perm[std::size_t(i)]);
  }
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
}

TEST(Terrain, NoiseValueIsNeverNegative) {
  int negativeSamples = 0;
  for (float x = 0; x < 40; x += 1.3f)
    for (float z = 0; z < 40; z += 0.7f) {
      const glm::vec3 pos(x, 3.0f, z);
      // Samples the raw noise at the same scaled position, to show that some values really were
      // below zero before the clamp.
      negativeSamples += NoiseGenerator::Sample3D(x * 0.05f, 3.0f * 0.05f, z * 0.05f) < 0 ? 1 : 0;
      EXPECT_GE(CalculateNoiseValue(pos, glm::vec3(0.0f), 0.05f), 0.0f);
    }
  EXPECT_GT(negativeSamples, 0);  // the clamp was exercised
}

NoiseOffsets SomeOffsets() { return DrawNoiseOffsets(777); }

// Samples columns on both sides of the origin, so negative coordinates are covered as well.
TEST(Terrain, WithHeightTwentyEveryVoxelUpToFiveIsSolid) {
  const NoiseOffsets offsets = SomeOffsets();
  for (int x = -30; x < 30; x += 3)
    for (int z = -30; z < 30; z += 2)
      for (int y = 0; y <= 5; ++y)
        EXPECT_EQ(GetTheoreticalByte(glm::vec3(float(x), float(y), float(z)), 20, offsets), 1);
}

TEST(Terrain, ASmallerHeightLowersTheSurface) {
  const NoiseOffsets offsets = SomeOffsets();
  int lowered = 0;
  for (int x = 0; x < 200; x += 7)
    for (int z = 0; z < 200; z += 5)
      for (int y = 0; y < 20; ++y) {
        const glm::vec3 pos = glm::vec3(float(x), float(y), float(z));
        const int low = GetTheoreticalByte(pos, 12, offsets), high = GetTheoreticalByte(pos, 20, offsets);
        // A voxel solid at height 12 must be solid at 20 too. This alone would also pass if height
        // had no effect, so the sum below must come out above zero.
        EXPECT_LE(low, high);
        lowered += high - low;
      }
  EXPECT_GT(lowered, 0);
}

TEST(Terrain, AMapHoldsTheRuleAtItsOriginPlusTheLocalIndex) {
  const NoiseOffsets offsets = SomeOffsets();
  const glm::vec3 origin(-40.0f, 0.0f, 20.0f);
  const ChunkMap map = CalculateMap(origin, 20, 20, offsets);
  int solid = 0;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      for (int z = 0; z < 20; ++z) {
        ASSERT_EQ(map.At(x, y, z), GetTheoreticalByte(origin + glm::vec3(float(x), float(y), float(z)), 20, offsets));
        // Adding the bytes counts the solid voxels, since solid terrain is 1. Six full layers give
        // 20 * 20 * 6 = 2400, and a total below 8000 proves that some air remains.
        solid += map.At(x, y, z);
      }
  EXPECT_GT(solid, 20 * 20 * 6 - 1);  // at least the six solid layers
  EXPECT_LT(solid, 20 * 20 * 20);
}

// Two draws from seed 42 must agree in both offsets, while seed 43 must differ in the first.
TEST(Terrain, OffsetsDependOnTheSeedAloneAndStayInRange) {
  const NoiseOffsets a = DrawNoiseOffsets(42), b = DrawNoiseOffsets(42), c = DrawNoiseOffsets(43);
  EXPECT_EQ(a.o0, b.o0);
  EXPECT_EQ(a.o1, b.o1);
  EXPECT_NE(a.o0, c.o0);
  // Checks all six components of both offsets against the same closed range.
  for (const float v : {a.o0.x, a.o0.y, a.o0.z, a.o1.x, a.o1.y, a.o1.z}) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 2147483.75f);
  }
}

}  // namespace
