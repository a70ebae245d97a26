/*
 * Fills whole horizontal layers of a chunk with one id, up to a world height.
 */
#include "meshing/flat_terrain_generator.h"

namespace Voxaria {

void FillUpToHeight(Chunk& chunk, int topHeight, std::uint16_t id) {
  const int side = chunk.SideLength();
  // With side 16 and topHeight 7, chunk row 0 fills y 0 to 7 and row 1 nothing.
  const int baseHeight = chunk.ChunkIndex.y * side;
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side && baseHeight + y <= topHeight; ++y)
      for (int z = 0; z < side; ++z) chunk.SetVoxelSimple(x, y, z, id);
}

void FlatTerrainGenerator::GenerateVoxelData() { FillUpToHeight(*chunk, 7, 1); }

}  // namespace Voxaria
