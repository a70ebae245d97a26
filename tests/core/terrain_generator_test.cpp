/*
 * Checks how filling a chunk runs its terrain generator and what the chunk records afterwards.
 * Each test spawns a chunk from a template carrying a scripted generator, lets the write hook act
 * during the fill, then reads the chunk's flags and voxels.
 */
#include "core/terrain_generator.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/chunk_test_world.h"
#include "support/game_test.h"

namespace {

namespace world = chunk_test_world;

// Writes what the test asks for and remembers what it saw when it ran.
class ScriptedGenerator : public Voxaria::TerrainGenerator {
 public:
  // Static because tests set it before the spawned chunk's generator exists; the fixture's
  // destructor clears it so no hook reaches the next test.
  static inline std::function<void(Voxaria::Chunk&)> write;
  int seenSeed = -1;
  void GenerateVoxelData() override {
    seenSeed = seed;
    if (write) write(*chunk);
  }
};

class TerrainGeneratorTest : public GameTest {
 protected:
  TerrainGeneratorTest() {
    Voxaria::Engine::ChunkSideLength = 4;
    Voxaria::Engine::WorldSeed = 1234;
    chunkTemplate = &world::MakeChunkTemplate<ScriptedGenerator>(runtime);
  }
  ~TerrainGeneratorTest() override { ScriptedGenerator::write = nullptr; }

  Voxaria::Chunk& Generate() {
    Voxaria::Chunk& chunk = world::SpawnChunk(runtime, *chunkTemplate, {0, 0, 0});
    chunk.CreateVoxel();
    return chunk;
  }
  rt::Object* chunkTemplate = nullptr;
};

TEST_F(TerrainGeneratorTest, AGeneratorThatWritesNothingLeavesTheChunkEmptyAndDone) {
  Voxaria::Chunk& chunk = Generate();
  EXPECT_TRUE(chunk.Empty);
  EXPECT_TRUE(chunk.VoxelsDone);
  EXPECT_EQ(chunk.GetComponent<ScriptedGenerator>()->seenSeed, 1234);
}

TEST_F(TerrainGeneratorTest, OneVoxelAnywhereMakesTheChunkNotEmpty) {
  // With a side of 4, index 3 is the last on each axis, so a scan stopping short would miss this
  // corner.
  ScriptedGenerator::write = [](Voxaria::Chunk& c) { c.SetVoxelSimple(3, 3, 3, 1); };
  Voxaria::Chunk& chunk = Generate();
  EXPECT_FALSE(chunk.Empty);
  EXPECT_TRUE(chunk.VoxelsDone);
}

TEST_F(TerrainGeneratorTest, FillingAgainKeepsWhatTheGeneratorDoesNotOverwrite) {
  // The hook is still unset here, so the first fill writes nothing.
  Voxaria::Chunk& chunk = Generate();
  chunk.SetVoxelSimple(0, 0, 0, 5);
  ScriptedGenerator::write = [](Voxaria::Chunk& c) { c.SetVoxelSimple(1, 0, 0, 1); };
  chunk.GetComponent<ScriptedGenerator>()->InitializeGenerator();
  EXPECT_EQ(chunk.GetVoxel(0, 0, 0), 5);
  EXPECT_EQ(chunk.GetVoxel(1, 0, 0), 1);
  EXPECT_FALSE(chunk.Empty);
}

}  // namespace
