// How fast one 16³ chunk becomes its render lists, against the least any mesher must do.
//
// The pass is called as background work would call it: on its own block face table, working memory and
// lists, with its input gathered from the chunk once.
//
// Two chunks: survival terrain (a surface with plants, what the player mostly sees) and a 3D checkerboard
// with border faces shown (every block shows all six faces: the most faces a chunk can have). Each is
// measured against a lower bound taken in the same run: a loop that only appends as many vertices,
// texture coordinates and indices to lists of the same kinds, reserved the same way. "bound_ratio" is
// mesher time over bound time; the goal is to stay within 2.
//
//   bench_chunk_meshing --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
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

struct MeshingWorld {
  rt::TestRuntime runtime;
  Voxaria::Chunk* chunk = nullptr;

  MeshingWorld(Fill fill, bool colliders) {
    Voxaria::Engine::ChunkSideLength = kSide;
    Voxaria::Engine::WorldSeed = 1234;
    Voxaria::Engine::TextureUnit = 0.0625f;
    Voxaria::Engine::TexturePadding = 0.02f;
    Voxaria::Engine::GenerateColliders = colliders;
    Voxaria::Engine::ShowBorderFaces = fill == Fill::checkerboard;
    InstallBlockTable();
    const rt::Object& chunkTemplate = world::MakeChunkTemplate<Voxaria::ExampleTerrainGeneratorWithTrees>(runtime);
    chunk = &world::SpawnChunk(runtime, chunkTemplate, {0, -1, 0});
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
    table.Reset(static_cast<int>(materials));
    lists.Start(materials);
    Voxaria::BuildChunkMeshLists(input, table, scratch, lists);
  }
};

// Appending `faces` quads and nothing else: no voxel reads, no face tests, no look-ups.
double LowerBoundSeconds(std::size_t faces, int repetitions) {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;
  vertices.reserve(faces * 4);
  uvs.reserve(faces * 4);
  indices.reserve(faces * 6);
  const auto start = Clock::now();
  for (int r = 0; r < repetitions; ++r) {
    vertices.clear();
    uvs.clear();
    indices.clear();
    for (std::size_t f = 0; f < faces; ++f) {
      const glm::vec3 at(float(f & 15), float((f >> 4) & 15), float(f >> 8));
      for (const glm::vec3 corner : {glm::vec3(-0.5f, 0.5f, 0.5f), glm::vec3(0.5f, 0.5f, 0.5f),
                                     glm::vec3(0.5f, 0.5f, -0.5f), glm::vec3(-0.5f, 0.5f, -0.5f)})
        vertices.push_back(at + corner);
      for (const glm::vec2 uv : {glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0), glm::vec2(0, 0)}) uvs.push_back(uv);
      const auto b = static_cast<std::uint32_t>(4 * f);
      for (const std::uint32_t i : {b, b + 1, b + 3, b + 1, b + 2, b + 3}) indices.push_back(i);
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(uvs.data());
    benchmark::DoNotOptimize(indices.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / repetitions;
}

void MeshOneChunk(benchmark::State& state, Fill fill, bool colliders) {
  MeshingWorld w(fill, colliders);
  Voxaria::ChunkMeshCreator& creator = w.creator();
  creator.RebuildMesh();  // links the neighbours and counts the renderer's materials
  Pass pass(*w.chunk, creator.lists.submeshTriangles.size());
  pass.Run();  // sizes the lists like a chunk that has been built before
  const std::size_t faces = pass.lists.renderVertices.size() / 4;
  const double bound = LowerBoundSeconds(faces, 200);

  double meshing = 0.0;
  std::int64_t rebuilds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    pass.Run();
    benchmark::DoNotOptimize(pass.lists.renderVertices.data());
    meshing += std::chrono::duration<double>(Clock::now() - start).count();
    ++rebuilds;
  }
  state.counters["faces"] = double(faces);
  state.counters["faces_per_s"] = benchmark::Counter(double(faces) * double(rebuilds), benchmark::Counter::kIsRate);
  state.counters["bound_ratio"] = meshing / double(rebuilds) / bound;
}

void BM_MeshSurvivalChunk(benchmark::State& state) { MeshOneChunk(state, Fill::survival, false); }
void BM_MeshCheckerboardChunk(benchmark::State& state) { MeshOneChunk(state, Fill::checkerboard, false); }
// With colliders the mesher also writes a collider quad per face; the bound stays the render lists'.
void BM_MeshSurvivalChunkWithColliders(benchmark::State& state) { MeshOneChunk(state, Fill::survival, true); }
void BM_MeshCheckerboardChunkWithColliders(benchmark::State& state) { MeshOneChunk(state, Fill::checkerboard, true); }

// The whole rebuild as the game runs it: lists, mesh write with normals and bounds, colliders.
void BM_RebuildSurvivalChunk(benchmark::State& state) {
  MeshingWorld w(Fill::survival, true);
  Voxaria::ChunkMeshCreator& creator = w.creator();
  for (auto _ : state) {
    creator.RebuildMesh();
    w.runtime.Step(0.0);  // removes the children the rebuild replaced
  }
}

}  // namespace

BENCHMARK(BM_MeshSurvivalChunk);
BENCHMARK(BM_MeshCheckerboardChunk);
BENCHMARK(BM_MeshSurvivalChunkWithColliders);
BENCHMARK(BM_MeshCheckerboardChunkWithColliders);
BENCHMARK(BM_RebuildSurvivalChunk);
BENCHMARK_MAIN();
