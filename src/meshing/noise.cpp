// Classic gradient noise: a random unit gradient on each lattice point, blended with the quintic fade.
//
// Determinism: the permutation table is made at compile time by integer arithmetic, and the blend runs
// in double precision before a single rounding to float, so the rare fused multiply-add that a compiler
// may form on some targets changes nothing visible in the float result.
#include "meshing/noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kPeriod = 256;

// A fixed shuffle of 0..255 (Fisher-Yates driven by a 32-bit xorshift with a fixed start value).
constexpr std::array<std::uint8_t, kPeriod> MakePermutation() {
  std::array<std::uint8_t, kPeriod> p{};
  for (int i = 0; i < kPeriod; ++i) p[i] = static_cast<std::uint8_t>(i);
  std::uint32_t state = 0x9E3779B9u;
  for (int i = kPeriod - 1; i > 0; --i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const int j = static_cast<int>(state % static_cast<std::uint32_t>(i + 1));
    const std::uint8_t t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
  return p;
}

constexpr std::array<std::uint8_t, kPeriod> kPermutation = MakePermutation();

struct Gradient {
  double x, y;
};

// Eight directions, the diagonals scaled to unit length so no direction dominates.
constexpr double kDiag = 0.70710678118654752440;
constexpr std::array<Gradient, 8> kGradients = {{
    {1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0},
    {kDiag, kDiag}, {-kDiag, kDiag}, {kDiag, -kDiag}, {-kDiag, -kDiag},
}};

// With unit gradients the raw noise stays within about ±0.71; this maps it onto [0, 1].
constexpr double kRawToUnit = 0.5 / 0.70710678118654752440;

// The lattice coordinate wrapped into [0, 256), computed in double so no float-to-int conversion can
// overflow, however large the input.
int WrapLattice(double cell) {
  const double wrapped = cell - kPeriod * std::floor(cell / kPeriod);
  const int index = static_cast<int>(wrapped);
  return index < 0 ? 0 : (index >= kPeriod ? kPeriod - 1 : index);
}

const Gradient& GradientAt(int ix, int iy) {
  const int hash = kPermutation[(kPermutation[ix] + iy) & (kPeriod - 1)];
  return kGradients[hash & 7];
}

double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

double Lerp(double a, double b, double t) { return a + t * (b - a); }

double CornerContribution(int ix, int iy, double dx, double dy) {
  const Gradient& g = GradientAt(ix, iy);
  return g.x * dx + g.y * dy;
}

}  // namespace

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const double cellX = std::floor(static_cast<double>(x));
  const double cellY = std::floor(static_cast<double>(y));
  const double fx = static_cast<double>(x) - cellX;
  const double fy = static_cast<double>(y) - cellY;
  const int x0 = WrapLattice(cellX);
  const int y0 = WrapLattice(cellY);
  const int x1 = (x0 + 1) & (kPeriod - 1);
  const int y1 = (y0 + 1) & (kPeriod - 1);

  const double n00 = CornerContribution(x0, y0, fx, fy);
  const double n10 = CornerContribution(x1, y0, fx - 1.0, fy);
  const double n01 = CornerContribution(x0, y1, fx, fy - 1.0);
  const double n11 = CornerContribution(x1, y1, fx - 1.0, fy - 1.0);

  const double u = Fade(fx);
  const double v = Fade(fy);
  const double raw = Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
  const double unit = 0.5 + raw * kRawToUnit;
  return static_cast<float>(unit < 0.0 ? 0.0 : (unit > 1.0 ? 1.0 : unit));
}
