/*
 * Checks how Texture loads PNG files and takes raw pixels, with the captured log as a second
 * witness beside the returned values. The fixture makes its own runtime current before a test body
 * runs, and Errors() counts the error lines in that runtime's log. PixelAt reads the stored bytes
 * back, so the tests see the order of rows in memory.
 */
#include "runtime/render/texture.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <array>

#include "runtime/loop/runtime.h"
#include "runtime/temp_folder.h"

namespace rt {
namespace {

using testing_support::TempFolder;
using testing_support::WriteFile;

class TextureTest : public ::testing::Test {
 protected:
  TextureTest() {
    runtime_.MakeCurrent();
    runtime_.logger().SetCapture(true);
    runtime_.logger().SetEcho(false);
  }
  int Errors() { return runtime_.logger().Count(LogLevel::Error); }

  // Declared before the runtime, so it is destroyed after it.
  TempFolder folder_;

 private:
  Runtime runtime_;
};

std::array<std::uint8_t, 4> PixelAt(const Texture& t, int x, int y) {
  // Four bytes a pixel, row after row: in a texture 2 wide, pixel (1, 1) starts at (1 * 2 + 1) * 4
  // = 12.
  const auto at = static_cast<std::size_t>((y * t.width() + x) * 4);
  return {t.rgba()[at], t.rgba()[at + 1], t.rgba()[at + 2], t.rgba()[at + 3]};
}

TEST_F(TextureTest, PngRoundTripPutsTheFilesTopRowLast) {
  // As stored in the file: top row red, green; bottom row blue, half-transparent white.
  const std::uint8_t file[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  const auto path = folder_ / "two by two.png";
  ASSERT_NE(stbi_write_png(path.string().c_str(), 2, 2, 4, file, 2 * 4), 0);

  const auto texture = Texture::LoadPng(path);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "two by two");
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->height(), 2);
  using Px = std::array<std::uint8_t, 4>;
  // Stored row 0 is the file's bottom row, so blue comes first although it is the third pixel
  // written.
  EXPECT_EQ(PixelAt(*texture, 0, 0), (Px{0, 0, 255, 255}));
  EXPECT_EQ(PixelAt(*texture, 1, 0), (Px{255, 255, 255, 128}));
  EXPECT_EQ(PixelAt(*texture, 0, 1), (Px{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(*texture, 1, 1), (Px{0, 255, 0, 255}));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(TextureTest, BadFilesGiveNullAndAnErrorLine) {
  WriteFile(folder_ / "garbage.png", "this is not a picture at all");
  WriteFile(folder_ / "empty.png", "");
  std::filesystem::create_directory(folder_ / "folder.png");
  for (const char* name : {"absent.png", "garbage.png", "empty.png", "folder.png"}) {
    // Counted anew for each name, so every bad file must add exactly one line.
    const int before = Errors();
    EXPECT_EQ(Texture::LoadPng(folder_ / name), nullptr) << name;
    EXPECT_EQ(Errors(), before + 1) << name;
  }
}

TEST_F(TextureTest, PixelsOfTheWrongSizeAreRefusedAndTheOldOnesKept) {
  Texture texture;
  ASSERT_TRUE(texture.SetPixels(1, 1, {1, 2, 3, 4}));
  const std::uint64_t version = texture.Version();
  // Four bytes are given where 2 * 2 * 4 = 16 are needed.
  EXPECT_FALSE(texture.SetPixels(2, 2, {1, 2, 3, 4}));
  // -1 * -4 * 4 is 16, which matches the byte count, so the signs must be checked and not just the
  // product.
  EXPECT_FALSE(texture.SetPixels(-1, -4, std::vector<std::uint8_t>(16)));
  EXPECT_EQ(texture.width(), 1);
  EXPECT_EQ(texture.rgba(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(texture.Version(), version);
  EXPECT_EQ(Errors(), 2);

  texture.SetFilter(Texture::Filter::Nearest);
  // A change of filter raises the version too, though the pixels stay as they were.
  EXPECT_GT(texture.Version(), version);
}

}  // namespace
}  // namespace rt
