// Frames per second of the whole program drawing the world offscreen on Mesa's llvmpipe, a CPU renderer:
// the figures are a floor for any real GPU, not a target.
//
//   ColdWorldFill: from loading the world scene until its chunks stop changing (spawning, meshing and
//                  uploading over many frames, as at the start of a game), every frame drawn and shown.
//   StillView:     the filled world from the player's place, nothing changing: the cost of drawing alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/game_components.h"
#include "runtime/loop/runtime.h"
#include "runtime/platform/window.h"
#include "runtime/platform/window_service.h"
#include "runtime/render/gl_renderer.h"
#include "runtime/testing/temp_folder.h"
#include "runtime/ui/imgui_drawer.h"

namespace {

constexpr int kMaxFillFrames = 3000;
constexpr int kSettledFrames = 60;  // frames without an upload that count as a filled world

// The program's drawing set-up around one runtime: the window outlives the runtime's services.
struct OffscreenWorld {
  std::unique_ptr<rt::platform::Window> window;
  rt::TempFolder data;
  std::optional<rt::Runtime> runtime;
  rt::GlRenderer* renderer = nullptr;

  bool Open() {
    window = rt::platform::Window::Open(rt::platform::WindowOptions{"bench", 1280, 720, true, false});
    if (!window) return false;
    rt::RuntimeConfig config;
    config.dataDir = data.path();
    config.fixedFrameSeconds = 1.0 / 60.0;
    config.echoLog = false;
    runtime.emplace(config);
    renderer = &runtime->AddService(std::make_unique<rt::GlRenderer>(*runtime));
    auto& drawer = runtime->AddService(std::make_unique<rt::ImGuiDrawer>(*runtime, *window));
    (void)drawer;
    runtime->AddService(std::make_unique<rt::platform::WindowService>(*runtime, *window));
    return runtime->LoadSceneNow(1);
  }

  struct FillFrames {
    int count = 0;         // up to the last one that uploaded a mesh
    double seconds = 0.0;  // those frames took
  };

  // Steps until no mesh has been uploaded for a while.
  FillFrames Fill() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    FillFrames filled;
    int stepped = 0;
    int quiet = 0;
    std::uint64_t uploads = renderer->meshUploads();
    while (stepped < kMaxFillFrames && quiet < kSettledFrames) {
      runtime->Step();
      ++stepped;
      const std::uint64_t now = renderer->meshUploads();
      quiet = now == uploads ? quiet + 1 : 0;
      uploads = now;
      if (quiet == 0) filled = FillFrames{stepped, std::chrono::duration<double>(Clock::now() - start).count()};
    }
    return filled;
  }

  ~OffscreenWorld() { runtime.reset(); }
};

void ColdWorldFill(benchmark::State& state) {
  RegisterGameComponents();
  double frames = 0.0;
  double uploads = 0.0;
  for (auto _ : state) {
    OffscreenWorld world;
    if (!world.Open()) return state.SkipWithError("no offscreen OpenGL context");
    const OffscreenWorld::FillFrames filled = world.Fill();
    // Only the filling frames count, not opening the window nor the quiet frames that tell the fill is over.
    state.SetIterationTime(filled.seconds);
    frames += filled.count;
    uploads += static_cast<double>(world.renderer->meshUploads());
  }
  state.counters["filling_frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["mesh_uploads"] = benchmark::Counter(uploads, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ColdWorldFill)->Unit(benchmark::kSecond)->Iterations(3)->UseManualTime();

void StillView(benchmark::State& state) {
  RegisterGameComponents();
  OffscreenWorld world;
  if (!world.Open()) return state.SkipWithError("no offscreen OpenGL context");
  world.Fill();
  for (auto _ : state) world.runtime->Step();
  const rt::GlRenderer::FrameStats& stats = world.renderer->lastFrame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawn"] = stats.renderersDrawn;
  state.counters["culled"] = stats.renderersCulled;
  state.counters["draw_calls"] = stats.drawCalls;
}
BENCHMARK(StillView)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
