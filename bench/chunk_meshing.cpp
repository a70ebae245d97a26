// How fast one 16³ chunk becomes its render lists, against the least any mesher must do, and what a whole
// rebuild costs beside its voxel pass.
//
// The pass is called as background work would call it: on its own block face table, working memory and
// lists, with its input gathered from the chunk once.
//
// Two chunks: survival terrain (the chunk under the surface: rock with a grass top, whose 256 faces look up
// into a chunk that is not loaded, as at the edge of a world being filled) and a 3D checkerboard
// with border faces shown (every block shows all six faces: the most faces a chunk can have). Each is
// measured against a lower bound taken in the same loop, in turn with the pass: a loop that only appends
// as many vertices, texture coordinates, normals and indices to lists of the same kinds, reserved the
// same way.
// "bound_ratio" is mesher time over bound time; the goal is to stay within 2.
//
// The rebuilds run as the game runs them, on a chunk that carries what the game's chunks carry (renderer,
// mesh collider, mesh container and no-collide collider templates), in a runtime with a physics world:
// "pass_ratio" is a whole rebuild of the survival chunk (pass and writes) over its voxel pass alone, timed
// in turn in the same loop (goal: within 1.5); "survival_ratio" is a faceless chunk's rebuild (open sky,
// or rock buried under more rock) over the survival chunk's, also in turn (goal: within 0.1).
//
//   bench_chunk_meshing --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "meshing/chunk_mesh_pass.h"
#include "meshing/example_terrain_generator_with_trees.h"
#include "runtime/testing/test_runtime.h"
#include "tests/core/chunk_test_world.h"

namespace {

namespace world = chunk_test_world;
using Clock = std::chrono::steady_clock;

constexpr int kSide = 16;

enum class Fill { survival, checkerboard };

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct MeshingWorld {
  rt::TestRuntime runtime;
  rt::Object* chunkTemplate = nullptr;
  Voxaria::Chunk* chunk = nullptr;

  MeshingWorld(Fill fill, bool colliders) {
    Voxaria::Engine::ChunkSideLength = kSide;
    Voxaria::Engine::WorldSeed = 1234;
    Voxaria::Engine::TextureUnit = 0.0625f;
    Voxaria::Engine::TexturePadding = 0.02f;
    Voxaria::Engine::GenerateColliders = colliders;
    Voxaria::Engine::ShowBorderFaces = fill == Fill::checkerboard;
    InstallBlockTable();
    MakeGameLikeTemplate();
    chunk = &world::SpawnChunk(runtime, *chunkTemplate, {0, -1, 0});
    if (fill == Fill::survival)
      chunk->CreateVoxel();
    else
      for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
          for (int z = 0; z < kSide; ++z)
            if ((x + y + z) % 2 == 0) chunk->SetVoxelSimple(x, y, z, 1);
  }

  // Every id the survival world writes, as cubes: plants in the cut-out material.
  void InstallBlockTable() {
    std::vector<world::BlockSpec> blocks(234, {Voxaria::Transparency::semiTransparent, 1, {{8.0f, 1.0f}}});
    blocks[0] = {Voxaria::Transparency::semiTransparent};
    for (const int solid : {1, 2, 6, 100, 151, 153})
      blocks[std::size_t(solid)] = {Voxaria::Transparency::solid, 0, {{2.0f, 0.0f}}};
    world::InstallBlocks(runtime, blocks);
  }

  // What the game's chunk template carries: the mesher's components, a mesh collider, and the mesh
  // container and no-collide collider templates.
  void MakeGameLikeTemplate() {
    chunkTemplate = &small_world::AddChunkTemplate<Voxaria::ExampleTerrainGeneratorWithTrees>(
        runtime, {.materials = 2, .meshCollider = true});
    world::AddChildTemplates(runtime, *chunkTemplate);
  }

  // A chunk of the same world at `at`, its voxels from the world's generator.
  Voxaria::Chunk& Generated(const Index& at) {
    Voxaria::Chunk& made = world::SpawnChunk(runtime, *chunkTemplate, at);
    made.CreateVoxel();
    return made;
  }

  Voxaria::ChunkMeshCreator& creator() { return world::MeshCreatorOf(*chunk); }
};

// The pass on plain data: the chunk's input with the settings of the world, the unit cube for colliders.
// Starting the lists empties them and keeps their storage, as a mesher's lists keep it between rebuilds
// of a chunk whose size does not change much.
struct Pass {
  Voxaria::BlockFaceTable table;
  Voxaria::MeshPassScratch scratch;
  Voxaria::ChunkMeshLists lists;
  Voxaria::ChunkMeshInput input;
  std::vector<glm::vec3> cubeVertices;
  std::vector<std::uint32_t> cubeIndices;
  std::size_t materials = 0;

  Pass(const Voxaria::Chunk& chunk, std::size_t materialCount) : materials(materialCount) {
    const std::shared_ptr<rt::Mesh> cube = rt::MakeCubeMesh();
    cubeVertices = cube->vertices();
    for (int sub = 0; sub < cube->SubMeshCount(); ++sub)
      cubeIndices.insert(cubeIndices.end(), cube->GetTriangles(sub).begin(), cube->GetTriangles(sub).end());
    input = Voxaria::GatherMeshInput(chunk, scratch);
    input.showBorderFaces = Voxaria::Engine::ShowBorderFaces;
    input.generateColliders = Voxaria::Engine::GenerateColliders;
    input.cubeVertices = cubeVertices;
    input.cubeIndices = cubeIndices;
  }

  void Run() {
    table.StartRebuild(static_cast<int>(materials));
    lists.Start(materials);
    Voxaria::BuildChunkMeshLists(input, table, scratch, lists);
  }

  double TimedRun() {
    const auto start = Clock::now();
    Run();
    benchmark::DoNotOptimize(lists.renderVertices.data());
    return SecondsSince(start);
  }
};

// Appending `faces` quads and nothing else: no voxel reads, no face tests, no look-ups. Its lists keep
// their storage between runs, as the pass's lists do.
struct LowerBound {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec3> normals;
  std::vector<std::uint32_t> indices;

  explicit LowerBound(std::size_t faces) {
    vertices.reserve(faces * 4);
    uvs.reserve(faces * 4);
    normals.reserve(faces * 4);
    indices.reserve(faces * 6);
  }

  double TimedRun(std::size_t faces) {
    const auto start = Clock::now();
    vertices.clear();
    uvs.clear();
    normals.clear();
    indices.clear();
    for (std::size_t f = 0; f < faces; ++f) {
      const glm::vec3 at(float(f & 15), float((f >> 4) & 15), float(f >> 8));
      for (const glm::vec3 corner : {glm::vec3(-0.5f, 0.5f, 0.5f), glm::vec3(0.5f, 0.5f, 0.5f),
                                     glm::vec3(0.5f, 0.5f, -0.5f), glm::vec3(-0.5f, 0.5f, -0.5f)})
        vertices.push_back(at + corner);
      for (const glm::vec2 uv : {glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0), glm::vec2(0, 0)}) uvs.push_back(uv);
      for (int corner = 0; corner < 4; ++corner) normals.emplace_back(0.0f, 1.0f, 0.0f);
      const auto b = static_cast<std::uint32_t>(4 * f);
      for (const std::uint32_t i : {b, b + 1, b + 3, b + 1, b + 2, b + 3}) indices.push_back(i);
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(uvs.data());
    benchmark::DoNotOptimize(normals.data());
    benchmark::DoNotOptimize(indices.data());
    benchmark::ClobberMemory();
    return SecondsSince(start);
  }
};

// The pass and the bound are timed in turn in the same loop, so that both see the same load on a shared
// machine.
void MeshOneChunk(benchmark::State& state, Fill fill, bool colliders) {
  MeshingWorld w(fill, colliders);
  Voxaria::ChunkMeshCreator& creator = w.creator();
  creator.RebuildMesh();  // links the neighbours and counts the renderer's materials
  Pass pass(*w.chunk, creator.lists.submeshTriangles.size());
  pass.Run();  // sizes the lists like a chunk that has been built before
  const std::size_t faces = pass.lists.renderVertices.size() / 4;
  LowerBound lowerBound(faces);

  double meshing = 0.0;
  double bound = 0.0;
  std::int64_t rebuilds = 0;
  for (auto _ : state) {
    meshing += pass.TimedRun();
    bound += lowerBound.TimedRun(faces);
    ++rebuilds;
  }
  state.counters["faces"] = double(faces);
  state.counters["faces_per_s"] = benchmark::Counter(double(faces) * double(rebuilds), benchmark::Counter::kIsRate);
  state.counters["mesh_us"] = meshing / double(rebuilds) * 1e6;
  state.counters["bound_us"] = bound / double(rebuilds) * 1e6;
  state.counters["bound_ratio"] = meshing / bound;
}

void BM_MeshSurvivalChunk(benchmark::State& state) { MeshOneChunk(state, Fill::survival, false); }
void BM_MeshCheckerboardChunk(benchmark::State& state) { MeshOneChunk(state, Fill::checkerboard, false); }
// With colliders the mesher also writes a collider quad per face; the bound stays the render lists'.
void BM_MeshSurvivalChunkWithColliders(benchmark::State& state) { MeshOneChunk(state, Fill::survival, true); }
void BM_MeshCheckerboardChunkWithColliders(benchmark::State& state) { MeshOneChunk(state, Fill::checkerboard, true); }

// One rebuild as the game runs it (lists, mesh writes, colliders), timed alone; the frame that removes
// the children it replaced runs outside the clock.
double TimedRebuild(MeshingWorld& w, Voxaria::Chunk& chunk) {
  const auto start = Clock::now();
  world::MeshCreatorOf(chunk).RebuildMesh();
  const double seconds = SecondsSince(start);
  w.runtime.Step(0.0);
  return seconds;
}

// The whole rebuild against the pass it starts with, on the same chunk and settings.
void BM_RebuildSurvivalChunk(benchmark::State& state) {
  MeshingWorld w(Fill::survival, true);
  TimedRebuild(w, *w.chunk);
  Pass pass(*w.chunk, w.creator().lists.submeshTriangles.size());
  pass.Run();
  double rebuilding = 0.0, passing = 0.0;
  for (auto _ : state) {
    rebuilding += TimedRebuild(w, *w.chunk);
    passing += pass.TimedRun();
  }
  const auto n = double(state.iterations());
  state.counters["rebuild_us"] = rebuilding / n * 1e6;
  state.counters["pass_us"] = passing / n * 1e6;
  state.counters["pass_ratio"] = rebuilding / passing;
}

// A chunk with no faces: open sky above the surface, or rock with rock above it. Its rebuild is timed in
// turn with the survival chunk's, in the same world.
enum class Faceless { sky, buried };

void RebuildFacelessChunk(benchmark::State& state, Faceless kind) {
  MeshingWorld w(Fill::survival, true);
  Voxaria::Chunk& faceless = kind == Faceless::sky ? w.Generated({0, 3, 0}) : w.Generated({0, -3, 0});
  if (kind == Faceless::buried) w.Generated({0, -2, 0});  // the rock above it, so nothing shows upwards
  TimedRebuild(w, *w.chunk);
  TimedRebuild(w, faceless);
  if (!world::RenderMeshOf(faceless)->Empty()) return state.SkipWithError("the chunk has faces");
  double facelessSeconds = 0.0, survivalSeconds = 0.0;
  for (auto _ : state) {
    facelessSeconds += TimedRebuild(w, faceless);
    survivalSeconds += TimedRebuild(w, *w.chunk);
  }
  const auto n = double(state.iterations());
  state.counters["faceless_us"] = facelessSeconds / n * 1e6;
  state.counters["survival_us"] = survivalSeconds / n * 1e6;
  state.counters["survival_ratio"] = facelessSeconds / survivalSeconds;
}

void BM_RebuildSkyChunk(benchmark::State& state) { RebuildFacelessChunk(state, Faceless::sky); }
void BM_RebuildBuriedChunk(benchmark::State& state) { RebuildFacelessChunk(state, Faceless::buried); }

}  // namespace

BENCHMARK(BM_MeshSurvivalChunk);
BENCHMARK(BM_MeshCheckerboardChunk);
BENCHMARK(BM_MeshSurvivalChunkWithColliders);
BENCHMARK(BM_MeshCheckerboardChunkWithColliders);
BENCHMARK(BM_RebuildSurvivalChunk);
BENCHMARK(BM_RebuildSkyChunk);
BENCHMARK(BM_RebuildBuriedChunk);
BENCHMARK_MAIN();
