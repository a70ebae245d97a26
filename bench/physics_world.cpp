// Cost of the physics world with a loaded world's worth of chunk colliders: every ray cast and every
// physics step first brings the Bullet world up to date with the scene, so both grow with the number of
// colliders; a chunk edit rebuilds one collider.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/physics/box_collider.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/testing/test_runtime.h"

namespace {

constexpr int kSide = 16;

// A chunk's worth of terrain surface: a 16 x 16 grid of unit quads with a step in the middle, about what
// the mesher gives for a hilly chunk top (each quad with its own four vertices, as the mesher writes them).
std::shared_ptr<rt::Mesh> ChunkSurface(float bump) {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
  for (int x = 0; x < kSide; ++x)
    for (int z = 0; z < kSide; ++z) {
      const float y = (x + z) % 7 == 0 ? bump : 0.0f;
      const auto first = std::uint32_t(vertices.size());
      const float fx = float(x), fz = float(z);
      vertices.insert(vertices.end(), {{fx, y, fz}, {fx, y, fz + 1}, {fx + 1, y, fz + 1}, {fx + 1, y, fz}});
      for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + corner);
    }
  auto mesh = std::make_shared<rt::Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(indices), 0);
  return mesh;
}

// `chunks` chunk objects in a square of columns, each with a mesh collider, plus a few falling boxes.
void FillWorld(rt::TestRuntime& runtime, int chunks) {
  const auto surface = ChunkSurface(1.0f);
  const int perRow = std::max(1, int(std::sqrt(double(chunks))));
  for (int i = 0; i < chunks; ++i) {
    rt::Object& chunk = runtime.CreateObject("chunk");
    chunk.transform().localPosition = {float(i % perRow * kSide), float(i / perRow % 3 * -kSide),
                                       float(i / perRow * kSide)};
    chunk.AddComponent<rt::MeshCollider>().sharedMesh = surface;
  }
  for (int i = 0; i < 8; ++i) {
    rt::Object& box = runtime.CreateObject("box");
    box.transform().localPosition = {float(i * 3), 5.0f, 4.0f};
    box.AddComponent<rt::BoxCollider>();
    box.AddComponent<rt::Rigidbody>();
  }
  runtime.Step(0.02);  // builds every collider once
}

void BM_RaycastAmongChunks(benchmark::State& state) {
  rt::TestRuntime runtime;
  FillWorld(runtime, int(state.range(0)));
  rt::RaycastHit hit;
  for (auto _ : state) {
    const bool met = rt::Physics::Raycast(rt::Ray{{8.3f, 10.0f, 8.7f}, {0.1f, -1.0f, 0.05f}}, hit, 9999.9f);
    benchmark::DoNotOptimize(met);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastAmongChunks)->Arg(100)->Arg(1000)->Arg(2500)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepAmongChunks(benchmark::State& state) {
  rt::TestRuntime runtime;
  runtime.time().fixedDeltaTime = 0.02f;
  FillWorld(runtime, int(state.range(0)));
  for (auto _ : state) runtime.Step(0.02);  // one frame with one physics step
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStepAmongChunks)->Arg(100)->Arg(1000)->Arg(2500)->Unit(benchmark::kMicrosecond);

// A block edit: the chunk's collider mesh is replaced and the next ray cast rebuilds it.
void BM_RebuildChunkCollider(benchmark::State& state) {
  rt::TestRuntime runtime;
  FillWorld(runtime, 100);
  auto& collider = *runtime.roots().front()->GetComponent<rt::MeshCollider>();
  const std::shared_ptr<rt::Mesh> surfaces[] = {ChunkSurface(1.0f), ChunkSurface(2.0f)};
  rt::RaycastHit hit;
  int turn = 0;
  for (auto _ : state) {
    collider.sharedMesh = surfaces[turn ^= 1];
    benchmark::DoNotOptimize(rt::Physics::Raycast(rt::Ray{{8.3f, 10.0f, 8.7f}, {0, -1, 0}}, hit));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RebuildChunkCollider)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
