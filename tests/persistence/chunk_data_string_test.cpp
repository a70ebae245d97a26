// The chunk data string is both the save format and the network payload, so its exact units are pinned,
// and the decoder is held to writing only what the pairs describe, never past either end.
#include "persistence/chunk_data_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace Voxaria {
namespace {

using Voxels = std::vector<std::uint16_t>;
using Runs = std::vector<std::pair<std::size_t, std::uint16_t>>;

Voxels FromRuns(const Runs& runs) {
  Voxels voxels;
  for (const auto& [count, id] : runs) voxels.insert(voxels.end(), count, id);
  return voxels;
}

// --- Writing and reading the documented forms --------------------------------------------------------

struct FormCase {
  const char* name;
  Voxels voxels;
  ChunkDataString units;
  bool empty;
};

std::vector<FormCase> FormCases() {
  return {
      {"TwoCubedExample", {0, 0, 0, 5, 5, 0, 0, 0}, {3, 0, 2, 5, 3, 0}, false},
      {"EmptySixteenCubed", Voxels(4096, 0), {4096, 0}, true},
      {"FilledWithSeven", Voxels(4096, 7), {4096, 7}, false},
      {"FirstVoxelFiveRestEmpty", FromRuns({{1, 5}, {4095, 0}}), {1, 5, 4095, 0}, false},
      {"NoVoxels", {}, {}, false},
      {"HighIdsAreNumbers", {0xFFFF, 0xFFFF, 0xD800}, {2, 0xFFFF, 1, 0xD800}, false},
  };
}

class ChunkDataForm : public testing::TestWithParam<FormCase> {};

TEST_P(ChunkDataForm, EncodesToTheDocumentedUnits) { EXPECT_EQ(CompressVoxels(GetParam().voxels), GetParam().units); }

TEST_P(ChunkDataForm, DecodesBackIntoAFreshChunk) {
  Voxels voxels(GetParam().voxels.size(), 0);
  const DecodeResult result = DecompressVoxels(GetParam().units, voxels);
  EXPECT_EQ(voxels, GetParam().voxels);
  EXPECT_EQ(result.empty, GetParam().empty);
  EXPECT_FALSE(result.corrupt);
}

INSTANTIATE_TEST_SUITE_P(Examples, ChunkDataForm, testing::ValuesIn(FormCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Decoding data that does not fit the chunk -------------------------------------------------------

constexpr std::uint16_t kOld = 9;  // what the chunk held before the decode

struct BadDataCase {
  const char* name;
  ChunkDataString units;
  Runs expectedPrefix;  // the voxels from index 0 on; the rest must still hold kOld
  bool corrupt;
  bool empty;
};

std::vector<BadDataCase> BadDataCases() {
  const ChunkDataString smallerChunk = CompressVoxels(FromRuns({{200, 3}, {312, 4}}));  // an 8^3 chunk
  return {
      {"SmallerChunkSizeRunsOutOfPairs", smallerChunk, {{200, 3}, {312, 4}}, true, false},
      {"RunPastTheEndIsWrittenUpToTheEnd", {4000, 1, 200, 2}, {{4000, 1}, {96, 2}}, true, false},
      {"RunEndingExactlyAtTheEndIgnoresTheRest", {4096, 4, 7, 7, 1}, {{4096, 4}}, false, false},
      {"CountZeroWritesNothing", {0, 8, 4096, 2}, {{4096, 2}}, false, false},
      {"CountZeroThenNoMorePairs", {0, 5}, {}, true, false},
      {"SingleUnitLeftIsTooFew", {100, 1, 5}, {{100, 1}}, true, false},
      {"EmptyStringIsCorrupt", {}, {}, true, false},
      {"EmptyFlagEvenWhenTheCountIsShort", {10, 0}, {{10, 0}}, true, true},
      {"EmptyFlagWithCountZero", {0, 0}, {}, true, true},
      {"TwoUnitsWithNonZeroIdAreNotEmpty", {4096, 1}, {{4096, 1}}, false, false},
  };
}

class ChunkDataMismatch : public testing::TestWithParam<BadDataCase> {};

TEST_P(ChunkDataMismatch, WritesOnlyWhatThePairsDescribe) {
  Voxels voxels(4096, kOld);
  const DecodeResult result = DecompressVoxels(GetParam().units, voxels);
  Voxels expected = FromRuns(GetParam().expectedPrefix);
  expected.resize(4096, kOld);
  EXPECT_EQ(voxels, expected);
  EXPECT_EQ(result.corrupt, GetParam().corrupt);
  EXPECT_EQ(result.empty, GetParam().empty);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkDataMismatch, testing::ValuesIn(BadDataCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkDataDecode, IntoNoVoxelsIsNeverCorrupt) {
  Voxels none;
  EXPECT_FALSE(DecompressVoxels(ChunkDataString{5, 1}, none).corrupt);
  EXPECT_FALSE(DecompressVoxels(ChunkDataString{}, none).corrupt);
}

TEST(ChunkDataDecode, CorruptMessageNamesTheChunk) {
  EXPECT_EQ(CorruptChunkDataMessage(Index(3, -1, 12)),
            "Voxaria: Corrupt chunk data for chunk: 3,-1,12. Has the data been saved using a different chunk size?");
}

// --- Runs longer than one count can hold --------------------------------------------------------------

constexpr std::size_t kSide41 = 41 * 41 * 41;  // 68921 voxels: the first side length with such runs

TEST(ChunkDataLongRuns, SplitIntoPairsWithTheSameIdInsteadOfWrapping) {
  const Voxels voxels = FromRuns({{kSide41 - 1, 0}, {1, 6}});
  const ChunkDataString units = CompressVoxels(voxels);
  EXPECT_EQ(units, (ChunkDataString{65534, 0, static_cast<char16_t>(kSide41 - 1 - 65534), 0, 1, 6}));
  Voxels decoded(kSide41, kOld);
  EXPECT_FALSE(DecompressVoxels(units, decoded).corrupt);
  EXPECT_EQ(decoded, voxels);
}

// A count is a unit of the region file's text: 65535 is its separator and U+D800..U+DFFF cannot be
// written, so runs of those lengths are cut into counts the file can carry.
struct LongRunCase {
  std::size_t length;
  ChunkDataString units;
};

class ChunkDataLongRun : public testing::TestWithParam<LongRunCase> {};

TEST_P(ChunkDataLongRun, EveryCountFitsARegionFile) {
  EXPECT_EQ(CompressVoxels(Voxels(GetParam().length, 2)), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ChunkDataLongRun,
                         testing::Values(LongRunCase{55295, {55295, 2}}, LongRunCase{55296, {55295, 2, 1, 2}},
                                         LongRunCase{57343, {55295, 2, 2048, 2}}, LongRunCase{57344, {57344, 2}},
                                         LongRunCase{65534, {65534, 2}}, LongRunCase{65535, {65534, 2, 1, 2}},
                                         LongRunCase{65534 + 55296, {65534, 2, 55295, 2, 1, 2}},
                                         // U+FEFF first in a file would read as a byte-order mark.
                                         LongRunCase{65278, {65278, 2}}, LongRunCase{65279, {65278, 2, 1, 2}},
                                         LongRunCase{65280, {65280, 2}}));

// The encoder finds run ends several voxels at a time, so a change must be found at every position
// relative to those steps and to the end, and ids that differ only in a high or a low bit must still
// count as different.
TEST(ChunkDataRunEnds, AChangeIsFoundAtEveryPosition) {
  const std::pair<std::uint16_t, std::uint16_t> kIdPairs[] = {{0, 1}, {0, 0x8000}, {0x7FFF, 0xFFFF}, {1, 0x0100}};
  for (const auto& [first, second] : kIdPairs)
    for (std::size_t length = 2; length <= 24; ++length)
      for (std::size_t change = 1; change < length; ++change) {
        SCOPED_TRACE(testing::Message() << "ids " << first << "/" << second << ", length " << length << ", change at "
                                        << change);
        const Voxels voxels = FromRuns({{change, first}, {length - change, second}});
        ASSERT_EQ(CompressVoxels(voxels),
                  (ChunkDataString{char16_t(change), first, char16_t(length - change), second}));
      }
}

TEST(ChunkDataRunEnds, EveryVoxelDifferingGivesOnePairEach) {
  for (std::size_t length = 1; length <= 24; ++length) {
    SCOPED_TRACE(length);
    Voxels voxels(length);
    ChunkDataString expected;
    for (std::size_t i = 0; i < length; ++i) {
      voxels[i] = static_cast<std::uint16_t>(i % 2 == 0 ? 0x8001 : 1);
      expected += {1, char16_t(voxels[i])};
    }
    ASSERT_EQ(CompressVoxels(voxels), expected);
  }
}

bool CountFitsRegionFile(char16_t count) {
  return count != 0xFFFF && count != 0xFEFF && (count < 0xD800 || count > 0xDFFF);
}

// Random terrain-like chunks: few ids, long and short runs. Every string must decode back to its chunk,
// counts are at least 1, fit a region file and add up to the chunk size, and a pair repeats the previous
// id only after a count that had to be cut (so chunks of side 38 and less get maximal runs).
class ChunkDataRoundTrip : public testing::TestWithParam<int> {};

TEST_P(ChunkDataRoundTrip, RandomChunksDecodeToThemselves) {
  const int side = GetParam();
  std::mt19937 random(static_cast<unsigned>(side));
  for (int trial = 0; trial < 20; ++trial) {
    Voxels voxels(static_cast<std::size_t>(side) * side * side);
    std::uint16_t id = 0;
    for (auto& v : voxels) {
      if (random() % (trial + 2) == 0) id = static_cast<std::uint16_t>(random() % 4);
      v = id;
    }
    if (trial == 0) std::fill(voxels.begin(), voxels.end(), 0);
    const ChunkDataString units = CompressVoxels(voxels);
    ASSERT_EQ(units.size() % 2, 0u);
    std::size_t total = 0;
    for (std::size_t k = 0; k < units.size(); k += 2) {
      ASSERT_GE(units[k], 1);
      EXPECT_TRUE(CountFitsRegionFile(units[k])) << "pair " << k / 2;
      if (k > 0 && units[k + 1] == units[k - 1]) {
        EXPECT_TRUE(units[k - 2] == 65534 || units[k - 2] == 55295 || units[k - 2] == 65278) << "pair " << k / 2;
      }
      total += units[k];
    }
    EXPECT_EQ(total, voxels.size());
    Voxels decoded(voxels.size(), kOld);
    EXPECT_FALSE(DecompressVoxels(units, decoded).corrupt);
    EXPECT_EQ(decoded, voxels);
  }
}

INSTANTIATE_TEST_SUITE_P(SideLengths, ChunkDataRoundTrip, testing::Values(1, 2, 16, 40, 41, 48));

// --- Network byte form -------------------------------------------------------------------------------

struct ByteFormCase {
  const char* name;
  ChunkDataString units;
  std::vector<std::uint8_t> bytes;
};

std::vector<ByteFormCase> ByteFormCases() {
  return {
      {"Example", {3, 0, 2, 5, 3, 0}, {0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00}},
      {"EmptySixteenCubed", {4096, 0}, {0x00, 0x10, 0x00, 0x00}},
      {"Nothing", {}, {}},
      {"HighUnits", {0xFFFF, 0xABCD}, {0xFF, 0xFF, 0xCD, 0xAB}},
  };
}

class ChunkDataBytes : public testing::TestWithParam<ByteFormCase> {};

TEST_P(ChunkDataBytes, LowByteFirstBothWays) {
  EXPECT_EQ(StringToBytes(GetParam().units), GetParam().bytes);
  EXPECT_EQ(BytesToString(GetParam().bytes), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(Examples, ChunkDataBytes, testing::ValuesIn(ByteFormCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkDataBytesOddLength, TrailingByteIsIgnored) {
  EXPECT_EQ(BytesToString(std::vector<std::uint8_t>{0x03, 0x00, 0x05}), ChunkDataString{3});
  EXPECT_EQ(BytesToString(std::vector<std::uint8_t>{0x07}), ChunkDataString{});
}

}  // namespace
}  // namespace Voxaria
