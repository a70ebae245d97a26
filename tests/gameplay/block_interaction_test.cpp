// The controller as the player's block event handler: taps, still holds that swing, the swing's hit, the
// marker on the looked-at block, and the follow-on rules of placing and removing dirt and grass.
#include <gtest/gtest.h>

#include "core/camera_events_sender.h"
#include "gameplay/player_fixture.h"

namespace {

using rt::KeyCode;
using Voxaria::CharControl;

// The player stands at the chunk's near side, looking along +z at the block (1, 1, 3) whose near face is at
// z = 2.5; with the pointer in the screen's middle the camera's ray meets that face.
const Index kBlock{1, 1, 3};
const Index kInFront{1, 1, 2};

class BlockInteractionTest : public PlayerFixture {
 protected:
  void SetUp() override {
    MakeWorld();
    MakePlayer(glm::vec3(1.0f, 1.0f, -1.0f));
    input->MoveTo(glm::vec2(640.0f, 360.0f));
  }
  // The pointer's events come from the camera events sender on the player, as in the world scene.
  void SendPointerEvents() {
    Voxaria::Engine::SendCameraLookEvents = true;
    controller->object().AddComponent<Voxaria::CameraEventsSender>();
  }
  // The controller heard a press on the block `held` seconds of still holding ago, and the release now.
  void TapAfter(float held, std::uint16_t id, const Index& at = kBlock) {
    chunk->SetVoxel(at, id, false);
    controller->secs = held;
    controller->OnMouseUp(0, Hit(at, Index(at.x, at.y, at.z - 1)));
  }
};

TEST_F(BlockInteractionTest, AReleaseIsATapOnlyAfterLessThanAFewHundredthsOfASecondOfHolding) {
  controller->lastIDBlock = 1;
  struct Case {
    float held;
    bool tap;
  };
  for (const Case c : {Case{0.0f, false}, Case{0.01f, true}, Case{0.149f, true}, Case{0.15f, false}, Case{0.5f, false},
                       Case{-20.0f, false}}) {
    SCOPED_TRACE(c.held);
    TapAfter(c.held, 70);
    EXPECT_EQ(At(kBlock), c.tap ? 7 : 70);
    EXPECT_EQ(controller->secs, 0.0f) << "every release starts the timer afresh";
  }
}

TEST_F(BlockInteractionTest, LampsSwitchAtAnyDistanceAndOtherBlocksArePlacedOnlyBeyondArmsLength) {
  controller->lastIDBlock = 2;
  struct Case {
    float distance;
    std::uint16_t block, after, inFront;
  };
  const std::vector<Case> cases{
      {0.5f, 7, 70, 0},  {0.5f, 70, 7, 0}, {10.0f, 7, 70, 0},
      {10.0f, 70, 7, 0}, {1.5f, 1, 1, 0},  {1.6f, 1, 1, 2},    // placed in the empty cell in front of the tapped face
      {1.4f, 8, 8, 0},   {1.6f, 8, 2, 0},  {1.6f, 134, 2, 0},  // replaced where they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.block << " at " << c.distance);
    chunk->SetVoxel(kInFront, 0, false);
    controller->transform().localPosition = kBlock.ToVector() - glm::vec3(0.0f, 0.0f, c.distance);
    TapAfter(0.05f, c.block);
    EXPECT_EQ(At(kBlock), c.after);
    EXPECT_EQ(At(kInFront), c.inFront);
  }
}

TEST_F(BlockInteractionTest, AStillHoldOfMoreThanASecondSwingsAndALiftedFingerAtTheHitRemovesTheBlock) {
  SolidBlock(kBlock, 1);
  GiveTheHandASwing(0.5f, 0.25f);
  SendPointerEvents();
  input->PressButton(0);
  int frames = 0;
  while (!controller->isSwinging && frames < 120) Frame(), ++frames;
  EXPECT_EQ(frames, 61) << "the timer passes 1 s in the 61st held frame";
  EXPECT_TRUE(controller->ItemInHand[0]->enabled()) << "the swing shows the hand item";
  input->ReleaseButton(0);
  Frame();
  EXPECT_EQ(controller->secs, 0.0f);
  EXPECT_EQ(At(kBlock), 1) << "the block goes at the swing's hit, not at the release";
  Frames(15);
  EXPECT_EQ(At(kBlock), 0);
  EXPECT_FALSE(controller->isSwinging);
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "OnSwing"));
}

TEST_F(BlockInteractionTest, AFingerStillDownAtTheHitRemovesNothingAndTheNextHeldFrameSwingsAgain) {
  SolidBlock(kBlock, 1);
  rt::Animator& animator = GiveTheHandASwing(0.5f, 0.25f);
  SendPointerEvents();
  input->PressButton(0);
  Frames(61);
  ASSERT_TRUE(controller->isSwinging);
  Frames(16);  // past the hit
  EXPECT_EQ(At(kBlock), 1);
  EXPECT_TRUE(controller->isSwinging) << "the next held frame swung again";
  EXPECT_EQ(animator.GetInteger("shoot_type"), 3);
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 1) << "one hit so far";
}

TEST_F(BlockInteractionTest, MovingOrLookingWhileHoldingSpoilsTheHoldAndBedrockNeverSwings) {
  SolidBlock(kBlock, 1);
  GiveTheHandASwing();
  SendPointerEvents();
  input->PressButton(0);
  Frames(30);
  input->Press(KeyCode::W);
  Frame();
  EXPECT_EQ(controller->secs, CharControl::kMovedHoldSeconds);
  input->Release(KeyCode::W);
  Voxaria::MouseLook::translateY = 0.5f;
  Frame();
  EXPECT_EQ(controller->secs, CharControl::kMovedHoldSeconds);
  Voxaria::MouseLook::translateY = 0.0f;
  input->ReleaseButton(0);
  Frame();
  EXPECT_EQ(At(kBlock), 1) << "a spoiled hold is no tap either";

  chunk->SetVoxel(kBlock, CharControl::kNeverSwings, false);
  input->PressButton(0);
  Frames(120);
  EXPECT_FALSE(controller->isSwinging);
  EXPECT_GT(controller->secs, 1.9f);
}

TEST_F(BlockInteractionTest, WithoutAnAnimatorAHoldStartsNoSwingThatCouldNeverEnd) {
  SolidBlock(kBlock, 1);
  SendPointerEvents();
  input->PressButton(0);
  Frames(90);
  EXPECT_FALSE(controller->isSwinging);
  input->ReleaseButton(0);
  Frame();
  input->PressButton(0);
  Frames(5);
  EXPECT_GT(controller->secs, 0.0f) << "holds still time as before";
}

TEST_F(BlockInteractionTest, TheMarkerFollowsTheLookedAtBlockAndHidesWhenNoBlockIsMet) {
  SolidBlock(kBlock, 1);
  rt::Object& marker = runtime.CreateObject("selected block graphics");
  auto& renderer = marker.AddComponent<rt::MeshRenderer>();
  renderer.SetEnabled(false);
  SendPointerEvents();
  Frame();
  EXPECT_TRUE(renderer.enabled());
  EXPECT_EQ(marker.transform().position(), kBlock.ToVector());
  input->MoveTo(glm::vec2(0.0f, 720.0f));  // the top-left corner: the ray meets nothing
  Frame();
  EXPECT_FALSE(renderer.enabled());
}

TEST_F(BlockInteractionTest, PlacingDirtOrGrassFollowsTheGrassRulesAcrossAChunkBorder) {
  Voxaria::Chunk& above = ChunkAbove();
  struct Case {
    const char* what;
    Index placed;
    std::uint16_t id;
    std::uint16_t below, over;  // what lies below and above before the placement
    std::uint16_t placedAfter, belowAfter;
  };
  const std::vector<Case> cases{
      {"dirt on grass turns the grass to dirt", {1, 1, 1}, 1, 2, 0, 1, 1},
      {"grass under a block becomes dirt", {1, 1, 1}, 2, 0, 7, 1, 0},
      {"grass on grass under a block: both dirt", {1, 1, 1}, 2, 2, 7, 1, 1},
      {"grass in the open stays grass", {1, 1, 1}, 2, 0, 0, 2, 0},
      {"the block above lies in the chunk above", {1, 3, 1}, 2, 0, 7, 1, 0},
      {"the grass below lies in the chunk below", {1, 4, 1}, 1, 2, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Index below(c.placed.x, c.placed.y - 1, c.placed.z), over(c.placed.x, c.placed.y + 1, c.placed.z);
    chunk->SetVoxel(below, c.below, false);
    chunk->SetVoxel(over, c.over, false);
    Voxaria::Voxel::PlaceBlock(VoxelInfo(c.placed, rt::Handle<Voxaria::Chunk>(chunk)), c.id);
    EXPECT_EQ(chunk->GetVoxel(c.placed), c.placedAfter);
    EXPECT_EQ(chunk->GetVoxel(below), c.belowAfter);
    EXPECT_EQ(chunk->GetVoxel(over), c.over) << "nothing else changes";
    chunk->SetVoxel(c.placed, 0, false);
  }
  // At the top of a chunk with no chunk above, the missing voxel there counts as a block.
  runtime.Destroy(above.object());
  Frame();
  Voxaria::Voxel::PlaceBlock(VoxelInfo(Index(2, 3, 2), rt::Handle<Voxaria::Chunk>(chunk)), 2);
  EXPECT_EQ(At(Index(2, 3, 2)), 1);
}

TEST_F(BlockInteractionTest, AnIdWithoutABlockTypeCountsAsNotSolidAndRemovingDirtTakesTheTuftOnIt) {
  chunk->SetVoxel(Index(1, 0, 1), 2, false);
  chunk->SetVoxel(Index(1, 1, 1), 999, false);  // as a peer might send
  controller->OnBlockPlace(VoxelInfo(Index(1, 1, 1), rt::Handle<Voxaria::Chunk>(chunk)));
  EXPECT_EQ(At(Index(1, 0, 1)), 2);

  for (const std::uint16_t onTop : {std::uint16_t(8), std::uint16_t(134)}) {
    SCOPED_TRACE(onTop);
    chunk->SetVoxel(Index(2, 1, 2), 1, false);
    chunk->SetVoxel(Index(2, 2, 2), onTop, false);
    Voxaria::Voxel::DestroyBlock(VoxelInfo(Index(2, 1, 2), rt::Handle<Voxaria::Chunk>(chunk)));
    EXPECT_EQ(At(Index(2, 1, 2)), 0);
    EXPECT_EQ(At(Index(2, 2, 2)), onTop == 8 ? 0 : 134) << "only a tuft goes with the block under it";
  }
}

}  // namespace
