// The second world filling around its object, headless, in the shipped scene 4 with a load range of 80
// (an 8 x 8 square: 64 chunks), the same seed every time, with 1, 2, 4 and 8 processors (work queue slots
// and pool threads); and at the shipped load range of 30 (9 chunks) with 1 and 8.
//
// Counters: chunks_per_s, the chunks listed per second of real time from the frame the world starts to
// the last mesh applied; meshing_per_s, the same from the end of the frame in which the chunks computed
// their maps (all on the main thread, in their start routines) to the last mesh, which is where the slots
// work; longest_frame_ms, the main thread's longest frame of the fill, and map_frame_ms, the frame of
// the maps. Game time advances by exactly 1/60 s a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "altworld/chunk.h"
#include "altworld/chunk_geometry.h"
#include "altworld/terrain.h"
#include "app/game_components.h"
#include "runtime/loop/runtime.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/render/mesh.h"

namespace {

constexpr int kMaxFrames = 100000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// range(0): slots; range(1): the load range (80: 64 chunks; 30, as shipped: 9).
void BM_AltworldFill(benchmark::State& state) {
  RegisterGameComponents();
  const int loadRange = int(state.range(1));
  const std::size_t side = std::size_t((2 * loadRange + 19) / 20);
  const std::size_t kChunks = side * side;
  double fill = 0, meshing = 0, longest = 0, mapFrame = 0;
  for (auto _ : state) {
    rt::RuntimeConfig config;
    config.fixedFrameSeconds = 1.0 / 60.0;
    config.echoLog = false;
    config.processorCount = int(state.range(0));
    config.fieldOverrides = {"World/World.loadRange=" + std::to_string(loadRange), "World/World.seed=4242"};
    rt::Runtime runtime(config);
    if (!runtime.LoadSceneNow(4)) {
      state.SkipWithError("scene 4 did not load");
      return;
    }
    const Clock::time_point start = Clock::now();
    Clock::time_point mapsDone = start;
    double longestFrame = 0, biggestMapFrame = 0;
    for (int frame = 0; frame < kMaxFrames && Chunk::ListedChunks().size() < kChunks; ++frame) {
      const Clock::time_point before = Clock::now();
      runtime.Step();
      const Clock::time_point after = Clock::now();
      longestFrame = std::max(longestFrame, Seconds(after - before));
      if (frame == 1) {  // the chunks made in frame 0 start, and compute their maps, in frame 1
        mapsDone = after;
        biggestMapFrame = Seconds(after - before);
      }
    }
    const Clock::time_point end = Clock::now();
    if (Chunk::ListedChunks().size() < kChunks) {
      state.SkipWithError("the world did not fill");
      return;
    }
    fill += Seconds(end - start);
    meshing += Seconds(end - mapsDone);
    longest = std::max(longest, longestFrame);
    mapFrame = std::max(mapFrame, biggestMapFrame);
  }
  const double runs = double(state.iterations());
  state.counters["chunks_per_s"] = double(kChunks) * runs / fill;
  state.counters["meshing_per_s"] = double(kChunks) * runs / meshing;
  state.counters["longest_frame_ms"] = longest * 1000.0;
  state.counters["map_frame_ms"] = mapFrame * 1000.0;
}
BENCHMARK(BM_AltworldFill)
    ->ArgsProduct({{1, 2, 4, 8}, {80}})
    ->Args({1, 30})
    ->Args({8, 30})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The pieces of one chunk's build, for the fill's breakdown: the map and the upload run on the main
// thread, the face scan on a pool thread.
struct OneChunk {
  NoiseOffsets offsets = DrawNoiseOffsets(4242);
  glm::vec3 origin{20.0f, 0.0f, -20.0f};
  FaceScanInput Input() const {
    FaceScanInput input;
    input.map = std::make_shared<const ChunkMap>(CalculateMap(origin, 20, 20, offsets));
    input.origin = origin;
    input.offsets = offsets;
    return input;
  }
};

void BM_ChunkMap(benchmark::State& state) {
  const OneChunk chunk;
  for (auto _ : state) benchmark::DoNotOptimize(CalculateMap(chunk.origin, 20, 20, chunk.offsets));
}
BENCHMARK(BM_ChunkMap)->Unit(benchmark::kMicrosecond);

void BM_FaceScan(benchmark::State& state) {
  const FaceScanInput input = OneChunk().Input();
  for (auto _ : state) benchmark::DoNotOptimize(BuildGeometry(input));
}
BENCHMARK(BM_FaceScan)->Unit(benchmark::kMicrosecond);

// What the main thread does with a finished scan: fill the mesh, its bounds and normals, and the collider.
void BM_MeshUpload(benchmark::State& state) {
  const ChunkGeometry geometry = BuildGeometry(OneChunk().Input());
  rt::Runtime runtime;
  rt::Object& object = runtime.CreateObject("chunk");
  auto& collider = object.AddComponent<rt::MeshCollider>();
  for (auto _ : state) {
    ChunkGeometry copy = geometry;
    auto mesh = std::make_shared<rt::Mesh>();
    mesh->SetVertices(std::move(copy.vertices));
    mesh->SetUVs(std::move(copy.uvs));
    mesh->SetTriangles(std::move(copy.triangles), 0);
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    collider.SetMesh(mesh);
  }
  state.counters["vertices"] = double(geometry.vertices.size());
}
BENCHMARK(BM_MeshUpload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
