/*
 * Drives the static Input queries with scripted events and checks what game code would read in
 * each frame. Events are queued on a ScriptedInput, by direct calls or by loading script text, and
 * take effect at the next Step or in the frame a script line names. The Input calls take no
 * runtime, so they answer for the current one, and the fixture makes its own current first. Errors
 * in scripts and names are checked through that runtime's log. Edges such as a key going down last
 * one frame, so the number of Step calls between an event and a check matters.
 */
#include "runtime/input/input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

// A runtime whose input comes from a script, so that nothing depends on a real keyboard, mouse or
// screen.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    auto script = std::make_unique<ScriptedInput>();
    // Taken before the move below: the service owns the backend from then on, and script_ stays
    // usable only while that backend is in place.
    script_ = script.get();
    runtime_.GetService<InputService>()->SetBackend(std::move(script));
    runtime_.MakeCurrent();
  }
  // One call is one frame of a sixtieth of a second. The first call runs frame 1.
  void Step() { runtime_.Step(1.0 / 60.0); }

  TestRuntime runtime_;
  ScriptedInput* script_ = nullptr;
};

// The three answers for one key in one frame. The defaulted comparison lets a test check them
// together, so an unexpected edge cannot slip by.
struct KeyEdges {
  bool held, down, up;
  bool operator==(const KeyEdges&) const = default;
};
KeyEdges EdgesOf(KeyCode key) { return {Input::GetKey(key), Input::GetKeyDown(key), Input::GetKeyUp(key)}; }

// Checks both directions, since scripts and the name overloads go from text to code while KeyName
// goes back.
TEST(KeyCodeTest, NamesAndCodesRoundTrip) {
  const std::vector<std::pair<std::string_view, KeyCode>> cases{
      {"a", KeyCode::A},
      {"z", KeyCode::Z},
      {"0", KeyCode::Alpha0},
      {"9", KeyCode::Alpha9},
      {"space", KeyCode::Space},
      {"escape", KeyCode::Escape},
      {"left shift", KeyCode::LeftShift},
      {"up", KeyCode::UpArrow},
      {"right", KeyCode::RightArrow},
      {"f1", KeyCode::F1},
      {"f12", KeyCode::F12},
      {"page down", KeyCode::PageDown},
  };
  for (const auto& [name, key] : cases) {
    EXPECT_EQ(KeyCodeFromName(name), key) << name;
    EXPECT_EQ(KeyName(key), name) << name;
  }
  // Starts at 1, so code 0 is left out of the rule. Two codes sharing a name would fail here, as
  // the name could lead back to only one of them.
  for (int i = 1; i < kKeyCodeCount; ++i)
    EXPECT_EQ(KeyCodeFromName(KeyName(KeyCode(i))), KeyCode(i)) << "every code has a name: " << i;
  // Names are matched exactly and in lower case: "Space" and "F" are refused, and "shift" alone
  // does not say which side.
  for (const std::string_view bad : {"", "F", "Space", "f13", "shift", "ab"})
    EXPECT_FALSE(KeyCodeFromName(bad).has_value()) << bad;
}

TEST_F(InputTest, ScriptedKeysGoDownAndUpInTheirFrames) {
  script_->Load("frame 2 down v\nframe 4 up v\n", "keys");
  // Entry 0 is frame 1. The key goes down in frame 2 with both held and down set, is merely held
  // in frame 3, and in frame 4 has the up edge and is no longer held.
  const std::vector<KeyEdges> expected{
      {false, false, false}, {true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}};
  for (std::size_t frame = 0; frame < expected.size(); ++frame) {
    Step();
    EXPECT_EQ(EdgesOf(KeyCode::V), expected[frame]) << "frame " << frame + 1;
  }
}

// A tap shorter than a frame must not get lost. Held shows the state after the last event, which
// is false, while both edges are still reported.
TEST_F(InputTest, PressAndReleaseInOneFrameCountBoth) {
  script_->Press(KeyCode::F);
  script_->Release(KeyCode::F);
  script_->PressButton(0);
  script_->ReleaseButton(0);
  Step();
  EXPECT_EQ(EdgesOf(KeyCode::F), (KeyEdges{false, true, true}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // With no new events the edges are cleared, so the tap is not seen twice.
  Step();
  EXPECT_EQ(EdgesOf(KeyCode::F), (KeyEdges{false, false, false}));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, HeldButtonsAndKeysByName) {
  script_->Press(KeyCode::LeftShift);
  script_->PressButton(1);
  Step();
  Step();
  EXPECT_TRUE(Input::GetKey("left shift"));
  EXPECT_FALSE(Input::GetKeyDown("left shift")) << "went down in the frame before";
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  // Buttons are 0 to 2. The numbers just outside that range read as not held.
  for (const int outside : {-1, 3}) EXPECT_FALSE(Input::GetMouseButton(outside));
}

// Game code asks every frame, so a wrong name must not flood the log. Three rounds with two
// unknown names make six queries but two errors.
TEST_F(InputTest, UnknownNamesAreLoggedOnceAndReadAsNothing) {
  Step();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Input::GetKeyDown("jump"));
    EXPECT_EQ(Input::GetAxis("Mouse Z"), 0.0f);
  }
  const auto& lines = runtime_.logger().Lines();
  EXPECT_EQ(runtime_.logger().Count(LogLevel::Error), 2) << (lines.empty() ? "" : lines.front().text);
  EXPECT_TRUE(runtime_.logger().Contains(LogLevel::Error, "Input: unknown key name \"jump\""));
  EXPECT_TRUE(runtime_.logger().Contains(LogLevel::Error, "Input: unknown axis name \"Mouse Z\""));
}

// The axes jump straight to -1, 0 or 1 in the frame of the key press, with no smoothing, which is
// why exact comparison works. Opposite keys cancel out.
TEST_F(InputTest, MovementAxesFromLettersAndArrows) {
  struct Case {
    std::vector<KeyCode> held;
    float horizontal, vertical;
  };
  const std::vector<Case> cases{
      {{}, 0, 0},
      {{KeyCode::D}, 1, 0},
      {{KeyCode::A}, -1, 0},
      {{KeyCode::W}, 0, 1},
      {{KeyCode::DownArrow}, 0, -1},
      {{KeyCode::LeftArrow, KeyCode::W}, -1, 1},
      {{KeyCode::A, KeyCode::D}, 0, 0},
      {{KeyCode::D, KeyCode::RightArrow}, 1, 0},  // both ways of saying right do not add up past 1
  };
  for (const Case& c : cases) {
    for (const KeyCode key : c.held) script_->Press(key);
    Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << "case " << &c - cases.data();
    EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical) << "case " << &c - cases.data();
    // Let go and step once more, so that the next case starts with nothing held.
    for (const KeyCode key : c.held) script_->Release(key);
    Step();
  }
}

TEST_F(InputTest, MouseAxesFollowThisFramesMotion) {
  script_->Load(
      "frame 1 mouse 100 100\n"
      "frame 2 mouse 110 95\n"
      "frame 2 mouse 130 90   # two motions in one frame add up\n"
      "frame 4 mouse-by 5 -20 # a locked cursor moves without changing place\n",
      "motion");
  // An axis is a tenth of the motion in the frame. Frame 1 moves from 0,0 to 100,100 and gives
  // 10,10. Frame 2 ends at 130,90, which is 30,-10 further, and gives 3,-1. Frame 3 has no motion,
  // and frame 4 turns 5,-20 into 0.5,-2.
  const std::vector<std::pair<float, float>> axes{{10, 10}, {3, -1}, {0, 0}, {0.5f, -2}};
  for (std::size_t i = 0; i < axes.size(); ++i) {
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), axes[i].first) << "frame " << i + 1;
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), axes[i].second) << "frame " << i + 1;
  }
  // Still the place of frame 2: mouse-by feeds the axes but leaves the position alone.
  EXPECT_EQ(Input::mousePosition(), glm::vec3(130, 90, 0));
}

TEST_F(InputTest, ScriptFramesAreTheRuntimesFrames) {
  // Reads input from inside OnUpdate, as a game component does, and notes the runtime's own frame
  // number, which has to agree with the numbers in the script.
  struct Probe : Component {
    std::vector<std::int64_t> framesWithV;
    void OnUpdate() override {
      if (Input::GetKeyDown(KeyCode::V)) framesWithV.push_back(runtime().time().frameCount);
    }
  };
  auto& probe = runtime_.CreateObject("probe").AddComponent<Probe>();
  // Out of order on purpose: lines are sorted by frame, file order kept within one.
  script_->Load("frame 5 down v\nframe 3 down v\nframe 3 up v\nframe 5 up v\n", "order");
  for (int i = 0; i < 6; ++i) Step();
  // Sorted, the script taps V in frame 3 and again in frame 5. Had the order within frame 3 been
  // lost, V would have stayed held and frame 5 would bring no new press.
  EXPECT_EQ(probe.framesWithV, (std::vector<std::int64_t>{3, 5}));
}

TEST_F(InputTest, MalformedScriptLinesAreLoggedWithTheirNumberAndSkipped) {
  const std::string text =
      "# a comment\n"
      "\n"
      "frame 1 down w\n"
      "frame one down v\n"
      "frame 0 down v\n"
      "frame 2 down nokey\n"
      "frame 2 button-down 3\n"
      "frame 2 mouse 1\n"
      "frame 2 jump\n"
      "down v\n"
      "frame 2 quit now\n"
      "frame 2 touch-down 0 1\n"
      "   frame 1 down left shift   # indented, trailing comment\n";
  EXPECT_EQ(script_->Load(text, "bad.txt"), 9);
  const std::vector<std::string> expected{
      "input script bad.txt line 4: expected \"frame NUMBER ACTION\" with a frame number of 1 or more; line skipped",
      "input script bad.txt line 5: expected \"frame NUMBER ACTION\" with a frame number of 1 or more; line skipped",
      "input script bad.txt line 6: unknown key \"nokey\"; line skipped",
      "input script bad.txt line 7: \"button-down\" needs a button 0, 1 or 2; line skipped",
      "input script bad.txt line 8: \"mouse\" needs two numbers; line skipped",
      "input script bad.txt line 9: unknown action \"jump\"; line skipped",
      "input script bad.txt line 10: expected \"frame NUMBER ACTION\" with a frame number of 1 or more; line skipped",
      "input script bad.txt line 11: \"quit\" takes nothing after it; line skipped",
      "input script bad.txt line 12: \"touch-down\" needs a finger number and two numbers; line skipped",
  };
  for (const std::string& line : expected) EXPECT_TRUE(runtime_.logger().Contains(LogLevel::Error, line)) << line;
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
  // Frame 2 is where "quit now" would have acted, so a quit request here would mean the line had
  // been taken after all.
  Step();
  EXPECT_FALSE(runtime_.quitRequested());
}

TEST_F(InputTest, ScriptFileAndQuit) {
  const auto path = runtime_.dataFolder() / "script.txt";
  { std::ofstream(path) << "frame 2 quit\n"; }
  auto fromFile = ScriptedInput::FromFile(path);
  ASSERT_NE(fromFile, nullptr);
  // A second runtime, so that the quit request lands there and the fixture's runtime is left
  // alone.
  TestRuntime other;
  other.GetService<InputService>()->SetBackend(std::move(fromFile));
  other.Step(0.02);
  EXPECT_FALSE(other.quitRequested());
  other.Step(0.02);
  EXPECT_TRUE(other.quitRequested());

  // FromFile takes no runtime, so the fixture's own is made current again for its log to receive
  // the error.
  runtime_.MakeCurrent();
  EXPECT_EQ(ScriptedInput::FromFile(runtime_.dataFolder() / "missing.txt"), nullptr);
  EXPECT_TRUE(runtime_.logger().Contains(
      LogLevel::Error, "input script " + (runtime_.dataFolder() / "missing.txt").string() +
                           ": cannot be read: cannot open " + (runtime_.dataFolder() / "missing.txt").string() +
                           ": No such file or directory"));
}

// Three things that exist but are no script. Each must give null and one error rather than being
// read.
TEST_F(InputTest, AScriptMustBeARegularFileOfAScriptsSize) {
  const auto folder = runtime_.dataFolder() / "a folder";
  std::filesystem::create_directory(folder);
  const auto pipe = runtime_.dataFolder() / "pipe";
  // Opening a pipe for reading normally blocks until something opens it for writing. Nothing here
  // ever does, so a plain open would hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto huge = runtime_.dataFolder() / "huge.txt";
  { std::ofstream create(huge); }
  // Sets the size to one byte over the limit without writing the contents out.
  std::filesystem::resize_file(huge, ScriptedInput::kMaxScriptFileBytes + 1);
  for (const auto& path : {folder, pipe, huge}) {
    SCOPED_TRACE(path.string());
    // Leaves the log empty for each path, so the count below belongs to this path alone.
    runtime_.logger().ClearLines();
    EXPECT_EQ(ScriptedInput::FromFile(path), nullptr);
    EXPECT_EQ(runtime_.logger().Count(LogLevel::Error), 1);
  }
}

TEST_F(InputTest, FingersBeyondWhatAScreenTracksAreIgnoredAndLogged) {
  // With room for 10 touches this makes 15 fingers: 0 to 9 are tracked, and 10 to 14 are the five
  // named in the warning.
  constexpr int kTried = InputState::kMaxTouches + 5;
  for (int finger = 0; finger < kTried; ++finger) script_->TouchDown(finger, {float(finger), 0});
  Step();
  ASSERT_EQ(Input::touchCount(), InputState::kMaxTouches);
  EXPECT_EQ(Input::GetTouch(InputState::kMaxTouches - 1).fingerId, InputState::kMaxTouches - 1);
  EXPECT_TRUE(runtime_.logger().Contains(
      LogLevel::Warning, "Input: 5 finger(s) touched the screen in frame 1 while 10 were down already; ignored"));
  // An ignored finger's moves and lift change nothing; once a tracked finger lifts, a new one lands.
  script_->TouchMove(kTried - 1, {1, 1});
  script_->TouchUp(kTried - 1);
  // Finger 0 was tracked, so its lift frees a place. The new finger lands a frame later, because
  // an ended touch is still listed in the frame of its lift.
  script_->TouchUp(0);
  Step();
  script_->TouchDown(kTried, {7, 7});
  Step();
  ASSERT_EQ(Input::touchCount(), InputState::kMaxTouches);
  // The new finger comes last in the list, behind 1 to 9, which have moved up.
  EXPECT_EQ(Input::GetTouch(InputState::kMaxTouches - 1).fingerId, kTried);
  EXPECT_EQ(runtime_.logger().Count(LogLevel::Warning), 1);
}

// Follows one finger through its phases, one Step each. GetTouch takes a place in the list, not a
// finger number: finger 3 is at place 0.
TEST_F(InputTest, TouchesBeginMoveAndEnd) {
  script_->TouchDown(3, {10, 20});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  script_->TouchMove(3, {15, 20});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 0));
  // No event for the finger this time: a touch that is down but did not move stays listed as
  // Stationary.
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  script_->TouchUp(3);
  Step();
  ASSERT_EQ(Input::touchCount(), 1) << "an ended touch is seen for one frame";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// Starts visible and unlocked. The two flags are set separately, and locking does not depend on
// the cursor being hidden.
TEST_F(InputTest, CursorFlags) {
  EXPECT_TRUE(Input::cursorVisible());
  EXPECT_FALSE(Input::cursorLocked());
  Input::SetCursorVisible(false);
  Input::SetCursorLocked(true);
  EXPECT_FALSE(Input::cursorVisible());
  EXPECT_TRUE(Input::cursorLocked());
}

// No backend or input service is set up here. Queries must still answer with neutral values and
// log nothing, so components can read input in a runtime without it. The cursor counts as visible.
TEST(InputWithoutServiceTest, ReadsAsNoInput) {
  TestRuntime runtime;
  runtime.Step(0.02);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::V));
  EXPECT_FALSE(Input::GetKey("space"));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::mousePosition(), glm::vec3(0.0f));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::cursorVisible());
  EXPECT_EQ(runtime.logger().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace rt
