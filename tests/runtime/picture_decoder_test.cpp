// Downloaded pictures: decoded bottom row first, and refused before decoding when they are not pictures
// or claim sizes beyond the limit.
#include "runtime/web/picture_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "support/test_pictures.h"

namespace rt {
namespace {

// The span borrows the string's bytes, so the string must outlive it. A temporary passed inside
// the DecodePicture call will do, since it lives until that full expression ends.
std::span<const std::uint8_t> Bytes(const std::string& file) {
  return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

TEST(PictureDecoder, APictureComesOutBottomRowFirst) {
  // Top row red, green, blue; bottom row white, black, half-transparent grey.
  const std::string file =
      test_pictures::Png(3, 2, {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffffffff, 0x000000ff, 0x80808080});
  const DecodedPicture picture = DecodePicture(Bytes(file), 16);
  ASSERT_TRUE(picture.ok()) << picture.error;
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  ASSERT_EQ(picture.rgba.size(), 3u * 2u * 4u);
  // Row y starts y * 3 pixels in, at four bytes a pixel, and y = 0 is the bottom row: at(2, 1)
  // reads from byte (1 * 3 + 2) * 4 = 20. The bytes become ints so that a failure prints numbers,
  // not characters.
  const auto at = [&](int x, int y) {
    const std::size_t i = std::size_t(y * 3 + x) * 4;
    return std::array<int, 4>{picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]};
  };
  EXPECT_EQ(at(0, 0), (std::array<int, 4>{255, 255, 255, 255}));
  // Alpha must stay straight: premultiplied, this half-transparent grey would come out with colour
  // 64 instead of 128.
  EXPECT_EQ(at(2, 0), (std::array<int, 4>{128, 128, 128, 128}));
  EXPECT_EQ(at(0, 1), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(at(2, 1), (std::array<int, 4>{0, 0, 255, 255}));
}

struct RefusedCase {
  std::string name;
  std::string file;
  std::string reason;  // a part of the error text
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the raw
// bytes of its file.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedPictures : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPictures, GiveNoPixelsAndSayWhy) {
  const DecodedPicture picture = DecodePicture(Bytes(GetParam().file), 64);
  EXPECT_FALSE(picture.ok());
  EXPECT_TRUE(picture.rgba.empty());
  EXPECT_EQ(picture.width, 0);
  EXPECT_NE(picture.error.find(GetParam().reason), std::string::npos) << picture.error;
}

// The two 65-pixel cases pass the limit of 64 on one side each, so width and height must both be
// checked. The lambda turns the case names into test names, which must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Decoder, RefusedPictures,
    ::testing::Values(RefusedCase{"Empty", "", "cannot be a picture"},
                      RefusedCase{"Html", "<html><body>Not found</body></html>", "not a picture"},
                      RefusedCase{"TruncatedPng", test_pictures::Plain(8, 8, 0xff00ffff).substr(0, 40), "picture"},
                      RefusedCase{"OneColumnTooWide", test_pictures::Plain(65, 1, 0xff00ffff), "65 x 1"},
                      RefusedCase{"OneRowTooHigh", test_pictures::Plain(1, 65, 0xff00ffff), "1 x 65"},
                      // Decoding would allocate some 900 MB for a file of a few dozen bytes.
                      RefusedCase{"HeaderClaimingAHugePicture", test_pictures::ClaimingSize(15000, 15000),
                                  "15000 x 15000 pixels is larger than 64 x 64"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// The limit is inclusive: 64 passes where 65 is refused above.
TEST(PictureDecoder, APictureAtTheLimitIsDecoded) {
  const DecodedPicture picture = DecodePicture(Bytes(test_pictures::Plain(64, 64, 0x336699ff)), 64);
  ASSERT_TRUE(picture.ok()) << picture.error;
  EXPECT_EQ(picture.rgba.size(), 64u * 64u * 4u);
}

}  // namespace
}  // namespace rt
