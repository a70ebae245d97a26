// The chunk registry and the update queue: look-ups by index text, single chunks for callers and for the
// server, the first-mesh step and the queue loop within the frame budget.
#include <gtest/gtest.h>

#include "core/world_fixture.h"

namespace {

using Voxaria::Chunk;
using Voxaria::ChunkManager;

class ChunkRegistryTest : public WorldTest {
 protected:
  // Scans the queue's handles and matches by the chunk's address, so another chunk with the same
  // index would not count as queued.
  static bool Queued(const Chunk& chunk) {
    for (const auto& q : ChunkManager::chunkUpdateQueue.get())
      if (q == &chunk) return true;
    return false;
  }
};

TEST_F(ChunkRegistryTest, FindsChunksByTheirIndexText) {
  StartWorld();
  // The key is x, y and z joined by commas, sign included: 2, 0, -1 becomes "2,0,-1". The failed
  // look-up of 2,0,1 below differs only in that sign.
  rt::Object* made = ChunkManager::SpawnChunk(2, 0, -1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ChunkManager::Chunks->at("2,0,-1").get(), made->GetComponent<Chunk>());
  EXPECT_EQ(ChunkManager::GetChunk(2, 0, -1), made);
  EXPECT_EQ(ChunkManager::GetChunk(Index(2, 0, 1)), nullptr);
  EXPECT_EQ(ChunkManager::SpawnChunk(Index(2, 0, -1)), made) << "a listed index creates nothing";
  EXPECT_EQ(ChunkCount(), 1);
}

TEST_F(ChunkRegistryTest, ARefusedDuplicateNeverUnlistsTheOriginal) {
  StartWorld();
  Chunk& original = *ChunkManager::SpawnChunk(0, 0, 0)->GetComponent<Chunk>();
  // Instantiating the template directly goes round SpawnChunk, which would hand back the listed
  // chunk; that is how a second chunk comes to claim index 0,0,0.
  rt::Object& duplicate = runtime.Instantiate(chunkTemplate(), glm::vec3(0.0f));
  EXPECT_TRUE(
      Logged(rt::LogLevel::Error,
             "Voxaria: ChunkManager: a chunk is already registered at 0,0,0; the new chunk stays unregistered."));
  // Destruction takes effect at the frame's end, hence the step. When the duplicate goes, the
  // entry at 0,0,0 must survive, because it belongs to the original.
  runtime.Destroy(duplicate);
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(At({0, 0, 0}), &original);
}

TEST_F(ChunkRegistryTest, ServerChunksAreNeverMeshedAndTimeOut) {
  StartWorld();
  Chunk& ordinary = *ChunkManager::SpawnChunk(0, 0, 0)->GetComponent<Chunk>();
  // A listed index returns the existing chunk with its flags untouched; otherwise a server request
  // would stop an ordinary chunk from being meshed and let it time out.
  EXPECT_EQ(ChunkManager::SpawnChunkFromServer(0, 0, 0), &ordinary.object());
  EXPECT_FALSE(ordinary.DisableMesh);
  EXPECT_FALSE(ordinary.EnableTimeout);

  Chunk& forServer = *ChunkManager::SpawnChunkFromServer(Index(1, 0, 0))->GetComponent<Chunk>();
  EXPECT_TRUE(forServer.DisableMesh);
  EXPECT_TRUE(forServer.EnableTimeout);
  EXPECT_TRUE(Queued(forServer));
  // The server chunk passes through the queue like the ordinary one and loses Fresh, but
  // DisableMesh keeps it without a mesh.
  runtime.Step(1.0 / 60.0);
  EXPECT_FALSE(forServer.Fresh);
  EXPECT_FALSE(Meshed(forServer));
  EXPECT_TRUE(Meshed(ordinary));
}

TEST_F(ChunkRegistryTest, TheQueueHoldsAChunkOnceAndSkipsEmptyOnes) {
  StartWorld();
  Chunk& empty = *ChunkManager::SpawnChunk(0, 0, 0)->GetComponent<Chunk>();
  // SpawnChunk has already queued this chunk, so the second add must leave the size at 1.
  ChunkManager::AddChunkToUpdateQueue(empty);
  EXPECT_EQ(ChunkManager::chunkUpdateQueue->size(), 1u);
  empty.Empty = true;
  Chunk& gone = *ChunkManager::SpawnChunk(1, 0, 0)->GetComponent<Chunk>();
  runtime.Destroy(gone.object());
  runtime.Step(1.0 / 60.0);  // destroyed at the frame's end, still queued
  runtime.Step(1.0 / 60.0);
  EXPECT_FALSE(empty.Fresh);
  EXPECT_FALSE(Meshed(empty));
  EXPECT_TRUE(ChunkManager::chunkUpdateQueue->empty());
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ChunkRegistryTest, TheQueueLoopStopsAtTheFrameBudget) {
  settings->lTargetFPS = 60;
  // The budget runs out after every second chunk, so five queued chunks shrink to 5 - 2 = 3, then
  // 3 - 2 = 1, and the last frame takes the one left.
  ExhaustBudgetEvery(2);
  StartWorld();
  for (int x = 0; x < 5; ++x) ChunkManager::SpawnChunk(x, 0, 0);
  std::vector<std::size_t> left;
  for (int frame = 0; frame < 3; ++frame) {
    runtime.Step(1.0 / 60.0);
    left.push_back(ChunkManager::chunkUpdateQueue->size());
  }
  EXPECT_EQ(left, (std::vector<std::size_t>{3, 1, 0}));
}

TEST_F(ChunkRegistryTest, NoChunkWithoutAUsableTemplateOrInsideTheWorld) {
  StartWorld();
  // 1 << 25 is the 33554432 in the message. The template is still set here, so the index alone
  // causes the refusal.
  EXPECT_EQ(ChunkManager::SpawnChunk(0, 1 << 25, 0), nullptr);
  EXPECT_TRUE(
      Logged(rt::LogLevel::Error, "Voxaria: Chunk index 0,33554432,0 lies outside the world; no chunk is created."));
  manager->ChunkObject = nullptr;
  EXPECT_EQ(ChunkManager::SpawnChunk(0, 0, 0), nullptr);
  EXPECT_TRUE(Logged(rt::LogLevel::Error,
                     "Voxaria: ChunkManager has no chunk template (ChunkObject); no chunk is created at 0,0,0."));
  EXPECT_EQ(ChunkCount(), 0);
}

}  // namespace
