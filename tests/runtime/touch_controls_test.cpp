/*
 * Drives scripted fingers through the on-screen controls and checks what game code then reads from
 * Input: axes, mouse state and the Space key. Each test queues touches on the fixture's script and
 * calls Frame(), because the state is read after a step has processed them. Where a finger lands
 * decides its role: stick, pointer, jump button or interface.
 */
#include "runtime/input/touch_controls.h"

#include <gtest/gtest.h>

#include "runtime/input/input.h"
#include "ui_fixture.h"

namespace {

// The 800 x 600 screen of the fixture: the stick's radius is 90 pixels, the jump button sits at
// (704, 132) with a radius of 54.
class TouchControlsTest : public UiTest {
 protected:
  rt::TouchControls::Layout layout = rt::TouchControls::LayoutFor(glm::vec2(800, 600));
  bool Visible() const { return runtime.GetService<rt::InputService>()->touchControls().visible(); }
};

TEST_F(TouchControlsTest, ADragOnTheStickGivesTheMovementAxes) {
  EXPECT_EQ(layout.stickRadius, 90.0f);
  struct Step {
    glm::vec2 to;
    float horizontal, vertical;
  };
  script->TouchDown(3, glm::vec2(150, 200));
  Frame();
  EXPECT_TRUE(Visible());
  EXPECT_FALSE(rt::Input::GetMouseButton(0)) << "the stick's finger does not point";
  // Offsets from the landing point (150, 200) are divided by the radius of 90: 45 right gives 0.5
  // and 90 down gives -1. The third step is (300, 400) away, 500 pixels long, so it is cut to
  // length 1 and keeps its direction as (0.6, 0.8).
  for (const Step& s : {Step{{195, 200}, 0.5f, 0}, Step{{150, 110}, 0, -1}, Step{{150 + 300, 200 + 400}, 0.6f, 0.8f},
                        Step{{150, 200}, 0, 0}}) {
    script->TouchMove(3, s.to);
    Frame();
    EXPECT_NEAR(rt::Input::GetAxis("Horizontal"), s.horizontal, 1e-5) << s.to.x << ", " << s.to.y;
    EXPECT_NEAR(rt::Input::GetAxis("Vertical"), s.vertical, 1e-5) << s.to.x << ", " << s.to.y;
  }
  // Folded into the keys' value: D and the stick half to the left.
  script->TouchMove(3, glm::vec2(105, 200));
  script->Press(rt::KeyCode::D);
  Frame();
  // D adds 1 and the stick (105 - 150) / 90 = -0.5, which leaves 0.5.
  EXPECT_NEAR(rt::Input::GetAxis("Horizontal"), 0.5f, 1e-5);
  script->TouchUp(3);
  script->Release(rt::KeyCode::D);
  Frame();
  // Exactly zero after one frame: neither source leaves a remainder behind.
  EXPECT_EQ(rt::Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(rt::Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(TouchControlsTest, ADragOnTheRightHalfLooksAndATapThereClicks) {
  script->MoveTo(glm::vec2(10, 10));
  Frame();
  script->TouchDown(0, glm::vec2(600, 400));
  Frame();
  EXPECT_TRUE(rt::Input::GetMouseButtonDown(0));
  // The pointer jumps from (10, 10) to the finger, yet the mouse axes below must not report that
  // jump.
  EXPECT_EQ(rt::Input::mousePosition(), glm::vec3(600, 400, 0));
  EXPECT_EQ(rt::Input::GetAxis("Mouse X"), 0.0f) << "landing is no motion";
  EXPECT_EQ(rt::Input::GetAxis("Mouse Y"), 0.0f);
  script->TouchMove(0, glm::vec2(620, 390));
  Frame();
  // The finger moved by (20, -10) pixels, and a pixel counts as 0.1 on the mouse axes.
  EXPECT_FLOAT_EQ(rt::Input::GetAxis("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(rt::Input::GetAxis("Mouse Y"), -1.0f);
  EXPECT_TRUE(rt::Input::GetMouseButton(0));
  EXPECT_EQ(rt::Input::GetAxis("Horizontal"), 0.0f);
  // A second finger on the right half while the first points does nothing.
  script->TouchDown(1, glm::vec2(500, 300));
  Frame();
  // The pointer is still where the first finger was last moved.
  EXPECT_EQ(rt::Input::mousePosition(), glm::vec3(620, 390, 0));
  script->TouchUp(0);
  Frame();
  EXPECT_TRUE(rt::Input::GetMouseButtonUp(0));
  EXPECT_FALSE(rt::Input::GetMouseButton(0));
}

TEST_F(TouchControlsTest, TheJumpButtonGivesSpaceForOneFrame) {
  // About 14 pixels from the centre, well inside the radius of 54.
  script->TouchDown(2, layout.jumpCentre + glm::vec2(10, -10));
  Frame();
  EXPECT_TRUE(rt::Input::GetKeyDown(rt::KeyCode::Space));
  EXPECT_TRUE(rt::Input::GetKey(rt::KeyCode::Space));
  EXPECT_FALSE(rt::Input::GetMouseButton(0));
  Frame();  // the finger stays down
  // The key is let go after a single frame, so holding the finger down does not hold Space.
  EXPECT_FALSE(rt::Input::GetKey(rt::KeyCode::Space));
  EXPECT_TRUE(rt::Input::GetKeyUp(rt::KeyCode::Space));
  Frame();
  EXPECT_FALSE(rt::Input::GetKeyUp(rt::KeyCode::Space));
  script->TouchUp(2);
  Frame();
  EXPECT_FALSE(rt::Input::GetKeyDown(rt::KeyCode::Space));
}

TEST_F(TouchControlsTest, AFingerOnTheInterfacePointsAndClicksInsteadOfMoving) {
  EXPECT_FALSE(Visible()) << "hidden until a touch is seen";
  int clicks = 0;
  ButtonWithImage(Node(*canvasObject, "Button", glm::vec2(100, 100), glm::vec2(-250, -150))).Subscribe([&] {
    ++clicks;
  });       // centred at (150, 150), on the stick's half
  Frame();  // laid out: a landing finger is tested against the last layout
  script->TouchDown(0, glm::vec2(150, 150));
  Frame();
  EXPECT_TRUE(rt::Input::GetMouseButton(0));
  // Still inside the 100 x 100 button, so the release clicks it. On the stick, the same 10 pixels
  // would have given a horizontal axis of about 0.11.
  script->TouchMove(0, glm::vec2(160, 150));
  Frame();
  EXPECT_EQ(rt::Input::GetAxis("Horizontal"), 0.0f);
  script->TouchUp(0);
  Frame();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
