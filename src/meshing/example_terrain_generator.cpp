#include "meshing/example_terrain_generator.h"

#include <vector>

#include "meshing/noise.h"
#include "meshing/noise_sample_points.h"

namespace Voxaria {

namespace {

struct ColumnNoise {
  float ground = 0.0f;
  float detail = 0.0f;
};

ColumnNoise SampleColumn(glm::vec2 ab) {
  return {70.1f * PerlinNoise(0.01f * ab.x, 0.01f * ab.y), 9.1f * PerlinNoise(0.085f * ab.x, 0.085f * ab.y)};
}

}  // namespace

void ExampleTerrainGenerator::GenerateVoxelData() {
  Chunk& target = *chunk;
  const int side = target.SideLength();
  if (side < 1) return;
  const int baseHeight = target.ChunkIndex.y * side;
  const NoiseSamplePoints points(target, seed);
  const bool reuseColumns = points.uprightColumns();
  std::vector<ColumnNoise> columns(static_cast<std::size_t>(side));
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y)
      for (int z = 0; z < side; ++z) {
        ColumnNoise& noise = columns[std::size_t(z)];
        if (y == 0 || !reuseColumns) noise = SampleColumn(points.At(x, y, z));
        const auto h = static_cast<float>(baseHeight + y);
        if (noise.ground > h && noise.ground > h + noise.detail) target.SetVoxelSimple(x, y, z, 2);
        if (noise.ground > h + 1 && noise.ground > h + 1 + noise.detail) target.SetVoxelSimple(x, y, z, 1);
      }
}

}  // namespace Voxaria
