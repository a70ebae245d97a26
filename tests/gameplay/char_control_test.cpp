// The controller's frame: Escape toggles the panel and asks for an advertisement every third press, the
// jump window, movement along the player's own axes, no movement while the panel is open, and the
// published controller.
#include "gameplay/char_control.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "gameplay/player_fixture.h"

namespace {

using rt::KeyCode;
using Voxaria::CharControl;

class CharControlTest : public PlayerFixture {};

// The table follows two things that run out of step: the panel flips on every press, while the
// count goes 1, 2 and then back to 0. Press 3 therefore opens the panel as it asks for an
// advertisement, and press 6 closes it as it asks again.
TEST_F(CharControlTest, EscapeTogglesThePanelAndEveryThirdPressAsksForAnAdvertisement) {
  MakePlayer();
  Frame();
  struct Press {
    bool open;
    int escapeCount;
    std::size_t advertisements;
  };
  const std::vector<Press> presses{{true, 1, 0},  {false, 2, 0}, {true, 0, 1},
                                   {false, 1, 1}, {true, 2, 1},  {false, 0, 2}};
  for (std::size_t i = 0; i < presses.size(); ++i) {
    SCOPED_TRACE(i + 1);
    Tap(KeyCode::Escape);
    EXPECT_EQ(controller->isInvOpened, presses[i].open);
    EXPECT_EQ(inventory->activeSelf(), presses[i].open);
    EXPECT_EQ(controller->escapeCount, presses[i].escapeCount);
    EXPECT_EQ(ads->shows().size(), presses[i].advertisements);
  }
  // Both requests carry the same type, and the four presses that do not end a group of three add
  // nothing.
  EXPECT_EQ(ads->shows(), (std::vector<int>{131, 131}));
  EXPECT_TRUE(Logged(rt::LogLevel::Info, "Ads: show requested for types 131 (nothing loaded)"));
}

TEST_F(CharControlTest, JumpsOnlyInThePressFrameWhileTheVerticalSpeedIsStrictlyWithinHalfAUnit) {
  MakePlayer();
  Frame();
  struct Case {
    float vertical;
    float after;
  };
  for (const Case c : {Case{0.0f, 5.0f}, Case{0.49f, 5.0f}, Case{-0.49f, 5.0f}, Case{0.5f, 0.5f}, Case{-0.5f, -0.5f},
                       Case{2.0f, 2.0f}}) {
    SCOPED_TRACE(c.vertical);
    // Set afresh for each case, because a jump leaves 5 behind, which is outside the window and
    // would block the next case.
    body->velocity = glm::vec3(0.0f, c.vertical, 0.0f);
    Tap(KeyCode::Space);
    EXPECT_FLOAT_EQ(body->velocity.y, c.after);
  }
  // Held down, Space jumps once.
  body->velocity = glm::vec3(0.0f);
  // A press without a release, so the key stays down through the frames below.
  Press(KeyCode::Space);
  EXPECT_FLOAT_EQ(body->velocity.y, 5.0f);
  // Zero puts the speed back inside the window, so only the key's being held, not its press, can
  // keep the body from a second jump.
  body->velocity = glm::vec3(0.0f);
  Frames(3);
  EXPECT_FLOAT_EQ(body->velocity.y, 0.0f);
}

TEST_F(CharControlTest, MovesAlongItsOwnAxesAndStopsAtOnceWhenTheAxesReturnToZero) {
  MakePlayer();
  // A quarter turn to the right: its forward is the world's +x, its right the world's -z.
  controller->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // A vertical speed other than zero, so that a movement step writing all three components would
  // show.
  body->velocity = glm::vec3(0.0f, -1.0f, 0.0f);
  input->Press(KeyCode::W);
  Frame();
  EXPECT_NEAR(body->velocity.x, 3.0f, 1e-5f);
  EXPECT_NEAR(body->velocity.z, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(body->velocity.y, -1.0f) << "the vertical speed is the body's own";
  input->Release(KeyCode::W);
  input->Press(KeyCode::D);
  Frame();
  EXPECT_NEAR(body->velocity.x, 0.0f, 1e-5f);
  // Sideways speed is 2, not the 3 of forward movement, and right is the world's -z after the
  // quarter turn.
  EXPECT_NEAR(body->velocity.z, -2.0f, 1e-5f);
  input->Release(KeyCode::D);
  Frame();
  EXPECT_EQ(body->velocity.x, 0.0f);
  EXPECT_EQ(body->velocity.z, 0.0f);
}

TEST_F(CharControlTest, NoMovementInTheFrameThatOpensThePanelAndAtOnceAfterItCloses) {
  MakePlayer();
  // W stays down to the end of the test, so a frame without movement can only come from the open
  // panel.
  input->Press(KeyCode::W);
  Frame();
  EXPECT_FLOAT_EQ(body->velocity.z, 3.0f);
  body->velocity = glm::vec3(0.0f);
  Tap(KeyCode::Escape);
  EXPECT_TRUE(controller->isInvOpened);
  EXPECT_EQ(body->velocity, glm::vec3(0.0f)) << "the opening frame";
  // The vertical speed is 0, inside the jump window, so the panel alone holds this jump back.
  Tap(KeyCode::Space);
  EXPECT_EQ(body->velocity, glm::vec3(0.0f)) << "no jump either while open";
  Tap(KeyCode::Escape);
  EXPECT_FALSE(controller->isInvOpened);
  EXPECT_FLOAT_EQ(body->velocity.z, 3.0f) << "the closing frame moves again";
}

TEST_F(CharControlTest, TChangesTheHandItemWhetherThePanelIsOpenOrNot) {
  MakePlayer(glm::vec3(100.0f), 3);
  Tap(KeyCode::T);
  EXPECT_EQ(controller->currentItem, 1);
  Tap(KeyCode::Escape);
  Tap(KeyCode::T);
  EXPECT_EQ(controller->currentItem, 2);
}

TEST_F(CharControlTest, OnlyAStartedControllerIsThePlayersAndADestroyedOneIsMissing) {
  EXPECT_FALSE(CharControl::InventoryOpen()) << "no controller reads as a closed panel";
  MakePlayer();
  // The handle itself can already be read here; it just refers to nothing until a frame has run.
  EXPECT_EQ(CharControl::charControlScript->get(), nullptr) << "published only when it starts";
  Frame();
  EXPECT_EQ(CharControl::charControlScript->get(), controller);

  // A block template's copy is created for one event and never starts.
  MakeWorld();
  chunk->SetVoxel(Index(1, 1, 1), 1, false);
  Voxaria::Voxel::DestroyBlock(VoxelInfo(Index(1, 1, 1), rt::Handle<Voxaria::Chunk>(chunk)));
  // Two frames would give the copy time to start and replace the player's controller, if it ever
  // did.
  Frames(2);
  EXPECT_EQ(CharControl::charControlScript->get(), controller);

  // The panel is open when its controller goes, so the final false cannot be a leftover closed
  // state.
  Tap(KeyCode::Escape);
  EXPECT_TRUE(CharControl::InventoryOpen());
  runtime.Destroy(controller->object());
  Frame();
  EXPECT_EQ(CharControl::charControlScript->get(), nullptr);
  EXPECT_FALSE(CharControl::InventoryOpen());
}

TEST_F(CharControlTest, MissingReferencesAreReportedOnceAndTheirStepsSkipped) {
  rt::Object& player = runtime.CreateObject("Bare");
  auto& bare = player.AddComponent<CharControl>();
  Frames(3);
  Tap(KeyCode::Escape);
  Tap(KeyCode::W);
  Tap(KeyCode::T);
  for (const char* text : {"Voxaria: CharControl on \"Bare\" has no Rigidbody on its object: it does not move.",
                           "Voxaria: CharControl on \"Bare\" has no animator: holding the pointer starts no swing, so "
                           "no block is removed.",
                           "Voxaria: CharControl on \"Bare\" has no renderer in ItemInHand: the hand shows no item.",
                           "Voxaria: CharControl on \"Bare\" has no Inventory panel: Escape opens nothing."})
    EXPECT_TRUE(Logged(rt::LogLevel::Warning, text)) << text;
  // The total proves the "once": a report repeated in each frame or key press would pass five. It
  // is one above the four texts checked by name.
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Warning), 5);
  EXPECT_FALSE(bare.isInvOpened) << "no panel reads as closed";
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
