// The world under a failing machine and hostile settings: memory that runs out while chunks are made or
// filled, a side length whose loaded world no machine holds, temporary files that a crash left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/loaded_world_size.h"
#include "core/world_fixture.h"
#include "engine_fixture.h"
#include "runtime/files/files.h"
#include "support/allocation_watch.h"

namespace {

using Voxaria::Chunk;
using Voxaria::ChunkManager;
using Voxaria::Engine;
namespace fs = std::filesystem;

// ---- world start ----

class HostileWorldStart : public EngineFixture {};

// The side length passes the voxel count limit, so this refusal comes from a separate check that
// multiplies the voxels of one chunk by the number of chunks kept loaded.
TEST_F(HostileWorldStart, ASideLengthWhoseLoadedWorldCannotFitInMemoryIsRefused) {
  // 1290 fits a 32-bit count of voxels, but each chunk holds 4.3 GB of them: no machine keeps 200 of them.
  settings->lChunkSideLength = 1290;
  settings->lChunkSpawnDistance = 4;
  settings->lHeightRange = 2;
  StartWorld();
  EXPECT_FALSE(Engine::Initialized.get());
  // Stops the test if nothing was logged, because back() on an empty list of lines is undefined.
  ASSERT_EQ(Errors(), 1);
  const std::string& error = runtime.logger().Lines().back().text;
  const double needed = Voxaria::LoadedWorldBytes(1290, 4, 2);
  // Only the beginning and end of the message are compared, since the amount of memory between
  // them depends on the machine running the test.
  EXPECT_TRUE(error.starts_with("Voxaria: Chunk side length 1290 is too large for this machine! The " +
                                std::to_string(int(Voxaria::ChunksKeptLoaded(4, 2))) +
                                " chunks that the spawn distance and height range keep loaded would need " +
                                fmt::format("{:.1f} GB", needed / 1e9) + " of voxels, but only "))
      << error;
  EXPECT_NE(error.find(" of memory can be had."), std::string::npos) << error;
  EXPECT_EQ(DebugPauses(), 1);
}

TEST_F(HostileWorldStart, TemporaryFilesThatAnInterruptedSaveLeftAreRemoved) {
  const fs::path world = fs::path(runtime.persistentDataPath()) / "Worlds/0";
  fs::create_directories(world);
  // Yields the process id of a child that has already ended, so the files named after it look like
  // leftovers of a dead process. The child must be waited for, because an unreaped child still
  // holds its id.
  const pid_t ended = [] {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }();
  const std::string left[] = {rt::files::TemporaryFilePrefix("0,0,0,.region") + std::to_string(ended) + ".4",
                              rt::files::TemporaryFilePrefix("seed") + std::to_string(ended) + ".0"};
  // The first two are the finished files that the temporary ones belong to. The third has "tmp" in
  // its name but was not built with TemporaryFilePrefix, so a cleanup that matched loosely would
  // delete it.
  const std::string kept[] = {"0,0,0,.region", "seed", "notes.tmp.txt"};
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // on disk before StartWorld looks at the folder.
  for (const std::string& name : left) std::ofstream(world / name) << "torn";
  for (const std::string& name : kept) std::ofstream(world / name) << "kept";
  StartWorld();
  for (const std::string& name : left) EXPECT_FALSE(fs::exists(world / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(world / name)) << name;
  EXPECT_TRUE(Logged(rt::LogLevel::Info,
                     "Voxaria: Removed 2 temporary file(s) that an interrupted save left in the "
                     "world folder " +
                         Engine::WorldPath.get() + "."));
}

// ---- chunks when memory runs out ----

class HostileWorld : public WorldTest {};

TEST_F(HostileWorld, TheLoadedWorldFigureIsTheChunksASequenceLeaves) {
  struct Case {
    int distance;
    int height;
  };
  // The case with height 100 and distance 1 checks that the formula agrees with the sequence even
  // when the height range is far larger than the distance.
  for (const Case c : {Case{1, 0}, Case{1, 100}, Case{2, 1}, Case{3, 0}}) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", height " << c.height);
    settings->lChunkSpawnDistance = c.distance;
    settings->lHeightRange = c.height;
    StartWorld();
    ChunkManager::SpawnChunks(0, 0, 0);
    EXPECT_EQ(double(ChunkCount()), Voxaria::ChunksKeptLoaded(c.distance, c.height));
    // The factor 2.0 is the two bytes each voxel takes; being a double, it also turns the product
    // into floating point.
    EXPECT_EQ(Voxaria::LoadedWorldBytes(S, c.distance, c.height), ChunkCount() * S * S * S * 2.0);
    // The manager and its chunks are removed so that the next case counts only its own; the frame
    // step after the loop lets the removal take effect.
    runtime.Destroy(manager->object());
    for (const auto& [key, chunk] : ChunkManager::Chunks.get())
      if (chunk) runtime.Destroy(chunk->object());
    runtime.StepFrames(1);
  }
}

TEST_F(HostileWorld, AChunkWithoutMemoryForItsVoxelsIsNeverRegistered) {
  settings->lChunkSideLength = 64;  // 512 KiB of voxels
  StartWorld();
  {
    // The limit lies below the 64 * 64 * 64 * 2 = 524288 bytes that one chunk needs, so the voxel
    // allocation fails. It ends with this block, and the sequence further down can allocate again.
    const testing_support::AllocationWatch outOfMemory(400 * 1024);
    EXPECT_EQ(ChunkManager::SpawnChunk({0, 0, 0}), nullptr);
    // A whole sequence where no chunk can be made ends, instead of writing into chunks without voxels.
    ChunkManager::SpawnChunks(0, 0, 0);
    EXPECT_FALSE(ChunkManager::SpawningChunks.get());
  }
  EXPECT_EQ(ChunkCount(), 0);
  EXPECT_TRUE(Logged(rt::LogLevel::Error,
                     "Voxaria: Chunk 0,0,0: there is no memory for its 262144 voxels; it is "
                     "not made."));
  runtime.StepFrames(2);
  EXPECT_TRUE(runtime.FindObjectsOfType<Chunk>().empty()) << "the chunk objects that failed are gone";

  // With memory back, the next sequence makes the world.
  runtime.logger().ClearLines();
  ChunkManager::SpawnChunks(0, 0, 0);
  // The chunks that failed must leave no entry behind, or this sequence would take their places as
  // filled and come out short.
  EXPECT_EQ(double(ChunkCount()), Voxaria::ChunksKeptLoaded(1, 0));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(HostileWorld, OneChunkThatCannotBeFilledCostsOnlyThatChunk) {
  // The generator fails for this one chunk only. The field is static, so it is reset straight
  // after the sequence, before any check can end the test early.
  world_fixture::FloorGenerator::failAt = Index(1, 0, 0);
  StartWorld();
  ChunkManager::SpawnChunks(0, 0, 0);
  world_fixture::FloorGenerator::failAt.reset();
  EXPECT_FALSE(ChunkManager::SpawningChunks.get()) << "the sequence went on to its end";
  EXPECT_TRUE(Logged(rt::LogLevel::Error,
                     "Voxaria: Chunk 1,0,0 could not be filled (the generator failed); it is "
                     "removed, and a later spawn makes it again."));
  EXPECT_EQ(Errors(), 1);
  // The centre and the other three side neighbours must be complete, whichever of them the
  // sequence reached after the failure.
  for (const Index at : {Index(0, 0, 0), Index(-1, 0, 0), Index(0, 0, 1), Index(0, 0, -1)})
    EXPECT_TRUE(At(at) && At(at)->VoxelsDone) << at.ToString();
  // The failed chunk's removal is checked after a frame has passed, not directly after the
  // sequence.
  runtime.StepFrames(1);
  EXPECT_EQ(At({1, 0, 0}), nullptr) << "no half-filled chunk stays to be saved";

  // A second sequence over the same centre must notice the gap and fill it, now that the generator
  // no longer fails.
  ChunkManager::SpawnChunks(0, 0, 0);
  ASSERT_NE(At({1, 0, 0}), nullptr);
  EXPECT_TRUE(At({1, 0, 0})->VoxelsDone);
}

}  // namespace
