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

std::int32_t FloorDivideBy10(std::int32_t c) { return c / 10 - (c % 10 < 0 ? 1 : 0); }

// The bitwise complement for negatives, so it never overflows (f(INT32_MIN) = INT32_MAX).
std::int64_t Fold(std::int32_t c) { return c >= 0 ? c : ~c; }

void FitToRegionSize(RegionReadResult& result) {
  const auto wanted = static_cast<std::size_t>(kRegionEntries);
  const std::size_t found = result.entries.size();
  if (found < wanted) result.missingEntries = wanted - found;
  if (found > wanted) {
    result.surplusEntries = found - wanted;
    result.surplus.assign(std::make_move_iterator(result.entries.begin() + kRegionEntries),
                          std::make_move_iterator(result.entries.end()));
  }
  result.entries.resize(wanted);
}

}  // namespace

bool BeginsWithByteOrderMark(const std::vector<ChunkDataString>& entries) {
  return !entries.empty() && !entries.front().empty() && entries.front().front() == kByteOrderMarkUnit;
}

Index GetRegionIndex(const Index& chunk) {
  return {FloorDivideBy10(chunk.x), FloorDivideBy10(chunk.y), FloorDivideBy10(chunk.z)};
}

int GetChunkSlot(const Index& chunk) {
  const std::int64_t sum = 100 * Fold(chunk.z) + 10 * Fold(chunk.y) + Fold(chunk.x);
  return static_cast<int>(sum % kRegionEntries);
}

std::string RegionFileName(const Index& region) { return region.ToString() + ",.region"; }

std::optional<std::size_t> FindUnitUnfitForRegion(std::u16string_view entry) {
  if (!ContainsUnitUnfitForRegionEntry(entry)) return std::nullopt;
  for (std::size_t i = 0; i < entry.size(); ++i)
    if (IsUnitUnfitForRegionEntry(entry[i])) return i;
  return std::nullopt;
}

RegionEncodeResult EncodeRegionFile(const std::vector<ChunkDataString>& entries) {
  if (BeginsWithByteOrderMark(entries))
    return {false, {}, 0, "entry 0 begins with the unit 65279, which the reader would skip as a byte-order mark"};
  Utf8JoinResult joined = EncodeUtf8Joined(entries);
  if (joined.ok) return {true, std::move(joined.bytes), -1, {}};
  const auto unit = static_cast<unsigned>(entries[joined.badPiece][joined.badUnit]);
  return {false,
          {},
          static_cast<int>(joined.badPiece),
          "entry " + std::to_string(joined.badPiece) + " holds the unit " + std::to_string(unit) + " at position " +
              std::to_string(joined.badUnit) + ", which a region file cannot carry"};
}

std::uint64_t LargestRegionFileBytes(int sideLength) {
  const auto side = static_cast<std::uint64_t>(std::max(sideLength, 1));
  const std::uint64_t largestEntry = 2 * side * side * side * 3;
  return kRegionEntries * largestEntry + (kRegionEntries - 1) * 3 + kByteOrderMark.size();
}

RegionReadResult DecodeRegionFile(std::string_view bytes) {
  const std::size_t skipped = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  bytes.remove_prefix(skipped);
  RegionReadResult result;
  Utf8SplitResult text = DecodeUtf8Split(bytes);
  if (!text.ok) {
    result.error = "not valid UTF-8 at byte " + std::to_string(skipped + text.badByte) + ": " + text.error;
    return result;
  }
  result.ok = true;
  result.entries = std::move(text.pieces);
  FitToRegionSize(result);
  return result;
}

std::string RegionEntryCountWarning(const RegionReadResult& result) {
  if (result.missingEntries > 0)
    return "holds " + std::to_string(kRegionEntries - result.missingEntries) + " entries instead of " +
           std::to_string(kRegionEntries) + "; the missing ones are read as empty";
  if (result.surplusEntries > 0)
    return "holds " + std::to_string(kRegionEntries + result.surplusEntries) + " entries instead of " +
           std::to_string(kRegionEntries) + "; the last " + std::to_string(result.surplusEntries) + " are ignored";
  return {};
}

}  // namespace Voxaria
