// The player of the world scene on the flat world, with real Bullet: a jump where it stands right after a
// neighbouring block is removed. The removal rebuilds the collider of the chunk under the player (and of
// the chunk beside it across a border), which takes the body's ground contact away for a moment: the
// vertical speed must stay inside the jump window through it, and the body must land where it stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/chunk.h"
#include "core/engine.h"
#include "core/voxel.h"
#include "core/voxel_info.h"
#include "gameplay/char_control.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/prefs/prefs.h"
#include "support/game_test.h"

namespace {

using rt::KeyCode;

class FlatWorldPlayerTest : public GameTest {
 protected:
  static constexpr double kFrame = 0.02;  // one physics step a frame
  static constexpr int kTopHeight = 7;    // the flat world's grass
  static constexpr const char* kStood = "\"Player\" stands on the ground at (0, 8.45, 0)";

  void SetUp() override {
    auto script = std::make_unique<rt::ScriptedInput>();
    input = script.get();
    runtime.GetService<rt::InputService>()->SetBackend(std::move(script));
    runtime.prefs().SetInt("WorldType", 1);
    ASSERT_TRUE(runtime.LoadSceneNow(1));
    controller = runtime.FindObjectOfType<Voxaria::CharControl>();
    ASSERT_NE(controller, nullptr);
    body = controller->GetComponent<rt::Rigidbody>();
    ASSERT_NE(body, nullptr);
    for (int i = 0; i < 600 && !Logged(rt::LogLevel::Info, kStood); ++i) Frame();
    ASSERT_TRUE(Logged(rt::LogLevel::Info, kStood));
    Frames(50);  // landed from the spawn clearance and at rest
  }

  void Frame() { runtime.Step(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  glm::vec3 Position() const { return controller->transform().position(); }

  // The grass block at the top of column (x, z), through the chunk that holds it.
  VoxelInfo TopBlock(int x, int z) const {
    const glm::vec3 at{float(x), float(kTopHeight), float(z)};
    const rt::Object* chunkObject = Voxaria::Engine::PositionToChunk(at);
    Voxaria::Chunk* chunk = chunkObject ? chunkObject->GetComponent<Voxaria::Chunk>() : nullptr;
    EXPECT_NE(chunk, nullptr);
    return VoxelInfo(chunk ? chunk->PositionToVoxelIndex(at).value_or(Index()) : Index(),
                     rt::Handle<Voxaria::Chunk>(chunk));
  }

  rt::ScriptedInput* input = nullptr;
  Voxaria::CharControl* controller = nullptr;
  rt::Rigidbody* body = nullptr;
};

TEST_F(FlatWorldPlayerTest, JumpsWhereItStandsRightAfterANeighbouringBlockIsRemoved) {
  struct Case {
    int x, z;              // the removed block's column, beside the player's (0, 0)
    int framesBeforeJump;  // 0: Space in the frame whose after-frame step rebuilds the chunk
  };
  // Columns at x = -1 and z = -1 lie in the chunks across the borders next to the spawn point.
  const Case cases[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 1}, {0, -1, 1}, {1, 1, 2}, {-1, -1, 2}, {1, -1, 3}, {-1, 1, 5}};
  const glm::vec3 stood = Position();
  for (const Case& c : cases) {
    SCOPED_TRACE("removed (" + std::to_string(c.x) + ", " + std::to_string(c.z) + "), Space " +
                 std::to_string(c.framesBeforeJump) + " frame(s) later");
    const VoxelInfo removed = TopBlock(c.x, c.z);
    Voxaria::Voxel::DestroyBlock(removed);
    EXPECT_EQ(removed.GetVoxel(), 0);
    Frames(c.framesBeforeJump);
    input->Press(KeyCode::Space);
    Frame();
    input->Release(KeyCode::Space);
    EXPECT_FLOAT_EQ(body->velocity.y, Voxaria::CharControl::kJumpSpeed) << "no jump";
    float top = Position().y;
    for (int i = 0; i < 80; ++i) {
      Frame();
      top = std::max(top, Position().y);
    }
    EXPECT_GT(top, stood.y + 1.0f) << "a jump rises over a unit";
    EXPECT_NEAR(Position().y, stood.y, 0.02f) << "and lands where it stood";
    EXPECT_NEAR(Position().x, stood.x, 1e-3f);
    EXPECT_NEAR(Position().z, stood.z, 1e-3f);
  }
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
