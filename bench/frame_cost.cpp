// What a frame of the shipped world scene costs, headless (everything a frame does but drawing), and how
// that grows with the world:
//
//   BM_IdleFrame/D       a loaded world at spawn distance D after its fill, when nothing changes; the run
//                        at 16 reports its median over the run at 8 ("idle_ratio_to_8", goal 1.5 at most).
//   BM_BudgetedFill/D    the cold fill at spawn distance D with the scene's own TargetFPS: the 99th
//                        percentile of whole frames over 1/60 s (goal 1.0 at most) and the largest frame,
//                        the fill's length in frames (until no first mesh and no rebuild waits), and
//                        whether it meshes the same world as the same fill without a budget.
//   BM_Walk              the player walks at 20 units a second along x for 60 s of game time through the
//                        world at the scene's spawn distance: frames whose work is over 1/60 s (goal 0).
//
// Game time advances by exactly 1/60 s a frame; the budget stopwatch measures real work, as in the game.
//
//   bench_frame_cost --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "percentile.h"
#include "runtime/loop/runtime.h"
#include "runtime/testing/temp_folder.h"

namespace {

using Voxaria::ChunkManager;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSettledFrames = 60;  // no new first mesh for this long: the fill is done
constexpr int kMaxFrames = 40000;
constexpr int kIdleFrames = 600;

// The shipped scene at spawn distance `distance`; `budgeted` false turns the frame budget off.
rt::RuntimeConfig WorldConfig(const std::string& dataDir, int distance, bool budgeted) {
  rt::RuntimeConfig config;
  config.dataDir = dataDir;
  config.fixedFrameSeconds = kFrame;
  config.echoLog = false;
  config.fieldOverrides = {"Engine/Voxaria.Engine.lChunkSpawnDistance=" + std::to_string(distance)};
  if (!budgeted) config.fieldOverrides.push_back("Engine/Voxaria.Engine.lTargetFPS=0");
  return config;
}

double StepSeconds(rt::Runtime& runtime) {
  const auto start = std::chrono::steady_clock::now();
  runtime.Step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int MeshedChunks() {
  int meshed = 0;
  for (const auto& [key, chunk] : ChunkManager::Chunks.get()) meshed += chunk && !chunk->Fresh ? 1 : 0;
  return meshed;
}

// A chunk with voxels still waits for a rebuild: the fill's work is not over.
bool RebuildWaiting() {
  for (const auto& [key, chunk] : ChunkManager::Chunks.get())
    if (chunk && chunk->FlaggedToUpdate && chunk->VoxelsDone && !chunk->DisableMesh) return true;
  return false;
}

struct Fill {
  std::vector<double> frameSeconds;  // up to and including the frame of the last first mesh
  std::set<std::string> meshed;      // the index texts of the meshed chunks
  int loadedChunks = 0;
};

// Steps the world from its start until no chunk has had its first mesh or waited for a rebuild for
// kSettledFrames.
Fill FillWorld(rt::Runtime& runtime) {
  Fill fill;
  std::vector<double> frames;
  int lastMeshed = 0, quietFrames = 0, lastBusyFrame = 0;
  for (int frame = 1; frame <= kMaxFrames && quietFrames < kSettledFrames; ++frame) {
    frames.push_back(StepSeconds(runtime));
    const int meshed = MeshedChunks();
    const bool busy = ChunkManager::SpawningChunks || !ChunkManager::chunkUpdateQueue->empty() || RebuildWaiting();
    if (meshed != lastMeshed || busy) {
      lastMeshed = meshed;
      lastBusyFrame = frame;
      quietFrames = 0;
    } else {
      ++quietFrames;
    }
  }
  fill.frameSeconds.assign(frames.begin(), frames.begin() + lastBusyFrame);
  for (const auto& [key, chunk] : ChunkManager::Chunks.get())
    if (chunk && !chunk->Fresh) fill.meshed.insert(key);
  fill.loadedChunks = int(ChunkManager::Chunks->size());
  return fill;
}

// A fresh world at `distance`, filled; null when the scene does not load.
std::unique_ptr<rt::Runtime> FilledWorld(benchmark::State& state, const rt::TempFolder& data, int distance,
                                         bool budgeted, Fill* fill) {
  auto runtime = std::make_unique<rt::Runtime>(WorldConfig(data.path(), distance, budgeted));
  if (!runtime->LoadSceneNow(1)) {
    state.SkipWithError("the world scene did not load");
    return nullptr;
  }
  *fill = FillWorld(*runtime);
  return runtime;
}

void BM_IdleFrame(benchmark::State& state) {
  const int distance = int(state.range(0));
  RegisterGameComponents();
  static std::map<int, double> medians;
  double median = 0.0;
  int loaded = 0;
  for (auto _ : state) {
    rt::TempFolder data;
    Fill fill;
    const auto runtime = FilledWorld(state, data, distance, false, &fill);
    if (!runtime) return;
    std::vector<double> idle;
    for (int i = 0; i < kIdleFrames; ++i) idle.push_back(StepSeconds(*runtime));
    median = Percentile(idle, 0.5);
    loaded = fill.loadedChunks;
  }
  medians[distance] = median;
  state.counters["loaded_chunks"] = loaded;
  state.counters["idle_frame_us_median"] = 1e6 * median;
  if (distance != 8 && medians.count(8)) state.counters["idle_ratio_to_8"] = median / medians[8];
}
BENCHMARK(BM_IdleFrame)->Arg(8)->Arg(16)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BudgetedFill(benchmark::State& state) {
  const int distance = int(state.range(0));
  RegisterGameComponents();
  Fill budgeted, unbudgeted;
  for (auto _ : state) {
    rt::TempFolder first, second;
    if (!FilledWorld(state, first, distance, true, &budgeted)) return;
    if (!FilledWorld(state, second, distance, false, &unbudgeted)) return;
  }
  const double p99 = Percentile(budgeted.frameSeconds, 0.99);
  state.counters["fill_frames"] = double(budgeted.frameSeconds.size());
  state.counters["unbudgeted_fill_frames"] = double(unbudgeted.frameSeconds.size());
  state.counters["frame_ms_p99"] = 1000.0 * p99;
  state.counters["frame_ms_max"] = 1000.0 * Percentile(budgeted.frameSeconds, 1.0);
  state.counters["p99_over_frame"] = p99 / kFrame;
  state.counters["frames_over_frame"] = double(
      std::count_if(budgeted.frameSeconds.begin(), budgeted.frameSeconds.end(), [](double s) { return s > kFrame; }));
  state.counters["meshed_chunks"] = double(budgeted.meshed.size());
  state.counters["same_world_as_unbudgeted"] = budgeted.meshed == unbudgeted.meshed ? 1 : 0;
}
BENCHMARK(BM_BudgetedFill)->Arg(8)->Arg(16)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Walk(benchmark::State& state) {
  constexpr double kSpeed = 20.0;
  constexpr double kSeconds = 60.0;
  RegisterGameComponents();
  std::vector<double> frames;
  for (auto _ : state) {
    rt::TempFolder data;
    auto runtime = std::make_unique<rt::Runtime>(WorldConfig(data.path(), 8, true));
    if (!runtime->LoadSceneNow(1)) {
      state.SkipWithError("the world scene did not load");
      return;
    }
    FillWorld(*runtime);
    rt::Object* player = runtime->Find("Player");
    if (!player) {
      state.SkipWithError("the scene has no Player");
      return;
    }
    frames.clear();
    const glm::vec3 start = player->transform().position();
    const int steps = int(kSeconds / kFrame);
    for (int i = 1; i <= steps; ++i) {
      player->transform().SetPosition(start + glm::vec3(float(kSpeed * kFrame * i), 0.0f, 0.0f));
      frames.push_back(StepSeconds(*runtime));
    }
  }
  state.counters["frames"] = double(frames.size());
  state.counters["frames_over_frame"] =
      double(std::count_if(frames.begin(), frames.end(), [](double s) { return s > kFrame; }));
  state.counters["frame_ms_p99"] = 1000.0 * Percentile(frames, 0.99);
  state.counters["frame_ms_max"] = 1000.0 * Percentile(frames, 1.0);
}
BENCHMARK(BM_Walk)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
