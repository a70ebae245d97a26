// The chunk's life after creation: removal within the per-frame save budget, removal held while a world
// save runs, the timeout, rebuilds after the frame, the readiness routine, chunk-data requests and the
// extra parts of a chunk.
#include <gtest/gtest.h>

#include <vector>

#include "core/chunk_extension.h"
#include "core/world_fixture.h"
#include "runtime/physics/box_collider.h"

namespace {

using Voxaria::Chunk;
using Voxaria::ChunkDataFiles;
using Voxaria::ChunkManager;
using Voxaria::Engine;

class ChunkLifeTest : public WorldTest {
 protected:
  // Five filled chunks in a row, flagged for removal; returns their handles.
  std::vector<rt::Handle<Chunk>> FlagFive() {
    std::vector<rt::Handle<Chunk>> flagged;
    for (int x = 0; x < 5; ++x) {
      Chunk& chunk = SpawnFilled({x, 0, 0});
      chunk.FlagToRemove();
      flagged.emplace_back(chunk);
    }
    return flagged;
  }
  static int Alive(const std::vector<rt::Handle<Chunk>>& chunks) {
    int alive = 0;
    for (const auto& c : chunks) alive += c ? 1 : 0;
    return alive;
  }
};

TEST_F(ChunkLifeTest, RemovalSavesAtMostTheBudgetPerFrame) {
  struct Case {
    bool save;
    int budget;
    std::vector<int> aliveAfterEachFrame;
  };
  const Case cases[] = {
      {true, 2, {3, 1, 0}},
      {true, 0, {5, 5, 5}},   // nothing can be saved, so nothing is removed
      {false, 2, {0, 0, 0}},  // without saving there is no budget
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "save " << c.save << " budget " << c.budget);
    settings->lSaveVoxelData = c.save;
    settings->lMaxChunkSaves = c.budget;
    StartWorld();
    const auto flagged = FlagFive();
    for (const int expected : c.aliveAfterEachFrame) {
      runtime.Step(1.0 / 60.0);
      EXPECT_EQ(Alive(flagged), expected);
    }
    for (const auto& chunk : flagged)
      if (chunk) runtime.Destroy(chunk->object());
    runtime.Step(1.0 / 60.0);
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ChunkLifeTest, RemovalWaitsWhileAWorldSaveRuns) {
  settings->lSaveVoxelData = true;
  settings->lMaxChunkSaves = 2;
  StartWorld();
  const auto flagged = FlagFive();
  ChunkDataFiles::SavingChunks = true;
  runtime.StepFrames(3);
  EXPECT_EQ(Alive(flagged), 5);
  for (const auto& chunk : flagged) EXPECT_TRUE(chunk->IsFlaggedToRemove());
  ChunkDataFiles::SavingChunks = false;
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(Alive(flagged), 3);

  // With saving off the chunks go at once, save or no save.
  Engine::SaveVoxelData = false;
  ChunkDataFiles::SavingChunks = true;
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(Alive(flagged), 0);
}

TEST_F(ChunkLifeTest, RemovalSavesFilledChunksButNeverOnesWithoutVoxels) {
  settings->lSaveVoxelData = true;
  StartWorld();
  Chunk& filled = SpawnFilled({0, 0, 0});
  filled.SetVoxel(1, 3, 1, 2, false);  // an edit above the floor
  Chunk& unfilled = *ChunkManager::SpawnChunk(Index(1, 0, 0))->GetComponent<Chunk>();
  ASSERT_FALSE(unfilled.VoxelsDone);
  filled.FlagToRemove();
  unfilled.FlagToRemove();
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(At({0, 0, 0}), nullptr);
  EXPECT_EQ(At({1, 0, 0}), nullptr);
  const auto& saved = ChunkDataFiles::TempChunkData.get();
  EXPECT_EQ(saved.count("0,0,0"), 1u);
  EXPECT_EQ(saved.count("1,0,0"), 0u) << "its zeros would overwrite the stored terrain";
}

TEST_F(ChunkLifeTest, SavingDisabledRemovesWithoutSaving) {
  StartWorld();
  Chunk& chunk = SpawnFilled({0, 0, 0});
  ChunkManager::SpawnChunk(Index(1, 0, 0));
  Engine::SaveVoxelData = false;
  chunk.FlagToRemove();
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(At({0, 0, 0}), nullptr);
  EXPECT_TRUE(ChunkDataFiles::TempChunkData->empty());
}

TEST_F(ChunkLifeTest, TimeoutFlagsStrictlyAfterTheLimit) {
  struct Case {
    float setting;
    bool counting;
    int framesBeforeLimit;  // of 0.25 s each; the limit is reached exactly at the last of them
  };
  // 10 s in frames of 0.25 s: Lifetime reads exactly 10.0 after 40 frames.
  const Case cases[] = {{10.0f, true, 40}, {0.00001f, true, 40}, {10.0f, false, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timeout " << c.setting << " counting " << c.counting);
    settings->lChunkTimeout = c.setting;
    StartWorld();
    Chunk& chunk = SpawnFilled({0, 0, 0});
    chunk.EnableTimeout = c.counting;
    const rt::Handle<Chunk> handle(chunk);
    for (int i = 0; i < c.framesBeforeLimit; ++i) runtime.Step(0.25);
    ASSERT_TRUE(handle);
    const bool timesOut = c.counting && Engine::EnableChunkTimeout;
    EXPECT_FLOAT_EQ(chunk.Lifetime, timesOut ? 10.0f : 0.0f);
    EXPECT_FALSE(chunk.IsFlaggedToRemove());
    runtime.Step(0.25);
    // Flagged and removed in the same after-frame step.
    EXPECT_EQ(bool(handle), !timesOut);
    if (handle) runtime.Destroy(handle->object());
    runtime.Step(0.25);
  }
}

TEST_F(ChunkLifeTest, RebuildAfterTheFrameWaitsForVoxelsAndMeshing) {
  StartWorld();
  Chunk& chunk = *ChunkManager::SpawnChunk(Index(0, 0, 0))->GetComponent<Chunk>();
  runtime.Step(1.0 / 60.0);  // the first-mesh step: the queue does not wait for voxels
  ASSERT_FALSE(chunk.Fresh);
  chunk.GetComponent<rt::MeshFilter>()->sharedMesh = nullptr;

  chunk.FlagToUpdate();
  runtime.StepFrames(2);
  EXPECT_TRUE(chunk.FlaggedToUpdate) << "no voxels yet";
  EXPECT_FALSE(Meshed(chunk));

  chunk.CreateVoxel();
  Engine::GenerateMeshes = false;
  runtime.Step(1.0 / 60.0);
  EXPECT_TRUE(chunk.FlaggedToUpdate) << "meshes are switched off";
  Engine::GenerateMeshes = true;
  chunk.DisableMesh = true;
  runtime.Step(1.0 / 60.0);
  EXPECT_TRUE(chunk.FlaggedToUpdate) << "a chunk for the server is never meshed";
  EXPECT_FALSE(Meshed(chunk));

  chunk.DisableMesh = false;
  runtime.Step(1.0 / 60.0);
  EXPECT_FALSE(chunk.FlaggedToUpdate);
  EXPECT_TRUE(Meshed(chunk));
}

TEST_F(ChunkLifeTest, AChunkAwaitingItsFirstMeshIsMeshedByTheQueueNotAfterTheFrame) {
  StartWorld();
  ChunkManager::SpawningChunks = true;  // while a spawn sequence runs, the queue waits
  Chunk& chunk = SpawnFilled({0, 0, 0});
  chunk.FlagToUpdate();  // as a tree growing in from a neighbour flags it
  runtime.StepFrames(2);
  EXPECT_TRUE(chunk.Fresh);
  EXPECT_FALSE(Meshed(chunk)) << "the first mesh comes from the queue, within its budget";

  ChunkManager::SpawningChunks = false;
  runtime.Step(1.0 / 60.0);
  EXPECT_FALSE(chunk.Fresh);
  EXPECT_TRUE(Meshed(chunk));
  EXPECT_FALSE(chunk.FlaggedToUpdate) << "the first mesh already shows every voxel";
}

TEST_F(ChunkLifeTest, ReadinessWaitsForPresentNeighboursOnly) {
  StartWorld();
  Chunk& chunk = SpawnFilled({0, 0, 0});
  ChunkManager::chunkUpdateQueue->clear();
  auto queued = [&] {
    for (const auto& q : ChunkManager::chunkUpdateQueue.get())
      if (q == &chunk) return true;
    return false;
  };

  // No neighbours at all: ready at once, inside the call.
  chunk.AddToQueueWhenReady();
  EXPECT_TRUE(queued());
  ChunkManager::chunkUpdateQueue->clear();

  // A present neighbour without voxels holds it back, frame after frame, until it has them.
  Chunk& neighbour = *ChunkManager::SpawnChunk(Index(0, 1, 0))->GetComponent<Chunk>();
  ChunkManager::chunkUpdateQueue->clear();
  chunk.GetNeighbors();
  chunk.AddToQueueWhenReady();
  chunk.AddToQueueWhenReady();  // a second start adds nothing
  runtime.StepFrames(3);
  EXPECT_FALSE(queued());
  neighbour.CreateVoxel();
  runtime.StepFrames(2);  // the routine queues it; the next frame's queue loop meshes it
  EXPECT_FALSE(chunk.Fresh);
  EXPECT_TRUE(Meshed(chunk));
}

TEST_F(ChunkLifeTest, ReadinessEndsWithoutQueueingWhenSpawningStops) {
  StartWorld();
  Chunk& chunk = SpawnFilled({0, 0, 0});
  ChunkManager::SpawnChunk(Index(1, 0, 0));
  ChunkManager::chunkUpdateQueue->clear();
  chunk.GetNeighbors();
  chunk.AddToQueueWhenReady();
  ChunkManager::StopSpawning = true;
  runtime.StepFrames(2);
  ChunkManager::StopSpawning = false;
  At({1, 0, 0})->CreateVoxel();
  runtime.StepFrames(2);
  EXPECT_TRUE(chunk.Fresh) << "the routine ended; the chunk waits for the next sequence";
  EXPECT_TRUE(ChunkManager::chunkUpdateQueue->empty());
}

TEST_F(ChunkLifeTest, RequestsWaitForAConnectionWithTheCounterAtZero) {
  settings->lEnableMultiplayer = true;
  StartWorld();
  Chunk& chunk = SpawnFilled({0, 0, 0});
  Chunk::CurrentChunkDataRequests = 3;
  chunk.StartTask(chunk.RequestVoxelData());
  EXPECT_EQ(Chunk::CurrentChunkDataRequests.get(), 0);
  runtime.StepFrames(2);
  EXPECT_EQ(Chunk::CurrentChunkDataRequests.get(), 0);

  // An answer frees a slot, but the count never goes below 0.
  Chunk::CurrentChunkDataRequests = 1;
  Chunk::ReleaseChunkDataRequest();
  Chunk::ReleaseChunkDataRequest();
  EXPECT_EQ(Chunk::CurrentChunkDataRequests.get(), 0);
}

TEST_F(ChunkLifeTest, ManagerStartUpResetsWhatALastWorldLeft) {
  ChunkManager::StopSpawning = true;
  ChunkManager::SpawningChunks = true;
  ChunkManager::SavesThisFrame = 4;
  Chunk::CurrentChunkDataRequests = 2;
  StartWorld();
  EXPECT_FALSE(ChunkManager::StopSpawning.get());
  EXPECT_FALSE(ChunkManager::SpawningChunks.get());
  EXPECT_EQ(ChunkManager::SavesThisFrame.get(), 0);
  EXPECT_EQ(Chunk::CurrentChunkDataRequests.get(), 0);
  EXPECT_TRUE(ChunkManager::Initialized.get());
  EXPECT_TRUE(manager->doneSpawning);
}

TEST_F(ChunkLifeTest, ExtraPartsWithoutARendererLeaveCollisions) {
  StartWorld();
  for (const bool withRenderer : {false, true}) {
    rt::Object& part = runtime.CreateObject("part");
    part.layer = 5;
    if (withRenderer) part.AddComponent<rt::MeshRenderer>();
    part.AddComponent<Voxaria::ChunkExtension>();
    EXPECT_EQ(part.layer, withRenderer ? 5 : 26);
  }
}

}  // namespace
