#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render_fixture.h"
#include "runtime/ui/gui.h"
#include "runtime/ui/imgui_drawer.h"

namespace rt {
namespace {

struct GuiProbe : Component {
  std::function<void()> draw;
  void OnGui() override {
    if (draw) draw();
  }
};

class RenderGuiTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (!IsSkipped()) AddGui();
  }

  // The GUI drawer after the renderer, and a camera that sees nothing but sky.
  void AddGui() {
    EXPECT_TRUE(rt().AddService(std::make_unique<ImGuiDrawer>(rt(), window())).ready());
    AddCamera(glm::vec3(0.0f));
    probe_ = nullptr;
  }

  FrameImage DrawGui(std::function<void()> draw) {
    if (!probe_) probe_ = &rt().CreateObject("gui").AddComponent<GuiProbe>();
    probe_->draw = std::move(draw);
    return RenderFrame();
  }

  // The box, in picture pixels (top row first), that holds every pixel redder than the rest of it.
  static Rect RedArea(const FrameImage& frame) {
    int left = kSize, top = kSize, right = -1, bottom = -1;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const glm::vec3 c = ColorAt(frame, x, y);
        if (c.r < 0.5f || c.b > 0.5f) continue;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    if (right < 0) return Rect{};
    return Rect{float(left), float(top), float(right - left + 1), float(bottom - top + 1)};
  }

 private:
  GuiProbe* probe_ = nullptr;
};

TEST_F(RenderGuiTest, ElementsAppearWhereTheGuiPlacesThem) {
  auto green = MakeTexture(1, {0x00ff00ff});
  const FrameImage frame = DrawGui([&] {
    Gui::Box(Rect{0, 0, 32, 32}, "");               // top left
    (void)Gui::Button(Rect{0, 32, 32, 32}, green);  // bottom left
  });
  // GUI y runs down, like the picture's rows: the box darkens the top-left quarter only.
  const glm::vec3 box = ColorAt(frame, 16, 16);
  EXPECT_LT(box.b, kSky.b - 0.2f) << "the box is drawn over the sky";
  EXPECT_TRUE(Near(ColorAt(frame, 48, 16), kSky));
  EXPECT_TRUE(Near(ColorAt(frame, 48, 48), kSky));
  EXPECT_TRUE(Near(ColorAt(frame, 16, 48), glm::vec3(0, 1, 0), 0.05f)) << "the picture fills its button";
}

TEST_F(RenderGuiTest, TextIsAlignedInItsRectInItsColour) {
  struct Case {
    TextAnchor alignment;
    bool left, top;  // where the text must sit
  };
  const std::vector<Case> cases = {
      {TextAnchor::UpperLeft, true, true},
      {TextAnchor::UpperRight, false, true},
      {TextAnchor::LowerLeft, true, false},
      {TextAnchor::LowerRight, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    NewScene();
    AddGui();
    GuiStyle style = GuiStyle::Label();
    style.textColor = glm::vec4(1, 0, 0, 1);
    style.alignment = c.alignment;
    const Rect red = RedArea(DrawGui([&] { Gui::Label(Rect{0, 0, kSize, kSize}, "MM", style); }));
    ASSERT_GT(red.width, 4.0f) << "no red text drawn";
    EXPECT_LT(red.width, kSize / 2);
    EXPECT_EQ(red.x + red.width / 2 < kCentre, c.left);
    EXPECT_EQ(red.y + red.height / 2 < kCentre, c.top);
  }
}

}  // namespace
}  // namespace rt
