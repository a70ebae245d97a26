/*
 * Compares two noise values per column with each voxel's world height to write a chunk's ground,
 * leaving the voxels above it unwritten.
 */
#include "meshing/example_terrain_generator.h"

#include "meshing/noise.h"
#include "meshing/noise_sample_points.h"

namespace Voxaria {

namespace {

ColumnNoise SampleColumn(glm::vec2 ab) {
  return {70.1f * PerlinNoise(0.01f * ab.x, 0.01f * ab.y), 9.1f * PerlinNoise(0.085f * ab.x, 0.085f * ab.y)};
}

}  // namespace

void ExampleTerrainGenerator::GenerateVoxelData() {
  Chunk& target = *chunk;
  const int baseHeight = target.ChunkIndex.y * target.SideLength();
  ForEachVoxelWithColumnNoise(target, seed, SampleColumn, [&](int x, int y, int z, const ColumnNoise& noise) {
    const auto h = static_cast<float>(baseHeight + y);
    if (noise.ground > h && noise.ground > h + noise.detail) target.SetVoxelSimple(x, y, z, 2);
    // Must follow the id 2 write: with ground 10 and detail 2, height 6 passes both tests and ends
    // as 1, while 7 keeps 2.
    if (noise.ground > h + 1 && noise.ground > h + 1 + noise.detail) target.SetVoxelSimple(x, y, z, 1);
  });
}

}  // namespace Voxaria
