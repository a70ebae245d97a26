#include "persistence/chunk_data_string.h"

#include <algorithm>
#include <limits>

namespace Voxaria {

namespace {

constexpr std::size_t kMaxRunPerPair = std::numeric_limits<std::uint16_t>::max();

// One run as as many pairs as its length needs, each at most 65535 long.
void AppendRun(ChunkDataString& out, std::size_t length, std::uint16_t id) {
  while (length > 0) {
    const std::size_t count = std::min(length, kMaxRunPerPair);
    out.push_back(static_cast<char16_t>(count));
    out.push_back(static_cast<char16_t>(id));
    length -= count;
  }
}

std::size_t RunLengthAt(std::span<const std::uint16_t> voxels, std::size_t start) {
  std::size_t end = start + 1;
  while (end < voxels.size() && voxels[end] == voxels[start]) ++end;
  return end - start;
}

}  // namespace

ChunkDataString CompressVoxels(std::span<const std::uint16_t> voxels) {
  ChunkDataString out;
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
