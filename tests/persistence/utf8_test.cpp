// Region files are read back with this decoder, so it must take exactly what the encoder writes and
// refuse everything else, pointing at the first bad byte and never reading past the end.
#include "persistence/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // Long stretches of plain bytes are read several at a time; the offset must still be exact.
    {"AfterALongAsciiStretch", "0123456789ABCDEF\x80", 16},
    {"InsideALongAsciiStretch", "01234567\xC2", 8},
    {"AfterSeparatorsAndAscii",
     "\xEF\xBF\xBF"
     "abcdefghij\xED\xA0\x80",
     13},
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

TEST_P(Utf8Reject, IsRefusedTheSameWayWhenSplit) {
  const std::vector<char> exact(GetParam().bytes.begin(), GetParam().bytes.end());
  const Utf8SplitResult split = DecodeUtf8Split(std::string_view(exact.data(), exact.size()));
  const Utf8DecodeResult whole = DecodeUtf8Units(GetParam().bytes);
  EXPECT_FALSE(split.ok);
  EXPECT_EQ(split.badByte, whole.badByte);
  EXPECT_EQ(split.error, whole.error);
  EXPECT_TRUE(split.pieces.empty());
}

INSTANTIATE_TEST_SUITE_P(Malformed, Utf8Reject, testing::ValuesIn(kRejects),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- many units at once ----

// Units are measured and checked several at a time, so every unit that is special, and every one next to
// a special range, is tried at every position of entries short and long.
TEST(Utf8Units, AnUnfitUnitIsFoundAtEveryPositionAndItsNeighboursNever) {
  const char16_t kUnfit[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFF};
  const char16_t kFit[] = {0x0000, 0x7FFF, 0xD7FF, 0xE000, 0xFFFE, 0xF800, 0x00FF};
  for (std::size_t length = 1; length <= 13; ++length)
    for (std::size_t at = 0; at < length; ++at) {
      SCOPED_TRACE(testing::Message() << "length " << length << ", position " << at);
      std::u16string units(length, u'a');
      for (const char16_t fit : kFit) {
        units[at] = fit;
        EXPECT_FALSE(ContainsUnitUnfitForRegionEntry(units)) << unsigned(fit);
        EXPECT_TRUE(EncodeUnitsUtf8(units).ok) << unsigned(fit);
      }
      for (const char16_t unfit : kUnfit) {
        units[at] = unfit;
        EXPECT_TRUE(ContainsUnitUnfitForRegionEntry(units)) << unsigned(unfit);
        const Utf8EncodeResult encoded = EncodeUnitsUtf8(units);
        EXPECT_FALSE(encoded.ok);
        EXPECT_EQ(encoded.badUnit, at);
      }
    }
}

// Characters of one, two and three bytes side by side in every order and at every offset: the bytes are
// the characters' own, one after the other, and they read back.
TEST(Utf8Units, MixedLengthsEncodeToEachCharactersBytes) {
  for (std::size_t offset = 0; offset < 5; ++offset)
    for (std::size_t rotation = 0; rotation < std::size(kCharacters); ++rotation) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << ", rotation " << rotation);
      std::u16string units(offset, u'x');
      std::string bytes(offset, 'x');
      for (std::size_t k = 0; k < std::size(kCharacters); ++k) {
        const CharacterCase& c = kCharacters[(k + rotation) % std::size(kCharacters)];
        units += c.unit;
        bytes += c.bytes;
      }
      const Utf8EncodeResult encoded = EncodeUnitsUtf8(units);
      ASSERT_TRUE(encoded.ok);
      EXPECT_EQ(encoded.bytes, bytes);
      EXPECT_EQ(DecodeUtf8Units(bytes).units, units);
    }
}

TEST(Utf8Join, PiecesAreJoinedBySeparatorsAndSplitBack) {
  const std::vector<std::u16string> pieces = {u"", std::u16string(1, 0x1000), u"abcdefghijk", u"", {0x7FF, 0x80, 0}};
  const Utf8JoinResult joined = EncodeUtf8Joined(pieces);
  ASSERT_TRUE(joined.ok);
  std::string expected;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    expected += (i > 0 ? "\xEF\xBF\xBF" : "") + EncodeUnitsUtf8(pieces[i]).bytes;
  EXPECT_EQ(joined.bytes, expected);
  const Utf8SplitResult split = DecodeUtf8Split(joined.bytes);
  ASSERT_TRUE(split.ok) << split.error;
  EXPECT_EQ(split.pieces, pieces);
}

TEST(Utf8Join, NamesTheFirstPieceAndUnitItCannotCarry) {
  const std::vector<std::u16string> pieces = {u"ab", {1, 2, 3, 4, 5, 0xDC00}, {0xFFFF}};
  const Utf8JoinResult joined = EncodeUtf8Joined(pieces);
  EXPECT_FALSE(joined.ok);
  EXPECT_EQ(joined.badPiece, 1u);
  EXPECT_EQ(joined.badUnit, 5u);
  EXPECT_TRUE(joined.bytes.empty());
}

TEST(Utf8Split, EdgesGiveEmptyPieces) {
  EXPECT_EQ(DecodeUtf8Split("").pieces, std::vector<std::u16string>{u""});
  EXPECT_EQ(DecodeUtf8Split("\xEF\xBF\xBF").pieces, (std::vector<std::u16string>{u"", u""}));
  EXPECT_EQ(DecodeUtf8Split("a\xEF\xBF\xBF\xEF\xBF\xBF").pieces, (std::vector<std::u16string>{u"a", u"", u""}));
}

}  // namespace
}  // namespace Voxaria
