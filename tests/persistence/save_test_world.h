// A small world for save-file tests and benchmarks, started the way the world scene starts: an engine
// object (Engine and ChunkManager) whose creation starts the world, a two-block table and a chunk
// template carrying Chunk, ChunkDataFiles and the flat terrain generator (id 1 up to world height 7).
//
// Header-only and free of the test framework so that the benchmarks can use it too.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/index.h"
#include "core/voxel.h"
#include "meshing/flat_terrain_generator.h"
#include "persistence/chunk_data_files.h"
#include "runtime/loop/runtime.h"
#include "runtime/render/material.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/scene/asset_store.h"

namespace save_test_world {

struct Settings {
  int chunkSideLength = 16;
  int maxChunkSaves = 10;
  bool saveVoxelData = true;
};

class World {
 public:
  explicit World(rt::Runtime& runtime, Settings settings = {}) : runtime_(runtime) {
    engineTemplate_ = &AddTemplate("engine", "Engine");
    auto& engine = engineTemplate_->AddComponent<Voxaria::Engine>();
    auto& manager = engineTemplate_->AddComponent<Voxaria::ChunkManager>();
    chunkTemplate_ = &AddTemplate("chunk", "Chunk");
    chunkTemplate_->AddComponent<Voxaria::Chunk>();
    chunkTemplate_->AddComponent<Voxaria::ChunkDataFiles>();
    chunkTemplate_->AddComponent<Voxaria::FlatTerrainGenerator>();
    chunkTemplate_->AddComponent<rt::MeshRenderer>().sharedMaterials.push_back(std::make_shared<rt::Material>());
    manager.ChunkObject = chunkTemplate_;
    engine.lBlocks = {&Block(0, Voxaria::Transparency::semiTransparent), &Block(1), &Block(2)};
    engine.lChunkSideLength = settings.chunkSideLength;
    engine.lChunkSpawnDistance = 4;
    engine.lHeightRange = 2;
    engine.lChunkDespawnDistance = 3;
    engine.lTargetFPS = 60;
    engine.lMaxChunkSaves = settings.maxChunkSaves;
    engine.lSaveVoxelData = settings.saveVoxelData;
    engine.lTextureUnit = 0.0625f;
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
  rt::Object& AddTemplate(const std::string& key, const std::string& name) {
    return runtime_.assets().AddTemplate(key, std::make_unique<rt::Object>(runtime_, name));
  }
  rt::Object& Block(int id, Voxaria::Transparency transparency = Voxaria::Transparency::solid) {
    rt::Object& block = AddTemplate("block_" + std::to_string(id), "block_" + std::to_string(id));
    auto& type = block.AddComponent<Voxaria::Voxel>();
    type.VTransparency = transparency;
    type.VTexture = {{float(id), 0.0f}};
    return block;
  }

  rt::Runtime& runtime_;
  rt::Object* engineTemplate_ = nullptr;
  rt::Object* chunkTemplate_ = nullptr;
};

}  // namespace save_test_world
