// The shipped world scene fills the world around the player: every chunk whose six neighbours were
// prepared gets its first mesh, and nothing else does.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/spawn_cursor.h"
#include "runtime/render/mesh_filter.h"
#include "support/game_test.h"

namespace {

using Voxaria::ChunkManager;
using Voxaria::Engine;

// The positions a sequence around `origin` prepares, and those of them whose neighbours are all prepared.
struct Expected {
  std::set<std::string> prepared;
  std::set<std::string> meshed;
};

Expected ExpectedWorld(const Index& origin) {
  Voxaria::SpawnCursor cursor(origin, Engine::ChunkSpawnDistance, Engine::HeightRange);
  std::set<Index, bool (*)(const Index&, const Index&)> visited(
      [](const Index& a, const Index& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
  Index at;
  for (Voxaria::SpawnCursor::Step step; (step = cursor.Next(at)) != Voxaria::SpawnCursor::Step::End;)
    if (step == Voxaria::SpawnCursor::Step::Visit) visited.insert(at);
  Expected expected;
  for (const Index& p : visited) {
    expected.prepared.insert(p.ToString());
    bool inside = true;
    for (int d = 0; d < 6; ++d) inside = inside && visited.count(*p.GetAdjacentIndex(Direction(d))) == 1;
    if (inside) expected.meshed.insert(p.ToString());
  }
  return expected;
}

class WorldFillTest : public GameTest {};

TEST_F(WorldFillTest, TheWorldSceneMeshesEveryChunkWhoseNeighboursArePrepared) {
  ASSERT_TRUE(runtime.LoadSceneNow(1));
  runtime.StepFrames(5);
  ASSERT_FALSE(ChunkManager::SpawningChunks.get());
  const rt::Object* player = runtime.Find("Player");
  ASSERT_NE(player, nullptr);
  const std::optional<Index> centre = Engine::PositionToChunkIndex(player->transform().position());
  ASSERT_TRUE(centre.has_value());
  const Expected expected = ExpectedWorld(*centre);

  std::set<std::string> prepared, meshed;
  int withGeometry = 0;
  for (const auto& [key, chunk] : ChunkManager::Chunks.get()) {
    if (chunk->VoxelsDone) prepared.insert(key);
    if (!chunk->Fresh) meshed.insert(key);
    const auto& mesh = chunk->GetComponent<rt::MeshFilter>()->sharedMesh;
    withGeometry += mesh && mesh->VertexCount() > 0 ? 1 : 0;
  }
  EXPECT_EQ(prepared, expected.prepared);
  EXPECT_EQ(meshed, expected.meshed);
  EXPECT_GT(withGeometry, 100) << "the terrain shows";
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
