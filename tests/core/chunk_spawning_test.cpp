// Spawning around a point: the positions a sequence visits, the far chunks it removes, what a visit
// does to chunks that already exist, requests that arrive mid-way, and the frame budget.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <vector>

#include "core/spawn_cursor.h"
#include "core/world_fixture.h"

namespace {

using Voxaria::Chunk;
using Voxaria::ChunkDataFiles;
using Voxaria::ChunkManager;
using Voxaria::SpawnCursor;

// Drains a cursor and keeps the visits in order, repeats included. LayerDone steps are dropped,
// and the index is read only after a Visit.
std::vector<Index> Visits(const Index& origin, int range, int heightRange) {
  SpawnCursor cursor(origin, range, heightRange);
  std::vector<Index> visits;
  Index at;
  for (SpawnCursor::Step step; (step = cursor.Next(at)) != SpawnCursor::Step::End;)
    if (step == SpawnCursor::Step::Visit) visits.push_back(at);
  return visits;
}

// Cube 0 gives the centre alone. Cube 1 gives five columns, since the four corners have grid
// distance 2, which is not below 1.3, times three heights: 1 + 15 = 16. Within a cube x runs
// slowest and z fastest, and the centre is visited a second time.
TEST(SpawnCursorTest, RangeOneVisitsSixteenPositionsNearestFirst) {
  const std::vector<Index> expected = {{0, 0, 0},  {-1, -1, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, -1, -1}, {0, -1, 0},
                                       {0, -1, 1}, {0, 0, -1},  {0, 0, 0},  {0, 0, 1},  {0, 1, -1},  {0, 1, 0},
                                       {0, 1, 1},  {1, -1, 0},  {1, 0, 0},  {1, 1, 0}};
  EXPECT_EQ(Visits({0, 0, 0}, 1, 100), expected);
}

TEST(SpawnCursorTest, ReportsEachXLayerOnceAfterItsLastVisit) {
  SpawnCursor cursor({0, 0, 0}, 1, 100);
  // The last counter belongs to the layer in progress, and each LayerDone opens the next. The
  // closing 0 in the result shows that the final layer was reported too, with no visit after it.
  std::vector<int> visitsPerLayer = {0};
  Index at;
  for (SpawnCursor::Step step; (step = cursor.Next(at)) != SpawnCursor::Step::End;) {
    if (step == SpawnCursor::Step::Visit) ++visitsPerLayer.back();
    if (step == SpawnCursor::Step::LayerDone) visitsPerLayer.push_back(0);
  }
  // Cube 0 has one x layer, cube 1 three.
  EXPECT_EQ(visitsPerLayer, (std::vector<int>{1, 3, 9, 3, 0}));
}

TEST(SpawnCursorTest, ColumnsNeedAGridDistanceBelowRangeTimesOnePointThree) {
  std::set<std::pair<int, int>> columns;
  // Height range 0 leaves only y = 0, and the set folds the repeats from smaller cubes into one
  // entry per column.
  for (const Index& at : Visits({0, 0, 0}, 10, 0)) columns.insert({at.x, at.z});
  // The scan goes one past the range on each side, so a column outside it would be noticed. The
  // limit is 10 * 1.3 = 13 and is strict, so a sum of 12 passes and 13 does not.
  for (int x = -11; x <= 11; ++x)
    for (int z = -11; z <= 11; ++z) {
      const bool expected = std::abs(x) <= 10 && std::abs(z) <= 10 && std::abs(x) + std::abs(z) <= 12;
      EXPECT_EQ(columns.count({x, z}) == 1, expected) << x << "," << z;
    }
}

TEST(SpawnCursorTest, TheHeightRangeIsAbsolute) {
  struct Case {
    int range;
    std::set<int> layers;
  };
  // From y = 10, range 8 reaches down to 2, the one layer within the height range of 2 around
  // zero. Range 7 stops at 3 and finds none. Were the height range measured from the origin,
  // layers 8 to 12 would appear instead.
  const Case cases[] = {{8, {2}}, {7, {}}};
  for (const Case& c : cases) {
    std::set<int> layers;
    for (const Index& at : Visits({0, 10, 0}, c.range, 2)) layers.insert(at.y);
    EXPECT_EQ(layers, c.layers) << "range " << c.range;
  }
  EXPECT_TRUE(Visits({0, 0, 0}, 0, 5).empty()) << "spawn distance 0 visits nothing";
}

class SpawnTest : public WorldTest {};

TEST_F(SpawnTest, ASequencePreparesTheVisitedChunksAndTheirNeighbours) {
  settings->lHeightRange = 100;
  StartWorld();
  ChunkManager::SpawnChunks(0, 0, 0);
  // TargetFPS 0: the whole sequence runs inside the request.
  EXPECT_FALSE(ChunkManager::SpawningChunks.get());
  // A cursor run separately supplies the positions the sequence should have visited.
  const std::vector<Index> visited = Visits({0, 0, 0}, 1, 100);
  for (const Index& at : visited) {
    const Chunk* chunk = At(at);
    ASSERT_NE(chunk, nullptr) << at.ToString();
    EXPECT_TRUE(chunk->VoxelsDone) << at.ToString();
    for (const auto& slot : chunk->NeighborChunks) EXPECT_TRUE(slot) << at.ToString();
  }
  // The outermost neighbours exist without voxels; the centre is the only chunk they do not hold back.
  EXPECT_FALSE(At({2, 0, 0})->VoxelsDone);
  // All six neighbours of the centre were visited and have voxels, so it can be meshed. Chunk
  // 1,0,0 touches 2,0,0, which has none, so it keeps waiting however many frames pass.
  runtime.StepFrames(3);
  EXPECT_TRUE(Meshed(*At({0, 0, 0})));
  EXPECT_FALSE(Meshed(*At({1, 0, 0})));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(SpawnTest, FarChunksAreFlaggedAtTheEndOfTheSequence) {
  settings->lChunkSpawnDistance = 4;
  settings->lChunkDespawnDistance = 2;
  StartWorld();
  // The limit is 4 + 2 = 6 in a straight line, and only chunks beyond it go. 5,0,3 lies at about
  // 5.83 and 0,6,0 at exactly 6, so both stay; 6,0,1 lies at about 6.08 and 0,7,0 at 7, so both
  // are flagged.
  const Index stays[] = {{5, 0, 3}, {0, 6, 0}};
  const Index goes[] = {{6, 0, 1}, {0, 7, 0}};
  for (const Index& at : stays) ChunkManager::SpawnChunk(at);
  for (const Index& at : goes) ChunkManager::SpawnChunk(at);
  ChunkManager::SpawnChunks(0, 0, 0);
  for (const Index& at : stays) EXPECT_FALSE(At(at)->IsFlaggedToRemove()) << at.ToString();
  for (const Index& at : goes) EXPECT_TRUE(At(at)->IsFlaggedToRemove()) << at.ToString();
  runtime.Step(1.0 / 60.0);
  for (const Index& at : goes) EXPECT_EQ(At(at), nullptr) << at.ToString();
}

TEST_F(SpawnTest, AVisitKeepsVoxelsAndTakesOverServerChunks) {
  StartWorld();
  Chunk& forServer = *ChunkManager::SpawnChunkFromServer(0, 0, 0)->GetComponent<Chunk>();
  forServer.CreateVoxel();
  forServer.SetVoxel(1, 3, 1, 2, false);  // the server's edit
  Chunk& edited = SpawnFilled({1, 0, 0});
  edited.SetVoxel(2, 3, 2, 2, false);  // an edit before the sequence came by
  ChunkManager::SpawnChunks(0, 0, 0);
  EXPECT_FALSE(forServer.DisableMesh);
  EXPECT_FALSE(forServer.EnableTimeout);
  EXPECT_EQ(forServer.GetVoxel(1, 3, 1), 2);
  EXPECT_EQ(edited.GetVoxel(2, 3, 2), 2);
  // The edits write block 2 above the floor, so counting the 1s sees just the generated floor of 2
  // * S * S voxels.
  const auto& voxels = edited.VoxelData();
  EXPECT_EQ(std::count(voxels.begin(), voxels.end(), 1), 2 * S * S) << "the floor is not generated twice";
}

TEST_F(SpawnTest, AVisitClearsARemovalThatIsStillWaiting) {
  // Saving must be on for this test: without it a removal does not wait for a running world save.
  settings->lSaveVoxelData = true;
  StartWorld();
  ChunkManager::SpawnChunks(0, 0, 0);
  ChunkDataFiles::SavingChunks = true;  // holds every removal
  ChunkManager::SpawnChunks(5, 0, 0);
  ASSERT_TRUE(At({0, 0, 0})->IsFlaggedToRemove());
  // This visit has to come while the save still holds the removal. Once SavingChunks is false, a
  // chunk still flagged would be removed in the next frames.
  ChunkManager::SpawnChunks(0, 0, 0);
  ChunkDataFiles::SavingChunks = false;
  runtime.StepFrames(2);
  ASSERT_NE(At({0, 0, 0}), nullptr);
  EXPECT_FALSE(At({0, 0, 0})->IsFlaggedToRemove()) << "no hole opens at the centre";
}

TEST_F(SpawnTest, ARequestDuringASequenceStopsItAndStartsAfterwards) {
  settings->lChunkSpawnDistance = 2;
  settings->lTargetFPS = 60;
  // With the budget spent at every check, the sequence stretches over many frames and is still
  // running after three, so the second request really arrives mid-way.
  ExhaustBudgetEvery(1);
  StartWorld();
  ChunkManager::SpawnChunks(0, 0, 0);
  runtime.StepFrames(3);
  ASSERT_TRUE(ChunkManager::SpawningChunks.get());

  // The new request does not start at once: it raises StopSpawning, empties the update queue and
  // waits as pending until the running sequence has ended.
  ChunkManager::SpawnChunks(10, 0, 0);
  EXPECT_TRUE(ChunkManager::StopSpawning.get());
  EXPECT_TRUE(ChunkManager::chunkUpdateQueue->empty());
  EXPECT_EQ(manager->pendingSpawn, 1);
  // The bound of 20 frames makes the test fail rather than hang if the old sequence never stops.
  for (int i = 0; i < 20 && ChunkManager::StopSpawning; ++i) runtime.Step(1.0 / 60.0);
  EXPECT_FALSE(ChunkManager::StopSpawning.get());
  Settle();
  ASSERT_NE(At({10, 0, 0}), nullptr);
  EXPECT_TRUE(At({10, 0, 0})->VoxelsDone);
  EXPECT_EQ(At({0, 0, 0}), nullptr) << "far from the new centre";
  EXPECT_EQ(manager->pendingSpawn, 0);
}

TEST_F(SpawnTest, RequestsAroundAPositionOutsideTheWorldAreRefused) {
  StartWorld();
  // One refusal for each overload: a position that is not a number, and an index of 1 << 29 =
  // 536870912. Each logs one error and creates no chunk.
  ChunkManager::SpawnChunks(glm::vec3(0.0f, std::nanf(""), 0.0f));
  ChunkManager::SpawnChunks(0, 0, 1 << 29);
  EXPECT_EQ(ChunkCount(), 0);
  EXPECT_EQ(Errors(), 2);
  EXPECT_TRUE(Logged(
      rt::LogLevel::Error,
      "Voxaria: ChunkManager.SpawnChunks: the chunks around 0,0,536870912 would lie outside the world; no chunks "
      "spawn."));
}

// One world per run, in a runtime of its own; what is left of it after it settles.
using ChunkState = std::tuple<bool, bool, std::size_t, long>;  // voxels done, fresh, vertices, voxel sum
// Overriding TestBody makes the fixture a concrete class that a plain TEST can create by hand.
// Each temporary is destroyed at the end of its statement, so one world is gone before the next
// starts.
class FillWorld : public WorldTest {
 public:
  void TestBody() override {}
  std::map<std::string, ChunkState> Run(int targetFps, int exhaustEvery) {
    settings->lChunkSpawnDistance = 3;
    settings->lHeightRange = 1;
    settings->lTargetFPS = targetFps;
    if (exhaustEvery > 0) ExhaustBudgetEvery(exhaustEvery);
    StartWorld();
    ChunkManager::SpawnChunks(0, 0, 0);
    Settle();
    std::map<std::string, ChunkState> state;
    // Keying by index text makes two runs comparable whatever order their chunks were created in.
    // A chunk without a mesh counts as 0 vertices.
    for (const auto& [key, handle] : ChunkManager::Chunks.get()) {
      const auto& mesh = handle->GetComponent<rt::MeshFilter>()->sharedMesh;
      const auto voxels = handle->VoxelData();
      state[key] = {handle->VoxelsDone, handle->Fresh, mesh ? mesh->VertexCount() : 0,
                    std::accumulate(voxels.begin(), voxels.end(), 0L)};
    }
    return state;
  }
};

TEST(SpawnBudgetTest, ABudgetedFillReachesTheSameWorldAsAnUnboundedOne) {
  const auto unbounded = FillWorld().Run(0, 0);
  // These two minimums keep the comparison from passing on worlds that are empty or have no
  // meshes.
  ASSERT_GT(unbounded.size(), 50u);
  const auto meshed = std::count_if(unbounded.begin(), unbounded.end(),
                                    [](const auto& entry) { return std::get<2>(entry.second) > 0; });
  ASSERT_GT(meshed, 10);
  // Different intervals interrupt the sequence and the queue at different points, yet each run
  // must settle to the same chunks, flags, vertex counts and voxel sums.
  for (const int k : {1, 3, 7}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(FillWorld().Run(60, k), unbounded);
  }
}

}  // namespace
