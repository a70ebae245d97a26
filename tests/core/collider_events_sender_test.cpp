// The collider events sender: enter and stay events as an object walks through voxels, voxels without a
// handler, and the memory of the last voxel outside the loaded chunks.
#include "core/collider_events_sender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chunk_test_world.h"
#include "core/engine.h"
#include "core/recording_voxel_events.h"
#include "support/game_test.h"

namespace {

using Voxaria::Engine;
namespace world = chunk_test_world;

// These ids match the table made by InstallSolidBlocks with a count of 2: 0 is empty space, then
// come the two solid blocks.
constexpr std::uint16_t kPlain = 1;  // no handler
constexpr std::uint16_t kHeard = 2;  // its template carries a handler

class ColliderEventsSenderTest : public GameTest {
 protected:
  // The side length and the block table are set before any chunk is spawned. Along y = z = 1 the
  // walker meets handler blocks at world x = 1 and 2, a plain one at 3 and a handler again at 4,
  // which is x = 0 of the right chunk.
  ColliderEventsSenderTest() {
    Engine::ChunkSideLength = 4;
    world::InstallSolidBlocks(runtime, 2);
    Engine::Blocks.get()[kHeard]->AddComponent<RecordingVoxelEvents>();
    rt::Object& chunkTemplate = world::MakeChunkTemplate(runtime);
    Voxaria::Chunk& origin = world::SpawnChunk(runtime, chunkTemplate, {0, 0, 0});
    Voxaria::Chunk& right = world::SpawnChunk(runtime, chunkTemplate, {1, 0, 0});
    origin.SetVoxel(1, 1, 1, kHeard, false);
    origin.SetVoxel(2, 1, 1, kHeard, false);
    origin.SetVoxel(3, 1, 1, kPlain, false);
    right.SetVoxel(0, 1, 1, kHeard, false);
    walker = &runtime.CreateObject("walker");
    walker->AddComponent<Voxaria::ColliderEventsSender>();
  }

  rt::Object* walker = nullptr;
};

TEST_F(ColliderEventsSenderTest, EnterOnTheFirstFrameInAVoxelAndStayOnEveryFurtherOne) {
  struct Step {
    const char* what;
    glm::vec3 position;
    std::vector<HeardEvent> heard;
  };
  const auto enter = [](Index at) { return HeardEvent{"OnBlockEnter", at, kHeard, -1, -1, "walker"}; };
  const auto stay = [](Index at) { return HeardEvent{"OnBlockStay", at, kHeard, -1, -1, "walker"}; };
  // The rows run in order, and each depends on the voxel remembered from the row before. Positions
  // round to the nearest voxel, so (1.3, 0.8, 1.4) is still (1, 1, 1). The plain block replaces
  // the remembered voxel, so coming back is an enter; a position outside the loaded chunks does
  // not, so coming back from there is a stay.
  const std::vector<Step> walk{
      {"arrives in (1, 1, 1)", {1.0f, 1.0f, 1.0f}, {enter({1, 1, 1})}},
      {"stands still", {1.0f, 1.0f, 1.0f}, {stay({1, 1, 1})}},
      {"moves inside the same voxel", {1.3f, 0.8f, 1.4f}, {stay({1, 1, 1})}},
      {"steps into the next voxel", {2.0f, 1.0f, 1.0f}, {enter({2, 1, 1})}},
      {"steps onto a block without a handler", {3.0f, 1.0f, 1.0f}, {}},
      {"comes back: that voxel was remembered", {2.0f, 1.0f, 1.0f}, {enter({2, 1, 1})}},
      {"crosses into the next chunk", {4.0f, 1.0f, 1.0f}, {enter({0, 1, 1})}},
      {"leaves the loaded chunks", {100.0f, 1.0f, 1.0f}, {}},
      {"returns to where it left: the last voxel is kept", {4.0f, 1.0f, 1.0f}, {stay({0, 1, 1})}},
      {"an empty voxel has no handler either", {0.0f, 0.0f, 0.0f}, {}},
  };
  for (const Step& step : walk) {
    SCOPED_TRACE(step.what);
    // The record is shared, so it is emptied before each step; the comparison then covers the
    // events of a single frame and also catches extra ones.
    RecordingVoxelEvents::Heard->clear();
    walker->transform().localPosition = step.position;
    runtime.Step(1.0 / 60.0);
    EXPECT_EQ(RecordingVoxelEvents::Heard.get(), step.heard);
  }
  EXPECT_EQ(RecordingVoxelEvents::Life->starts, 0) << "the per-frame copies never start";
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
