// Where the terrain generators sample their noise: a voxel's world position, moved by the world seed.
//
// The chunk's placement is read once per chunk instead of once per voxel. When the chunk stands upright
// (its y axis adds nothing to world x and z), every voxel of a column samples the same point, so a
// generator may compute a column's noise once and reuse it for the whole column: the values are
// bit-for-bit those of sampling each voxel.
#pragma once

#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <vector>

#include "core/chunk.h"

namespace Voxaria {

class NoiseSamplePoints {
 public:
  NoiseSamplePoints(const Chunk& chunk, int seed)
      : placement_(chunk.transform().localToWorldMatrix()), seed_(float(seed)) {}

  // (P.x + seed, P.z + seed) for the world position P of the chunk's local point (x, y, z).
  glm::vec2 At(int x, int y, int z) const {
    const glm::vec4 p = placement_ * glm::vec4(float(x), float(y), float(z), 1.0f);
    return {p.x + seed_, p.z + seed_};
  }
  bool uprightColumns() const { return placement_[1][0] == 0.0f && placement_[1][2] == 0.0f; }

 private:
  glm::mat4 placement_;
  float seed_;
};

// The two noise values a generator reads for a column of voxels: its ground height and the detail on top.
struct ColumnNoise {
  float ground = 0.0f;
  float detail = 0.0f;
};

// Visits every voxel of the chunk in x, then y, then z order with its column's noise, which
// `sampleColumn(point)` computes once per column where the chunk stands upright.
template <class SampleColumn, class Visit>
void ForEachVoxelWithColumnNoise(const Chunk& chunk, int seed, SampleColumn sampleColumn, Visit visit) {
  const int side = chunk.SideLength();
  if (side < 1) return;
  const NoiseSamplePoints points(chunk, seed);
  const bool reuseColumns = points.uprightColumns();
  std::vector<ColumnNoise> columns(static_cast<std::size_t>(side));  // by z, for the current x
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y)
      for (int z = 0; z < side; ++z) {
        ColumnNoise& noise = columns[std::size_t(z)];
        if (y == 0 || !reuseColumns) noise = sampleColumn(points.At(x, y, z));
        visit(x, y, z, noise);
      }
}

}  // namespace Voxaria
