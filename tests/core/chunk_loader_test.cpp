// The chunk loader asks for a spawn sequence in the first frame it works and then once per chunk its
// object crosses into.
#include "core/chunk_loader.h"

#include <gtest/gtest.h>

#include "core/world_fixture.h"

namespace {

using Voxaria::Chunk;
using Voxaria::ChunkManager;
using Voxaria::Engine;

class ChunkLoaderTest : public WorldTest {
 protected:
  rt::Object& Player(glm::vec3 at) {
    rt::Object& player = runtime.CreateObject("Player");
    player.transform().SetPosition(at);
    player.AddComponent<Voxaria::ChunkLoader>();
    return player;
  }
  // Steps one frame and tells whether a spawn sequence ran in it: every sequence flags the chunks far
  // from its centre, so a far probe chunk is gone after a frame with a request and still there without.
  bool RequestedInNextFrame() {
    const rt::Handle<Chunk> probe(ChunkManager::SpawnChunk(1000, 0, 0)->GetComponent<Chunk>());
    runtime.Step(1.0 / 60.0);
    return !probe;
  }
};

TEST_F(ChunkLoaderTest, AsksOnceForEveryChunkCrossed) {
  StartWorld();
  rt::Object& player = Player({1.0f, 1.0f, 1.0f});
  EXPECT_TRUE(RequestedInNextFrame()) << "the first working frame always asks";
  ASSERT_NE(At({0, 0, 0}), nullptr);
  EXPECT_TRUE(At({0, 0, 0})->VoxelsDone);

  struct Move {
    glm::vec3 to;
    bool asks;
  };
  const Move moves[] = {
      {{1.0f, 1.0f, 1.0f}, false}, {{3.4f, 1.0f, 0.0f}, false},  // inside chunk 0 (3.4 rounds to 3)
      {{3.6f, 1.0f, 0.0f}, true},  {{5.0f, 1.0f, 0.0f}, false},  // into chunk 1 and on inside it
      {{3.4f, 1.0f, 0.0f}, true},                                // back into chunk 0
      {{-0.6f, 1.0f, 0.0f}, true},                               // -1 rounds to voxel -1: chunk -1
  };
  for (const Move& move : moves) {
    player.transform().SetPosition(move.to);
    EXPECT_EQ(RequestedInNextFrame(), move.asks) << move.to.x;
  }
  ASSERT_NE(At({-1, 0, 0}), nullptr);
  EXPECT_TRUE(At({-1, 0, 0})->VoxelsDone);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ChunkLoaderTest, IdlesUntilTheWorldHasStartedAndWithoutAConnection) {
  Player({1.0f, 1.0f, 1.0f});
  runtime.StepFrames(2);  // no engine, no manager yet
  settings->lEnableMultiplayer = true;
  StartWorld();
  EXPECT_FALSE(RequestedInNextFrame()) << "multiplayer, but neither connected nor hosting";
  Engine::EnableMultiplayer = false;
  EXPECT_TRUE(RequestedInNextFrame());
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
