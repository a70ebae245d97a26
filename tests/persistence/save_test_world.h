// A small world for save-file tests and benchmarks, started the way the world scene starts: an engine
// object (Engine and ChunkManager) whose creation starts the world, a two-block table and a chunk
// template carrying Chunk, ChunkDataFiles and the flat terrain generator (id 1 up to world height 7).
//
// Header-only and free of the test framework so that the benchmarks can use it too.
#pragma once

#include <filesystem>
#include <string>

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/index.h"
#include "core/voxel.h"
#include "meshing/flat_terrain_generator.h"
#include "persistence/chunk_data_files.h"
#include "runtime/loop/runtime.h"
#include "support/small_world.h"

namespace save_test_world {

struct Settings {
  int chunkSideLength = 16;
  int maxChunkSaves = 10;
  bool saveVoxelData = true;
};

class World {
 public:
  explicit World(rt::Runtime& runtime, Settings settings = {}) : runtime_(runtime) {
    const small_world::EngineTemplate engine =
        small_world::AddEngineTemplate(runtime, {.chunkSideLength = settings.chunkSideLength,
                                                 .maxChunkSaves = settings.maxChunkSaves,
                                                 .saveVoxelData = settings.saveVoxelData});
    engineTemplate_ = engine.object;
    chunkTemplate_ = &small_world::AddChunkTemplate<Voxaria::FlatTerrainGenerator>(
        runtime, {.mesher = false, .saveFiles = true, .materials = 1});
    engine.manager->ChunkObject = chunkTemplate_;
    engine.settings->lBlocks = {&Block(0, Voxaria::Transparency::semiTransparent), &Block(1), &Block(2)};
  }

  // Creates the engine object: the world starts inside this call.
  rt::Object& Start() { return runtime_.Instantiate(*engineTemplate_); }

  // A registered chunk at `at` whose voxels are still zero and not done, as a spawn creates one.
  Voxaria::Chunk& Spawn(const Index& at) {
    return *runtime_.Instantiate(*chunkTemplate_, at.ToVector()).GetComponent<Voxaria::Chunk>();
  }
  // A chunk that got its voxels as a spawn sequence prepares it: stored ones, else generated ones.
  Voxaria::Chunk& SpawnFilled(const Index& at) {
    Voxaria::Chunk& chunk = Spawn(at);
    chunk.CreateVoxel();
    return chunk;
  }

  std::filesystem::path WorldFolder() const { return std::filesystem::path(Voxaria::Engine::WorldPath.get()); }
  std::filesystem::path RegionFile(const Index& region) const {
    return std::filesystem::path(Voxaria::ChunkDataFiles::RegionFilePath(region));
  }

 private:
  rt::Object& Block(int id, Voxaria::Transparency transparency = Voxaria::Transparency::solid) {
    return small_world::AddBlock(runtime_, id, small_world::CellBlock(id, transparency));
  }

  rt::Runtime& runtime_;
  rt::Object* engineTemplate_ = nullptr;
  rt::Object* chunkTemplate_ = nullptr;
};

}  // namespace save_test_world
