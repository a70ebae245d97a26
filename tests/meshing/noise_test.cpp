// The terrain of every saved world is regenerated from its seed through this noise, so its values are
// pinned here: a change to the table, the gradients or the blend shows up as a failing golden value.
#include "meshing/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct GoldenPoint {
  float x, y, expected;
};

// Printed with nine significant digits; the comparison allows one unit in the seventh decimal.
constexpr GoldenPoint kGolden[] = {
    {0.5f, 0.5f, 0.463388354f},
    {1.25f, 3.75f, 0.561563492f},
    {0.1f, 0.9f, 0.501940310f},
    {17.3f, 4.6f, 0.378227204f},
    {-0.3f, -7.9f, 0.604687572f},
    {-1000.5f, 250.25f, 0.386842787f},
    {-3.125f, 12.875f, 0.432096213f},
    {123456.7f, -98765.4f, 0.450925052f},
    {-65536.25f, 65536.75f, 0.709418416f},
    {255.99f, 0.01f, 0.507075906f},
    {256.01f, 0.01f, 0.507070839f},
    {12.71f, 12.22f, 0.692342579f},
    {108.035f, 103.87f, 0.573479712f},
    {196.53f, 1976.84f, 0.379077107f},
};

TEST(PerlinNoise, MatchesGoldenValues) {
  for (const GoldenPoint& p : kGolden) {
    EXPECT_NEAR(PerlinNoise(p.x, p.y), p.expected, 1e-7) << "at (" << p.x << ", " << p.y << ")";
  }
}

TEST(PerlinNoise, IsOneHalfOnLatticePoints) {
  const float lattice[][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, -1}, {7, -300}, {255, 256}, {-65536, 4096}, {1e9f, -1e9f}};
  for (const auto& p : lattice) EXPECT_FLOAT_EQ(PerlinNoise(p[0], p[1]), 0.5f) << p[0] << ", " << p[1];
}

TEST(PerlinNoise, StaysInUnitRangeAndUsesMostOfIt) {
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 400; ++i) {
    for (int j = 0; j < 400; ++j) {
      const float v = PerlinNoise(-200.0f + i * 0.731f, -150.0f + j * 0.617f);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      lowest = std::fmin(lowest, v);
      highest = std::fmax(highest, v);
    }
  }
  // The generators scale the noise to terrain heights; a narrow band would flatten every world.
  EXPECT_LT(lowest, 0.15f);
  EXPECT_GT(highest, 0.85f);
}

TEST(PerlinNoise, NearbyPointsGiveNearbyValues) {
  // Across cell borders too (negative and positive), where a wrong wrap or fade would make a step.
  constexpr float step = 1e-3f;
  for (float x = -3.0f; x < 3.0f; x += 0.0371f) {
    const float y = 0.37f * x - 1.0f;
    const float here = PerlinNoise(x, y);
    EXPECT_NEAR(PerlinNoise(x + step, y), here, 0.01f) << x;
    EXPECT_NEAR(PerlinNoise(x, y + step), here, 0.01f) << x;
  }
  for (const float border : {-1.0f, 0.0f, 1.0f, 255.0f, 256.0f}) {
    EXPECT_NEAR(PerlinNoise(std::nextafter(border, -1e9f), 0.3f), PerlinNoise(border, 0.3f), 1e-4f) << border;
  }
}

TEST(PerlinNoise, RepeatsEvery256UnitsOnEachAxis) {
  for (const float x : {0.3f, -5.7f, 100.25f}) {
    EXPECT_NEAR(PerlinNoise(x + 256.0f, 2.5f), PerlinNoise(x, 2.5f), 1e-5f);
    EXPECT_NEAR(PerlinNoise(2.5f, x - 512.0f), PerlinNoise(2.5f, x), 1e-5f);
  }
}

TEST(PerlinNoise, NonFiniteOrHugeInputIsSafe) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float cases[][2] = {{nan, 0.5f}, {0.5f, nan}, {inf, 1.5f}, {-inf, -inf}};
  for (const auto& p : cases) EXPECT_EQ(PerlinNoise(p[0], p[1]), 0.5f);
  const float big = std::numeric_limits<float>::max();
  for (const float v : {PerlinNoise(big, -big), PerlinNoise(-big, 3.0e30f), PerlinNoise(1.5e10f, 0.25f)}) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}

}  // namespace
