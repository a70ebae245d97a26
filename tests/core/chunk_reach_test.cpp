// Writes that reach from a generating chunk into its neighbours (tree tops, leaves over a border): the
// neighbours' meshes follow within the step that made the writes, not after the frame.
#include <gtest/gtest.h>

#include <functional>

#include "core/chunk_manager.h"
#include "core/chunk_test_world.h"
#include "core/terrain_generator.h"
#include "core/world_fixture.h"

namespace {

namespace world = chunk_test_world;
using Voxaria::Chunk;
using Voxaria::ChunkManager;
using Voxaria::Engine;

// Writes what the test asks for into the chunk it generates, through the walk that follows neighbours.
class ReachingGenerator : public Voxaria::TerrainGenerator {
 public:
  static inline std::function<void(Chunk&)> write;
  void GenerateVoxelData() override {
    if (write) write(*chunk);
  }
};

class ChunkReachTest : public GameTest {
 protected:
  static constexpr int S = 4;

  ChunkReachTest() {
    Engine::ChunkSideLength = S;
    Engine::WorldSeed = 99;
    Engine::GenerateMeshes = true;
    world::InstallSolidBlocks(runtime, 1);
    chunkTemplate = &world::MakeChunkTemplate<ReachingGenerator>(runtime);
  }
  ~ChunkReachTest() override { ReachingGenerator::write = nullptr; }

  // A chunk with generated voxels (none unless `write` says so) that has had its first mesh.
  Chunk& Meshed(const Index& at) {
    Chunk& chunk = Generated(at);
    chunk.RebuildMesh();
    chunk.Fresh = false;
    return chunk;
  }
  Chunk& Generated(const Index& at) {
    Chunk& chunk = world::SpawnChunk(runtime, *chunkTemplate, at);
    chunk.CreateVoxel();
    return chunk;
  }
  static std::size_t Vertices(const Chunk& chunk) {
    const rt::Mesh* mesh = world::RenderMeshOf(chunk);
    return mesh ? mesh->vertices().size() : 0;
  }

  rt::Object* chunkTemplate = nullptr;
};

TEST_F(ChunkReachTest, AMeshedNeighbourIsRebuiltRightAfterTheGenerationThatReachedIt) {
  Chunk& above = Meshed({0, 1, 0});
  Chunk& beside = Meshed({1, 0, 0});
  Chunk& waiting = Generated({-1, 0, 0});  // still waits for its first mesh, which the queue builds
  ASSERT_EQ(Vertices(above), 0u);

  ReachingGenerator::write = [](Chunk& c) {
    c.SetVoxel(1, S, 1, 1, true);   // a leaf in the chunk above
    c.SetVoxel(S, 1, 1, 1, true);   // one in the chunk beside
    c.SetVoxel(-1, 1, 1, 1, true);  // one in the chunk still waiting
  };
  Generated({0, 0, 0});

  for (const Chunk* reached : {&above, &beside}) {
    EXPECT_FALSE(reached->FlaggedToUpdate) << reached->ChunkIndex.ToString();
    EXPECT_EQ(Vertices(*reached), 24u) << reached->ChunkIndex.ToString() << ": one lone block, six faces";
  }
  EXPECT_TRUE(waiting.FlaggedToUpdate);
  EXPECT_EQ(Vertices(waiting), 0u) << "a chunk without its first mesh is not built early";
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ChunkReachTest, OnlyWritesDuringAGenerationRebuildAtOnce) {
  Chunk& above = Meshed({0, 1, 0});
  Chunk& below = Generated({0, 0, 0});
  // A player's edit keeps its rebuild for the late update, where later edits of the frame join it.
  below.SetVoxel(1, S, 1, 1, true);
  EXPECT_TRUE(above.FlaggedToUpdate);
  EXPECT_EQ(Vertices(above), 0u);

  // A later generation that reaches nothing leaves that rebuild where it was.
  Generated({5, 0, 0});
  EXPECT_TRUE(above.FlaggedToUpdate);
  runtime.Step(1.0 / 60.0);
  EXPECT_FALSE(above.FlaggedToUpdate);
  EXPECT_EQ(Vertices(above), 24u);
}

TEST_F(ChunkReachTest, ADisabledChunkIsNotRebuiltByAReachingGeneration) {
  Chunk& above = Meshed({0, 1, 0});
  above.SetEnabled(false);
  ReachingGenerator::write = [](Chunk& c) { c.SetVoxel(1, S, 1, 1, true); };
  Generated({0, 0, 0});
  EXPECT_TRUE(above.FlaggedToUpdate) << "it waits, as it would in the late update";
  EXPECT_EQ(Vertices(above), 0u);
}

// The queue builds first meshes within its budget and passes over chunks of air: a chunk of air that a
// tree grew into holds blocks now, so the queue must build its mesh.
class AirChunkReachTest : public WorldTest {};

TEST_F(AirChunkReachTest, ATreeTopInAChunkOfAirClearsItsEmptyMark) {
  StartWorld();
  ChunkManager::SpawningChunks = true;  // hold the queue
  Chunk& air = SpawnFilled({0, 1, 0});
  ASSERT_TRUE(air.Empty);
  Chunk& ground = SpawnFilled({0, 0, 0});
  ground.SetVoxel(1, S, 1, 1, true);
  EXPECT_FALSE(air.Empty);

  ChunkManager::SpawningChunks = false;
  Settle();
  EXPECT_FALSE(air.Fresh);
  EXPECT_FALSE(air.FlaggedToUpdate);
  ASSERT_TRUE(Meshed(air));
  EXPECT_FALSE(air.GetComponent<rt::MeshFilter>()->sharedMesh->vertices().empty());
}

TEST_F(AirChunkReachTest, WritingAirOrWithoutAMeshUpdateKeepsTheEmptyMark) {
  StartWorld();
  Chunk& air = SpawnFilled({0, 1, 0});
  Chunk& ground = SpawnFilled({0, 0, 0});
  ground.SetVoxel(1, S, 1, 0, true);
  EXPECT_TRUE(air.Empty) << "air written into air";
  ground.SetVoxel(1, S, 1, 1, false);
  EXPECT_TRUE(air.Empty) << "the caller asked for no mesh update, so the queue's skip stays as it was";
}

}  // namespace
