// Chunk storage: creation and placement, the walk into neighbours, border flags, the simple accessors
// and the neighbour links.
#include "core/chunk.h"

#include <gtest/gtest.h>

#include "core/chunk_manager.h"
#include "core/chunk_test_world.h"
#include "support/game_test.h"

namespace {

using Voxaria::Chunk;
using Voxaria::kUnloadedVoxel;
namespace world = chunk_test_world;

// Four voxels a side keep positions easy to check by hand: a chunk holds 64 voxels, local
// coordinates run from 0 to 3, S - 1 is the far border and S is the first voxel of the next chunk.
constexpr int S = 4;

class ChunkTest : public GameTest {
 protected:
  // The side length is a static setting that a chunk takes its size from, so it is set before
  // anything is spawned. Only the template is made here; a test can still change its scale, or the
  // side length, before its first Spawn.
  ChunkTest() {
    Voxaria::Engine::ChunkSideLength = S;
    chunkTemplate = &world::MakeChunkTemplate(runtime);
  }

  Chunk& Spawn(Index at) {
    Chunk& chunk = world::SpawnChunk(runtime, *chunkTemplate, at);
    return chunk;
  }
  // This chunk at the origin and the given neighbours, all linked through the registry.
  Chunk& SpawnWithNeighbours(const std::vector<Index>& others) {
    // Every chunk is spawned before any links are made, so the order of the list does not matter
    // and the links run both ways. The list should not hold the origin or the same index twice,
    // because a second chunk at a listed index stays unregistered.
    Chunk& centre = Spawn({0, 0, 0});
    std::vector<Chunk*> all = {&centre};
    for (const Index& at : others) all.push_back(&Spawn(at));
    for (Chunk* c : all) c->GetNeighbors();
    return centre;
  }
  // The registry is keyed by the index in text form. The result is null when nothing is listed at
  // that index, so tests that dereference it directly must have spawned the chunk first.
  Chunk* At(Index at) const {
    const auto& chunks = Voxaria::ChunkManager::Chunks.get();
    const auto it = chunks.find(at.ToString());
    return it == chunks.end() ? nullptr : it->second.get();
  }

  rt::Object* chunkTemplate = nullptr;
};

TEST_F(ChunkTest, CreationTakesTheGridIndexRegistersAndMovesToTheWorldPosition) {
  // The scale goes on the template because placement happens during creation. Each axis is index
  // times side length times scale: 3 * 4 * 2 = 24, -1 * 4 * 1 = -4 and 2 * 4 * 0.5 = 4. SpawnChunk
  // passes in the bare grid index, so the chunk must have moved itself there.
  chunkTemplate->transform().localScale = glm::vec3(2.0f, 1.0f, 0.5f);
  Chunk& chunk = Spawn({3, -1, 2});
  EXPECT_EQ(chunk.ChunkIndex, Index(3, -1, 2));
  EXPECT_EQ(At({3, -1, 2}), &chunk);
  EXPECT_EQ(chunk.transform().position(), glm::vec3(3 * S * 2.0f, -S * 1.0f, 2 * S * 0.5f));
  EXPECT_EQ(chunk.GetDataLength(), S * S * S);
  EXPECT_TRUE(chunk.Fresh);
  EXPECT_FALSE(chunk.VoxelsDone);
  for (const std::uint16_t id : chunk.VoxelData()) EXPECT_EQ(id, 0);
}

TEST_F(ChunkTest, FlatOrderIsXThenYThenZ) {
  Chunk& chunk = Spawn({0, 0, 0});
  // Three different coordinates make a swapped axis show up: the right slot is 1 + 8 + 48 = 57,
  // while z-first order would give 3 + 8 + 16 = 27.
  chunk.SetVoxel(1, 2, 3, 7, false);
  EXPECT_EQ(chunk.VoxelData()[1 + 2 * S + 3 * S * S], 7);
  EXPECT_EQ(chunk.GetVoxelSimple(1 + 2 * S + 3 * S * S), std::optional<std::uint16_t>(7));
  EXPECT_EQ(chunk.GetVoxel(Index(1, 2, 3)), 7);
}

TEST_F(ChunkTest, ReadsPastAFaceContinueInTheNeighbour) {
  Chunk& centre = SpawnWithNeighbours({{-1, 0, 0}});
  // One step past the left face, x = -1, is x = 3 in the left neighbour; y and z carry over
  // unchanged.
  At({-1, 0, 0})->SetVoxelSimple(S - 1, 2, 1, 9);
  EXPECT_EQ(centre.GetVoxel(-1, 2, 1), 9);
  EXPECT_EQ(centre.GetVoxel(1, 2, -1), kUnloadedVoxel);  // no back neighbour
}

TEST_F(ChunkTest, TheWalkCrossesSeveralChunksAlongAChain) {
  Chunk& centre = SpawnWithNeighbours({{-1, 0, 0}, {-2, 0, 0}});
  At({-2, 0, 0})->SetVoxelSimple(S - 1, 0, 0, 4);
  At({-1, 0, 0})->GetNeighbors();
  // x = -5 becomes -1 in the first chunk to the left and 3 in the second. In the next line x = -9
  // is still -1 after two crossings and would need a third chunk, which does not exist.
  EXPECT_EQ(centre.GetVoxel(-S - 1, 0, 0), 4);
  EXPECT_EQ(centre.GetVoxel(-2 * S - 1, 0, 0), kUnloadedVoxel);
}

TEST_F(ChunkTest, ACornerIsReachedThroughTheXNeighbourFirst) {
  // With the right neighbour present the corner is its up neighbour's voxel.
  Chunk& centre = SpawnWithNeighbours({{1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  // (4, 4, 0) first leaves through x and becomes (0, 4, 0) in the right chunk, then leaves through
  // y and becomes (0, 0, 0) in that chunk's up neighbour.
  At({1, 1, 0})->SetVoxelSimple(0, 0, 0, 3);
  EXPECT_EQ(centre.GetVoxel(S, S, 0), 3);

  // Without it the read fails, although the up neighbour and the diagonal chunk exist.
  runtime.Destroy(At({1, 0, 0})->object());
  runtime.StepFrames(1);
  EXPECT_EQ(centre.GetVoxel(S, S, 0), kUnloadedVoxel);
  // Writes take the same route as reads, so this one is dropped at the missing right chunk: the
  // diagonal chunk keeps its 3 and is not flagged, even though an update was asked for.
  centre.SetVoxel(S, S, 0, 8, true);
  EXPECT_EQ(At({1, 1, 0})->GetVoxel(0, 0, 0), 3);
  EXPECT_FALSE(At({1, 1, 0})->FlaggedToUpdate);
}

TEST_F(ChunkTest, AWriteIntoAMissingNeighbourChangesAndFlagsNothing) {
  Chunk& chunk = Spawn({0, 0, 0});
  // The update is requested on purpose. It shows that a dropped write leaves the chunk it was
  // called on unflagged as well, although x = -1 lies right beside its border.
  chunk.SetVoxel(-1, 0, 0, 5, true);
  EXPECT_FALSE(chunk.FlaggedToUpdate);
  for (const std::uint16_t id : chunk.VoxelData()) EXPECT_EQ(id, 0);
}

// One write into the centre chunk: a local position, whether a mesh update is requested, and the
// neighbours that should be flagged as a result.
struct BorderCase {
  const char* name;
  Index at;
  bool updateMesh;
  std::vector<Direction> flagged;  // neighbours that must be flagged; every other one must not be
};

class ChunkBorderFlags : public ChunkTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(ChunkBorderFlags, FlagsTheChunkAndTheNeighboursSharingTheBorder) {
  const BorderCase& c = GetParam();
  // All six neighbours are needed, because the loop below dereferences every slot. The two chunks
  // of each axis also let a flag on the wrong side be noticed.
  Chunk& centre = SpawnWithNeighbours({{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}});
  centre.SetVoxel(c.at, 5, c.updateMesh);
  EXPECT_EQ(centre.GetVoxel(c.at), 5);
  EXPECT_EQ(centre.FlaggedToUpdate, c.updateMesh);
  for (int slot = 0; slot < 6; ++slot) {
    // A slot number is the numeric value of its Direction, so the cast turns the loop counter into
    // the direction to look up in the expected list.
    const bool expected = std::find(c.flagged.begin(), c.flagged.end(), Direction(slot)) != c.flagged.end();
    EXPECT_EQ(centre.NeighborChunks[std::size_t(slot)]->FlaggedToUpdate, expected) << "slot " << slot;
  }
}

// A neighbour is expected for each coordinate that is 0 or S - 1: (3, 1, 2) touches only the right
// face, (3, 3, 3) touches three faces and (1, 2, 1) none. The last case repeats the corner without
// an update, so the missing flags can only come from that argument. The case names become part of
// the test names and must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkBorderFlags,
    ::testing::Values(
        BorderCase{"corner", {0, 0, 0}, true, {Direction::left, Direction::down, Direction::back}},
        BorderCase{"farFace", {S - 1, 1, 2}, true, {Direction::right}},
        BorderCase{"farCorner", {S - 1, S - 1, S - 1}, true, {Direction::right, Direction::up, Direction::forward}},
        BorderCase{"inside", {1, 2, 1}, true, {}}, BorderCase{"noUpdate", {0, 0, 0}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChunkTest, AWriteThroughANeighbourFlagsTheReceivingChunk) {
  Chunk& centre = SpawnWithNeighbours({{1, 0, 0}});
  Chunk& right = *At({1, 0, 0});
  right.GetNeighbors();
  // The position is turned into local x = 0 before the border check, so the flags are worked out
  // from the receiving chunk. The centre is flagged as that chunk's left neighbour, which needs
  // the link from right back to centre.
  centre.SetVoxel(S, 1, 1, 6, true);  // lands on the right chunk's x = 0 border
  EXPECT_EQ(right.GetVoxelSimple(0, 1, 1), std::optional<std::uint16_t>(6));
  EXPECT_TRUE(right.FlaggedToUpdate);
  EXPECT_TRUE(centre.FlaggedToUpdate);  // its left neighbour
}

TEST_F(ChunkTest, SimpleAccessorsRefusePositionsOutsideTheChunk) {
  Chunk& chunk = Spawn({0, 0, 0});
  // Unlike GetVoxel, these accessors do not walk into neighbours. Flat indices run from 0 to 63,
  // so 64 and -1 are the nearest refused values on either side.
  EXPECT_EQ(chunk.GetVoxelSimple(S, 0, 0), std::nullopt);
  EXPECT_EQ(chunk.GetVoxelSimple(Index(0, -1, 0)), std::nullopt);
  EXPECT_EQ(chunk.GetVoxelSimple(S * S * S), std::nullopt);
  EXPECT_EQ(chunk.GetVoxelSimple(-1), std::nullopt);
  EXPECT_FALSE(chunk.SetVoxelSimple(0, 0, S, 3));
  EXPECT_FALSE(chunk.SetVoxelSimple(S * S * S, 3));
  EXPECT_FALSE(chunk.SetVoxelSimple(-1, 3));
  EXPECT_TRUE(chunk.SetVoxelSimple(S * S * S - 1, 3));
  // Four refused reads and three refused writes log one error each; the valid write to index 63
  // adds none.
  EXPECT_EQ(Errors(), 7);
  EXPECT_EQ(chunk.VoxelData()[std::size_t(S * S * S - 1)], 3);
}

TEST_F(ChunkTest, AdjacentIndexStepsOneVoxelAndRefusesUnknownDirections) {
  Chunk& chunk = Spawn({0, 0, 0});
  // The step is plain arithmetic with no range check: the input (4, 0, 4) already lies outside a
  // chunk of side 4, and y = -1 is returned as it is.
  EXPECT_EQ(chunk.GetAdjacentIndex(4, 0, 4, Direction::down), Index(4, -1, 4));
  EXPECT_EQ(chunk.GetAdjacentIndex(Index(4, 0, 4), Direction::forward), Index(4, 0, 5));
  // The valid directions are 0 to 5, so 6 is the first unknown one. The position comes back
  // unchanged and an error is logged.
  EXPECT_EQ(chunk.GetAdjacentIndex(4, 0, 4, Direction(6)), Index(4, 0, 4));
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "Chunk.GetAdjacentIndex failed! Returning default index."));
}

TEST_F(ChunkTest, GetNeighborsRefillsASlotWhoseChunkWasDestroyed) {
  // The list holds five entries and leaves out the back neighbour, so GetNeighbors returns false
  // until that chunk is spawned too.
  std::vector<Index> six = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}};
  Chunk& centre = SpawnWithNeighbours(six);
  EXPECT_FALSE(centre.GetNeighbors());
  Spawn({0, 0, -1});
  EXPECT_TRUE(centre.GetNeighbors());

  runtime.Destroy(At({1, 0, 0})->object());
  runtime.StepFrames(1);
  EXPECT_EQ(At({1, 0, 0}), nullptr);
  // A slot holds a handle that tests false once its chunk is destroyed, so the link needs no
  // clearing by hand and reads through it report an unloaded voxel. GetNeighbors can then fill the
  // slot with the replacement.
  EXPECT_FALSE(centre.NeighborChunks[std::size_t(Direction::right)]);
  EXPECT_EQ(centre.GetVoxel(S, 0, 0), kUnloadedVoxel);
  EXPECT_FALSE(centre.GetNeighbors());
  Chunk& again = Spawn({1, 0, 0});
  EXPECT_TRUE(centre.GetNeighbors());
  EXPECT_EQ(centre.NeighborChunks[std::size_t(Direction::right)].get(), &again);
}

TEST_F(ChunkTest, ASecondChunkAtAListedIndexIsRefusedAndLeavesTheFirstListed) {
  Chunk& first = Spawn({2, 0, 0});
  Chunk& second = Spawn({2, 0, 0});
  EXPECT_TRUE(
      Logged(rt::LogLevel::Error,
             "Voxaria: ChunkManager: a chunk is already registered at 2,0,0; the new chunk stays unregistered."));
  // Both chunks share one registry key. Removing the entry by key alone when the second is
  // destroyed would drop the first chunk, which is still alive.
  runtime.Destroy(second.object());
  runtime.StepFrames(1);
  EXPECT_EQ(At({2, 0, 0}), &first);
}

TEST_F(ChunkTest, ConnectNeighborsLinksMeshedNeighboursBack) {
  Chunk& meshed = Spawn({1, 0, 0});
  Chunk& bare = Spawn({-1, 0, 0});
  world::MeshCreatorOf(meshed).RebuildMesh();  // built while the centre did not exist
  Chunk& centre = Spawn({0, 0, 0});
  // GetNeighbors fills only the slots of the chunk it is called on, so the meshed neighbour still
  // has no link back. ConnectNeighbors writes that other half.
  centre.GetNeighbors();
  EXPECT_FALSE(meshed.NeighborChunks[std::size_t(Direction::left)]);

  centre.ConnectNeighbors();
  EXPECT_EQ(meshed.NeighborChunks[std::size_t(Direction::left)].get(), &centre);
  EXPECT_FALSE(bare.NeighborChunks[std::size_t(Direction::right)]);  // it has no mesh yet
}

TEST_F(ChunkTest, ClearVoxelDataZeroesEveryVoxelAndKeepsTheFlags) {
  Chunk& chunk = Spawn({0, 0, 0});
  chunk.SetVoxel(1, 1, 1, 2, true);
  // Clearing sets the voxels to 0 without shrinking the storage, so the length stays 64 and
  // positions remain readable.
  chunk.ClearVoxelData();
  EXPECT_TRUE(chunk.FlaggedToUpdate);
  EXPECT_EQ(chunk.GetVoxel(1, 1, 1), 0);
  EXPECT_EQ(chunk.GetDataLength(), S * S * S);
}

TEST_F(ChunkTest, CreateVoxelWithoutAGeneratorReportsItAndLeavesTheChunkEmpty) {
  Chunk& chunk = Spawn({0, 0, 0});
  // The template was made without a generator type. The chunk still ends up marked as done, so it
  // counts as finished and empty rather than as waiting for voxels.
  chunk.CreateVoxel();
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "Voxaria: Chunk 0,0,0 has no terrain generator; it stays empty."));
  EXPECT_TRUE(chunk.VoxelsDone);
  EXPECT_TRUE(chunk.Empty);
}

TEST_F(ChunkTest, ASideLengthBelowOneGivesAChunkThatReadsUnloaded) {
  // This replaces the fixture's value before the chunk exists. With no voxels even (0, 0, 0) is
  // out of range, so the read reports unloaded and the write has no effect.
  Voxaria::Engine::ChunkSideLength = 0;
  Chunk& chunk = Spawn({0, 0, 0});
  EXPECT_EQ(chunk.GetDataLength(), 0);
  EXPECT_EQ(chunk.GetVoxel(0, 0, 0), kUnloadedVoxel);
  chunk.SetVoxel(0, 0, 0, 1, true);
  EXPECT_FALSE(chunk.FlaggedToUpdate);
  EXPECT_GE(Errors(), 1);
}

}  // namespace
