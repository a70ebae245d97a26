// The camera events sender: look and cursor dispatches through the pointer, their ranges, the pointer
// buttons' events in their order, the marker hidden when no block is met, and a sender that cannot send.
#include "core/camera_events_sender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/chunk_test_world.h"
#include "core/engine.h"
#include "core/recording_voxel_events.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/physics/box_collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/ui/button.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"
#include "support/game_test.h"

namespace {

using Voxaria::CameraEventsSender;
using Voxaria::Engine;
namespace world = chunk_test_world;

// The block (1, 1, 1) of chunk (0, 0, 0): a unit cube centred on (1, 1, 1), its near face at z = 0.5.
const Index kBlock{1, 1, 1};
// Half of a 1280 x 720 screen.
const glm::vec2 kScreenCentre{640.0f, 360.0f};

// Sets up scripted input and one solid block with a collider for the pointer's ray to hit. Camera
// and player are left to the tests, because some of them need one to be missing.
class CameraEventsSenderTest : public GameTest {
 protected:
  CameraEventsSenderTest() {
    auto script = std::make_unique<rt::ScriptedInput>();
    // The service takes ownership of the script below; this plain pointer keeps it reachable for
    // the tests.
    input = script.get();
    runtime.GetService<rt::InputService>()->SetBackend(std::move(script));
    Engine::ChunkSideLength = 4;
    world::InstallSolidBlocks(runtime, 1);
    Voxaria::Chunk& chunk = world::SpawnChunk(runtime, world::MakeChunkTemplate(runtime), {0, 0, 0});
    chunk.SetVoxel(kBlock, 1, false);
    chunk.object().AddComponent<rt::BoxCollider>().center = kBlock.ToVector();
    // A pointer at the centre sends its ray straight ahead, onto the middle of the block's face.
    input->MoveTo(kScreenCentre);
  }

  // The main camera looking along +z at the block's near face from `distance` in front of it.
  void CameraInFrontOfTheBlock(float distance) {
    rt::Object& eye = runtime.CreateObject("Main Camera");
    eye.tag = "MainCamera";
    // The near face is at z = 0.5, so a distance of 1.5 puts the camera at z = -1.
    eye.transform().localPosition = glm::vec3(1.0f, 1.0f, 0.5f - distance);
    eye.AddComponent<rt::Camera>().nearClipPlane = 0.01f;
  }
  // The player: the sender and the handler it sends to, made from a template as a scene makes it, so
  // that Range is set before the sender is created.
  CameraEventsSender& Player(float range, bool withHandler = true) {
    // The template is local and ends with this function; the reference returned belongs to the
    // instantiated copy.
    rt::Object playerTemplate(runtime, "Player");
    if (withHandler) playerTemplate.AddComponent<RecordingVoxelEvents>();
    playerTemplate.AddComponent<CameraEventsSender>().Range = range;
    return *runtime.Instantiate(playerTemplate).GetComponent<CameraEventsSender>();
  }
  static void Switches(bool look, bool cursor) {
    Engine::SendCameraLookEvents = look;
    Engine::SendCursorEvents = cursor;
  }
  // Steps a frame and gives the names of the events the player heard in it.
  std::vector<std::string> Frame() {
    // Emptied before the step, so the names returned are those of this frame alone.
    RecordingVoxelEvents::Heard->clear();
    runtime.Step(1.0 / 60.0);
    return HeardNames();
  }

  rt::ScriptedInput* input = nullptr;
};

TEST_F(CameraEventsSenderTest, ARangeOfZeroOrLessBecomesFiveWithAWarning) {
  struct Case {
    float set, expected;
    bool warned;
  };
  for (const Case& c : {Case{0.0f, 5.0f, true}, Case{-1.0f, 5.0f, true}, Case{2.0f, 2.0f, false}}) {
    SCOPED_TRACE(c.set);
    runtime.logger().ClearLines();
    // Read straight after Instantiate with no frame in between, so the correction happens at
    // creation.
    EXPECT_EQ(Player(c.set).Range, c.expected);
    EXPECT_EQ(
        Logged(rt::LogLevel::Warning, "Voxaria: CameraEventSender.Range must be greater than 0. Setting Range to 5."),
        c.warned);
  }
}

TEST_F(CameraEventsSenderTest, LookAndCursorDispatchesEachReportTheBlockTheirRayReaches) {
  struct Case {
    const char* what;
    float distance;
    bool look, cursor;
    int looks;  // OnLook per frame
  };
  // Range is 2 here and limits the look ray only. At 1.5 both rays report the block, at 3 only the
  // cursor's does, and at 500 the cursor's still does.
  const std::vector<Case> cases{
      {"both, within Range: once from each dispatch", 1.5f, true, true, 2},
      {"both, beyond Range: only the cursor's ray reaches", 3.0f, true, true, 1},
      {"look only, within Range", 1.9f, true, false, 1},
      {"look only, beyond Range", 2.5f, true, false, 0},
      {"cursor only, far away", 500.0f, false, true, 1},
      {"neither", 1.0f, false, false, 0},
  };
  CameraInFrontOfTheBlock(0.0f);
  Player(2.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Transform& eye = rt::Camera::main()->transform();
    // Only z changes, so the camera stays lined up with the block.
    eye.localPosition = glm::vec3(eye.localPosition().x, eye.localPosition().y, 0.5f - c.distance);
    Switches(c.look, c.cursor);
    // A second frame shows that the event repeats while the block stays in view, not only when it
    // is first met.
    for (int frame = 0; frame < 2; ++frame) {
      // Builds the expected list as that many copies of the name; a count of 0 gives an empty
      // list, so no other event may appear either.
      EXPECT_EQ(Frame(), std::vector<std::string>(std::size_t(c.looks), "OnLook"));
      for (const HeardEvent& e : RecordingVoxelEvents::Heard.get()) EXPECT_EQ(e.index, kBlock);
    }
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(CameraEventsSenderTest, ButtonsGiveDownUpAndHoldInButtonOrderEveryFrameABlockIsUnderThePointer) {
  CameraInFrontOfTheBlock(1.0f);
  Player(5.0f);
  Switches(true, false);
  input->Load(
      "frame 1 button-down 0\n"
      "frame 1 button-up 0\n"
      "frame 2 button-down 1\n"
      "frame 4 button-up 1\n"
      "frame 5 button-down 2\n"
      "frame 5 button-down 0\n",
      "test");
  using Names = std::vector<std::string>;
  // A press and release within one frame gives down and up but no hold. A press that lasts gives
  // down and hold at once, then hold alone, then up without hold. In frame 5 button 2 is scripted
  // before button 0, yet 0 is reported first, and its events are complete before those of 2 begin.
  const std::vector<Names> frames{
      {"OnLook", "OnMouseDown", "OnMouseUp"},
      {"OnLook", "OnMouseDown", "OnMouseHold"},
      {"OnLook", "OnMouseHold"},
      {"OnLook", "OnMouseUp"},
      {"OnLook", "OnMouseDown", "OnMouseHold", "OnMouseDown", "OnMouseHold"},
  };
  // Runs parallel to the names above; -1 belongs to OnLook, which has no button.
  const std::vector<std::vector<int>> buttons{{-1, 0, 0}, {-1, 1, 1}, {-1, 1}, {-1, 1}, {-1, 0, 0, 2, 2}};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    EXPECT_EQ(Frame(), frames[i]);
    std::vector<int> heardButtons;
    for (const HeardEvent& e : RecordingVoxelEvents::Heard.get()) heardButtons.push_back(e.button);
    EXPECT_EQ(heardButtons, buttons[i]);
  }
}

TEST_F(CameraEventsSenderTest, WhenThePointerLeavesEveryBlockTheMarkerIsHiddenAndNothingIsSent) {
  rt::MeshRenderer& marker = runtime.CreateObject("selected block graphics").AddComponent<rt::MeshRenderer>();
  CameraInFrontOfTheBlock(1.0f);
  Player(5.0f);
  Switches(true, true);
  // One OnLook from each of the two dispatches.
  ASSERT_EQ(Frame().size(), 2u);
  EXPECT_TRUE(marker.enabled()) << "showing the marker is the handler's work";
  // Near a corner of the screen the ray misses the block. The camera has not moved, so an empty
  // frame shows that the look ray also follows the pointer and not the camera's axis.
  input->MoveTo({5.0f, 5.0f});
  // A press over no block must stay silent too.
  input->PressButton(0);
  EXPECT_TRUE(Frame().empty());
  EXPECT_FALSE(marker.enabled());
}

TEST_F(CameraEventsSenderTest, ASenderWithoutAHandlerOrACameraSaysSoOnceAndSendsNothing) {
  Switches(true, true);
  Player(5.0f, false);
  runtime.StepFrames(3);
  EXPECT_TRUE(Logged(rt::LogLevel::Warning,
                     "Voxaria: The camera events sender on \"Player\" has no VoxelEvents handler on its object; no "
                     "look or pointer events are sent."));
  // There is no camera in this test either, but the missing handler is the only thing reported,
  // once in three frames.
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Warning), 1);

  runtime.logger().ClearLines();
  // The first sender is still there and has already given its warning, so the single line counted
  // below comes from this new one.
  Player(5.0f);
  EXPECT_TRUE(Frame().empty());
  runtime.StepFrames(2);
  EXPECT_TRUE(Logged(rt::LogLevel::Warning,
                     "Voxaria: There is no main camera to cast the pointer's ray from; no look or pointer events are "
                     "sent."));
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Warning), 1);
}

TEST_F(CameraEventsSenderTest, APressOnTheInterfaceIsNoClickOnTheBlockBehindIt) {
  CameraInFrontOfTheBlock(1.0f);
  Player(5.0f);
  Switches(true, false);
  rt::Object& canvas = runtime.CreateObject("Canvas");
  canvas.AddComponent<rt::Canvas>().referenceResolution = glm::vec2(1280, 720);
  canvas.AddComponent<rt::RectTransform>();
  rt::Object& button = runtime.CreateObject("Button", &canvas);
  button.AddComponent<rt::RectTransform>();  // 100 x 100 at the screen's centre, over the block
  button.AddComponent<rt::Image>();
  int clicks = 0;
  button.AddComponent<rt::Button>().Subscribe([&] { ++clicks; });
  input->Load("frame 1 button-down 0\nframe 2 button-up 0\nframe 4 button-down 1\n", "test");
  using Names = std::vector<std::string>;
  // The interface holds back the button's events only; OnLook still goes out while the pointer is
  // over it.
  EXPECT_EQ(Frame(), Names{"OnLook"});
  EXPECT_EQ(Frame(), Names{"OnLook"});
  // Press and release both fell on the button, so the interface got its click while the block
  // heard nothing.
  EXPECT_EQ(clicks, 1);
  button.SetActive(false);  // gone: the world gets the pointer again
  EXPECT_EQ(Frame(), Names{"OnLook"});
  // Frame 4 of the script presses button 1 with the interface gone, and the press reaches the
  // block.
  EXPECT_EQ(Frame(), (Names{"OnLook", "OnMouseDown", "OnMouseHold"}));
}

}  // namespace
