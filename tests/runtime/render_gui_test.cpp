#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render_fixture.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/gui.h"
#include "runtime/ui/image.h"
#include "runtime/ui/imgui_drawer.h"
#include "runtime/ui/rect_mask.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"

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

// The retained interface: a sprite's picture where its rectangle is, a plain rectangle cut by a mask, and
// text drawn in the font's own shapes.
TEST_F(RenderGuiTest, RetainedImagesAndTextsAreDrawnOverTheWorld) {
  Object& canvasObject = rt().CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  canvasObject.AddComponent<RectTransform>();
  const auto node = [&](Object& parent, glm::vec2 size, glm::vec2 offset) -> RectTransform& {
    auto& rect = rt().CreateObject("node", &parent).AddComponent<RectTransform>();
    rect.sizeDelta = size;
    rect.anchoredPosition = offset;
    return rect;
  };
  // Left half: a red picture, its upper half cut from a 1 x 2 texture of red over green.
  auto texture = MakeTexture(1, {0x00ff00ffu, 0xff0000ffu});
  texture->SetFilter(Texture::Filter::Nearest);
  RectTransform& left = node(canvasObject, glm::vec2(16, 16), glm::vec2(-16, 0));
  left.object().AddComponent<Image>().sprite = Sprite::Create(texture, PixelRect{0, 1, 1, 1}, glm::vec2(0.5f));
  // Right half: a white rectangle 32 high, inside a mask 8 high.
  RectTransform& mask = node(canvasObject, glm::vec2(16, 8), glm::vec2(16, 0));
  mask.object().AddComponent<RectMask2D>();
  node(mask.object(), glm::vec2(16, 32), glm::vec2(0, 0)).object().AddComponent<Image>();
  // Along the top: black text on white.
  RectTransform& label = node(canvasObject, glm::vec2(64, 16), glm::vec2(0, 24));
  label.object().AddComponent<Image>();
  auto& text = rt().CreateObject("text", &label.object()).AddComponent<Text>();
  text.text = "WWWW";
  text.fontSize = 14;
  text.color = glm::vec4(0, 0, 0, 1);

  const FrameImage frame = DrawGui([] {});
  EXPECT_TRUE(Near(ColorAt(frame, 16, 32), glm::vec3(1, 0, 0))) << "the sprite's upper pixel, stretched";
  EXPECT_TRUE(Near(ColorAt(frame, 48, 32), glm::vec3(1, 1, 1)));
  EXPECT_TRUE(Near(ColorAt(frame, 48, 40), kSky)) << "cut away by the mask";
  int dark = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < kSize; ++x) dark += ColorAt(frame, x, y).r < 0.5f ? 1 : 0;
  EXPECT_GT(dark, 20) << "the glyphs' strokes";
  EXPECT_TRUE(Near(ColorAt(frame, 63, 8), glm::vec3(1, 1, 1))) << "the label's background beside the text";
}

}  // namespace
}  // namespace rt
