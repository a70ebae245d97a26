/*
 * Builds a chunk's terrain by world type, as flat layers or noise ground. The type has to be read
 * before generation starts, or the survival default applies. For noise ground, each voxel's world
 * height is compared with its column's two noise values to give stone, grass or nothing, and each
 * grass voxel then draws for a plant or tree.
 */
#include "meshing/example_terrain_generator_with_trees.h"

#include <array>

#include "meshing/flat_terrain_generator.h"
#include "meshing/noise.h"
#include "meshing/noise_sample_points.h"
#include "runtime/loop/runtime.h"
#include "runtime/prefs/prefs.h"

namespace Voxaria {

namespace {

constexpr int kBottomHeight = -72;  // every voxel at or below this world height is bedrock
constexpr std::uint16_t kStone = 1;
constexpr std::uint16_t kGrass = 2;
constexpr std::uint16_t kBedrock = 100;

// The second noise is stretched unevenly: 0.003 along x, 0.02 along z.
ColumnNoise SampleColumn(glm::vec2 ab) {
  return {10.1f * PerlinNoise(0.002f * ab.x, 0.002f * ab.y), 10.0f * PerlinNoise(0.003f * ab.x, 0.02f * ab.y)};
}

struct TreeKind {
  std::uint16_t trunk;
  std::uint16_t leaf;
};
constexpr std::array<TreeKind, 3> kTreeKinds = {{{6, 9}, {151, 152}, {153, 154}}};

}  // namespace

void ExampleTerrainGeneratorWithTrees::OnCreate() { worldType = runtime().prefs().GetInt("WorldType", 0); }

void ExampleTerrainGeneratorWithTrees::GenerateVoxelData() { StartTask(GenerateRoutine()); }

// A worldType that matches neither constant writes no voxels.
rt::Task ExampleTerrainGeneratorWithTrees::GenerateRoutine() {
  if (worldType == kFlatWorld)
    FillUpToHeight(*chunk, 7, kGrass);
  else if (worldType == kSurvivalWorld)
    SurvivalPass();
  // Makes this function a coroutine; it comes last so that no voxel waits for a later frame.
  co_await rt::NextFrame{};
}

void ExampleTerrainGeneratorWithTrees::SurvivalPass() {
  Chunk& target = *chunk;
  const int baseHeight = target.ChunkIndex.y * target.SideLength();
  ForEachVoxelWithColumnNoise(target, seed, SampleColumn, [&](int x, int y, int z, const ColumnNoise& noise) {
    const int h = baseHeight + y;
    if (noise.ground > float(h) + noise.detail + 1.0f) {
      target.SetVoxelSimple(x, y, z, kStone);
    } else if (noise.ground > float(h) + noise.detail) {
      target.SetVoxelSimple(x, y, z, kGrass);
      // The voxel above passes neither noise test, so terrain does not overwrite the plant: with
      // ground 5.5 and detail 1, height 4 is grass and 5 stays unwritten.
      DecorateAbove(x, y, z);
    }
    // Comes after the noise tests so that bedrock replaces stone, grass or a gap alike.
    if (h <= kBottomHeight) target.SetVoxelSimple(x, y, z, kBedrock);
  });
}

// The first row whose room condition holds and whose draw passes writes; a row that is skipped or fails
// passes on to the next. Every draw happens only when its row is reached, in row order.
void ExampleTerrainGeneratorWithTrees::DecorateAbove(int x, int y, int z) {
  Chunk& target = *chunk;
  rt::Random& random = runtime().random();
  const int side = target.SideLength();
  if (y + 1 < side && random.Value() < 0.04f) {
    target.SetVoxelSimple(x, y + 1, z, random.Range(0, 5) == 0 ? 134 : 8);
    return;
  }
  if (y + 1 < side && random.Value() < 0.01f) {
    target.SetVoxelSimple(x, y + 1, z, static_cast<std::uint16_t>(random.Range(200, 210)));
    return;
  }
  if (y + 2 < side && random.Value() < 0.0025f) {
    // The two halves must match: 230 goes under 231, and 232 under 233. A draw of 231 also picks
    // the first pair.
    const bool tallFlower = random.Range(230, 233) == 232;
    target.SetVoxelSimple(x, y + 1, z, tallFlower ? 232 : 230);
    target.SetVoxelSimple(x, y + 2, z, tallFlower ? 233 : 231);
    return;
  }
  if (y + 3 < side && random.Value() < 0.002f) {
    target.SetVoxelSimple(x, y + 1, z, 12);
    return;
  }
  if (y + 3 < side && random.Value() < 0.0025f) {
    for (int up = 1; up <= 3; ++up) target.SetVoxelSimple(x, y + up, z, 11);
    return;
  }
  // Passing y - 1 makes the trunk's second voxel replace the grass at y and puts the lowest leaves
  // at y + 3.
  if (random.Value() < 0.0015f) PlaceTree(x, y - 1, z);
}

void ExampleTerrainGeneratorWithTrees::PlaceTree(int x, int y, int z) {
  Chunk& target = *chunk;
  rt::Random& random = runtime().random();
  const int capX = random.Range(1, 3);
  const int capZ = random.Range(1, 3);
  // Relies on Range excluding its upper bound, since index 3 would lie past the table's end.
  const TreeKind kind = kTreeKinds[std::size_t(random.Range(0, 3))];
  for (int dx = -(capX - 1); dx <= capX - 1; ++dx)
    for (int dz = -(capZ - 1); dz <= capZ - 1; ++dz) target.SetVoxel(x + dx, y + 10, z + dz, kind.leaf, true);
  for (int layer = 4; layer <= 9; ++layer) {
    // Draws 2 or 3, so the layer is 3 or 5 voxels wide along x, independently of z.
    const int halfX = random.Range(2, 4) - 1;
    const int halfZ = random.Range(2, 4) - 1;
    for (int dx = -halfX; dx <= halfX; ++dx)
      for (int dz = -halfZ; dz <= halfZ; ++dz) target.SetVoxel(x + dx, y + layer, z + dz, kind.leaf, true);
  }
  // Written after the leaves, so the trunk takes the centre of layers 4 to 6.
  for (int t = 0; t <= 6; ++t) target.SetVoxel(x, y + t, z, kind.trunk, true);
  target.SetVoxel(x - 1, y + 4, z, kind.trunk, false);
  target.SetVoxel(x + 1, y + 4, z, kind.trunk, false);
  target.SetVoxel(x, y + 4, z + 1, kind.trunk, false);
  target.SetVoxel(x, y + 4, z - 1, kind.trunk, false);
}

}  // namespace Voxaria
