// Generating one 16³ chunk with each terrain generator: voxels per second.
#include <benchmark/benchmark.h>

#include "tests/core/chunk_test_world.h"
#include "meshing/example_terrain_generator.h"
#include "meshing/example_terrain_generator_with_trees.h"
#include "meshing/flat_terrain_generator.h"
#include "runtime/testing/test_runtime.h"

namespace {

namespace world = chunk_test_world;

constexpr int kSide = 16;

// Chunk layer -1 holds the survival world's surface and the flat worlds' fill; layer 0 the noise
// terrain's slopes.
template <class Generator>
void GenerateOneChunk(benchmark::State& state, int layer) {
  rt::TestRuntime runtime;
  // These two are static, so they carry over from one benchmark to the next; each run sets them
  // again before the chunk that depends on them is made.
  Voxaria::Engine::ChunkSideLength = kSide;
  Voxaria::Engine::WorldSeed = 1234;
  const rt::Object& chunkTemplate = world::MakeChunkTemplate<Generator>(runtime);
  Voxaria::Chunk& chunk = world::SpawnChunk(runtime, chunkTemplate, {0, layer, 0});
  auto& generator = *chunk.GetComponent<Generator>();
  for (auto _ : state) {
    // Clearing makes each round start from an empty chunk instead of the last round's voxels. It
    // sits inside the timed loop, so its cost is part of the figure.
    chunk.ClearVoxelData();
    generator.InitializeGenerator();
    benchmark::DoNotOptimize(chunk.VoxelData().data());
  }
  // kIsRate divides by the measured time: 16 * 16 * 16 = 4096 voxels a round, so 1000 rounds in
  // 0.5 s give 8,192,000 per second.
  state.counters["voxels_per_s"] =
      benchmark::Counter(double(kSide * kSide * kSide) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_NoiseTerrain(benchmark::State& state) { GenerateOneChunk<Voxaria::ExampleTerrainGenerator>(state, 0); }
// Layer -1 spans world heights -16 to -1.
void BM_SurvivalWorld(benchmark::State& state) {
  GenerateOneChunk<Voxaria::ExampleTerrainGeneratorWithTrees>(state, -1);
}
void BM_FlatWorld(benchmark::State& state) { GenerateOneChunk<Voxaria::FlatTerrainGenerator>(state, -1); }

}  // namespace

BENCHMARK(BM_NoiseTerrain);
BENCHMARK(BM_SurvivalWorld);
BENCHMARK(BM_FlatWorld);
BENCHMARK_MAIN();
