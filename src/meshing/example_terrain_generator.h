// Rolling noise terrain: each column is filled up to about ground − detail, its top voxel id 2 and
// everything below it id 1.
#pragma once

#include <string_view>

#include "core/terrain_generator.h"

namespace Voxaria {

class ExampleTerrainGenerator : public TerrainGenerator {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ExampleTerrainGenerator";
  void GenerateVoxelData() override;
};

}  // namespace Voxaria
