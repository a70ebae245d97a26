#include "persistence/chunk_data_string.h"

#include <algorithm>
#include <cstring>

namespace Voxaria {

namespace {

// 65535 is the region files' separator and U+D800..U+DFFF have no UTF-8 form, so no count takes those
// values: the longest pair is 65534, and a run whose length falls in the surrogate range is cut just below it.
constexpr std::size_t kLongestCount = 0xFFFE;
constexpr std::size_t kFirstSurrogate = 0xD800;
constexpr std::size_t kLastSurrogate = 0xDFFF;

std::size_t NextCount(std::size_t length) {
  const std::size_t count = std::min(length, kLongestCount);
  return count >= kFirstSurrogate && count <= kLastSurrogate ? kFirstSurrogate - 1 : count;
}

// One run as as many pairs as its length needs, each count one that a region file can carry.
void AppendRun(ChunkDataString& out, std::size_t length, std::uint16_t id) {
  while (length > 0) {
    const std::size_t count = NextCount(length);
    out.push_back(static_cast<char16_t>(count));
    out.push_back(static_cast<char16_t>(id));
    length -= count;
  }
}

// Air and stone come in long runs, so the scan compares four voxels at a time while they all match.
std::size_t RunLengthAt(std::span<const std::uint16_t> voxels, std::size_t start) {
  const std::uint16_t id = voxels[start];
  const std::uint64_t fourOfId = 0x0001000100010001ull * id;
  std::size_t end = start + 1;
  for (std::uint64_t four = 0; end + 4 <= voxels.size(); end += 4) {
    std::memcpy(&four, voxels.data() + end, sizeof four);
    if (four != fourOfId) break;
  }
  while (end < voxels.size() && voxels[end] == id) ++end;
  return end - start;
}

}  // namespace

ChunkDataString CompressVoxels(std::span<const std::uint16_t> voxels) {
  // Built in a buffer that only grows, then copied once to its exact size.
  thread_local ChunkDataString buffer;
  buffer.clear();
  ChunkDataString& out = buffer;
  for (std::size_t i = 0; i < voxels.size();) {
    const std::size_t length = RunLengthAt(voxels, i);
    AppendRun(out, length, voxels[i]);
    i += length;
  }
  return out;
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
  return "Voxaria: Corrupt chunk data for chunk: " + chunkIndex.ToString() +
         ". Has the data been saved using a different chunk size?";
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
