// The three terrain generators: the flat fills, the survival world's bottom layer, trees, and terrain
// that depends on the seed alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/chunk_test_world.h"
#include "meshing/example_terrain_generator.h"
#include "meshing/example_terrain_generator_with_trees.h"
#include "meshing/flat_terrain_generator.h"
#include "runtime/prefs/prefs.h"
#include "support/game_test.h"

namespace {

namespace world = chunk_test_world;
using Voxaria::Chunk;
using Voxaria::Engine;
using Voxaria::ExampleTerrainGenerator;
using Voxaria::ExampleTerrainGeneratorWithTrees;
using Voxaria::FlatTerrainGenerator;

constexpr int kSide = 16;

enum class Generator { flat, trees };

// A voxel's world height in a chunk of layer cy.
int Height(int cy, int y) { return cy * kSide + y; }

// Generates the chunk at `at` in `runtime` with generator G and world type `worldType` (trees only).
template <class G>
Chunk& Generate(rt::Runtime& runtime, const Index& at, int seed, int worldType = 0) {
  runtime.MakeCurrent();
  Engine::ChunkSideLength = kSide;
  Engine::WorldSeed = seed;
  runtime.prefs().SetInt("WorldType", worldType);
  const rt::Object& chunkTemplate = world::MakeChunkTemplate<G>(runtime, 2, "chunk " + at.ToString());
  Chunk& chunk = world::SpawnChunk(runtime, chunkTemplate, at);
  chunk.CreateVoxel();
  return chunk;
}

std::vector<std::uint16_t> Voxels(const Chunk& chunk) { return {chunk.VoxelData().begin(), chunk.VoxelData().end()}; }

bool Holds(const Chunk& chunk, std::uint16_t id) {
  const auto voxels = chunk.VoxelData();
  return std::find(voxels.begin(), voxels.end(), id) != voxels.end();
}

class TerrainGeneratorsTest : public GameTest {};

// The flat worlds: everything up to height 7 is filled, nothing above. The tree generator's world type
// 1 fills with id 2, and a world type it does not know leaves every chunk empty.
struct FlatCase {
  Generator generator;
  int worldType;
  int cy;
  std::uint16_t fill;
};

class FlatFills : public GameTest, public ::testing::WithParamInterface<FlatCase> {};

TEST_P(FlatFills, FillUpToHeightSevenAndNothingAbove) {
  const FlatCase& c = GetParam();
  Chunk& chunk = c.generator == Generator::flat
                     ? Generate<FlatTerrainGenerator>(runtime, {2, c.cy, -1}, 77)
                     : Generate<ExampleTerrainGeneratorWithTrees>(runtime, {2, c.cy, -1}, 77, c.worldType);
  int filled = 0;
  for (int x = 0; x < kSide; ++x)
    for (int y = 0; y < kSide; ++y)
      for (int z = 0; z < kSide; ++z) {
        const std::uint16_t expected = Height(c.cy, y) <= 7 ? c.fill : 0;
        ASSERT_EQ(chunk.GetVoxel(x, y, z), expected) << x << "," << y << "," << z;
        filled += expected != 0;
      }
  EXPECT_EQ(chunk.Empty, filled == 0);
  EXPECT_TRUE(chunk.VoxelsDone);
}

INSTANTIATE_TEST_SUITE_P(Worlds, FlatFills,
                         ::testing::Values(FlatCase{Generator::flat, 0, -1, 1}, FlatCase{Generator::flat, 0, 0, 1},
                                           FlatCase{Generator::flat, 0, 1, 1}, FlatCase{Generator::trees, 1, -1, 2},
                                           FlatCase{Generator::trees, 1, 0, 2}, FlatCase{Generator::trees, 1, 1, 2},
                                           FlatCase{Generator::trees, 2, -1, 0}, FlatCase{Generator::trees, 2, 0, 0}));

TEST_F(TerrainGeneratorsTest, TheSurvivalWorldsBottomLayerStartsAtMinus72) {
  // Layer cy = -5 holds heights -80 to -65, all far below the surface.
  Chunk& chunk = Generate<ExampleTerrainGeneratorWithTrees>(runtime, {0, -5, 3}, 1234);
  for (int x = 0; x < kSide; ++x)
    for (int y = 0; y < kSide; ++y)
      for (int z = 0; z < kSide; ++z)
        ASSERT_EQ(chunk.GetVoxel(x, y, z), Height(-5, y) <= -72 ? 100 : 1) << x << "," << Height(-5, y) << "," << z;
}

TEST_F(TerrainGeneratorsTest, ChunksWhollyAboveTheSurfaceStayEmpty) {
  EXPECT_TRUE(Generate<ExampleTerrainGenerator>(runtime, {0, 5, 0}, 1234).Empty);  // heights 80 and up
  EXPECT_TRUE(Generate<ExampleTerrainGeneratorWithTrees>(runtime, {0, 2, 0}, 1234).Empty);
}

TEST_F(TerrainGeneratorsTest, NoiseTerrainIsTheSameForTheSameSeedAndChangesWithIt) {
  rt::TestRuntime other;
  rt::TestRuntime third;
  const std::vector<std::uint16_t> first = Voxels(Generate<ExampleTerrainGenerator>(runtime, {3, 1, -2}, 4242));
  const std::vector<std::uint16_t> again = Voxels(Generate<ExampleTerrainGenerator>(other, {3, 1, -2}, 4242));
  const std::vector<std::uint16_t> reseeded = Voxels(Generate<ExampleTerrainGenerator>(third, {3, 1, -2}, 999));
  runtime.MakeCurrent();
  ASSERT_NE(std::count(first.begin(), first.end(), 0), long(first.size())) << "the chunk must cut the surface";
  EXPECT_EQ(first, again);
  EXPECT_NE(first, reseeded);
}

TEST_F(TerrainGeneratorsTest, SurvivalTerrainShapeDependsOnTheSeedAlone) {
  // Plants and trees come from each runtime's own random source; the ground under them does not.
  rt::TestRuntime other;
  Chunk& a = Generate<ExampleTerrainGeneratorWithTrees>(runtime, {1, -1, 1}, 321);
  Chunk& b = Generate<ExampleTerrainGeneratorWithTrees>(other, {1, -1, 1}, 321);
  runtime.MakeCurrent();
  ASSERT_TRUE(Holds(a, 2)) << "the chunk must hold the surface";
  const auto terrain = [](std::uint16_t id) { return id == 0 || id == 1 || id == 2; };
  int compared = 0;
  for (int i = 0; i < a.GetDataLength(); ++i) {
    const std::uint16_t va = *a.GetVoxelSimple(i), vb = *b.GetVoxelSimple(i);
    if (!terrain(va) || !terrain(vb) || (va == 0) != (vb == 0)) continue;  // a plant or tree on one side
    ++compared;
    EXPECT_EQ(va, vb) << i;
  }
  EXPECT_GT(compared, a.GetDataLength() * 9 / 10);
}

TEST_F(TerrainGeneratorsTest, ATreeReachesIntoLinkedNeighboursAndDropsWhatHasNowhereToGo) {
  Chunk& chunk = Generate<ExampleTerrainGeneratorWithTrees>(runtime, {0, 0, 0}, 5, /*worldType=*/2);
  Chunk& above = Generate<ExampleTerrainGeneratorWithTrees>(runtime, {0, 1, 0}, 5, 2);
  chunk.GetNeighbors();
  chunk.FlaggedToUpdate = above.FlaggedToUpdate = false;

  chunk.GetComponent<ExampleTerrainGeneratorWithTrees>()->PlaceTree(8, 10, 8);

  const std::uint16_t trunk = chunk.GetVoxel(8, 10, 8);
  ASSERT_TRUE(trunk == 6 || trunk == 151 || trunk == 153) << trunk;
  const std::uint16_t leaf = trunk == 6 ? 9 : trunk + 1;
  for (int t = 0; t <= 6; ++t) EXPECT_EQ(chunk.GetVoxel(8, 10 + t, 8), trunk) << t;  // t = 6 lies above
  for (const Index stub : {Index{7, 14, 8}, Index{9, 14, 8}, Index{8, 14, 9}, Index{8, 14, 7}})
    EXPECT_EQ(chunk.GetVoxel(stub), trunk);
  // Every leaf layer is at least 3 wide (the lowest one meets the stubs); the cap sits on top.
  for (int layer = 5; layer <= 9; ++layer)
    for (const int dx : {-1, 1}) EXPECT_EQ(chunk.GetVoxel(8 + dx, 10 + layer, 8), leaf) << layer;
  EXPECT_EQ(chunk.GetVoxel(8, 20, 8), leaf);
  EXPECT_TRUE(above.FlaggedToUpdate) << "voxels written into a neighbour flag it for a rebuild";
  // Without a chunk above, the same tree keeps its lower part and loses the rest without complaint.
  Chunk& alone = Generate<ExampleTerrainGeneratorWithTrees>(runtime, {5, 0, 5}, 5, 2);
  alone.GetComponent<ExampleTerrainGeneratorWithTrees>()->PlaceTree(8, 10, 8);
  EXPECT_NE(alone.GetVoxel(8, 15, 8), 0);
  EXPECT_EQ(alone.GetVoxel(8, 16, 8), Voxaria::kUnloadedVoxel);
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
