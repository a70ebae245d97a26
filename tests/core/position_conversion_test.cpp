// World positions to chunk and voxel indices (rounding halves to even, dividing with floor), refusals
// of positions outside the world, and voxel ray casts against meshed chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/chunk_extension.h"
#include "core/world_fixture.h"
#include "runtime/physics/box_collider.h"

namespace {

using Voxaria::Chunk;
using Voxaria::ChunkManager;
using Voxaria::Engine;

class ConversionTest : public WorldTest {
 protected:
  ConversionTest() {
    settings->lChunkSideLength = 16;
    StartWorld();
  }
};

TEST_F(ConversionTest, PositionsBecomeChunkIndicesByRoundingThenFlooring) {
  struct Case {
    float position;
    int chunk;
  };
  const Case cases[] = {{15.4f, 0},   {-0.4f, 0}, {15.6f, 1}, {-0.6f, -1}, {-16.4f, -1},
                        {-16.6f, -2}, {15.5f, 1}, {14.5f, 0}, {-0.5f, 0},  {-16.5f, -1},
                        {-15.5f, -1}, {31.5f, 2}, {0.0f, 0},  {-1.0f, -1}, {-17.0f, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(Engine::PositionToChunkIndex(glm::vec3(c.position, 0.0f, 0.0f)), Index(c.chunk, 0, 0));
    EXPECT_EQ(Engine::PositionToChunkIndex(glm::vec3(0.0f, c.position, c.position)), Index(0, c.chunk, c.chunk));
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ConversionTest, TheChunkScaleDividesFirst) {
  Engine::ChunkScale = glm::vec3(2.0f, 0.5f, 1.0f);
  // x: 31 / 2 = 15.5 rounds to 16, chunk 1; y: 7.9 / 0.5 = 15.8 rounds to 16, chunk 1; z: 15.4 stays in 0.
  EXPECT_EQ(Engine::PositionToChunkIndex(glm::vec3(31.0f, 7.9f, 15.4f)), Index(1, 1, 0));
  EXPECT_EQ(Engine::PositionToChunkIndex(glm::vec3(29.0f, 7.2f, 15.4f)), Index(0, 0, 0));  // 14.5 goes to 14
}

TEST_F(ConversionTest, VoxelIndicesRoundHalvesToEven) {
  Chunk& chunk = *ChunkManager::SpawnChunk(0, 0, 0)->GetComponent<Chunk>();
  struct Case {
    float position;
    int voxel;
  };
  const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {0.49f, 0}, {0.51f, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(chunk.PositionToVoxelIndex(glm::vec3(c.position)), Index(c.voxel, c.voxel, c.voxel)) << c.position;
  // A face on the top of voxel 3, normal up: the voxel behind it and the cell in front.
  const glm::vec3 onTop(1.0f, 3.5f, 1.0f), up(0.0f, 1.0f, 0.0f);
  EXPECT_EQ(chunk.PositionToVoxelIndex(onTop, up, false), Index(1, 3, 1));
  EXPECT_EQ(chunk.PositionToVoxelIndex(onTop, up, true), Index(1, 4, 1));

  // Placement: the chunk at (1, 0, 0) starts at x = 16.
  Chunk& next = *ChunkManager::SpawnChunk(1, 0, 0)->GetComponent<Chunk>();
  EXPECT_EQ(next.PositionToVoxelIndex(glm::vec3(16.4f, 0.0f, 0.0f)), Index(0, 0, 0));
  EXPECT_EQ(next.VoxelIndexToPosition(Index(-1, 2, 3)), glm::vec3(15.0f, 2.0f, 3.0f));
  const auto info = Engine::PositionToVoxelInfo(glm::vec3(17.2f, 2.0f, 3.6f));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->chunk.get(), &next);
  EXPECT_EQ(info->index, Index(1, 2, 4));
  EXPECT_FALSE(info->adjacentIndex.has_value());
  EXPECT_EQ(Engine::VoxelInfoToPosition(*info), glm::vec3(17.0f, 2.0f, 4.0f));
  EXPECT_EQ(Engine::PositionToChunk(glm::vec3(40.0f, 0.0f, 0.0f)), nullptr);
}

TEST_F(ConversionTest, PositionsOutsideTheWorldAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const glm::vec3 refused[] = {{nan, 0.0f, 0.0f},  {0.0f, inf, 0.0f},   {0.0f, 0.0f, -inf},
                               {3e9f, 0.0f, 0.0f}, {0.0f, -3e9f, 0.0f}, {0.0f, 0.0f, 2147483520.0f}};
  for (const glm::vec3& position : refused) {
    runtime.logger().ClearLines();
    EXPECT_EQ(Engine::PositionToChunkIndex(position), std::nullopt) << position.x << " " << position.y;
    EXPECT_EQ(Errors(), 1);
  }
  Chunk& chunk = *ChunkManager::SpawnChunk(0, 0, 0)->GetComponent<Chunk>();
  runtime.logger().ClearLines();
  EXPECT_EQ(chunk.PositionToVoxelIndex(glm::vec3(nan)), std::nullopt);
  EXPECT_EQ(Engine::PositionToVoxelInfo(glm::vec3(0.0f, inf, 0.0f)), std::nullopt);
  EXPECT_EQ(Errors(), 2);
  // The world ends where a chunk index would no longer survive the float position of its object.
  EXPECT_EQ(Engine::PositionToChunkIndex(glm::vec3(-268435456.0f, 0.0f, 0.0f)), Index(-(1 << 24), 0, 0));
  EXPECT_EQ(Engine::PositionToChunkIndex(glm::vec3(-268435488.0f, 0.0f, 0.0f)), std::nullopt);
}

class RaycastTest : public WorldTest {
 protected:
  RaycastTest() {
    settings->lShowBorderFaces = true;
    StartWorld();
    // A floor four voxels high: the top face of voxel y = 3 lies at height 3.5.
    chunk = &SpawnFilled({0, 0, 0});
    for (int x = 0; x < S; ++x)
      for (int z = 0; z < S; ++z)
        for (int y = 2; y < S; ++y) chunk->SetVoxelSimple(x, y, z, 1);
    chunk->SetVoxelSimple(2, 3, 2, 2);  // a see-through block in the top layer
    runtime.Step(1.0 / 60.0);           // the first-mesh step builds the mesh and its collider
  }
  static std::optional<VoxelInfo> Down(float x, float z, bool ignoreTransparent, float range = 100.0f) {
    return Engine::VoxelRaycast(glm::vec3(x, 20.0f, z), glm::vec3(0.0f, -1.0f, 0.0f), range, ignoreTransparent);
  }
  Chunk* chunk = nullptr;
};

TEST_F(RaycastTest, FindsTheVoxelAndTheCellInFrontOfTheFace) {
  const auto hit = Down(1.2f, 0.9f, false);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->chunk.get(), chunk);
  EXPECT_EQ(hit->index, Index(1, 3, 1));
  EXPECT_EQ(hit->adjacentIndex, Index(1, 4, 1)) << "outside the chunk: it lies in the one above";
  EXPECT_EQ(hit->GetVoxel(), 1);

  // From the side, through the rt::Ray form.
  const auto side =
      Engine::VoxelRaycast(rt::Ray{glm::vec3(-5.0f, 1.0f, 2.0f), glm::vec3(1.0f, 0.0f, 0.0f)}, 100.0f, false);
  ASSERT_TRUE(side.has_value());
  EXPECT_EQ(side->index, Index(0, 1, 2));
  EXPECT_EQ(side->adjacentIndex, Index(-1, 1, 2));
  EXPECT_EQ(Down(1.2f, 0.9f, false, 10.0f), std::nullopt) << "the floor lies beyond the range";
  EXPECT_EQ(Errors(), 0);
}

TEST_F(RaycastTest, IgnoringTransparencyGoesOnStraightDown) {
  const auto seen = Down(2.0f, 2.0f, false);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->index, Index(2, 3, 2));
  const auto through = Down(2.0f, 2.0f, true);
  ASSERT_TRUE(through.has_value());
  EXPECT_EQ(through->index, Index(2, 2, 2));
  EXPECT_EQ(through->adjacentIndex, Index(2, 3, 2));
  // The length left after the first hit (20 - 3.5) is not enough to reach the next face below.
  EXPECT_EQ(Down(2.0f, 2.0f, true, 16.6f), std::nullopt);
}

TEST_F(RaycastTest, OtherObjectsHideTheBlocksBehindThemButChunkPartsDoNot) {
  rt::Object& creature = runtime.CreateObject("creature");
  creature.transform().SetPosition(glm::vec3(1.0f, 8.0f, 1.0f));
  creature.AddComponent<rt::BoxCollider>();
  EXPECT_EQ(Down(1.0f, 1.0f, false), std::nullopt);

  rt::Object& part = runtime.CreateObject("part", &chunk->object());
  part.transform().SetPosition(glm::vec3(3.0f, 3.7f, 3.0f));
  part.AddComponent<Voxaria::ChunkExtension>();
  auto& box = part.AddComponent<rt::BoxCollider>();
  box.size = glm::vec3(1.0f, 0.4f, 1.0f);
  const auto hit = Down(3.0f, 3.0f, false);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->chunk.get(), chunk);
  // Its top at 3.9 rounds into the cell above the floor, which the floor itself would never give.
  EXPECT_EQ(hit->index, Index(3, 4, 3));
  EXPECT_EQ(part.layer, 26);
}

}  // namespace
