/*
 * Computes noise at a point by summing the contributions of the four corners of the simplex around
 * it. Sample3D skews the point to find its cell, unskews to get the offset from the cell's first
 * corner, and lets SimplexCorners pick the two middle corners. Each corner's cell indices are
 * hashed through the permutation table, and the hash selects the gradient that Contribution
 * weights by distance. The tables are constants built at compile time.
 */
#include "altworld/simplex_noise.h"

namespace SimplexNoise {

namespace {

constexpr std::array<std::uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The second copy lets a hash add a cell index and a table value without wrapping again: the
// largest index is 255 + 1 + 255 = 511.
constexpr std::array<std::uint8_t, 512> Doubled() {
  std::array<std::uint8_t, 512> table{};
  for (int i = 0; i < 512; ++i) table[std::size_t(i)] = kPermutation[std::size_t(i & 255)];
  return table;
}

constexpr std::array<std::uint8_t, 512> kPerm = Doubled();
constexpr float kF3 = 1.0f / 3.0f;
constexpr float kG3 = 1.0f / 6.0f;

// One less than the floor at 0 and at negative integers; the ordinary floor for positive values.
int FastFloor(float v) { return v > 0.0f ? int(v) : int(v) - 1; }

// The non-negative remainder modulo 256.
int Wrap(int v) {
  // The % operator keeps the sign of v, so -1 gives -1 here and becomes 255 below.
  const int r = v % 256;
  return r < 0 ? r + 256 : r;
}

int Perm(int i) { return kPerm[std::size_t(i)]; }

// The twelve edge directions of Perlin's improved noise, four of them twice.
float Grad(int hash, float x, float y, float z) {
  const int g = hash & 15;
  const float u = g < 8 ? x : y;
  // Hashes 12 and 14 pair y with x, which repeats directions: 12 gives y + x, the same as 0.
  const float v = g < 4 ? y : (g == 12 || g == 14 ? x : z);
  return ((g & 1) != 0 ? -u : u) + ((g & 2) != 0 ? -v : v);
}

float Contribution(int hash, float x, float y, float z) {
  const float t = ((0.6f - x * x) - y * y) - z * z;
  // Needed because the fourth power below would turn a negative t positive, and distant corners
  // would add to the sum.
  if (t < 0.0f) return 0.0f;
  return (t * t) * (t * t) * Grad(hash, x, y, z);
}

struct Corners {
  int i1, j1, k1, i2, j2, k2;
};

// Which simplex of the skewed cell the point lies in, from the order of its offsets.
Corners SimplexCorners(float x0, float y0, float z0) {
  // The path from the cell's first corner to (1, 1, 1) steps along the axis with the largest
  // offset first, then the second largest. Offsets (0.5, 0.3, 0.1) give (1, 0, 0), then (1, 1, 0).
  // Equal offsets still select exactly one path.
  if (x0 >= y0) {
    if (y0 >= z0) return {1, 0, 0, 1, 1, 0};
    if (x0 >= z0) return {1, 0, 0, 1, 0, 1};
    return {0, 0, 1, 1, 0, 1};
  }
  if (y0 < z0) return {0, 0, 1, 0, 1, 1};
  if (x0 < z0) return {0, 1, 0, 0, 1, 1};
  return {0, 1, 0, 1, 1, 0};
}

}  // namespace

const std::array<std::uint8_t, 512>& NoiseGenerator::perm() { return kPerm; }

float NoiseGenerator::Sample3D(float x, float y, float z) {
  const float s = ((x + y) + z) * kF3;
  // At the origin all three indices are -1 and the offsets 0.5, so the origin is the cell's last
  // corner; its gradient term is 0 and the other corners are out of reach, which makes the sample
  // 0.
  const int i = FastFloor(x + s);
  const int j = FastFloor(y + s);
  const int k = FastFloor(z + s);
  const float t = float(i + j + k) * kG3;
  const float x0 = x - (float(i) - t);
  const float y0 = y - (float(j) - t);
  const float z0 = z - (float(k) - t);
  const Corners c = SimplexCorners(x0, y0, z0);

  // Each unit step in the skewed grid takes 1 from its own axis and gives 1/6 back to all three,
  // hence 1/6, 1/3 and 1/2 for the second, third and last corner.
  const float x1 = x0 - float(c.i1) + kG3, y1 = y0 - float(c.j1) + kG3, z1 = z0 - float(c.k1) + kG3;
  const float x2 = x0 - float(c.i2) + kF3, y2 = y0 - float(c.j2) + kF3, z2 = z0 - float(c.k2) + kF3;
  const float x3 = (x0 - 1.0f) + 0.5f, y3 = (y0 - 1.0f) + 0.5f, z3 = (z0 - 1.0f) + 0.5f;

  // Wrapping precedes the corner steps, so an index may reach 256, which the doubled table covers.
  const int ii = Wrap(i), jj = Wrap(j), kk = Wrap(k);
  const int h0 = Perm(ii + Perm(jj + Perm(kk)));
  const int h1 = Perm(ii + c.i1 + Perm(jj + c.j1 + Perm(kk + c.k1)));
  const int h2 = Perm(ii + c.i2 + Perm(jj + c.j2 + Perm(kk + c.k2)));
  const int h3 = Perm(ii + 1 + Perm(jj + 1 + Perm(kk + 1)));

  const float r0 = Contribution(h0, x0, y0, z0);
  const float r1 = Contribution(h1, x1, y1, z1);
  const float r2 = Contribution(h2, x2, y2, z2);
  const float r3 = Contribution(h3, x3, y3, z3);
  return 32.0f * (((r0 + r1) + r2) + r3);
}

}  // namespace SimplexNoise
