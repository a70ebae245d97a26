// World saves: the per-frame share of the save task, one task at a time, the instant save beside it, a
// task cut short, saving switched off, and a world that finds its edits again after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/chunk_data_files.h"
#include "runtime/files/files.h"
#include "save_test_world.h"
#include "support/game_test.h"

namespace {

using Voxaria::Chunk;
using Voxaria::ChunkDataFiles;
using Voxaria::Engine;
namespace fs = std::filesystem;

constexpr const char* kSaved = "Voxaria: World saved successfully.";
constexpr const char* kSavedInstant = "Voxaria: World saved successfully. (Instant)";
constexpr const char* kDisabled = "Voxaria: Saving is disabled. You can enable it in the Engine Settings.";

class WorldSaveTest : public GameTest {
 protected:
  void StartWorld(save_test_world::Settings settings = {}) {
    world = std::make_unique<save_test_world::World>(runtime, settings);
    world->Start();
  }

  // `count` generated chunks in a row, each with one edit of its own so that every chunk's string differs.
  std::vector<Chunk*> SpawnEditedChunks(int count) {
    std::vector<Chunk*> chunks;
    for (int i = 0; i < count; ++i) {
      Chunk& chunk = world->SpawnFilled({i, 0, 0});
      chunk.SetVoxel(i, 12, 0, 2, false);
      chunks.push_back(&chunk);
    }
    return chunks;
  }

  int Count(rt::LogLevel level, const std::string& text) const {
    int n = 0;
    for (const rt::LogLine& line : runtime.logger().Lines()) n += line.level == level && line.text == text ? 1 : 0;
    return n;
  }
  static std::size_t Pending() { return ChunkDataFiles::TempChunkData->size(); }

  // Reads the files afresh: what a later session would load.
  static bool OnDisk(const Chunk& chunk) {
    ChunkDataFiles::LoadedRegions->clear();
    const Voxaria::ChunkDataString stored = ChunkDataFiles::GetChunkData(chunk.ChunkIndex);
    ChunkDataFiles::LoadedRegions->clear();
    return !stored.empty() && stored == ChunkDataFiles::CompressData(chunk);
  }

  // Steps frames until `text` is logged at info level; the pending count at the end of each frame before.
  std::vector<std::size_t> PendingPerFrameUntil(const std::string& text) {
    std::vector<std::size_t> pending;
    while (!Logged(rt::LogLevel::Info, text) && pending.size() < 50) {
      EXPECT_TRUE(ChunkDataFiles::SavingChunks.get());
      pending.push_back(Pending());
      runtime.Step(0.02);
    }
    return pending;
  }

  std::unique_ptr<save_test_world::World> world;
};

// ---- the per-frame share ----

struct BudgetCase {
  int chunks;
  int maxChunkSaves;
  // Chunks saved by the end of each frame before the one that writes the files; the call that starts the
  // task is the first frame.
  std::vector<std::size_t> savedBeforeTheWrite;
};

class SaveBudget : public WorldSaveTest, public testing::WithParamInterface<BudgetCase> {};

TEST_P(SaveBudget, SavesOneMoreThanTheBudgetPerFrameThenWrites) {
  StartWorld({.maxChunkSaves = GetParam().maxChunkSaves});
  const std::vector<Chunk*> chunks = SpawnEditedChunks(GetParam().chunks);

  Engine::SaveWorld();
  EXPECT_EQ(PendingPerFrameUntil(kSaved), GetParam().savedBeforeTheWrite);

  EXPECT_FALSE(ChunkDataFiles::SavingChunks.get());
  EXPECT_EQ(Pending(), 0u);
  for (const Chunk* chunk : chunks) EXPECT_TRUE(OnDisk(*chunk)) << chunk->ChunkIndex.ToString();
  EXPECT_EQ(Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Budgets, SaveBudget,
                         testing::Values(BudgetCase{10, 2, {3, 6, 9}},  // 3, 3, 3, then 1 and the write
                                         BudgetCase{9, 2, {3, 6, 9}},   // the last share fills its frame
                                         BudgetCase{0, 2, {}},          // writes in its first step
                                         BudgetCase{3, 0, {1, 2, 3}}, BudgetCase{3, -4, {1, 2, 3}},
                                         BudgetCase{5, 10, {}}),
                         [](const auto& info) {
                           const int budget = info.param.maxChunkSaves;
                           return std::to_string(info.param.chunks) + "ChunksBudget" +
                                  (budget < 0 ? "Minus" + std::to_string(-budget) : std::to_string(budget));
                         });

// ---- one save task at a time ----

TEST_F(WorldSaveTest, ASecondTaskWaitsForTheFirstToWriteThenSavesEverything) {
  StartWorld({.maxChunkSaves = 2});
  const std::vector<Chunk*> chunks = SpawnEditedChunks(4);

  Engine::SaveWorld();
  Engine::SaveWorld();
  EXPECT_EQ(Pending(), 3u) << "only the first task saves";
  for (Chunk* chunk : chunks) chunk->SetVoxel(0, 13, 0, 2, false);  // reaches the disk with the second task

  runtime.Step(0.02);  // the first saves its last chunk and writes; the second begins only after that
  EXPECT_EQ(Count(rt::LogLevel::Info, kSaved), 1);
  EXPECT_EQ(Pending(), 3u);
  EXPECT_TRUE(ChunkDataFiles::SavingChunks.get());

  runtime.StepFrames(2, 0.02);
  EXPECT_EQ(Count(rt::LogLevel::Info, kSaved), 2);
  EXPECT_FALSE(ChunkDataFiles::SavingChunks.get());
  EXPECT_EQ(Pending(), 0u);
  for (const Chunk* chunk : chunks) EXPECT_TRUE(OnDisk(*chunk)) << chunk->ChunkIndex.ToString();
}

TEST_F(WorldSaveTest, AnInstantSaveDuringATaskWritesWhatIsSavedAndTheTaskWritesAgain) {
  StartWorld({.maxChunkSaves = 0});
  const std::vector<Chunk*> chunks = SpawnEditedChunks(4);

  Engine::SaveWorld();
  ChunkDataFiles::SaveAllChunksInstant();
  EXPECT_EQ(Count(rt::LogLevel::Info, kSavedInstant), 1);
  EXPECT_TRUE(ChunkDataFiles::SavingChunks.get()) << "the instant save leaves the task's flag alone";
  for (const Chunk* chunk : chunks) EXPECT_TRUE(OnDisk(*chunk));

  // The task goes on with the rest of its list: those three reach the disk with this edit, the one it saved
  // before the instant save keeps the instant save's data.
  for (Chunk* chunk : chunks) chunk->SetVoxel(5, 13, 5, 2, false);
  EXPECT_EQ(PendingPerFrameUntil(kSaved), (std::vector<std::size_t>{0, 1, 2, 3}));
  int withTheEdit = 0;
  for (const Chunk* chunk : chunks) withTheEdit += OnDisk(*chunk) ? 1 : 0;
  EXPECT_EQ(withTheEdit, 3);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(WorldSaveTest, TheListIsTakenWhenSavingBeginsAndDestroyedChunksAreSkipped) {
  StartWorld({.maxChunkSaves = 0});
  SpawnEditedChunks(3);
  Engine::SaveWorld();
  ASSERT_EQ(Pending(), 1u);
  const std::string first = ChunkDataFiles::TempChunkData->begin()->first;
  for (const auto& [key, chunk] : Voxaria::ChunkManager::Chunks.get())
    if (key != first) runtime.Destroy(chunk->object());
  Chunk& late = world->SpawnFilled({0, 5, 0});

  PendingPerFrameUntil(kSaved);
  EXPECT_EQ(Errors(), 0);
  EXPECT_FALSE(ChunkDataFiles::SavingChunks.get());
  EXPECT_FALSE(OnDisk(late)) << "registered after the list was taken";
  EXPECT_FALSE(ChunkDataFiles::GetChunkData(*Index::FromString(first)).empty());
}

// ---- a task that ends early, or fails ----

TEST_F(WorldSaveTest, ATaskCutOffWithItsOwnerClearsTheFlag) {
  StartWorld({.maxChunkSaves = 0});
  SpawnEditedChunks(3);
  rt::Object& owner = runtime.CreateObject("owner");
  auto& probe = owner.AddComponent<ChunkDataFiles>();  // any component can own the task
  probe.StartTask(ChunkDataFiles::SaveAllChunks());
  ASSERT_TRUE(ChunkDataFiles::SavingChunks.get());

  runtime.Destroy(owner);
  runtime.Step(0.02);
  EXPECT_FALSE(ChunkDataFiles::SavingChunks.get());
  EXPECT_FALSE(Logged(rt::LogLevel::Info, kSaved));

  Engine::SaveWorld();  // a later save neither waits for ever nor loses what the first had saved
  EXPECT_EQ(PendingPerFrameUntil(kSaved).size(), 3u);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(WorldSaveTest, WorldStartDropsTheCachesAndAnyLeftoverFlag) {
  StartWorld();
  ChunkDataFiles::SavingChunks = true;
  ChunkDataFiles::StoreChunkData({1, 2, 3}, {4096, 0});
  ChunkDataFiles::LoadedRegions.get()["0,0,0"] = std::vector<Voxaria::ChunkDataString>(1000);

  world->Start();
  EXPECT_FALSE(ChunkDataFiles::SavingChunks.get());
  EXPECT_TRUE(ChunkDataFiles::TempChunkData->empty());
  EXPECT_TRUE(ChunkDataFiles::LoadedRegions->empty());
}

class FailedSave : public WorldSaveTest, public testing::WithParamInterface<bool> {};

TEST_P(FailedSave, IsAnErrorAndNeverReportedAsSaved) {
  const bool instant = GetParam();
  StartWorld({.maxChunkSaves = 0});
  SpawnEditedChunks(2);
  fs::remove_all(world->WorldFolder());
  const std::string folder = world->WorldFolder().string();
  std::ofstream(folder.substr(0, folder.size() - 1)) << "a file in the way";

  if (instant) {
    Engine::SaveWorldInstant();
  } else {
    Engine::SaveWorld();
    runtime.StepFrames(4, 0.02);
  }
  EXPECT_FALSE(Logged(rt::LogLevel::Info, kSaved));
  EXPECT_FALSE(Logged(rt::LogLevel::Info, kSavedInstant));
  EXPECT_TRUE(Logged(rt::LogLevel::Error,
                     "Voxaria: The world was not saved completely: some region files could not be written (see above). "
                     "The chunks meant for them are kept and written by the next save."));
  EXPECT_FALSE(ChunkDataFiles::SavingChunks.get());
  EXPECT_EQ(Pending(), 2u);
}

INSTANTIATE_TEST_SUITE_P(TaskOrInstant, FailedSave, testing::Bool());

// ---- saving switched off ----

class SavingDisabled : public WorldSaveTest, public testing::WithParamInterface<bool> {};

TEST_P(SavingDisabled, WarnsAndTouchesNothing) {
  const bool instant = GetParam();
  StartWorld({.saveVoxelData = false});
  SpawnEditedChunks(3);
  ChunkDataFiles::StoreChunkData({0, 0, 0}, {4096, 0});
  ASSERT_TRUE(ChunkDataFiles::CreateRegionFile({5, 5, 5}) && ChunkDataFiles::LoadRegion({5, 5, 5}));
  const auto before = fs::last_write_time(world->RegionFile({5, 5, 5}));

  if (instant)
    Engine::SaveWorldInstant();
  else
    Engine::SaveWorld();
  runtime.StepFrames(3, 0.02);

  EXPECT_EQ(Count(rt::LogLevel::Warning, kDisabled), 1);
  EXPECT_EQ(Pending(), 1u);
  EXPECT_EQ(ChunkDataFiles::GetChunkData({0, 0, 0}), (Voxaria::ChunkDataString{4096, 0}));
  EXPECT_EQ(ChunkDataFiles::LoadedRegions->size(), 1u);
  EXPECT_EQ(fs::last_write_time(world->RegionFile({5, 5, 5})), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(world->WorldFolder()), fs::directory_iterator()), 2)
      << "the seed file and the one region file";
  EXPECT_FALSE(ChunkDataFiles::SavingChunks.get());
}

INSTANTIATE_TEST_SUITE_P(TaskOrInstant, SavingDisabled, testing::Bool());

// ---- chunk removal ----

TEST_F(WorldSaveTest, ARemovedChunkKeepsItsEditsForTheNextSave) {
  StartWorld();
  Chunk& chunk = world->SpawnFilled({2, 0, 0});
  chunk.SetVoxel(1, 12, 1, 2, false);
  const Voxaria::ChunkDataString edited = ChunkDataFiles::CompressData(chunk);
  chunk.FlagToRemove();
  runtime.Step(0.02);
  runtime.Step(0.02);
  EXPECT_TRUE(Voxaria::ChunkManager::Chunks->empty());
  EXPECT_EQ(ChunkDataFiles::GetChunkData({2, 0, 0}), edited) << "kept in memory until the next save";

  Engine::SaveWorldInstant();
  ChunkDataFiles::ResetRegionCaches();
  EXPECT_EQ(ChunkDataFiles::GetChunkData({2, 0, 0}), edited);
  EXPECT_EQ(Errors(), 0);
}

// ---- the instant save's work spread over the pool ----

// Chunk strings and region files are made on the pool's threads; what lands on disk must be what one
// thread would have written, whether a region's file is new, spliced from the file on disk, or written
// from the cached region. Named for the thread-sanitizer run.
class AsyncInstantSave : public WorldSaveTest {};

TEST_F(AsyncInstantSave, EveryChunkOfEveryRegionLandsAsItIs) {
  StartWorld();
  std::vector<Chunk*> chunks;
  for (int z = -2; z < 2; ++z)
    for (int y = -2; y < 2; ++y)
      for (int x = -2; x < 2; ++x) chunks.push_back(&world->SpawnFilled({x, y, z}));  // 8 regions
  const auto editEach = [&](std::uint16_t id) {
    for (std::size_t i = 0; i < chunks.size(); ++i) chunks[i]->SetVoxel(int(i % 16), 12, int(i / 16), id, false);
  };
  editEach(2);
  Engine::SaveWorldInstant();  // every file new
  editEach(6);
  ASSERT_FALSE(ChunkDataFiles::GetChunkData({1, 1, 1}).empty());  // caches region 0,0,0; the others splice
  Engine::SaveWorldInstant();
  EXPECT_EQ(Errors(), 0);
  EXPECT_EQ(Pending(), 0u);
  for (const Chunk* chunk : chunks) EXPECT_TRUE(OnDisk(*chunk)) << chunk->ChunkIndex.ToString();
}

// ---- a restart ----

// Two runs of the game, one after the other, on the same data folder: the first edits and saves, the
// second finds the edits, and chunks never saved are generated as before.
TEST_F(WorldSaveTest, ASavedWorldComesBackAfterARestart) {
  const fs::path carried = runtime.dataFolder() / "carried";
  std::vector<std::vector<std::uint16_t>> savedVoxels;
  std::string seedFile;
  {
    rt::TestRuntime first;
    save_test_world::World firstWorld(first);
    firstWorld.Start();
    for (const Index& at : {Index(0, 0, 0), Index(-1, 0, 0), Index(0, -1, 0)}) {
      Chunk& chunk = firstWorld.SpawnFilled(at);
      chunk.SetVoxel(3, 3, 3, 0, false);   // a block removed
      chunk.SetVoxel(4, 10, 4, 2, false);  // a block placed
      savedVoxels.emplace_back(chunk.VoxelData().begin(), chunk.VoxelData().end());
    }
    Engine::SaveWorldInstant();
    EXPECT_TRUE(first.logger().Contains(rt::LogLevel::Info, kSavedInstant));
    EXPECT_EQ(first.logger().Count(rt::LogLevel::Error), 0);
    seedFile = rt::files::ReadWholeFile(firstWorld.WorldFolder() / "seed", rt::files::kAnySize).bytes;
    fs::copy(first.dataFolder(), carried, fs::copy_options::recursive);
  }

  rt::TestRuntime second;
  fs::copy(carried, second.dataFolder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  save_test_world::World secondWorld(second);
  secondWorld.Start();
  std::size_t i = 0;
  for (const Index& at : {Index(0, 0, 0), Index(-1, 0, 0), Index(0, -1, 0)}) {
    Chunk& chunk = secondWorld.SpawnFilled(at);
    EXPECT_TRUE(chunk.VoxelsDone);
    EXPECT_EQ(chunk.GetVoxel(3, 3, 3), 0);
    EXPECT_EQ(chunk.GetVoxel(4, 10, 4), 2);
    EXPECT_TRUE(std::equal(chunk.VoxelData().begin(), chunk.VoxelData().end(), savedVoxels[i++].begin()));
  }
  Chunk& neverSaved = secondWorld.SpawnFilled({1, 0, 0});
  EXPECT_EQ(neverSaved.GetVoxel(3, 3, 3), 1) << "generated terrain";
  EXPECT_EQ(second.logger().Count(rt::LogLevel::Error), 0);
  EXPECT_EQ(rt::files::ReadWholeFile(secondWorld.WorldFolder() / "seed", rt::files::kAnySize).bytes, seedFile);
}

}  // namespace
