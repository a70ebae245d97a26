// The cold world fill around the player, headless, in the shipped world scene (survival terrain, spawn
// distance 8, height range 3): how many frames and seconds pass from world start to the last first mesh,
// how many chunks are meshed per second, and what one frame's world work costs (median, 99th percentile,
// maximum), once with the scene's TargetFPS 60 and once without a budget (TargetFPS 0). With a budget
// the fill must reach the same meshed world and keep its 99th-percentile frame within 1.25 / TargetFPS.
//
// BM_ChunkMemory fills the world without a budget and divides what it holds by the loaded chunks: the
// voxels, the render and collider meshes, and all the heap the world took (objects, components,
// physics shapes included).
//
// Game time advances by exactly 1/60 s a frame; the budget stopwatch measures real work, as in the game.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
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
#include "runtime/physics/mesh_collider.h"
#include "runtime/render/mesh.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/testing/temp_folder.h"

namespace {

using Voxaria::Chunk;
using Voxaria::ChunkManager;

constexpr int kSettledFrames = 60;  // no new first mesh for this long: the fill is done
constexpr int kMaxFrames = 20000;

rt::RuntimeConfig WorldConfig(const std::string& dataDir, int targetFps) {
  rt::RuntimeConfig config;
  config.dataDir = dataDir;
  config.fixedFrameSeconds = 1.0 / 60.0;
  config.echoLog = false;
  config.fieldOverrides = {"Engine/Voxaria.Engine.lTargetFPS=" + std::to_string(targetFps)};
  return config;
}

// Wall time counts what other programs take from this one; processor time shows the work itself.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

int MeshedChunks() {
  int meshed = 0;
  for (const auto& [key, chunk] : ChunkManager::Chunks.get()) meshed += chunk && !chunk->Fresh ? 1 : 0;
  return meshed;
}

struct Fill {
  std::set<std::string> meshed;  // the index texts of the meshed chunks
  int framesToLastMesh = 0;
  double secondsToLastMesh = 0.0;
  int meshedChunks = 0;
  std::vector<double> frameSeconds;     // up to and including the frame of the last first mesh
  std::vector<double> frameCpuSeconds;  // the same frames in this thread's processor time
  std::vector<double> idleSeconds;      // the frames after it: what a loaded world costs when nothing changes
};

// Steps the world scene from its start until no chunk has had its first mesh for kSettledFrames.
Fill FillWorld(rt::Runtime& runtime) {
  Fill fill;
  std::vector<double> frames, cpuFrames;
  int lastMeshed = 0, quietFrames = 0;
  for (int frame = 1; frame <= kMaxFrames && quietFrames < kSettledFrames; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    runtime.Step();
    cpuFrames.push_back(ThreadCpuSeconds() - cpuStart);
    frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const int meshed = MeshedChunks();
    const bool busy = ChunkManager::SpawningChunks || !ChunkManager::chunkUpdateQueue->empty();
    if (meshed != lastMeshed || busy) {
      lastMeshed = meshed;
      fill.framesToLastMesh = frame;
      quietFrames = 0;
    } else {
      ++quietFrames;
    }
  }
  fill.meshedChunks = lastMeshed;
  for (const auto& [key, chunk] : ChunkManager::Chunks.get())
    if (chunk && !chunk->Fresh) fill.meshed.insert(key);
  fill.frameSeconds.assign(frames.begin(), frames.begin() + fill.framesToLastMesh);
  fill.frameCpuSeconds.assign(cpuFrames.begin(), cpuFrames.begin() + fill.framesToLastMesh);
  fill.idleSeconds.assign(frames.begin() + fill.framesToLastMesh, frames.end());
  for (const double s : fill.frameSeconds) fill.secondsToLastMesh += s;
  return fill;
}

void BM_ColdWorldFill(benchmark::State& state) {
  const int targetFps = int(state.range(0));
  RegisterGameComponents();
  Fill fill;
  for (auto _ : state) {
    rt::TempFolder data;
    rt::Runtime runtime(WorldConfig(data.path(), targetFps));
    if (!runtime.LoadSceneNow(1)) {
      state.SkipWithError("the world scene did not load");
      return;
    }
    fill = FillWorld(runtime);
  }
  const double p99 = Percentile(fill.frameSeconds, 0.99);
  state.counters["frames_to_last_mesh"] = fill.framesToLastMesh;
  state.counters["seconds_to_last_mesh"] = fill.secondsToLastMesh;
  state.counters["meshed_chunks"] = fill.meshedChunks;
  state.counters["chunks_per_second"] = fill.meshedChunks / std::max(fill.secondsToLastMesh, 1e-9);
  state.counters["frame_ms_median"] = 1000.0 * Percentile(fill.frameSeconds, 0.5);
  state.counters["frame_ms_p99"] = 1000.0 * p99;
  state.counters["frame_ms_max"] = 1000.0 * Percentile(fill.frameSeconds, 1.0);
  state.counters["frame_cpu_ms_median"] = 1000.0 * Percentile(fill.frameCpuSeconds, 0.5);
  state.counters["frame_cpu_ms_p99"] = 1000.0 * Percentile(fill.frameCpuSeconds, 0.99);
  state.counters["frame_cpu_ms_max"] = 1000.0 * Percentile(fill.frameCpuSeconds, 1.0);
  state.counters["idle_frame_ms_median"] = 1000.0 * Percentile(fill.idleSeconds, 0.5);
  if (targetFps > 0) state.counters["p99_within_1.25_budget"] = p99 <= 1.25 / targetFps ? 1 : 0;
  // Whichever run comes second compares its meshed world with the first's.
  static std::map<int, std::set<std::string>> worlds;
  worlds[targetFps] = fill.meshed;
  if (worlds.size() == 2) state.counters["same_world_as_other_run"] = worlds.begin()->second == worlds.rbegin()->second;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

std::size_t MeshBytes(const rt::Mesh* mesh) {
  if (!mesh) return 0;
  std::size_t bytes = mesh->vertices().capacity() * sizeof(glm::vec3) + mesh->uv().capacity() * sizeof(glm::vec2) +
                      mesh->normals().capacity() * sizeof(glm::vec3);
  for (int i = 0; i < mesh->SubMeshCount(); ++i) bytes += mesh->GetTriangles(i).capacity() * sizeof(std::uint32_t);
  return bytes;
}

void BM_ChunkMemory(benchmark::State& state) {
  RegisterGameComponents();
  for (auto _ : state) {
    rt::TempFolder data;
    const std::size_t heapBefore = HeapInUse();
    rt::Runtime runtime(WorldConfig(data.path(), 0));
    if (!runtime.LoadSceneNow(1)) {
      state.SkipWithError("the world scene did not load");
      return;
    }
    FillWorld(runtime);
    const std::size_t heapAfter = HeapInUse();
    std::size_t voxels = 0, renderMeshes = 0, colliderMeshes = 0;
    for (const auto& [key, handle] : ChunkManager::Chunks.get()) {
      const Chunk& chunk = *handle;
      voxels += chunk.VoxelData().size() * sizeof(std::uint16_t);
      renderMeshes += MeshBytes(chunk.GetComponent<rt::MeshFilter>()->sharedMesh.get());
      for (const rt::MeshCollider* collider : chunk.object().GetComponentsInChildren<rt::MeshCollider>(true))
        colliderMeshes += MeshBytes(collider->sharedMesh.get());
    }
    const double chunks = double(ChunkManager::Chunks->size());
    state.counters["loaded_chunks"] = chunks;
    state.counters["meshed_chunks"] = MeshedChunks();
    state.counters["voxel_bytes_per_chunk"] = double(voxels) / chunks;
    state.counters["render_mesh_bytes_per_chunk"] = double(renderMeshes) / chunks;
    state.counters["collider_mesh_bytes_per_chunk"] = double(colliderMeshes) / chunks;
    state.counters["heap_bytes_per_chunk"] = double(heapAfter - heapBefore) / chunks;
  }
}

BENCHMARK(BM_ColdWorldFill)->Arg(60)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ChunkMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
