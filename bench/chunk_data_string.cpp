// Cost of writing and reading one chunk's data string: every chunk removal and world save encodes,
// every load and every chunk a client receives decodes.
#include "persistence/chunk_data_string.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kSide = 16;
constexpr std::size_t kVoxels = kSide * kSide * kSide;

// Flat order is x fastest, then y, then z: stone below, dirt, a grass layer, air above, a few ores.
std::vector<std::uint16_t> TerrainChunk() {
  std::vector<std::uint16_t> voxels(kVoxels, 0);
  for (int z = 0; z < kSide; ++z)
    for (int y = 0; y < kSide / 2; ++y)
      for (int x = 0; x < kSide; ++x) {
        const bool ore = (x * 7 + y * 13 + z * 3) % 97 == 0;
        const std::uint16_t id = y < 5 ? (ore ? 4 : 1) : y < 7 ? 3 : 2;
        voxels[x + y * kSide + z * kSide * kSide] = id;
      }
  return voxels;
}

// Every voxel differs from the one before: the longest string a chunk can give.
std::vector<std::uint16_t> AlternatingChunk() {
  std::vector<std::uint16_t> voxels(kVoxels);
  for (std::size_t i = 0; i < kVoxels; ++i) voxels[i] = static_cast<std::uint16_t>(1 + i % 2);
  return voxels;
}

void Encode(benchmark::State& state, const std::vector<std::uint16_t>& voxels) {
  for (auto _ : state) benchmark::DoNotOptimize(Voxaria::CompressVoxels(voxels));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(voxels.size()));
}

void Decode(benchmark::State& state, const std::vector<std::uint16_t>& voxels) {
  const Voxaria::ChunkDataString data = Voxaria::CompressVoxels(voxels);
  std::vector<std::uint16_t> target(voxels.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(Voxaria::DecompressVoxels(data, target));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(voxels.size()));
  state.counters["units"] = static_cast<double>(data.size());
}

void BM_EncodeTerrain(benchmark::State& state) { Encode(state, TerrainChunk()); }
void BM_DecodeTerrain(benchmark::State& state) { Decode(state, TerrainChunk()); }
void BM_EncodeAlternating(benchmark::State& state) { Encode(state, AlternatingChunk()); }
void BM_DecodeAlternating(benchmark::State& state) { Decode(state, AlternatingChunk()); }

BENCHMARK(BM_EncodeTerrain);
BENCHMARK(BM_DecodeTerrain);
BENCHMARK(BM_EncodeAlternating);
BENCHMARK(BM_DecodeAlternating);

}  // namespace

BENCHMARK_MAIN();
