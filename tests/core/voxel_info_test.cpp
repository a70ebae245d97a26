/*
 * Checks that an index paired with a chunk handle reads and writes the right voxel, across a chunk
 * border and after the chunk is destroyed.
 */
#include "core/voxel_info.h"

#include <gtest/gtest.h>

#include "core/chunk_test_world.h"
#include "support/game_test.h"

namespace {

namespace world = chunk_test_world;

class VoxelInfoTest : public GameTest {
 protected:
  VoxelInfoTest() {
    Voxaria::Engine::ChunkSideLength = 4;
    world::InstallSolidBlocks(runtime, 2);
    chunkTemplate = &world::MakeChunkTemplate(runtime);
  }
  rt::Object* chunkTemplate = nullptr;
};

TEST_F(VoxelInfoTest, ReadsAndWritesThroughTheChunkAndItsNeighbours) {
  Voxaria::Chunk& chunk = world::SpawnChunk(runtime, *chunkTemplate, {0, 0, 0});
  Voxaria::Chunk& up = world::SpawnChunk(runtime, *chunkTemplate, {0, 1, 0});
  chunk.GetNeighbors();
  // Valid y runs from 0 to 3, so y = 4 is one past the top: (1, 4, 1) here is (1, 0, 1) in the
  // chunk above.
  const VoxelInfo above(Index(1, 4, 1), rt::Handle<Voxaria::Chunk>(chunk));
  EXPECT_FALSE(above.adjacentIndex);
  above.SetVoxel(2, true);
  EXPECT_EQ(up.GetVoxel(1, 0, 1), 2);
  EXPECT_TRUE(up.FlaggedToUpdate);
  EXPECT_EQ(above.GetVoxel(), 2);
  EXPECT_EQ(above.GetVoxelType(), Voxaria::Engine::GetVoxelType(2));

  const VoxelInfo fromRay(1, 3, 1, 1, 4, 1, rt::Handle<Voxaria::Chunk>(chunk));
  EXPECT_EQ(fromRay.adjacentIndex, Index(1, 4, 1));
}

TEST_F(VoxelInfoTest, AVoxelOfADestroyedChunkReadsUnloadedAndTakesNoWrites) {
  Voxaria::Chunk& chunk = world::SpawnChunk(runtime, *chunkTemplate, {0, 0, 0});
  const VoxelInfo info(0, 0, 0, rt::Handle<Voxaria::Chunk>(chunk));
  // The reference must not be used after this; the handle in info may outlive its chunk.
  runtime.Destroy(chunk.object());
  runtime.StepFrames(1);
  EXPECT_EQ(info.GetVoxel(), Voxaria::kUnloadedVoxel);
  // No voxel is left to compare, so returning normally is the check.
  info.SetVoxel(1, true);
  EXPECT_EQ(info.GetVoxelType(), Voxaria::Engine::GetVoxelType(0));  // unloaded reads as the empty block
}

}  // namespace
