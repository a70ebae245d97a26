// Region files outlive the program, so their addresses and their bytes are pinned exactly, and a damaged
// file must come back as an error or as 1000 entries, never as a short or overlong array.
#include "persistence/region_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace Voxaria {
namespace {

// The two extremes matter because kMin has no positive counterpart in 32 bits: negating it
// directly would overflow.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Takes a string rather than a char because a separator is three bytes long. Zero times gives an
// empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The UTF-8 form of the unit 0xFFFF, which stands between two entries and so cannot appear inside
// one.
const std::string kSeparator = "\xEF\xBF\xBF";
// The explicit length is needed because the last byte is zero: a constructor that takes just the
// pointer would stop there and lose the id. The first three bytes are 4096 (U+1000), the fourth is
// id 0.
const std::string kEmptyChunkBytes("\xE1\x80\x80\x00", 4);  // the units 4096, 0

// Builds a full region with empty strings in the slots not listed. Slots are not range-checked
// here, so they must lie in 0 to kRegionEntries - 1; if a slot is listed twice, the later one
// wins.
std::vector<ChunkDataString> Entries(std::initializer_list<std::pair<int, ChunkDataString>> filled) {
  std::vector<ChunkDataString> entries(kRegionEntries);
  for (const auto& [slot, data] : filled) entries[slot] = data;
  return entries;
}

// --- Addresses ---------------------------------------------------------------------------------------

struct SlotCase {
  Index chunk;
  Index region;
  int slot;
};

// The expected regions are the components divided by 10 and rounded down, so -10 is in region -1
// and -11 in region -2. The slots follow x + 10y + 100z modulo 1000, where a negative component v
// first becomes -v - 1. For (25, -3, 14) that is 25 + 20 + 1400 = 1445, so slot 445. Negative
// components therefore count backwards: -1 gives 0 and -10 gives 9.
const SlotCase kSlots[] = {
    {{0, 0, 0}, {0, 0, 0}, 0},
    {{1, 0, 0}, {0, 0, 0}, 1},
    {{0, 1, 0}, {0, 0, 0}, 10},
    {{0, 0, 1}, {0, 0, 0}, 100},
    {{9, 9, 9}, {0, 0, 0}, 999},
    {{12, 0, 0}, {1, 0, 0}, 12},
    {{10, 1, 0}, {1, 0, 0}, 20},
    {{25, -3, 14}, {2, -1, 1}, 445},
    {{-1, 0, 0}, {-1, 0, 0}, 0},
    {{-10, 0, 0}, {-1, 0, 0}, 9},
    {{-11, 0, 0}, {-2, 0, 0}, 10},
    {{-10, -10, -10}, {-1, -1, -1}, 999},
    {{-1, -1, -1}, {-1, -1, -1}, 0},
    {{-20, 0, 0}, {-2, 0, 0}, 19},
    // Components near the 32-bit limits: the sum is taken in 64 bits, f(INT32_MIN) = INT32_MAX.
    {{kMax, 0, 0}, {214748364, 0, 0}, 647},
    {{kMin, 0, 0}, {-214748365, 0, 0}, 647},
    {{0, 0, kMax}, {0, 0, 214748364}, 700},
    {{kMin, kMin, kMin}, {-214748365, -214748365, -214748365}, 817},
};

class RegionAddress : public testing::TestWithParam<SlotCase> {};

TEST_P(RegionAddress, RegionAndSlotOfAChunk) {
  EXPECT_EQ(GetRegionIndex(GetParam().chunk), GetParam().region);
  EXPECT_EQ(GetChunkSlot(GetParam().chunk), GetParam().slot);
}

INSTANTIATE_TEST_SUITE_P(Table, RegionAddress, testing::ValuesIn(kSlots));

class RegionSlots : public testing::TestWithParam<Index> {};

// Two chunks sharing a slot would overwrite each other's data. The loops visit 1000 different
// chunks, so 1000 distinct slots within range mean that there is no collision and no gap.
TEST_P(RegionSlots, EveryChunkOfARegionHasItsOwnSlot) {
  const Index region = GetParam();
  std::set<int> slots;
  for (int dz = 0; dz < 10; ++dz)
    for (int dy = 0; dy < 10; ++dy)
      for (int dx = 0; dx < 10; ++dx) {
        // The region's lowest corner plus 0 to 9 also holds for negative regions: region -3 covers
        // chunks -30 to -21.
        const Index chunk(region.x * 10 + dx, region.y * 10 + dy, region.z * 10 + dz);
        ASSERT_EQ(GetRegionIndex(chunk), region);
        const int slot = GetChunkSlot(chunk);
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, kRegionEntries);
        slots.insert(slot);
      }
  EXPECT_EQ(slots.size(), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Regions, RegionSlots,
                         testing::Values(Index(0, 0, 0), Index(-1, -1, -1), Index(2, -1, 1), Index(-3, 5, -7),
                                         Index(123456, -98765, 4321)));

// The comma after the last component belongs to the name. Dropping it would make existing files
// impossible to find.
TEST(RegionFileName, IsTheRegionTextWithTheSuffix) {
  EXPECT_EQ(RegionFileName(Index(0, 0, -1)), "0,0,-1,.region");
  EXPECT_EQ(RegionFileName(Index(-1, -1, -1)), "-1,-1,-1,.region");
}

// --- The file form -----------------------------------------------------------------------------------

struct FileCase {
  // Becomes the suffix of the test name, so GoogleTest needs it to be unique within the suite and
  // made of letters, digits or underscores.
  const char* name;
  std::vector<ChunkDataString> entries;
  std::string bytes;
};

// Separators stand between entries, not after them, so 1000 entries need 999. A filled slot n has
// n separators before it and 999 - n after it: slot 1 has 1 and 998.
std::vector<FileCase> FileCases() {
  return {
      {"NewFileIs999Separators", Entries({}), Repeat(kSeparator, 999)},
      {"EmptyChunkInSlot0", Entries({{0, {4096, 0}}}), kEmptyChunkBytes + Repeat(kSeparator, 999)},
      {"EmptyChunkInSlot1", Entries({{1, {4096, 0}}}), kSeparator + kEmptyChunkBytes + Repeat(kSeparator, 998)},
      {"EmptyChunkInSlot999", Entries({{999, {4096, 0}}}), Repeat(kSeparator, 999) + kEmptyChunkBytes},
  };
}

class RegionFileForm : public testing::TestWithParam<FileCase> {};

TEST_P(RegionFileForm, EncodesToTheExactBytes) {
  const RegionEncodeResult encoded = EncodeRegionFile(GetParam().entries);
  ASSERT_TRUE(encoded.ok) << encoded.error;
  EXPECT_EQ(encoded.bytes, GetParam().bytes);
}

// A complete file must also produce no warning text, since an empty string is how
// RegionEntryCountWarning says that the count is right.
TEST_P(RegionFileForm, DecodesToTheSameEntries) {
  const RegionReadResult read = DecodeRegionFile(GetParam().bytes);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.entries, GetParam().entries);
  EXPECT_EQ(read.missingEntries, 0u);
  EXPECT_EQ(read.surplusEntries, 0u);
  EXPECT_EQ(RegionEntryCountWarning(read), "");
}

INSTANTIATE_TEST_SUITE_P(Examples, RegionFileForm, testing::ValuesIn(FileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// 999 separators of three bytes are 2997 bytes; the empty chunk adds three bytes for 4096 and one
// for 0.
TEST(RegionFileForm, SizesOfTheSmallFiles) {
  EXPECT_EQ(EncodeRegionFile(Entries({})).bytes.size(), 2997u);
  EXPECT_EQ(EncodeRegionFile(Entries({{0, {4096, 0}}})).bytes.size(), 3001u);
}

TEST(RegionFileForm, EveryCarriedUnitRoundTrips) {
  ChunkDataString all;
  // The counter is wider than char16_t and stops before 0xFFFF, the separator. The range includes
  // 0xFEFF, which is harmless here because the file starts with unit 0 and not with a byte-order
  // mark.
  for (unsigned unit = 0; unit < 0xFFFF; ++unit)
    if (unit < 0xD800 || unit > 0xDFFF) all.push_back(static_cast<char16_t>(unit));
  // 0x7FF and 0x800 are the last two-byte and the first three-byte character, placed at the very
  // end of the file.
  const auto entries = Entries({{0, all}, {500, {1, 0}}, {999, {0x7FF, 0x800}}});
  const RegionEncodeResult encoded = EncodeRegionFile(entries);
  ASSERT_TRUE(encoded.ok);
  const RegionReadResult read = DecodeRegionFile(encoded.bytes);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.entries, entries);
}

class RegionUnfitEntry : public testing::TestWithParam<char16_t> {};

// Slot 0 is valid and comes before the bad slot, so the empty bytes show that no partial file is
// handed out. The reported position 1 counts units within the entry, not bytes.
TEST_P(RegionUnfitEntry, RefusesTheWholeFileAndNamesTheSlot) {
  const auto entries = Entries({{0, {4096, 0}}, {37, {100, GetParam(), 3996, 0}}});
  EXPECT_EQ(FindUnitUnfitForRegion(entries[37]), std::optional<std::size_t>(1));
  EXPECT_EQ(FindUnitUnfitForRegion(entries[0]), std::nullopt);
  const RegionEncodeResult encoded = EncodeRegionFile(entries);
  EXPECT_FALSE(encoded.ok);
  EXPECT_EQ(encoded.badSlot, 37);
  EXPECT_TRUE(encoded.bytes.empty());
  EXPECT_NE(encoded.error.find("entry 37"), std::string::npos) << encoded.error;
}

// Both ends of the surrogate range, which UTF-8 cannot carry, and the separator itself.
INSTANTIATE_TEST_SUITE_P(Units, RegionUnfitEntry, testing::Values(0xD800, 0xDFFF, 0xFFFF));

// --- Damaged files -----------------------------------------------------------------------------------

TEST(RegionFileRead, FewerEntriesArePaddedWithEmptyOnes) {
  // Ten separators make 11 entries, so 1000 - 11 = 989 are missing. The padding goes at the end,
  // which leaves the entries present in their own slots.
  const RegionReadResult read = DecodeRegionFile(kSeparator + kEmptyChunkBytes + Repeat(kSeparator, 9));
  ASSERT_TRUE(read.ok);
  ASSERT_EQ(read.entries.size(), 1000u);
  EXPECT_EQ(read.entries, Entries({{1, {4096, 0}}}));
  EXPECT_EQ(read.missingEntries, 989u);
  EXPECT_EQ(RegionEntryCountWarning(read), "holds 11 entries instead of 1000; the missing ones are read as empty");
}

// Text without a separator is still one piece, hence 999 missing entries and not 1000.
TEST(RegionFileRead, EmptyFileIsOneEmptyEntry) {
  const RegionReadResult read = DecodeRegionFile("");
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.entries, Entries({}));
  EXPECT_EQ(read.missingEntries, 999u);
}

TEST(RegionFileRead, SurplusEntriesAreSetAsideAndCounted) {
  // There are 999 + 1 + 2 = 1002 separators and so 1003 entries. Slot 999 takes the empty chunk;
  // the three after it are {1, 2} and two empty ones.
  const std::string bytes =
      Repeat(kSeparator, 999) + kEmptyChunkBytes + kSeparator + "\x01\x02" + Repeat(kSeparator, 2);
  const RegionReadResult read = DecodeRegionFile(bytes);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.entries, Entries({{999, {4096, 0}}}));
  EXPECT_EQ(read.surplusEntries, 3u);
  EXPECT_EQ(read.surplus, (std::vector<ChunkDataString>{{1, 2}, {}, {}}));
  EXPECT_EQ(RegionEntryCountWarning(read), "holds 1003 entries instead of 1000; the last 3 are ignored");
}

TEST(RegionFileRead, InvalidUtf8IsAnErrorWithNoEntries) {
  // The bad sequence encodes a surrogate and follows 500 separators of three bytes, hence byte
  // 1500. Unlike a short file, invalid text is not padded: no entries come back.
  const std::string bytes = Repeat(kSeparator, 500) + "\xED\xA0\x80" + Repeat(kSeparator, 499);
  const RegionReadResult read = DecodeRegionFile(bytes);
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.entries.empty());
  EXPECT_EQ(read.error, "not valid UTF-8 at byte 1500: surrogate code point");
}

TEST(RegionFileRead, ALeadingByteOrderMarkIsSkipped) {
  // A text editor may put one in front; read as a unit it would make entry 0 corrupt and cost its chunk.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string emptyChunk = "\xE1\x80\x80" + std::string(1, '\0');
  struct Case {
    std::string name;
    std::string bytes;
    ChunkDataString entry0;
    ChunkDataString entry1;
  };
  // The last case holds a second mark after the first separator. It is ordinary data there and
  // must survive as the unit 0xFEFF in entry 1.
  const Case cases[] = {
      {"before the new-file form", bom + Repeat(kSeparator, 999), {}, {}},
      {"before a first entry", bom + emptyChunk + Repeat(kSeparator, 999), {4096, 0}, {}},
      {"only at the very start", bom + kSeparator + "\xEF\xBB\xBF" + Repeat(kSeparator, 998), {}, {0xFEFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RegionReadResult read = DecodeRegionFile(c.bytes);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.missingEntries, 0u);
    EXPECT_EQ(read.entries[0], c.entry0);
    EXPECT_EQ(read.entries[1], c.entry1);
    EXPECT_EQ(EncodeRegionFile(read.entries).bytes, c.bytes.substr(bom.size())) << "written back without it";
  }
  // The bad byte follows the three bytes of the mark, so its offset is 3 in the file as stored,
  // not 0 in the text after the mark.
  const RegionReadResult bad = DecodeRegionFile(bom + "\xFF");
  EXPECT_EQ(bad.error, "not valid UTF-8 at byte 3: byte that cannot start a sequence") << "offsets count the mark";
}

TEST(RegionFileLimit, TheLargestFileIsAThousandEntriesOfTheLargestChunkString) {
  // 2 S^3 units of three bytes each, 999 separators and a byte-order mark.
  EXPECT_EQ(LargestRegionFileBytes(16), 1000u * 2 * 4096 * 3 + 999 * 3 + 3);
  EXPECT_EQ(LargestRegionFileBytes(1), 1000u * 6 + 2997 + 3);
  EXPECT_EQ(LargestRegionFileBytes(0), LargestRegionFileBytes(1)) << "no side length gives no room at all";
  // A real chunk's string fits: one of alternating high ids, the longest any 16^3 chunk can have.
  std::vector<std::uint16_t> voxels(4096);
  // Both ids are below the surrogates and take three bytes, and alternating them keeps each run at
  // length 1. A pair is then 1 + 3 bytes, so an entry is 4096 * 4 = 16384 bytes, within the bound
  // of 24576 that counts three bytes for each unit.
  for (std::size_t i = 0; i < voxels.size(); ++i) voxels[i] = i % 2 ? 50000 : 40000;
  const std::vector<ChunkDataString> entries(1000, CompressVoxels(voxels));
  // The added 3 leaves room for a byte-order mark, which the encoder does not write itself.
  EXPECT_LE(EncodeRegionFile(entries).bytes.size() + 3, LargestRegionFileBytes(16));
}

// --- Rewriting a file with some entries changed ------------------------------------------------------

struct SpliceCase {
  const char* name;
  std::string bytes;
  // Applied in list order; a slot may occur more than once.
  std::vector<std::pair<int, ChunkDataString>> changes;
};

// The cases aim at text the splice might copy without looking at it: damage in slot 500 while slot
// 0 changes, or a cut-off character with no change at all. With two marks in front, the second is
// a unit of entry 0, so it stays if another slot changes and goes if slot 0 is replaced.
std::vector<SpliceCase> SpliceCases() {
  const std::string wide = "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBE";  // 1-, 2- and 3-byte characters
  const std::string bom = "\xEF\xBB\xBF";
  return {
      {"NewFile", Repeat(kSeparator, 999), {{0, {4096, 0}}, {999, {1, 2}}}},
      {"OthersKeepWideCharacters", wide + kSeparator + wide + Repeat(kSeparator, 998), {{5, {0x7FF, 0x800}}}},
      {"ByteOrderMarkSkipped", bom + wide + Repeat(kSeparator, 999), {{1, {4096, 0}}}},
      {"SecondByteOrderMarkRefused", bom + bom + Repeat(kSeparator, 999), {{1, {4096, 0}}}},
      {"SecondByteOrderMarkReplaced", bom + bom + Repeat(kSeparator, 999), {{0, {4096, 0}}}},
      {"ShortFilePadded", kEmptyChunkBytes + Repeat(kSeparator, 10), {{500, {4096, 0}}}},
      {"SurplusKept", Repeat(kSeparator, 999) + wide + kSeparator + "\x01\x02" + kSeparator, {{3, {4096, 0}}}},
      {"EmptyFile", "", {{999, {4096, 0}}}},
      {"Damaged", Repeat(kSeparator, 500) + "\xED\xA0\x80" + Repeat(kSeparator, 499), {{0, {4096, 0}}}},
      {"TruncatedAtTheEnd", Repeat(kSeparator, 999) + "\xE1\x80", {}},
      {"UnfitChange", Repeat(kSeparator, 999), {{0, {4096, 0}}, {37, {100, 0xD800, 3996, 0}}}},
      {"ByteOrderMarkUnitInSlot0", Repeat(kSeparator, 999), {{0, {0xFEFF, 1}}}},
      {"LaterChangeOfASlotWins", Repeat(kSeparator, 999), {{7, {1, 2}}, {7, {4096, 0}}}},
  };
}

class RegionSplice : public testing::TestWithParam<SpliceCase> {};

// The short way must give what decoding every entry, changing some and encoding them all gives: the
// same bytes, the same refusals and the same counts for the log.
TEST_P(RegionSplice, GivesWhatDecodingChangingAndEncodingGive) {
  const SpliceCase& c = GetParam();
  std::vector<RegionEntryChange> changes;
  for (const auto& [slot, data] : c.changes) changes.push_back({slot, data});
  const RegionSpliceResult spliced = SpliceRegionFile(c.bytes, changes);

  const RegionReadResult read = DecodeRegionFile(c.bytes);
  ASSERT_EQ(spliced.read.ok, read.ok);
  EXPECT_EQ(spliced.read.error, read.error);
  // After a failed read there are no entries to change, so agreement on the error is the whole
  // comparison.
  if (!read.ok) return;
  EXPECT_EQ(spliced.read.missingEntries, read.missingEntries);
  EXPECT_EQ(spliced.read.surplusEntries, read.surplusEntries);
  std::vector<ChunkDataString> entries = read.entries;
  // Plain assignment in list order makes a later change of the same slot replace the earlier one,
  // which the splice has to match.
  for (const auto& [slot, data] : c.changes) entries[std::size_t(slot)] = data;
  // The surplus goes back behind the 1000 entries, so the encoder gets a longer list here. Without
  // this step the expected bytes would lack the extra entries that the splice must keep.
  entries.insert(entries.end(), read.surplus.begin(), read.surplus.end());
  const RegionEncodeResult encoded = EncodeRegionFile(entries);
  EXPECT_EQ(spliced.written.ok, encoded.ok);
  EXPECT_EQ(spliced.written.bytes, encoded.bytes);
  EXPECT_EQ(spliced.written.badSlot, encoded.badSlot);
  EXPECT_EQ(spliced.written.error, encoded.error);
}

INSTANTIATE_TEST_SUITE_P(Files, RegionSplice, testing::ValuesIn(SpliceCases()),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
}  // namespace Voxaria
