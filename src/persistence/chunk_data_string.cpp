#include "persistence/chunk_data_string.h"

#include <fmt/format.h>

#include <algorithm>

#include "persistence/unit_lanes.h"

namespace Voxaria {

namespace {

// 65535 is the region files' separator and U+D800..U+DFFF have no UTF-8 form, so no count takes those
// values: the longest pair is 65534, and a run whose length falls in the surrogate range is cut just below it.
// Nor is a count U+FEFF: as the first unit of a file it would read as the byte-order mark the reader skips.
constexpr std::size_t kLongestCount = 0xFFFE;
constexpr std::size_t kFirstSurrogate = 0xD800;
constexpr std::size_t kLastSurrogate = 0xDFFF;
constexpr std::size_t kByteOrderMark = 0xFEFF;

std::size_t NextCount(std::size_t length) {
  const std::size_t count = std::min(length, kLongestCount);
  if (count == kByteOrderMark) return count - 1;
  return count >= kFirstSurrogate && count <= kLastSurrogate ? kFirstSurrogate - 1 : count;
}

// One run as as many pairs as its length needs, each count one that a region file can carry; returns the
// end of what was written. Nearly every run takes one pair.
char16_t* WriteRun(std::size_t length, std::uint16_t id, char16_t* out) {
  while (length > 0) {
    const std::size_t count = NextCount(length);
    *out++ = static_cast<char16_t>(count);
    *out++ = static_cast<char16_t>(id);
    length -= count;
  }
  return out;
}

// Calls emit(first + k) for every marked lane k of a word of differences, in memory order.
template <typename EmitRunEnd>
void EmitMarkedLanes(std::size_t first, std::uint64_t differences, EmitRunEnd& emit) {
  for (std::uint64_t marks = lanes::NonZeroLanes(differences); marks != 0; marks = lanes::WithoutFirstMarkedLane(marks))
    emit(first + lanes::FirstMarkedLane(marks));
}

// A run ends before every voxel that differs from the one in front of it. Those places are found four
// voxels at a time, each word compared with the same four voxels shifted by one, so the scan never waits
// for one run's end before it looks at the next; a stretch of air or stone costs one test per eight
// voxels. `emit(end)` is called for every place, in order.
template <typename EmitRunEnd>
void ForEachRunEnd(std::span<const std::uint16_t> voxels, EmitRunEnd emit) {
  const std::uint16_t* const v = voxels.data();
  const auto differencesAt = [v](std::size_t i) { return lanes::LoadFour(v + i) ^ lanes::LoadFour(v + i - 1); };
  std::size_t i = 1;
  for (; i + 8 <= voxels.size(); i += 8) {
    const std::uint64_t low = differencesAt(i);
    const std::uint64_t high = differencesAt(i + 4);
    if ((low | high) == 0) continue;
    EmitMarkedLanes(i, low, emit);
    EmitMarkedLanes(i + 4, high, emit);
  }
  for (; i < voxels.size(); ++i)
    if (v[i] != v[i - 1]) emit(i);
}

}  // namespace

ChunkDataString CompressVoxels(std::span<const std::uint16_t> voxels) {
  if (voxels.empty()) return {};
  // Every run is at least one voxel and every pair holds at least one, so two units per voxel always
  // suffice. The pairs go into a buffer that only grows, and the string is copied from it at its size.
  thread_local ChunkDataString buffer;
  if (buffer.size() < 2 * voxels.size()) buffer.resize(2 * voxels.size());
  char16_t* const begin = buffer.data();
  char16_t* out = begin;
  std::size_t start = 0;
  ForEachRunEnd(voxels, [&](std::size_t end) {
    out = WriteRun(end - start, voxels[end - 1], out);
    start = end;
  });
  out = WriteRun(voxels.size() - start, voxels.back(), out);
  return ChunkDataString(begin, out);
}

DecodeResult DecompressVoxels(std::u16string_view data, std::span<std::uint16_t> voxels) {
  DecodeResult result;
  result.empty = data.size() == 2 && data[1] == 0;
  std::size_t unit = 0;
  std::size_t position = 0;
  while (position < voxels.size()) {
    if (data.size() - unit < 2) {
      result.corrupt = true;
      return result;
    }
    const std::size_t count = data[unit];
    const auto id = static_cast<std::uint16_t>(data[unit + 1]);
    unit += 2;
    const std::size_t room = voxels.size() - position;
    std::fill_n(voxels.begin() + static_cast<std::ptrdiff_t>(position), std::min(count, room), id);
    if (count > room) {
      result.corrupt = true;
      return result;
    }
    position += count;
  }
  return result;
}

std::string CorruptChunkDataMessage(const Index& chunkIndex) {
  return fmt::format("Voxaria: Corrupt chunk data for chunk: {}. Has the data been saved using a different chunk size?",
                     chunkIndex.ToString());
}

std::vector<std::uint8_t> StringToBytes(std::u16string_view data) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(data.size() * 2);
  for (const char16_t unit : data) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

ChunkDataString BytesToString(std::span<const std::uint8_t> bytes) {
  ChunkDataString data;
  data.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    data.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return data;
}

}  // namespace Voxaria
