// Region files are read back with this decoder, so it must take exactly what the encoder writes and
// refuse everything else, pointing at the first bad byte and never reading past the end.
#include "persistence/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace Voxaria {
namespace {

struct CharacterCase {
  char16_t unit;
  std::string bytes;
};

// Both ends of each length, and the units on either side of the surrogate range.
const CharacterCase kCharacters[] = {
    {0x0000, std::string("\x00", 1)},
    {0x0041, "\x41"},
    {0x007F, "\x7F"},
    {0x0080, "\xC2\x80"},
    {0x07FF, "\xDF\xBF"},
    {0x0800, "\xE0\xA0\x80"},
    {0x1000, "\xE1\x80\x80"},
    {0xD7FF, "\xED\x9F\xBF"},
    {0xE000, "\xEE\x80\x80"},
    {0xFFFE, "\xEF\xBF\xBE"},
};

class Utf8Character : public testing::TestWithParam<CharacterCase> {};

TEST_P(Utf8Character, EncodesAsOneCharacterAndBack) {
  const Utf8EncodeResult encoded = EncodeUnitsUtf8(std::u16string(1, GetParam().unit));
  ASSERT_TRUE(encoded.ok);
  EXPECT_EQ(encoded.bytes, GetParam().bytes);
  const Utf8DecodeResult decoded = DecodeUtf8Units(GetParam().bytes);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.units, std::u16string(1, GetParam().unit));
}

INSTANTIATE_TEST_SUITE_P(Boundaries, Utf8Character, testing::ValuesIn(kCharacters));

TEST(Utf8Decode, SeparatorCharacterDecodes) {
  const Utf8DecodeResult decoded = DecodeUtf8Units("a\xEF\xBF\xBF");
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.units, (std::u16string{u'a', 0xFFFF}));
}

TEST(Utf8Decode, NothingGivesNothing) {
  const Utf8DecodeResult decoded = DecodeUtf8Units("");
  EXPECT_TRUE(decoded.ok);
  EXPECT_TRUE(decoded.units.empty());
}

class Utf8UnfitUnit : public testing::TestWithParam<char16_t> {};

TEST_P(Utf8UnfitUnit, IsReportedAtItsPositionAndNothingIsWritten) {
  const std::u16string units{4096, 1, GetParam(), 2};
  const Utf8EncodeResult encoded = EncodeUnitsUtf8(units);
  EXPECT_FALSE(encoded.ok);
  EXPECT_EQ(encoded.badUnit, 2u);
  EXPECT_TRUE(encoded.bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(SurrogatesAndSeparator, Utf8UnfitUnit,
                         testing::Values(0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFF));

struct RejectCase {
  const char* name;
  std::string bytes;
  std::size_t badByte;
};

const RejectCase kRejects[] = {
    {"LoneContinuation", "\x80", 0},
    {"ContinuationAfterCharacter", "A\xBF", 1},
    {"OverlongTwoByteZero", "\xC0\x80", 0},
    {"OverlongTwoByte", "\xC1\xBF", 0},
    {"OverlongThreeByteZero", "AB\xE0\x80\x80", 2},
    {"OverlongThreeByteHighest", "\xE0\x9F\xBF", 0},
    {"HighSurrogate", "\xED\xA0\x80", 0},
    {"LowSurrogate", "x\xED\xBF\xBF", 1},
    {"FourByteSequence", "\xF0\x90\x80\x80", 0},
    {"HighestFourByteSequence", "\xF4\x8F\xBF\xBF", 0},
    {"ByteF5", "\xF5\x80\x80\x80", 0},
    {"ByteFF", "\xFF", 0},
    {"TwoByteCutAtEnd", "ok\xC2", 2},
    {"ThreeByteCutAtEnd", "\xE1\x80", 0},
    {"ThreeByteCutInTheMiddle",
     "\xE1\x80"
     "A",
     0},
    {"TwoByteFollowedByAscii",
     "\xC2"
     "A",
     0},
    {"SeparatorCutAtEnd", "\xEF\xBF", 0},
};

class Utf8Reject : public testing::TestWithParam<RejectCase> {};

TEST_P(Utf8Reject, FailsAtTheFirstBadSequence) {
  // Copied into a buffer of exactly its size, so a read past the end shows under the address sanitizer.
  const std::vector<char> exact(GetParam().bytes.begin(), GetParam().bytes.end());
  const Utf8DecodeResult decoded = DecodeUtf8Units(std::string_view(exact.data(), exact.size()));
  EXPECT_FALSE(decoded.ok);
  EXPECT_EQ(decoded.badByte, GetParam().badByte);
  EXPECT_FALSE(decoded.error.empty());
  EXPECT_TRUE(decoded.units.empty());
}

INSTANTIATE_TEST_SUITE_P(Malformed, Utf8Reject, testing::ValuesIn(kRejects),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Voxaria
