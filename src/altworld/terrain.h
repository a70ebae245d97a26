// The second world's terrain: one byte per voxel, solid below a surface made of two simplex samples.
// Pure functions of plain values, so pool threads, tests and benchmarks call them directly.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

// The two noise offsets of a world's terrain. Every chunk of a world draws the same ones from the world
// seed, so the terrain runs on across chunk borders.
struct NoiseOffsets {
  glm::vec3 o0{0.0f};
  glm::vec3 o1{0.0f};
};

// Six draws, o0.x to o1.z, each an integer from 0 to 2147483646 divided by 1000, from a generator of
// their own seeded with `seed`: the same seed always gives the same offsets.
NoiseOffsets DrawNoiseOffsets(int seed);

// max(0, Sample3D(|(pos + offset) * scale|) per axis).
float CalculateNoiseValue(glm::vec3 pos, glm::vec3 offset, float scale);

// 1 where the voxel whose minimum corner is `pos` lies at or below the surface, else 0. `height` is the
// chunk height: the surface is 10 + (height - 20) * sqrt(A) + 10 * B - 5 above y = 0.
std::uint8_t GetTheoreticalByte(glm::vec3 pos, int height, const NoiseOffsets& offsets);

// A chunk's voxels: [width, height, width] bytes along (x, y, z), flat index (x * height + y) * width + z.
// 0 is air; any other value is a solid block of that type.
class ChunkMap {
 public:
  ChunkMap(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  bool Contains(int x, int y, int z) const {
    return x >= 0 && x < width_ && y >= 0 && y < height_ && z >= 0 && z < width_;
  }
  std::uint8_t At(int x, int y, int z) const { return bytes_[Flat(x, y, z)]; }
  void Set(int x, int y, int z, std::uint8_t value) { bytes_[Flat(x, y, z)] = value; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::size_t Flat(int x, int y, int z) const { return (std::size_t(x) * height_ + y) * width_ + z; }
  int width_;
  int height_;
  std::vector<std::uint8_t> bytes_;
};

// The map of the chunk whose origin is `origin`, from the terrain rule.
ChunkMap CalculateMap(glm::vec3 origin, int width, int height, const NoiseOffsets& offsets);
