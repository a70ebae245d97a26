// Where the terrain generators sample their noise: a voxel's world position, moved by the world seed.
//
// The chunk's placement is read once per chunk instead of once per voxel. When the chunk stands upright
// (its y axis adds nothing to world x and z), every voxel of a column samples the same point, so a
// generator may compute a column's noise once and reuse it for the whole column: the values are
// bit-for-bit those of sampling each voxel.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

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

}  // namespace Voxaria
