#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "render_fixture.h"
#include "temp_folder.h"

namespace rt {
namespace {

using RenderScreenshotTest = RenderFixture;

// The picture file's top row is what was at the top of the screen, and its colours are the frame's.
TEST_F(RenderScreenshotTest, PngHoldsTheFrameTopRowFirst) {
  auto material = PlainMaterial();
  material->mainTexture = MakeTexture(2, {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff});
  AddCamera(glm::vec3(0.0f, 0.0f, -2.0f));
  AddMesh(MakeCubeMesh(), {material});
  const FrameImage frame = RenderFrame();

  testing_support::TempFolder folder;
  ASSERT_TRUE(SavePng(frame, folder / "shot.png"));
  const std::shared_ptr<Texture> file = Texture::LoadPng(folder / "shot.png");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->width(), kSize);
  ASSERT_EQ(file->height(), kSize);
  // A texture keeps its bottom row first: the file's top-left pixel is the last row's first.
  auto fileColor = [&](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(kSize - 1 - y) * kSize + static_cast<std::size_t>(x)) * 4;
    return glm::vec3(file->rgba()[at], file->rgba()[at + 1], file->rgba()[at + 2]) / 255.0f;
  };
  EXPECT_TRUE(Near(fileColor(kCentre - 8, kCentre - 8), glm::vec3(0, 0, 1)));  // top left: blue
  EXPECT_TRUE(Near(fileColor(kCentre + 8, kCentre + 8), glm::vec3(0, 1, 0)));  // bottom right: green
  EXPECT_TRUE(Near(fileColor(1, 1), kSky));
  EXPECT_EQ(file->rgba()[3], 255) << "the picture is opaque";
}

// Needs no GL: writing refuses a frame that was never drawn.
TEST(ScreenshotFileTest, AnEmptyFrameLeavesAnExistingFileAlone) {
  TestRuntime runtime;
  runtime.MakeCurrent();
  testing_support::TempFolder folder;
  const auto path = folder / "shot.png";
  { std::ofstream(path) << "an older picture"; }
  EXPECT_FALSE(SavePng(FrameImage{}, path));
  EXPECT_FALSE(SavePng(FrameImage{4, 4, std::vector<std::uint8_t>(7)}, path)) << "too few bytes for 4x4";
  EXPECT_TRUE(runtime.logger().Contains(LogLevel::Error, "no frame to write to " + path.string()));
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an older picture");
}

}  // namespace
}  // namespace rt
