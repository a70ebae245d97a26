/*
 * Turns region bytes into entries and back, without touching the disk or keeping state between
 * calls. Reading skips a byte-order mark, requires valid UTF-8 and then brings the entries to
 * 1000; writing refuses entries the form cannot carry. Splicing combines both on the raw bytes, so
 * only changed entries pass through units. Failures come back in the results, with text for the
 * caller to log.
 */
#include "persistence/region_file.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "persistence/utf8.h"

namespace Voxaria {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char16_t kByteOrderMarkUnit = 0xFEFF;

// Division truncates toward zero, so a negative remainder takes one more off: -1 gives 0 - 1 = -1,
// -10 gives -1 - 0 = -1, -11 gives -1 - 1 = -2.
std::int32_t FloorDivideBy10(std::int32_t c) { return c / 10 - (c % 10 < 0 ? 1 : 0); }

// The bitwise complement for negatives, so it never overflows (f(INT32_MIN) = INT32_MAX).
std::int64_t Fold(std::int32_t c) { return c >= 0 ? c : ~c; }

void FitToRegionSize(RegionReadResult& result) {
  const auto wanted = static_cast<std::size_t>(kRegionEntries);
  const std::size_t found = result.entries.size();
  if (found < wanted) result.missingEntries = wanted - found;
  if (found > wanted) {
    result.surplusEntries = found - wanted;
    // Moved out before the resize below, which would destroy them.
    result.surplus.assign(std::make_move_iterator(result.entries.begin() + kRegionEntries),
                          std::make_move_iterator(result.entries.end()));
  }
  result.entries.resize(wanted);
}

// The refusal of a file whose entry `piece` holds `unit` at `position`.
RegionEncodeResult RefusedForUnit(std::size_t piece, std::size_t position, char16_t unit) {
  return {false,
          {},
          static_cast<int>(piece),
          "entry " + std::to_string(piece) + " holds the unit " + std::to_string(unsigned(unit)) + " at position " +
              std::to_string(position) + ", which a region file cannot carry"};
}

RegionEncodeResult RefusedForByteOrderMark() {
  return {false, {}, 0, "entry 0 begins with the unit 65279, which the reader would skip as a byte-order mark"};
}

std::string NotUtf8Error(std::size_t badByte, const std::string& error) {
  return "not valid UTF-8 at byte " + std::to_string(badByte) + ": " + error;
}

// The entries of checked UTF-8 as they stand in the bytes, split at every U+FFFF (EF BF BF appears
// nowhere else in strict UTF-8: EF only starts a sequence).
std::vector<Utf8Piece> SplitEntries(std::string_view bytes) {
  constexpr std::string_view kSeparator = "\xEF\xBF\xBF";
  std::vector<Utf8Piece> pieces;
  pieces.reserve(kRegionEntries);
  for (std::size_t offset = 0;;) {
    const std::size_t separator = bytes.find(kSeparator, offset);
    // For the last entry separator is npos, and the length is then at least what remains, so
    // substr stops at the end. Empty bytes give one empty entry.
    pieces.push_back({bytes.substr(offset, separator - offset), {}, false});
    if (separator == std::string_view::npos) return pieces;
    offset = separator + kSeparator.size();
  }
}

// A piece holds either bytes kept from the file or the units of a change, so the mark is three
// bytes in one form and a single unit in the other.
bool BeginsWithByteOrderMark(const Utf8Piece& piece) {
  return piece.isUnits ? !piece.units.empty() && piece.units.front() == kByteOrderMarkUnit
                       : piece.bytes.starts_with(kByteOrderMark);
}

}  // namespace

bool BeginsWithByteOrderMark(const std::vector<ChunkDataString>& entries) {
  return !entries.empty() && !entries.front().empty() && entries.front().front() == kByteOrderMarkUnit;
}

Index GetRegionIndex(const Index& chunk) {
  return {FloorDivideBy10(chunk.x), FloorDivideBy10(chunk.y), FloorDivideBy10(chunk.z)};
}

int GetChunkSlot(const Index& chunk) {
  // Summed in 64 bits, since large components would overflow 32. Folding keeps the sum from being
  // negative, so the remainder is a valid slot: chunk (-1, 23, 14) gives 1400 + 230 + 0 = 1630,
  // slot 630.
  const std::int64_t sum = 100 * Fold(chunk.z) + 10 * Fold(chunk.y) + Fold(chunk.x);
  return static_cast<int>(sum % kRegionEntries);
}

std::string RegionFileName(const Index& region) { return region.ToString() + ",.region"; }

std::optional<std::size_t> FindUnitUnfitForRegion(std::u16string_view entry) {
  // One test over the whole entry settles the usual case; only an unfit entry is scanned for the
  // position.
  if (!ContainsUnitUnfitForRegionEntry(entry)) return std::nullopt;
  for (std::size_t i = 0; i < entry.size(); ++i)
    if (IsUnitUnfitForRegionEntry(entry[i])) return i;
  return std::nullopt;
}

RegionEncodeResult EncodeRegionFile(const std::vector<ChunkDataString>& entries) {
  // U+FEFF has a valid UTF-8 form, so this case needs its own test.
  if (BeginsWithByteOrderMark(entries)) return RefusedForByteOrderMark();
  Utf8JoinResult joined = EncodeUtf8Joined(entries);
  if (joined.ok) return {true, std::move(joined.bytes), -1, {}};
  return RefusedForUnit(joined.badPiece, joined.badUnit, entries[joined.badPiece][joined.badUnit]);
}

RegionSpliceResult SpliceRegionFile(std::string_view bytes, std::span<const RegionEntryChange> changes) {
  RegionSpliceResult result;
  const std::size_t skipped = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  bytes.remove_prefix(skipped);
  // Must come before the split, which finds separators reliably only in strict UTF-8. Adding
  // skipped makes the reported position count from the start of the file.
  if (const Utf8CheckResult check = CheckUtf8(bytes); !check.ok) {
    result.read.error = NotUtf8Error(skipped + check.badByte, check.error);
    return result;
  }
  result.read.ok = true;
  std::vector<Utf8Piece> pieces = SplitEntries(bytes);
  const auto wanted = static_cast<std::size_t>(kRegionEntries);
  if (pieces.size() < wanted) result.read.missingEntries = wanted - pieces.size();
  if (pieces.size() > wanted) result.read.surplusEntries = pieces.size() - wanted;
  // Only ever grows: 998 pieces become 1000 with two empty ones, while 1003 stay 1003, so surplus
  // entries are written back too.
  pieces.resize(std::max(pieces.size(), wanted));
  for (const RegionEntryChange& change : changes)
    if (change.slot >= 0 && change.slot < kRegionEntries) pieces[std::size_t(change.slot)] = {{}, change.data, true};
  // Tested after the changes, because slot 0 may be one of them. A file with two marks in front
  // also ends here, as only the first was skipped. The read still counts as ok; only the writing
  // is refused.
  if (BeginsWithByteOrderMark(pieces.front())) {
    result.written = RefusedForByteOrderMark();
    return result;
  }
  // Kept pieces are checked UTF-8 without separators, so a refusal concerns a changed entry, whose
  // units the message looks up.
  Utf8JoinResult joined = JoinUtf8Pieces(pieces);
  if (joined.ok)
    result.written = {true, std::move(joined.bytes), -1, {}};
  else
    result.written = RefusedForUnit(joined.badPiece, joined.badUnit, pieces[joined.badPiece].units[joined.badUnit]);
  return result;
}

std::uint64_t LargestRegionFileBytes(int sideLength) {
  const auto side = static_cast<std::uint64_t>(std::max(sideLength, 1));
  // Two units per voxel, three bytes per unit. Side 10 gives 6000 bytes an entry, and 6,000,000 +
  // 2997 + 3 = 6,003,000 for the file; a side below 1 counts as 1.
  const std::uint64_t largestEntry = 2 * side * side * side * 3;
  return kRegionEntries * largestEntry + (kRegionEntries - 1) * 3 + kByteOrderMark.size();
}

RegionReadResult DecodeRegionFile(std::string_view bytes) {
  const std::size_t skipped = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  bytes.remove_prefix(skipped);
  RegionReadResult result;
  Utf8SplitResult text = DecodeUtf8Split(bytes);
  if (!text.ok) {
    result.error = NotUtf8Error(skipped + text.badByte, text.error);
    return result;
  }
  result.ok = true;
  result.entries = std::move(text.pieces);
  FitToRegionSize(result);
  return result;
}

std::string RegionEntryCountWarning(const RegionReadResult& result) {
  // At most one of the two counts is above zero. With 2 missing the text says 998 entries instead
  // of 1000.
  if (result.missingEntries > 0)
    return "holds " + std::to_string(kRegionEntries - result.missingEntries) + " entries instead of " +
           std::to_string(kRegionEntries) + "; the missing ones are read as empty";
  if (result.surplusEntries > 0)
    return "holds " + std::to_string(kRegionEntries + result.surplusEntries) + " entries instead of " +
           std::to_string(kRegionEntries) + "; the last " + std::to_string(result.surplusEntries) + " are ignored";
  return {};
}

}  // namespace Voxaria
