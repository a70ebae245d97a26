// The shipped world scene fills the world around the player: every chunk whose six neighbours were
// prepared gets its first mesh, and nothing else does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/spawn_cursor.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/time/clock.h"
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

// The outer ring of prepared chunks never gets a first mesh from the queue (their outward neighbours are
// never prepared), yet trees planted from inside reach into them and flag them: once no sequence runs
// they are rebuilt after the frame, so no tree is cut in half at the world's edge and no prepared chunk
// is left waiting with a rebuild it never gets.
TEST_F(WorldFillTest, OuterRingChunksThatTreesReachIntoAreDrawn) {
  ASSERT_TRUE(runtime.LoadSceneNow(1));
  runtime.StepFrames(5);
  ASSERT_FALSE(ChunkManager::SpawningChunks.get());
  runtime.StepFrames(2);
  int outerRingDrawn = 0;
  for (const auto& [key, chunk] : ChunkManager::Chunks.get()) {
    if (!chunk->VoxelsDone) continue;
    EXPECT_FALSE(chunk->FlaggedToUpdate) << key << " is still waiting for its rebuild";
    const auto& mesh = chunk->GetComponent<rt::MeshFilter>()->sharedMesh;
    if (chunk->Fresh && mesh && mesh->VertexCount() > 0) ++outerRingDrawn;
  }
  EXPECT_GT(outerRingDrawn, 0) << "some trees of the survival world reach into the outer ring";
  EXPECT_EQ(Errors(), 0);
}

// Every read of it is two milliseconds of work, so chunk work meets its frame budget as in a real game.
class ClockThatTicksWhenRead final : public rt::Clock {
 public:
  double NowSeconds() const override { return now_ += 0.002; }

 private:
  mutable double now_ = 0.0;
};

// The edge chunks (Fresh, with voxels) that wait for a rebuild after the frame.
std::vector<rt::Handle<Voxaria::Chunk>> EdgeChunksWaitingForARebuild() {
  std::vector<rt::Handle<Voxaria::Chunk>> waiting;
  for (const auto& [key, chunk] : ChunkManager::Chunks.get())
    if (chunk->VoxelsDone && chunk->Fresh && chunk->FlaggedToUpdate) waiting.push_back(chunk);
  return waiting;
}

// When a fill ends, the edge chunks that trees reached into are chunk work like first meshes: they share
// the frame's budget (1/90 s in the world scene: six reads of the clock) instead of all landing in the
// fill's last frame, and every one of them is rebuilt in the end.
TEST_F(WorldFillTest, OuterRingRebuildsKeepWithinTheFrameBudget) {
  runtime.SetWorkClock(std::make_shared<ClockThatTicksWhenRead>());
  ASSERT_TRUE(runtime.LoadSceneNow(1));
  // The fill takes many frames here: the player must not fall into other chunks and restart it meanwhile.
  runtime.time().timeScale = 0.0f;
  int mostInOneFrame = 0, rebuilt = 0, quietFrames = 0;
  std::vector<rt::Handle<Voxaria::Chunk>> waiting;
  for (int frame = 0; frame < 20000 && quietFrames < 10; ++frame) {
    runtime.Step();
    const int inThisFrame = int(std::count_if(waiting.begin(), waiting.end(),
                                              [](const auto& chunk) { return chunk && !chunk->FlaggedToUpdate; }));
    mostInOneFrame = std::max(mostInOneFrame, inThisFrame);
    rebuilt += inThisFrame;
    waiting = EdgeChunksWaitingForARebuild();
    const bool busy = ChunkManager::SpawningChunks || !ChunkManager::chunkUpdateQueue->empty() || !waiting.empty();
    quietFrames = busy ? 0 : quietFrames + 1;
  }
  EXPECT_TRUE(waiting.empty());
  EXPECT_GT(rebuilt, 6) << "enough trees reach into the outer ring to need more than one frame";
  EXPECT_LE(mostInOneFrame, 6);
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
