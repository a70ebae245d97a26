// The debug overlay: the save key and the autosave's timing, the two light switches, and the key box.
#include "core/debugger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/engine_fixture.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/render/light.h"
#include "runtime/ui/gui_service.h"

namespace {

using Voxaria::Debugger;

// The spread save's message is the beginning of the instant one. Telling them apart relies on
// Logged comparing the whole line; otherwise an instant save would appear in both lists.
constexpr const char* kInstantSaved = "Voxaria: World saved successfully. (Instant)";
constexpr const char* kTaskSaved = "Voxaria: World saved successfully.";

class DebuggerTest : public EngineFixture {
 protected:
  DebuggerTest() {
    auto script = std::make_unique<rt::ScriptedInput>();
    // The plain pointer is taken before the move, since script is empty afterwards. The input
    // service owns the backend, so the pointer is good only while that backend stays installed.
    input = script.get();
    runtime.GetService<rt::InputService>()->SetBackend(std::move(script));
    // Saving is switched on in the template's settings, so it has to happen before a test calls
    // StartWorld.
    settings->lSaveVoxelData = true;
  }

  Debugger& MakeDebugger() { return runtime.CreateObject("Debugger").AddComponent<Debugger>(); }
  rt::Light& MakeLight(const std::string& name) { return runtime.CreateObject(name).AddComponent<rt::Light>(); }

  struct SaveFrames {
    std::vector<int> instant;  // frames (1 is the first) in which an instant save finished
    std::vector<int> spread;   // frames in which a spread save finished; with no chunks, the one it began in
  };
  // Frames are counted from 1 at each call. The log is cleared before each step so that a message
  // found belongs to that frame; lines logged earlier are lost to later checks.
  SaveFrames StepAndFindSaves(int frames, double secondsPerFrame) {
    SaveFrames found;
    for (int frame = 1; frame <= frames; ++frame) {
      runtime.logger().ClearLines();
      runtime.Step(secondsPerFrame);
      if (Logged(rt::LogLevel::Info, kInstantSaved)) found.instant.push_back(frame);
      if (Logged(rt::LogLevel::Info, kTaskSaved)) found.spread.push_back(frame);
    }
    return found;
  }

  rt::ScriptedInput* input = nullptr;
};

TEST_F(DebuggerTest, VSavesAtOnceAndTheAutosaveFiresInTheFrameAfterTheTimerRunsBelowZero) {
  StartWorld();
  MakeDebugger();
  // V is held from frame 3 to 9 and again from 300 to the end, so a save on every held frame would
  // give long runs instead of two entries.
  input->Load("frame 3 down v\nframe 10 up v\nframe 300 down v\n", "test");
  // Quarter-second frames: after 240 frames the timer stands at exactly 0, not below it; frame 241 takes
  // it below and frame 242 saves. What it ran over is not carried into the next period: 242 + 242.
  const SaveFrames saves = StepAndFindSaves(500, 0.25);
  EXPECT_EQ(saves.instant, (std::vector<int>{3, 300})) << "once per press, however long V is held";
  EXPECT_EQ(saves.spread, (std::vector<int>{242, 484}));
}

TEST_F(DebuggerTest, AutosaveFollowsGameTimeSoItAllButStopsWhilePaused) {
  StartWorld();
  MakeDebugger();
  // 300 frames of 0.25 s at this scale add up to 0.0075 s of game time, far from the 60 s the
  // timer needs. At normal speed the same run would have saved in frame 242.
  runtime.time().timeScale = 0.0001f;
  EXPECT_TRUE(StepAndFindSaves(300, 0.25).spread.empty());
}

TEST_F(DebuggerTest, FAndTSwitchTheirLightOnceInTheFrameTheKeyGoesDown) {
  Debugger& debugger = MakeDebugger();
  rt::Light& flashlight = MakeLight("Flashlight");
  rt::Light& torch = MakeLight("Torch");
  // The lights start in opposite states, so the test covers switching off as well as switching on.
  torch.SetEnabled(false);
  debugger.Flashlight = &flashlight.object();
  debugger.Torch = &torch.object();
  // In frame 5 the F key goes down and up within the same frame, and the press must still count.
  // The release in frame 4 must change nothing.
  input->Load(
      "frame 1 down f\n"
      "frame 4 up f\n"
      "frame 5 down f\n"
      "frame 5 up f\n"
      "frame 5 down t\n",
      "test");
  struct Expected {
    bool flashlight, torch;
  };
  const std::vector<Expected> frames{{false, false}, {false, false}, {false, false}, {false, false}, {true, true}};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    runtime.Step(1.0 / 60.0);
    EXPECT_EQ(flashlight.enabled(), frames[i].flashlight) << "frame " << i + 1;
    EXPECT_EQ(torch.enabled(), frames[i].torch) << "frame " << i + 1;
  }
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(DebuggerTest, AMissingLightIsSkippedWithALogLineAndTheOtherKeysStillWork) {
  Debugger& debugger = MakeDebugger();
  // The object exists but carries no light, which is a different case from the null pointer tested
  // further down. Both must end in a warning and leave the T key working.
  debugger.Flashlight = &runtime.CreateObject("no light here");
  rt::Light& torch = MakeLight("Torch");
  debugger.Torch = &torch.object();
  input->Load("frame 1 down f\nframe 1 down t\nframe 2 up f\nframe 2 up t\nframe 3 down f\n", "test");
  runtime.StepFrames(3);
  EXPECT_FALSE(torch.enabled());
  EXPECT_TRUE(
      Logged(rt::LogLevel::Warning, "Voxaria: Debugger.Flashlight names no object with a light; nothing to switch."));
  // F goes down in frames 1 and 3, which gives two warnings; the T press finds its light and adds
  // none.
  EXPECT_EQ(Warnings(), 2) << "one line per press";

  debugger.Torch = nullptr;
  // Three frames have already run, so the single step below is frame 4, the one this script names.
  input->Load("frame 4 down t\n", "test");
  runtime.Step(1.0 / 60.0);
  EXPECT_TRUE(
      Logged(rt::LogLevel::Warning, "Voxaria: Debugger.Torch names no object with a light; nothing to switch."));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(DebuggerTest, TheKeyBoxListsTheKeysInOrderNearTheLowerLeftCorner) {
  const std::vector<std::string> expectedLines{
      "1-9 - select block", "RMB - place block",      "LMB - remove block", "F - toggle flashlight",
      "T - toggle torch",   "R - toggle speed boost", "V - save world",
  };
  MakeDebugger().ShowGUI = true;
  // Two heights show that the box follows the current screen: its top is at 720 - 200 = 520 and
  // then at 480 - 200 = 280.
  for (const int screenHeight : {720, 480}) {
    SCOPED_TRACE(screenHeight);
    runtime.screen().height = screenHeight;
    runtime.Step(1.0 / 60.0);
    const std::vector<rt::GuiCommand>& drawn = runtime.GetService<rt::GuiService>()->Commands();
    // One box and seven labels make eight commands. The same count on the second pass shows that
    // commands do not pile up from frame to frame. The check is an ASSERT because the loop below
    // indexes the list.
    ASSERT_EQ(drawn.size(), 1 + expectedLines.size());
    EXPECT_EQ(drawn[0].kind, rt::GuiCommand::Kind::Box);
    EXPECT_EQ(drawn[0].rect.position(), glm::vec2(20.0f, float(screenHeight) - 200.0f));
    float previousTop = drawn[0].rect.y;
    for (std::size_t i = 0; i < expectedLines.size(); ++i) {
      const rt::GuiCommand& label = drawn[1 + i];
      EXPECT_EQ(label.kind, rt::GuiCommand::Kind::Label);
      EXPECT_EQ(label.text, expectedLines[i]);
      EXPECT_TRUE(drawn[0].rect.Contains(label.rect.position())) << label.text << " lies inside the box";
      EXPECT_GT(label.rect.y, previousTop) << label.text << " comes below the line before";
      previousTop = label.rect.y;
    }
  }
  EXPECT_EQ(Errors(), 0) << "every group is closed";
}

TEST_F(DebuggerTest, TheWorldSceneGivesTheOverlayThePlayersFlashlightAndTorch) {
  // This test loads a scene instead of building its objects in code, so it checks that the
  // references stored in the scene lead to two different lights.
  ASSERT_TRUE(runtime.LoadSceneNow(1));
  Debugger* debugger = runtime.FindObjectOfType<Debugger>();
  ASSERT_NE(debugger, nullptr);
  EXPECT_TRUE(debugger->ShowGUI);
  rt::Light* flashlight = debugger->Flashlight ? debugger->Flashlight->GetComponent<rt::Light>() : nullptr;
  rt::Light* torch = debugger->Torch ? debugger->Torch->GetComponent<rt::Light>() : nullptr;
  ASSERT_NE(flashlight, nullptr);
  ASSERT_NE(torch, nullptr);
  EXPECT_NE(flashlight, torch);
  EXPECT_FALSE(flashlight->enabled()) << "both lights start switched off";
  EXPECT_FALSE(torch->enabled());
  // Only F is pressed, so a swapped pair of references would switch on the torch and fail both
  // checks below.
  input->Press(rt::KeyCode::F);
  runtime.Step(1.0 / 60.0);
  EXPECT_TRUE(flashlight->enabled());
  EXPECT_FALSE(torch->enabled());
}

TEST_F(DebuggerTest, WithTheBoxOffNothingIsDrawn) {
  MakeDebugger();
  runtime.Step(1.0 / 60.0);
  EXPECT_TRUE(runtime.GetService<rt::GuiService>()->Commands().empty());
}

}  // namespace
