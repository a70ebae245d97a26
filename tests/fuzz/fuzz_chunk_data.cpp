// Chunk data arrives from region files on disk and from the network, so the decoder sees arbitrary
// units. Input: one byte choosing the side length (0..41; 41 is the first whose runs need splitting),
// then the payload in its network byte form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "persistence/chunk_data_string.h"
#include "persistence/utf8.h"

namespace {

constexpr std::uint16_t kOld = 0xBEEF;

std::size_t VoxelCount(std::uint8_t selector) {
  const std::size_t side = selector % 42;
  return side * side * side;
}

void CheckByteForm(std::span<const std::uint8_t> payload, const Voxaria::ChunkDataString& units) {
  const std::vector<std::uint8_t> bytes = Voxaria::StringToBytes(units);
  fuzz::Require(bytes.size() == payload.size() / 2 * 2, "byte form keeps every whole unit");
  fuzz::Require(std::equal(bytes.begin(), bytes.end(), payload.begin()), "byte form round-trips");
}

// Whatever the decoder left in the chunk must survive its own encoding exactly.
void CheckReencoding(const std::vector<std::uint16_t>& voxels) {
  const Voxaria::ChunkDataString again = Voxaria::CompressVoxels(voxels);
  for (std::size_t k = 0; k < again.size(); k += 2)
    fuzz::Require(!Voxaria::IsUnitUnfitForRegionEntry(again[k]), "every count fits a region file");
  std::vector<std::uint16_t> back(voxels.size(), 0);
  const Voxaria::DecodeResult result = Voxaria::DecompressVoxels(again, back);
  fuzz::Require(!result.corrupt, "own encoding decodes cleanly");
  fuzz::Require(back == voxels, "own encoding round-trips");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> payload(data + 1, size - 1);
  const Voxaria::ChunkDataString units = Voxaria::BytesToString(payload);
  CheckByteForm(payload, units);
  std::vector<std::uint16_t> voxels(VoxelCount(data[0]), kOld);
  const Voxaria::DecodeResult result = Voxaria::DecompressVoxels(units, voxels);
  fuzz::Require(result.empty == (units.size() == 2 && units[1] == 0), "empty flag rule");
  CheckReencoding(voxels);
  return 0;
}
