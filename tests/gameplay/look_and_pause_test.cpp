// Looking around, the example inventory window, the pause, the frame-rate label and the lamps' material.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gameplay/example_inventory.h"
#include "gameplay/frame_rate_display.h"
#include "gameplay/game_state.h"
#include "gameplay/object_lamp.h"
#include "gameplay/player_fixture.h"
#include "runtime/input/input.h"
#include "runtime/ui/gui_service.h"

namespace {

using rt::KeyCode;
using Voxaria::MouseLook;
using Voxaria::MouseLookAxes;

// In these tests one unit of mouse movement turns the view by 15 degrees, which is where the
// expected angles come from.
class LookAndPauseTest : public PlayerFixture {
 protected:
  MouseLook& Look(rt::Object& object, MouseLookAxes axes) {
    auto& look = object.AddComponent<MouseLook>();
    look.axes = axes;
    return look;
  }
  // "Mouse Y" (or "Mouse X") of `units` in the next frame: 10 pixels of motion make one unit.
  void LookBy(float x, float y) {
    // The motion has to be queued before the frame that reads it. LookBy(0, 3) moves the pointer
    // 30 pixels and turns the camera 45 degrees.
    input->MoveBy(glm::vec2(x, y) * 10.0f);
    Frame();
  }
};

// Looking up is a negative turn about x, and the angles read back between 0 and 360: 45 degrees up
// is 315, the upper bound of 60 is 300, and the lower bound is plain 60.
TEST_F(LookAndPauseTest, ThePitchStopsAtItsBoundAndTurnsBackAtOnce) {
  MakePlayer();
  Look(*camera, MouseLookAxes::MouseY);
  LookBy(0.0f, 3.0f);  // 45 degrees up
  EXPECT_NEAR(camera->transform().localEulerAngles().x, 315.0f, 1e-3f);
  LookBy(0.0f, 10.0f);  // would be 195 degrees: stops at 60
  EXPECT_NEAR(camera->transform().localEulerAngles().x, 300.0f, 1e-3f);
  // If the pitch had kept the full 195 degrees, one unit back would leave 180, still past the
  // bound, and the camera would not move.
  LookBy(0.0f, -1.0f);  // 15 degrees down from the bound, with no backlog to wind down first
  EXPECT_NEAR(camera->transform().localEulerAngles().x, 315.0f, 1e-3f);
  LookBy(0.0f, -20.0f);
  EXPECT_NEAR(camera->transform().localEulerAngles().x, 60.0f, 1e-3f);
  EXPECT_EQ(MouseLook::translateY.get(), 0.0f) << "nothing turns the camera about y";
}

TEST_F(LookAndPauseTest, TurningAboutTheVerticalAxisReportsNoChangeOfTheOtherAngle) {
  MakePlayer();
  Look(controller->object(), MouseLookAxes::MouseX);
  for (const float x : {1.0f, 7.3f, -13.0f, 24.0f}) {
    LookBy(x, 0.0f);
    EXPECT_EQ(MouseLook::translateX.get(), 0.0f) << x;
  }
  // The four moves add up to 19.3 units, or 289.5 degrees. That is below a full turn, so it
  // compares directly with the angle read back.
  EXPECT_NEAR(controller->transform().localEulerAngles().y, 19.3f * 15.0f, 1e-2f);
}

TEST_F(LookAndPauseTest, NothingTurnsWhileThePanelIsOpenAndTheChangesKeepTheirLastValues) {
  MakePlayer();
  MouseLook& both = Look(*camera, MouseLookAxes::MouseXAndY);
  Frame();
  // A value that no turn in this test would leave by chance, so finding it later shows that the
  // closed-off frames did not write to it.
  MouseLook::translateX = 0.25f;  // as the last turning frame left it
  Tap(KeyCode::Escape);
  // Taken after the panel has opened, so the comparison covers only the motion made while it is
  // open.
  const glm::quat before = camera->transform().localRotation();
  LookBy(3.0f, 2.0f);
  EXPECT_EQ(camera->transform().localRotation(), before);
  EXPECT_EQ(both.rotationY, 0.0f);
  EXPECT_EQ(MouseLook::translateX.get(), 0.25f);
  Tap(KeyCode::Escape);
  // Two units across and one up give 30 and 345 degrees. Had the motion made behind the panel been
  // stored up, y would read 75.
  LookBy(2.0f, 1.0f);
  EXPECT_NEAR(camera->transform().localEulerAngles().y, 30.0f, 1e-3f);
  EXPECT_NEAR(camera->transform().localEulerAngles().x, 345.0f, 1e-3f);
}

TEST_F(LookAndPauseTest, DigitKeysChooseABlockThatHasAType) {
  MakeWorld();
  runtime.CreateObject("Example").AddComponent<Voxaria::ExampleInventory>();
  // Starts from a value other than 0, so that choosing the empty block is visible as a change.
  Voxaria::ExampleInventory::HeldBlock = 7;
  Tap(KeyCode::Alpha0);
  EXPECT_EQ(Voxaria::ExampleInventory::HeldBlock.get(), 0) << "the empty block has a type too";
  EXPECT_TRUE(Logged(rt::LogLevel::Info, "Held block is now:0"));
  Tap(KeyCode::Alpha8);
  EXPECT_EQ(Voxaria::ExampleInventory::HeldBlock.get(), 8);
  // A table of three entries has no type for 5.
  Voxaria::Engine::Blocks->resize(3);
  // Ids 0 to 2 are left in the table, so the key is ignored and the 8 chosen before stays.
  Tap(KeyCode::Alpha5);
  EXPECT_EQ(Voxaria::ExampleInventory::HeldBlock.get(), 8);
}

TEST_F(LookAndPauseTest, EShowsTheWindowOutsideAPauseAndAPauseClosesIt) {
  auto& example = runtime.CreateObject("Example").AddComponent<Voxaria::ExampleInventory>();
  Tap(KeyCode::E);
  EXPECT_TRUE(example.showInventory);
  EXPECT_TRUE(rt::Input::cursorVisible());
  // Kept as a reference to the service's list and read after the frame that drew the window. On
  // the 1280 x 720 screen the window leaves a margin of 5 percent on each side: 64 and 36 pixels.
  const auto& commands = runtime.GetService<rt::GuiService>()->Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0].kind, rt::GuiCommand::Kind::Window);
  EXPECT_EQ(commands[0].text, "Inventory");
  EXPECT_EQ(commands[0].rect, (rt::Rect{64.0f, 36.0f, 1152.0f, 648.0f}));
  GameState::SetIsPause(true);
  // The pause flag alone does not close the window; the component reacts to it in its next frame.
  Frame();
  EXPECT_FALSE(example.showInventory);
  Tap(KeyCode::E);
  EXPECT_FALSE(example.showInventory) << "E does nothing during a pause";
}

TEST_F(LookAndPauseTest, EscapePausesAtATenThousandthAndResumesAtExactlyOneWithTheCursorFollowing) {
  MakePlayer();
  // GameState and the controller both respond to Escape, so one key press is expected to change
  // the time scale and the panel together.
  runtime.CreateObject("Game").AddComponent<GameState>();
  Frame();
  EXPECT_EQ(runtime.time().timeScale, 1.0f);
  EXPECT_FALSE(rt::Input::cursorVisible());
  EXPECT_TRUE(rt::Input::cursorLocked());
  Tap(KeyCode::Escape);
  // Exact comparison is intended, here and for the 1.0 after resuming: a scale that was multiplied
  // down and back up could miss by a rounding error.
  EXPECT_EQ(runtime.time().timeScale, 0.0001f);
  EXPECT_TRUE(GameState::IsPause());
  EXPECT_TRUE(rt::Input::cursorVisible());
  EXPECT_TRUE(rt::Input::cursorLocked()) << "the lock follows on the next frame";
  EXPECT_TRUE(controller->isInvOpened) << "the same press opens the panel";
  Frame();
  EXPECT_FALSE(rt::Input::cursorLocked());
  Tap(KeyCode::Escape);
  EXPECT_EQ(runtime.time().timeScale, 1.0f);
  EXPECT_TRUE(GameState::IsPlaying());
  Frame();
  EXPECT_TRUE(rt::Input::cursorLocked());
  // A locked cursor points at the middle of the screen, where the view looks.
  input->MoveTo(glm::vec2(10.0f, 10.0f));
  Frame();
  // The pointer was sent to (10, 10), but while locked it reports the centre of the 1280 x 720
  // screen.
  EXPECT_EQ(rt::Input::mousePosition(), glm::vec3(640.0f, 360.0f, 0.0f));
}

TEST_F(LookAndPauseTest, TheFrameRateLabelIsTwoHundredthsOfTheScreenHighAndNeverDividesByZero) {
  runtime.screen() = rt::Screen{1920, 1080};
  auto& display = runtime.CreateObject("Game").AddComponent<FrameRateDisplay>();
  EXPECT_EQ(FrameRateDisplay::Text(0.0f), "0 fps");
  // A frame of no length leaves the smoothed time at 0, the case in which a rate taken as 1 / time
  // would divide by zero. The label has to read 0 instead.
  runtime.Step(0.0);
  EXPECT_EQ(display.smoothedFrameSeconds(), 0.0f);
  const auto& commands = runtime.GetService<rt::GuiService>()->Commands();
  ASSERT_EQ(commands.size(), 1u);
  // Two hundredths of 1080 is 21.6, cut down to 21 for both the height and the font size.
  EXPECT_EQ(commands[0].rect, (rt::Rect{0.0f, 0.0f, 1920.0f, 21.0f}));
  EXPECT_EQ(commands[0].style.fontSize, 21);
  EXPECT_EQ(commands[0].style.textColor, glm::vec4(0.0f, 0.0f, 0.5f, 1.0f));
  EXPECT_EQ(commands[0].text, "0 fps");
  // After n frames of 20 ms the smoothed time is 0.02 (1 - 0.9^n): ten times the rate after one frame.
  runtime.Step(0.02);
  EXPECT_EQ(commands[0].text, "500 fps");
  // Frame 1 has run already, so this brings the total to 44. By then 0.9^44 is about 0.0097 and
  // the rate about 50.49; one frame fewer would leave it near 50.54, outside the bound below.
  for (int n = 2; n <= 44; ++n) runtime.Step(0.02);
  const float rate = 1.0f / display.smoothedFrameSeconds();
  EXPECT_GT(rate, 50.0f);
  EXPECT_LT(rate, 50.5f);
  EXPECT_EQ(commands[0].text, "50 fps");
}

TEST_F(LookAndPauseTest, ALampKeepsTheOwnMaterialOfTheFirstRendererDepthFirst) {
  auto shared = std::make_shared<rt::Material>();
  shared->name = "shared";
  struct Case {
    const char* what;
    bool grandchildRenderer;
    const char* expected;
  };
  for (const Case& c : {Case{"none in the first child's tree: the second child's", false, "second"},
                        Case{"the first child's tree before the second child", true, "grandchild"}}) {
    SCOPED_TRACE(c.what);
    rt::Object& lamp = runtime.CreateObject("Lamp");
    rt::Object& first = runtime.CreateObject("first", &lamp);
    rt::Object& grandchild = runtime.CreateObject("grandchild", &first);
    rt::Object& second = runtime.CreateObject("second", &lamp);
    std::map<std::string, rt::MeshRenderer*> renderers;
    for (rt::Object* o : {&grandchild, &second}) {
      // In the first case the grandchild gets no renderer, so the search has to leave the first
      // child's tree and go on to the second child.
      if (o == &grandchild && !c.grandchildRenderer) continue;
      renderers[o->name] = &o->AddComponent<rt::MeshRenderer>();
      renderers[o->name]->sharedMaterials = {shared};
    }
    // The lamp component is added last because its material is read straight away: the renderers
    // must already be in place.
    const auto& kept = lamp.AddComponent<ObjectLamp>().material();
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, shared) << "the renderer's own copy";
    EXPECT_EQ(kept->name, "shared");
    // The chosen renderer must show the very copy that the lamp holds, or changes made through the
    // lamp would not appear on it. The other renderer keeps the shared material.
    EXPECT_EQ(renderers[c.expected]->sharedMaterials[0], kept);
    for (const auto& [name, renderer] : renderers)
      if (name != c.expected) {
        EXPECT_EQ(renderer->sharedMaterials[0], shared) << name;
      }
  }
  // A lamp whose tree has no renderer at all ends up with a null material.
  rt::Object& dark = runtime.CreateObject("Dark");
  runtime.CreateObject("child", &dark);
  EXPECT_EQ(dark.AddComponent<ObjectLamp>().material(), nullptr);
}

}  // namespace
