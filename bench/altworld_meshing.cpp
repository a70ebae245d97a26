// The second world filling around its object, headless, in the shipped scene 4 with a load range of 80
// (an 8 x 8 square: 64 chunks), the same seed every time, with 1, 2, 4 and 8 processors (work queue slots
// and pool threads); and at the shipped load range of 30 (9 chunks) with 1 and 8.
//
// Counters: chunks_per_s, the chunks listed per second of real time from the frame the world starts to
// the last mesh applied; longest_frame_ms, the main thread's longest frame of the fill in real time, and
// longest_frame_cpu_ms, the same frame's work measured by the main thread's own processor time, which a
// busy machine's preemptions do not lengthen; frames, the frames the fill took. Game time advances by
// exactly 1/60 s a frame, and frames follow each other at once; BM_AltworldFillAt60Hz instead starts a frame
// every 1/60 s of real time, as a window's frames come, so there each slot brings at most one chunk a frame
// and the fill's frames tell the rate. On a shared machine, run it with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and read the _max row of
// chunks_per_s and the _min rows of the frame times.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

// The processor time this thread has used.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct FillRun {
  double seconds = 0;
  double longestFrame = 0;
  double longestFrameWork = 0;
  int frames = 0;
};

// One fill from a new runtime, each frame started 1/60 s after the last when `paced`; false when the world
// did not fill.
bool FillOnce(int slots, int loadRange, std::size_t chunks, bool paced, FillRun& run) {
  rt::RuntimeConfig config;
  config.fixedFrameSeconds = 1.0 / 60.0;
  config.echoLog = false;
  config.processorCount = slots;
  config.fieldOverrides = {"World/World.loadRange=" + std::to_string(loadRange), "World/World.seed=4242"};
  rt::Runtime runtime(config);
  if (!runtime.LoadSceneNow(4)) return false;
  const Clock::time_point start = Clock::now();
  while (run.frames < kMaxFrames && Chunk::ListedChunks().size() < chunks) {
    const Clock::time_point before = Clock::now();
    const double workBefore = ThreadSeconds();
    runtime.Step();
    run.longestFrameWork = std::max(run.longestFrameWork, ThreadSeconds() - workBefore);
    run.longestFrame = std::max(run.longestFrame, Seconds(Clock::now() - before));
    ++run.frames;
    if (paced) std::this_thread::sleep_until(before + std::chrono::microseconds(16667));
  }
  run.seconds = Seconds(Clock::now() - start);
  return Chunk::ListedChunks().size() >= chunks;
}

// range(0): slots; range(1): the load range (80: 64 chunks; 30, as shipped: 9).
void Fill(benchmark::State& state, bool paced) {
  RegisterGameComponents();
  const int loadRange = int(state.range(1));
  const std::size_t side = std::size_t((2 * loadRange + 19) / 20);
  const std::size_t chunks = side * side;
  double seconds = 0, longest = 0, longestWork = 0, frames = 0;
  for (auto _ : state) {
    FillRun run;
    if (!FillOnce(int(state.range(0)), loadRange, chunks, paced, run)) {
      state.SkipWithError("the world did not fill");
      return;
    }
    seconds += run.seconds;
    longest = std::max(longest, run.longestFrame);
    longestWork = std::max(longestWork, run.longestFrameWork);
    frames += run.frames;
  }
  const double runs = double(state.iterations());
  state.counters["chunks_per_s"] = double(chunks) * runs / seconds;
  state.counters["longest_frame_ms"] = longest * 1000.0;
  state.counters["longest_frame_cpu_ms"] = longestWork * 1000.0;
  state.counters["frames"] = frames / runs;
}

void BM_AltworldFill(benchmark::State& state) { Fill(state, false); }
void BM_AltworldFillAt60Hz(benchmark::State& state) { Fill(state, true); }

double Smallest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }
double Largest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_AltworldFill)
    ->ArgsProduct({{1, 2, 4, 8}, {80}})
    ->Args({1, 30})
    ->Args({8, 30})
    ->ComputeStatistics("min", Smallest)
    ->ComputeStatistics("max", Largest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AltworldFillAt60Hz)
    ->ArgsProduct({{1, 2, 4, 8}, {80}})
    ->ComputeStatistics("min", Smallest)
    ->ComputeStatistics("max", Largest)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The pieces of one chunk's build, for the fill's breakdown: the map and the face scan run on a pool
// thread, the upload on the main thread.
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

// What the main thread does with a finished build: fill the mesh and give it to the collider (with the
// copy of the geometry that the real build moves in instead).
void BM_MeshUpload(benchmark::State& state) {
  const ChunkGeometry geometry = BuildGeometry(OneChunk().Input());
  rt::Runtime runtime;
  rt::Object& object = runtime.CreateObject("chunk");
  auto& collider = object.AddComponent<rt::MeshCollider>();
  for (auto _ : state) {
    auto mesh = std::make_shared<rt::Mesh>();
    WriteGeometry(geometry, *mesh);
    collider.SetMesh(mesh);
  }
  state.counters["vertices"] = double(geometry.vertices.size());
}
BENCHMARK(BM_MeshUpload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
