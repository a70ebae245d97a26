// A flat world: id 1 in every voxel up to world height 7.
#pragma once

#include <string_view>

#include "core/terrain_generator.h"

namespace Voxaria {

class FlatTerrainGenerator : public TerrainGenerator {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.FlatTerrainGenerator";
  void GenerateVoxelData() override;
};

// Writes `id` into every voxel of the chunk whose world height is at most `topHeight`.
void FillUpToHeight(Chunk& chunk, int topHeight, std::uint16_t id);

}  // namespace Voxaria
