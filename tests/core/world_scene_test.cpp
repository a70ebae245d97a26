#include <string>

#include "core/engine.h"
#include "core/voxel.h"
#include "support/game_test.h"

using Voxaria::Engine;

// The shipped world scene and block table, as the program loads them.
class WorldSceneTest : public GameTest {};

TEST_F(WorldSceneTest, StartsTheWorldWithTheWholeBlockTable) {
  ASSERT_TRUE(runtime.LoadSceneNow(1));
  EXPECT_EQ(Errors(), 0);
  EXPECT_EQ(runtime.logger().DebugPauseRequests(), 0);
  EXPECT_TRUE(Engine::Initialized.get());
  EXPECT_EQ(Engine::ChunkSideLength.get(), 16);
  ASSERT_NE(Engine::ChunkManagerInstance.get(), nullptr);

  // Every id the world generates or the player's rules name has a block type named after its id.
  for (const int id : {0, 1, 2, 6, 7, 8, 9, 11, 12, 70, 100, 134, 151, 152, 153, 154, 200, 209, 230, 231, 232, 233}) {
    SCOPED_TRACE(id);
    const Voxaria::Voxel* type = Engine::GetVoxelType(std::uint16_t(id));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetID(), id);
    EXPECT_EQ(type->VTexture.empty(), id == 0) << "only the empty block goes without a texture";
  }
  EXPECT_EQ(Engine::GetVoxelType(0)->VTransparency, Voxaria::Transparency::semiTransparent);
  EXPECT_EQ(Engine::GetVoxelType(2)->VTransparency, Voxaria::Transparency::solid);
  EXPECT_EQ(Engine::GetVoxelType(8)->VColliderType, Voxaria::ColliderType::none);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(WorldSceneTest, RunsFramesWithoutErrors) {
  ASSERT_TRUE(runtime.LoadSceneNow(1));
  runtime.StepFrames(30);
  EXPECT_EQ(Errors(), 0);
}
