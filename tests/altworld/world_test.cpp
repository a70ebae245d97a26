// The world: which chunks it makes around its object, how it drops far ones, how chunks are found, and
// the settings it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "altworld/altworld_fixture.h"
#include "altworld/terrain.h"

namespace {

using altworld_test::AltWorld;
using Origins = std::set<std::pair<int, int>>;

// Pairs each x with each z as the low corner of a cell. The result is a set, so order does not
// matter and duplicates collapse; a test that must rule out two chunks on one cell has to check
// the chunk count as well.
Origins Square(std::initializer_list<int> xs, std::initializer_list<int> zs) {
  Origins o;
  for (int x : xs)
    for (int z : zs) o.emplace(x, z);
  return o;
}

TEST(World, StartsWithNineChunksAroundTheOrigin) {
  AltWorld w(4);
  w.MakeWorld(glm::vec3(0, 7, 0));
  w.Step();
  const std::vector<Chunk*> chunks = w.ChunkObjects();
  // Checked before any build has to end: one step is enough for the world to make its chunks,
  // while joining the list takes longer.
  EXPECT_EQ(chunks.size(), 9u);
  EXPECT_EQ(AltWorld::Origins(chunks), Square({-40, -20, 0}, {-40, -20, 0}));
  // The world's object stands at y = 7, yet its chunks lie at height 0: only x and z of the object
  // steer the layout.
  for (Chunk* c : chunks) EXPECT_EQ(c->transform().position().y, 0.0f);
  ASSERT_TRUE(w.StepUntilListed(9));
  EXPECT_EQ(w.ChunkObjects().size(), 9u);
}

TEST(World, LaysTheSquareOutFromItsLowCorner) {
  AltWorld w(4);
  w.MakeWorld(glm::vec3(5, 0, 5));  // samples -25, -5, 15: the cell from 20 to 40 stays empty
  w.Step();
  // Each sample rounds down to a multiple of 20: -25 gives -40, -5 gives -20 and 15 gives 0, on
  // both axes. The result is the same square as for a world at the origin.
  EXPECT_EQ(AltWorld::Origins(w.ChunkObjects()), Square({-40, -20, 0}, {-40, -20, 0}));
}

TEST(World, MakesNoSecondChunkForACellWhoseChunkIsStillMeshing) {
  AltWorld w(1);
  rt::testing_support::Gate gate;
  w.runtime.background().pool().Submit([&] { gate.Pass(); });  // the one pool thread waits at the gate
  ASSERT_TRUE(gate.AwaitArrivals(1));
  w.MakeWorld(glm::vec3(0));
  // Gives the world thirty chances to fill its cells while no build can end. It has to recognise a
  // cell as taken by a chunk that is not listed yet.
  for (int frame = 0; frame < 30; ++frame) w.Step();
  EXPECT_EQ(w.ChunkObjects().size(), 9u);
  // Shows that the count above was taken while no chunk was listed; with listed chunks it would
  // prove nothing about the ones still building.
  EXPECT_TRUE(Chunk::ListedChunks().empty());
  gate.Open();
  ASSERT_TRUE(w.StepUntilListed(9));
  EXPECT_EQ(w.ChunkObjects().size(), 9u);
}

// Counts listed chunks whose low x edge is at x. Chunks that are still building are left out, so a
// column can read 0 while its chunks already exist.
int ChunksInColumn(int x) {
  int n = 0;
  for (Chunk* c : Chunk::ListedChunks()) n += int(c->cachedPosition.x) == x ? 1 : 0;
  return n;
}

TEST(World, DropsOneFarChunkPerFrameOnceItLiesBeyondTheBound) {
  AltWorld w(4);
  World& world = w.MakeWorld(glm::vec3(0));
  ASSERT_TRUE(w.StepUntilListed(9));
  world.transform().SetPosition(glm::vec3(20, 0, 0));  // the -40 column is exactly 60 away: kept
  // At x = 20 the load square reaches a new column of three chunks while the -40 column stays, so
  // 9 + 3 = 12 are listed.
  ASSERT_TRUE(w.StepUntilListed(12));
  EXPECT_EQ(ChunksInColumn(-40), 3);
  // Half a unit more puts the -40 column 60.5 away, past the bound, but the samples still fall in
  // the same three columns. Nothing new is made, so the count can only fall.
  world.transform().SetPosition(glm::vec3(20.5f, 0, 0));
  // One step takes away one chunk, so the column goes from 3 to 2, 1 and 0, and 12 - 3 = 9 remain.
  for (int left = 2; left >= 0; --left) {
    w.Step();
    EXPECT_EQ(ChunksInColumn(-40), left);
  }
  EXPECT_EQ(Chunk::ListedChunks().size(), 9u);
}

TEST(World, FindChunkTakesTheLowEdgesAndNotTheHighOnes) {
  AltWorld w(4);
  w.MakeWorld(glm::vec3(0));
  ASSERT_TRUE(w.StepUntilListed(9));
  struct Case {
    glm::vec3 pos;
    bool found;
    float originX, originZ;
  };
  // A cell holds its low edge but not its high one: 19.99 still belongs to the chunk at 0, while
  // 20 belongs to a column that is not loaded. Just below zero, -0.01 must round down to -20 and
  // not towards 0. Height plays no part, as y = 500 shows.
  const Case cases[] = {
      {{0, 0, 0}, true, 0, 0},   {{-20, 0, -40}, true, -20, -40}, {{19.99f, 0, 19.99f}, true, 0, 0},
      {{20, 0, 5}, false, 0, 0}, {{5, 0, 20}, false, 0, 0},       {{-0.01f, 0, 0}, true, -20, 0},
      {{3, 500, 3}, true, 0, 0}, {{-40.01f, 0, 0}, false, 0, 0},
  };
  for (const Case& c : cases) {
    const Chunk* found = Chunk::FindChunk(c.pos);
    ASSERT_EQ(found != nullptr, c.found) << c.pos.x << ", " << c.pos.y << ", " << c.pos.z;
    // For rows that expect no chunk the origin columns are only fillers and are not compared.
    if (found) {
      EXPECT_EQ(found->cachedPosition, glm::vec3(c.originX, 0, c.originZ));
    }
  }
}

TEST(World, ChunkQueriesReadTheirNeighboursOrTheTerrainRule) {
  AltWorld w(4);
  w.MakeWorld(glm::vec3(0));
  ASSERT_TRUE(w.StepUntilListed(9));
  const Chunk* middle = Chunk::FindChunk(glm::vec3(-20, 0, -20));
  const Chunk* left = Chunk::FindChunk(glm::vec3(-40, 0, -20));
  const Chunk* corner = Chunk::FindChunk(glm::vec3(-40, 0, -40));
  ASSERT_TRUE(middle && left && corner);
  for (int y = 0; y < 20; ++y)
    for (int z = 0; z < 20; ++z) {
      // Local x = -1 in the chunk at -20 is world x = -21, which is column -21 + 40 = 19 of the
      // chunk at -40.
      EXPECT_EQ(middle->GetByte(-1, y, z), left->map->At(19, y, z));
      // Nothing is listed beyond the corner: the rule answers, as that chunk's map would.
      EXPECT_EQ(corner->GetByte(-1, y, z), corner->GetTheoreticalByte(glm::vec3(-41, float(y), float(z) - 40)));
    }
  // Heights run from 0 to 19, so -1 and 20 are the first ones outside on either side; both read as
  // 0.
  EXPECT_EQ(middle->GetByte(3, -1, 3), 0);
  EXPECT_EQ(middle->GetByte(3, 20, 3), 0);
  // A position on the high x edge reads the next column, not this chunk.
  const Chunk* right = Chunk::FindChunk(glm::vec3(0, 0, -20));
  // World x = 0.0 is local column 0 of the right-hand chunk. Height 4.5 falls in layer 4, and z =
  // -15.5 lies 4.5 past the low edge at -20, so it falls in row 4.
  EXPECT_EQ(middle->GetByte(glm::vec3(0.0f, 4.5f, -15.5f)), right->map->At(0, 4, 4));
}

// The maps are computed on the pool as part of each chunk's build and handed back with its mesh, so the
// frame in which the chunks start computes none of them.
TEST(World, EveryListedChunkHoldsTheMapOfTheTerrainRuleFromItsBuild) {
  AltWorld w(4);
  rt::testing_support::Gate gate;
  for (int i = 0; i < 4; ++i) w.runtime.background().pool().Submit([&gate] { gate.Pass(); });
  // Once four jobs have arrived, all four pool threads are held, so no map can be computed before
  // the test looks.
  ASSERT_TRUE(gate.AwaitArrivals(4));
  w.MakeWorld(glm::vec3(0));
  w.Step();  // the world makes its chunks
  w.Step();  // they start; four builds wait for the pool
  ASSERT_EQ(w.ChunkObjects().size(), 9u);
  // An empty map here shows that neither making nor starting a chunk computes it on the main
  // thread.
  for (const Chunk* c : w.ChunkObjects()) EXPECT_FALSE(c->map);
  gate.Open();
  ASSERT_TRUE(w.StepUntilListed(9));
  for (const Chunk* c : Chunk::ListedChunks()) {
    ASSERT_TRUE(c->map);
    // Recomputes the map from the chunk's own position and offsets and compares the bytes, so a
    // map handed to the wrong chunk would show up as well.
    EXPECT_EQ(c->map->bytes(), CalculateMap(c->cachedPosition, 20, 20, c->noiseOffsets).bytes());
  }
}

TEST(World, AllChunksOfAWorldDrawTheSameOffsetsFromItsSeed) {
  AltWorld w(4);
  // A known seed lets the end of the test compare this generator with a fresh one seeded alike.
  w.runtime.random().Seed(2024);
  w.MakeWorld(glm::vec3(0), [](World& f) { f.seed = 31337; });
  ASSERT_TRUE(w.StepUntilListed(9));
  const NoiseOffsets expected = DrawNoiseOffsets(31337);
  for (Chunk* c : Chunk::ListedChunks()) {
    EXPECT_EQ(c->noiseOffsets.o0, expected.o0);
    EXPECT_EQ(c->noiseOffsets.o1, expected.o1);
  }
  // The runtime's own generator was neither drawn from nor reseeded.
  rt::Random untouched;
  untouched.Seed(2024);
  // One extra draw or a reseed during the world's work would shift this first number away from the
  // untouched generator's.
  EXPECT_EQ(w.runtime.random().Range(0, 1 << 30), untouched.Range(0, 1 << 30));
}

TEST(World, ASeedOfZeroIsDrawnWhenTheWorldIsCreated) {
  AltWorld w(1);
  World& a = w.MakeWorld(glm::vec3(0), [](World& f) { f.seed = 0; });
  World& b = w.MakeWorld(glm::vec3(0), [](World& f) { f.seed = 0; });
  // No step runs between making the worlds and reading the seeds, so the draw must happen at
  // creation and not in the first frame.
  EXPECT_NE(a.seed, b.seed);
  EXPECT_EQ(World::currentWorld(), &b);  // the one created last
}

TEST(World, AnUnloadRangeBelowTheChunkWidthIsKeptWithAWarning) {
  AltWorld w(4);
  w.MakeWorld(glm::vec3(0), [](World& f) { f.unloadRange = 5; });
  EXPECT_TRUE(w.runtime.logger().Contains(rt::LogLevel::Warning,
                                          "World: unloadRange 5 is below chunkWidth 20: the chunks at the low edges of "
                                          "the load square will be unloaded and made again every frame"));
  // The -40 column lies beyond -35: its chunks go once listed, and come back.
  ASSERT_TRUE(rt::testing_support::StepUntil(w.runtime, [] { return ChunksInColumn(-40) > 0; }));
  rt::Handle<Chunk> first(Chunk::FindChunk(glm::vec3(-40, 0, 0)) ? Chunk::FindChunk(glm::vec3(-40, 0, 0))
                                                                 : Chunk::FindChunk(glm::vec3(-40, 0, -40)));
  ASSERT_TRUE(rt::testing_support::StepUntil(w.runtime, [&] { return !first; }));
  // The odd range earns a warning only; the world goes on loading with it.
  EXPECT_FALSE(w.runtime.logger().Count(rt::LogLevel::Error));
}

// One setup that a world must refuse. The error is a fragment looked for inside a log line, not
// the whole line, and settings stays empty where the position alone is at fault.
struct RefusedCase {
  const char* what;
  glm::vec3 position;
  std::function<void(World&)> settings;
  const char* error;
};

TEST(World, RefusesSettingsItsLoadLoopsCannotWorkWith) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // 128 is the widest chunk accepted, so 129 is the first width refused above it. A loadRange of
  // 1e9 reaches that far both ways, which at width 20 would mean about 100 million chunks a side.
  const RefusedCase cases[] = {
      {"width 0", {0, 0, 0}, [](World& f) { f.chunkWidth = 0; }, "World: chunkWidth 0 is outside 1 to 128"},
      {"width 129", {0, 0, 0}, [](World& f) { f.chunkWidth = 129; }, "World: chunkWidth 129 is outside 1 to 128"},
      {"NaN load range", {0, 0, 0}, [nan](World& f) { f.loadRange = nan; }, "must be finite"},
      {"infinite unload range", {0, 0, 0}, [inf](World& f) { f.unloadRange = -inf; }, "must be finite"},
      {"huge load range", {0, 0, 0}, [](World& f) { f.loadRange = 1e9f; }, "needs more than 64 chunks a side"},
      {"far position", {1e7f, 0, 0}, {}, "with its ranges; no chunk loads there"},
      {"NaN position", {0, 0, nan}, {}, "with its ranges; no chunk loads there"},
      {"no template", {0, 0, 0}, [](World& f) { f.chunkFab = nullptr; }, "World: no chunk template (chunkFab)"},
  };
  for (const RefusedCase& c : cases) {
    // A new runtime for each case keeps one case's log lines and current world out of the next.
    AltWorld w(1);
    World& world = w.MakeWorld(c.position, c.settings);
    // Several frames, since a refused world must also stay idle later and not start loading after
    // its first step.
    for (int frame = 0; frame < 3; ++frame) w.Step();
    EXPECT_TRUE(world.refused()) << c.what;
    EXPECT_EQ(World::currentWorld(), nullptr) << c.what;
    EXPECT_TRUE(w.ChunkObjects().empty()) << c.what;
    bool named = false;
    for (const rt::LogLine& line : w.runtime.logger().Lines())
      named |= line.level == rt::LogLevel::Error && line.text.find(c.error) != std::string::npos;
    EXPECT_TRUE(named) << c.what;
  }
}

TEST(World, RefusesATemplateWithoutAMeshFilter) {
  AltWorld w(1);
  rt::Object& broken = w.MakeTemplate("broken", false);
  World& world =
      w.MakeWorld(glm::vec3(0), [&](World& f) { f.chunkFab = rt::Handle<Chunk>(broken.GetComponent<Chunk>()); });
  // The world itself turns the template down, so no chunk is made that would then fail on its own
  // when it starts.
  w.Step();
  EXPECT_TRUE(world.refused());
  EXPECT_TRUE(w.runtime.logger().Contains(
      rt::LogLevel::Error,
      "World: the chunk template \"Chunk\" needs a MeshFilter and a MeshCollider; the world loads nothing"));
}

TEST(World, AWorldCarriedTooFarPausesItsLoadingUntilItComesBack) {
  AltWorld w(4);
  World& world = w.MakeWorld(glm::vec3(0));
  w.Step();
  world.transform().SetPosition(glm::vec3(5e6f, 0, 0));
  for (int frame = 0; frame < 3; ++frame) w.Step();
  // Three frames out there give a single error: the pause is logged when it begins and not
  // repeated each frame.
  EXPECT_EQ(w.runtime.logger().Count(rt::LogLevel::Error), 1);
  // The pause stops dropping as well as making, so the nine chunks stay although they now lie
  // millions of units away.
  EXPECT_EQ(w.ChunkObjects().size(), 9u);
  // Around x = 100 the load square covers columns 60, 80 and 100, none of which exist yet. One
  // step therefore adds chunks, even if it also drops a far one.
  world.transform().SetPosition(glm::vec3(100, 0, 0));
  w.Step();
  EXPECT_GT(w.ChunkObjects().size(), 9u);
}

}  // namespace
