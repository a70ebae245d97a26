/*
 * Draws through the GUI calls inside a test runtime, then checks the commands recorded and the
 * results buttons return. The fixture keeps a probe component whose OnGui runs a callback; Frame
 * installs that callback, steps the runtime once and hands back the service's command list.
 * Pointer moves, presses and clicks have to be set before Frame, because buttons are judged while
 * the callback runs. The last test does without the fixture to see how the calls behave when there
 * is no GUI service.
 */
#include "runtime/ui/gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/ui/gui_service.h"

namespace rt {
namespace {

using Kind = GuiCommand::Kind;

struct GuiProbe : Component {
  std::function<void()> draw;
  void OnGui() override {
    // Calling an empty std::function would throw; Frame(nullptr) relies on this check to draw
    // nothing.
    if (draw) draw();
  }
};

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() {
    auto script = std::make_unique<ScriptedInput>();
    // The raw pointer is taken before ownership moves to the input service, so that tests can go
    // on steering the backend.
    script_ = script.get();
    runtime_.GetService<InputService>()->SetBackend(std::move(script));
    gui_ = runtime_.GetService<GuiService>();
    probe_ = &runtime_.CreateObject("gui").AddComponent<GuiProbe>();
    // PointerAt flips with the same height of 720; change both together.
    runtime_.screen() = Screen{1280, 720};
  }
  // The result refers to the service's own list, which the next frame starts anew, so read it
  // before calling Frame again. The callback stays installed as well: whatever it captures by
  // reference must live through any later step.
  const std::vector<GuiCommand>& Frame(std::function<void()> draw) {
    probe_->draw = std::move(draw);
    runtime_.Step(1.0 / 60.0);
    return gui_->Commands();
  }
  // The input pointer is bottom-up; GUI points are top-down.
  glm::vec2 PointerAt(glm::vec2 gui) const { return {gui.x, 720.0f - gui.y}; }

  // Declared first and so destroyed last; the pointers below refer to things that belong to the
  // runtime.
  TestRuntime runtime_;
  ScriptedInput* script_ = nullptr;
  GuiService* gui_ = nullptr;
  GuiProbe* probe_ = nullptr;
};

TEST_F(GuiTest, LabelsAndBoxesRecordTextRectAndStyle) {
  const GuiStyle small{"label", 21, glm::vec4(0, 0, 0.5f, 1), TextAnchor::UpperLeft};
  const auto& commands = Frame([&] {
    Gui::Label(Rect{0, 0, 1280, 21}, "60 fps", small);
    Gui::Box(Rect{5, 6, 7, 8}, "box");
    Gui::Label(Rect{1, 2, 3, 4}, "plain");
  });
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, Kind::Label);
  EXPECT_EQ(commands[0].rect, (Rect{0, 0, 1280, 21}));
  EXPECT_EQ(commands[0].text, "60 fps");
  EXPECT_EQ(commands[0].style.fontSize, 21);
  EXPECT_EQ(commands[0].style.textColor, glm::vec4(0, 0, 0.5f, 1));
  EXPECT_EQ(commands[0].style.alignment, TextAnchor::UpperLeft);
  EXPECT_EQ(commands[1].kind, Kind::Box);
  EXPECT_EQ(commands[1].style.alignment, TextAnchor::UpperCenter);
  EXPECT_EQ(commands[2].style.fontSize, 0) << "the default style";
  // A windowId of -1 marks a command drawn outside any window.
  EXPECT_EQ(commands[2].windowId, -1);

  EXPECT_TRUE(Frame(nullptr).empty()) << "each frame starts a new list";
}

// A box of labels near the lower left corner, as the key help is drawn.
TEST_F(GuiTest, NestedGroupsPlaceABoxOfLabels) {
  const std::vector<std::string> lines{"1-9 - select block", "RMB - place block", "LMB - remove block"};
  const auto& commands = Frame([&] {
    Gui::BeginHorizontal();
    Gui::Space(20);
    Gui::BeginVertical();
    // Leaves 520 above the box, which with the 20 from the horizontal group puts its corner at
    // (20, 520).
    Gui::Space(720 - 200);
    Gui::BeginVertical("Box");
    for (const std::string& line : lines) Gui::Label(line);
    Gui::EndVertical();
    Gui::EndVertical();
    Gui::EndHorizontal();
  });
  // The plain groups record nothing. The "Box" group adds one command, and it comes before its
  // labels although its size depends on them.
  ASSERT_EQ(commands.size(), 1 + lines.size());
  const Rect box = commands[0].rect;
  EXPECT_EQ(commands[0].kind, Kind::Box);
  EXPECT_EQ(box.position(), glm::vec2(20, 520));
  // Follows the expected top of the next label. After the loop it is the bottom edge of the last
  // one, so adding the padding once more gives the bottom of the box.
  float y = box.y + GuiService::kBoxPadding;
  float widest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const GuiCommand& label = commands[1 + i];
    EXPECT_EQ(label.text, lines[i]);
    EXPECT_EQ(label.rect.x, box.x + GuiService::kBoxPadding) << i;
    EXPECT_EQ(label.rect.y, y) << "stacked top to bottom: " << i;
    EXPECT_GT(label.rect.width, 0);
    y += label.rect.height;
    widest = std::max(widest, label.rect.width);
  }
  EXPECT_EQ(box.height, y + GuiService::kBoxPadding - box.y) << "the box holds its labels";
  EXPECT_EQ(box.width, widest + 2 * GuiService::kBoxPadding);
  EXPECT_EQ(runtime_.logger().Count(LogLevel::Error), 0);
}

TEST_F(GuiTest, HorizontalGroupsPlaceLeftToRight) {
  const auto& commands = Frame([&] {
    Gui::BeginHorizontal();
    Gui::Label("ab");
    Gui::Space(10);
    Gui::Label("cd");
    Gui::EndHorizontal();
    Gui::Label("below");
  });
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].rect.position(), glm::vec2(0, 0));
  // Inside a horizontal group Space moves along x, so the second label starts 10 past the end of
  // the first.
  EXPECT_EQ(commands[1].rect.position(), glm::vec2(commands[0].rect.width + 10, 0));
  EXPECT_EQ(commands[2].rect.position(), glm::vec2(0, commands[0].rect.height)) << "the row took one line";
  EXPECT_GT(commands[2].rect.width, commands[0].rect.width) << "longer text, wider label";
}

TEST_F(GuiTest, WindowContentIsInsideTheWindow) {
  const Rect window{64, 36, 1152, 648};
  int seenId = -1;
  const auto& commands = Frame([&] {
    const Rect returned = Gui::Window(0, window, "Inventory", [&](int id) {
      seenId = id;
      Gui::Label("inside");
      Gui::Button(Rect{10, 10, 20, 20}, "x");
    });
    EXPECT_EQ(returned, window);
    // Drawn after the window to show that the outer layout carries on where it was, at (0, 0).
    Gui::Label("outside");
  });
  EXPECT_EQ(seenId, 0);
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].kind, Kind::Window);
  EXPECT_EQ(commands[0].text, "Inventory");
  EXPECT_EQ(commands[0].rect, window);
  EXPECT_EQ(commands[0].windowId, 0);
  EXPECT_EQ(commands[1].windowId, 0);
  EXPECT_GE(commands[1].rect.y, window.y + GuiService::kWindowTitleHeight) << "below the title";
  EXPECT_GE(commands[1].rect.x, window.x);
  // The window's corner is added to the button's own: 64 + 10 = 74 and 36 + 10 = 46. The title
  // height does not shift an explicit rect.
  EXPECT_EQ(commands[2].rect, (Rect{74, 46, 20, 20})) << "a rect inside a window is relative to it";
  EXPECT_EQ(commands[3].windowId, -1);
  EXPECT_EQ(commands[3].rect.position(), glm::vec2(0, 0)) << "the window takes no room in the screen's layout";
}

TEST_F(GuiTest, ButtonIsPressedWhenTheLeftButtonGoesUpInsideIt) {
  // Spans x from 1200 to 1260 and y from 0 to 60. The left and top edges belong to it, the right
  // and bottom edges do not, so (1200, 0) hits while (1260, 30) and (1230, 60) miss.
  const Rect close{1280 - 80, 0, 60, 60};
  struct Case {
    glm::vec2 at;  // GUI pixels
    int button;
    bool pressed;
  };
  const std::vector<Case> cases{
      {{1230, 30}, 0, true},  {{1200, 0}, 0, true},   {{1260, 30}, 0, false},  // the right edge is outside
      {{1230, 60}, 0, false}, {{100, 100}, 0, false}, {{1230, 30}, 1, false},
  };
  for (const Case& c : cases) {
    std::vector<bool> results;
    const auto draw = [&] { results.push_back(Gui::Button(close, std::shared_ptr<const Texture>())); };
    // The flip turns the GUI point (1230, 30) into the pointer position (1230, 690).
    script_->MoveTo(PointerAt(c.at));
    script_->PressButton(c.button);
    Frame(draw);
    script_->ReleaseButton(c.button);
    Frame(draw);
    Frame(draw);
    // One result per frame: button held, button released, nothing new. A press is reported in the
    // frame of the release and must not repeat in the one after.
    EXPECT_EQ(results, (std::vector<bool>{false, c.pressed, false}))
        << c.at.x << "," << c.at.y << " button " << c.button;
  }
}

TEST_F(GuiTest, ProgrammaticClickPressesTheFirstButtonUnderIt) {
  std::vector<bool> results;
  const auto draw = [&] {
    results.push_back(Gui::Button(Rect{0, 0, 100, 100}, "a"));
    results.push_back(Gui::Button(Rect{50, 50, 100, 100}, "b"));
    results.push_back(Gui::Button(Rect{200, 0, 10, 10}, "c"));
  };
  // (60, 60) lies in both "a", which spans 0 to 100, and "b", which spans 50 to 150. The button
  // drawn first takes the click, so "b" returns false but is still recorded.
  gui_->ClickAt({60, 60});
  const auto& commands = Frame(draw);
  EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[1].kind, Kind::Button);
  EXPECT_EQ(commands[1].text, "b");
  results.clear();
  Frame(draw);
  EXPECT_EQ(results, (std::vector<bool>{false, false, false})) << "a click lasts one frame";
}

TEST_F(GuiTest, UnbalancedGroupsAreReportedOnce) {
  // Each frame makes the same three mistakes: an end without a begin, an unknown style and a group
  // left open. Three errors in total, not nine, show that repeats stay silent.
  for (int i = 0; i < 3; ++i)
    Frame([] {
      Gui::EndVertical();
      Gui::BeginHorizontal("NoSuchStyle");
    });
  EXPECT_EQ(runtime_.logger().Count(LogLevel::Error), 3);
  EXPECT_TRUE(runtime_.logger().Contains(LogLevel::Error, "GUI: EndVertical without a BeginVertical"));
  EXPECT_TRUE(
      runtime_.logger().Contains(LogLevel::Error, "GUI: unknown style \"NoSuchStyle\"; the group has no background"));
  EXPECT_TRUE(runtime_.logger().Contains(LogLevel::Error, "GUI: 1 layout group(s) were not closed in a frame"));
}

TEST(GuiWithoutServiceTest, DrawsNothingAndNoButtonIsPressed) {
  TestRuntimeOptions bare;
  bare.standardServices = false;
  TestRuntime runtime(bare);
  // The Gui calls take no runtime argument, so the one under test has to be made current first.
  runtime.MakeCurrent();
  EXPECT_FALSE(Gui::Button(Rect{0, 0, 10, 10}, "a"));
  bool contentRan = false;
  Gui::Window(1, Rect{}, "w", [&](int) { contentRan = true; });
  EXPECT_FALSE(contentRan);
  // With the service this unmatched end would be logged as an error; without it the call does
  // nothing.
  Gui::EndVertical();
  EXPECT_EQ(runtime.logger().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace rt
