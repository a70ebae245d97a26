// A small voxel world built in code, the one the tests and benchmarks share: block templates, a chunk
// template carrying the parts a test asks for, and an engine object (Engine and ChunkManager) whose
// creation starts the world. The fixtures of each folder (chunk_test_world.h, world_fixture.h,
// engine_fixture.h, save_test_world.h) choose their settings and parts from here.
//
// Header-only and free of the test framework so that the benchmarks can use it too.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/voxel.h"
#include "meshing/chunk_mesh_creator.h"
#include "persistence/chunk_data_files.h"
#include "runtime/loop/runtime.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/render/material.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/scene/asset_store.h"

namespace small_world {

inline rt::Object& AddTemplate(rt::Runtime& runtime, const std::string& key, const std::string& name) {
  return runtime.assets().AddTemplate(key, std::make_unique<rt::Object>(runtime, name));
}

struct BlockSpec {
  Voxaria::Transparency transparency = Voxaria::Transparency::solid;
  int submesh = 0;
  std::vector<glm::vec2> texture = {glm::vec2(0.0f, 0.0f)};
  bool customMesh = false;
};

// Block `id` textured with atlas cell (id, 0).
inline BlockSpec CellBlock(int id, Voxaria::Transparency transparency = Voxaria::Transparency::solid, int submesh = 0) {
  return {transparency, submesh, {glm::vec2(float(id), 0.0f)}};
}

// The block template "block_N" with a block type.
inline rt::Object& AddBlock(rt::Runtime& runtime, int id, const BlockSpec& spec) {
  const std::string name = "block_" + std::to_string(id);
  rt::Object& block = AddTemplate(runtime, name, name);
  auto& type = block.AddComponent<Voxaria::Voxel>();
  type.VTransparency = spec.transparency;
  type.VSubmeshIndex = spec.submesh;
  type.VTexture = spec.texture;
  type.VCustomMesh = spec.customMesh;
  return block;
}

// What a chunk template carries, in this order, and a terrain generator (after the save files) when the
// template is made with one.
struct ChunkParts {
  bool chunk = true;       // Voxaria.Chunk
  bool mesher = true;      // ChunkMeshCreator, and a mesh filter after the generator
  bool saveFiles = false;  // ChunkDataFiles
  int materials = 2;       // the renderer's materials; negative: no renderer
  bool meshCollider = false;
};

template <class Generator = void>
rt::Object& AddChunkTemplate(rt::Runtime& runtime, const ChunkParts& parts, const std::string& key = "chunk") {
  rt::Object& chunk = AddTemplate(runtime, key, "Chunk");
  if (parts.chunk) chunk.AddComponent<Voxaria::Chunk>();
  if (parts.mesher) chunk.AddComponent<Voxaria::ChunkMeshCreator>();
  if (parts.saveFiles) chunk.AddComponent<Voxaria::ChunkDataFiles>();
  if constexpr (!std::is_void_v<Generator>) chunk.AddComponent<Generator>();
  if (parts.mesher) chunk.AddComponent<rt::MeshFilter>();
  if (parts.materials >= 0) {
    auto& renderer = chunk.AddComponent<rt::MeshRenderer>();
    for (int i = 0; i < parts.materials; ++i) renderer.sharedMaterials.push_back(std::make_shared<rt::Material>());
  }
  if (parts.meshCollider) chunk.AddComponent<rt::MeshCollider>();
  return chunk;
}

// The engine's editor-set fields that the small worlds set.
struct WorldSettings {
  int chunkSideLength = 16;
  int chunkSpawnDistance = 4;
  int heightRange = 2;
  int chunkDespawnDistance = 3;
  int targetFps = 60;
  int maxChunkSaves = 10;
  float textureUnit = 0.0625f;
  bool saveVoxelData = false;
  bool generateMeshes = false;
  bool generateColliders = false;
};

// The engine object's template, "engine"; the caller gives the manager its chunk template and the engine
// its blocks. Creating a copy starts the world.
struct EngineTemplate {
  rt::Object* object = nullptr;
  Voxaria::Engine* settings = nullptr;
  Voxaria::ChunkManager* manager = nullptr;
};

inline EngineTemplate AddEngineTemplate(rt::Runtime& runtime, const WorldSettings& world = {}) {
  EngineTemplate made;
  made.object = &AddTemplate(runtime, "engine", "Engine");
  made.settings = &made.object->AddComponent<Voxaria::Engine>();
  made.manager = &made.object->AddComponent<Voxaria::ChunkManager>();
  Voxaria::Engine& e = *made.settings;
  e.lChunkSideLength = world.chunkSideLength;
  e.lChunkSpawnDistance = world.chunkSpawnDistance;
  e.lHeightRange = world.heightRange;
  e.lChunkDespawnDistance = world.chunkDespawnDistance;
  e.lTargetFPS = world.targetFps;
  e.lMaxChunkSaves = world.maxChunkSaves;
  e.lTextureUnit = world.textureUnit;
  e.lSaveVoxelData = world.saveVoxelData;
  e.lGenerateMeshes = world.generateMeshes;
  e.lGenerateColliders = world.generateColliders;
  return made;
}

}  // namespace small_world
