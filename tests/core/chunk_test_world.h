// A small voxel world built in code for tests and benchmarks: a block table, a chunk template with the
// components a chunk carries, and chunks made from it at grid indices.
//
// Header-only and free of the test framework so that the benchmarks can use it too.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/chunk.h"
#include "core/engine.h"
#include "core/index.h"
#include "core/voxel.h"
#include "meshing/chunk_mesh_creator.h"
#include "runtime/loop/runtime.h"
#include "runtime/render/material.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/scene/asset_store.h"

namespace chunk_test_world {

struct BlockSpec {
  Voxaria::Transparency transparency = Voxaria::Transparency::solid;
  int submesh = 0;
  std::vector<glm::vec2> texture = {glm::vec2(0.0f, 0.0f)};
  bool customMesh = false;
};

// Block 0 is empty space of the given transparency; the others follow in order as ids 1, 2, ...
inline void InstallBlocks(rt::Runtime& runtime, const std::vector<BlockSpec>& blocks) {
  std::vector<rt::Handle<rt::Object>> table;
  for (std::size_t id = 0; id < blocks.size(); ++id) {
    const std::string name = "block_" + std::to_string(id);
    rt::Object& entry = runtime.assets().AddTemplate(name, std::make_unique<rt::Object>(runtime, name));
    auto& voxel = entry.AddComponent<Voxaria::Voxel>();
    voxel.VTransparency = blocks[id].transparency;
    voxel.VSubmeshIndex = blocks[id].submesh;
    voxel.VTexture = blocks[id].texture;
    voxel.VCustomMesh = blocks[id].customMesh;
    table.emplace_back(entry);
  }
  Voxaria::Engine::Blocks = table;
}

// Empty space (semi-transparent, so solid blocks show their faces towards it) and `count` solid blocks,
// block i textured with atlas cell (i, 0).
inline void InstallSolidBlocks(rt::Runtime& runtime, int count) {
  std::vector<BlockSpec> blocks = {{Voxaria::Transparency::semiTransparent}};
  for (int i = 1; i <= count; ++i) blocks.push_back({Voxaria::Transparency::solid, 0, {glm::vec2(float(i), 0.0f)}});
  InstallBlocks(runtime, blocks);
}

// A chunk template: Chunk, ChunkMeshCreator, mesh filter, a renderer with `materials` materials and,
// when asked, a terrain generator of type G.
template <class Generator = void>
rt::Object& MakeChunkTemplate(rt::Runtime& runtime, int materials = 2, const std::string& name = "chunk") {
  rt::Object& chunk = runtime.assets().AddTemplate(name, std::make_unique<rt::Object>(runtime, "Chunk"));
  chunk.AddComponent<Voxaria::Chunk>();
  chunk.AddComponent<Voxaria::ChunkMeshCreator>();
  chunk.AddComponent<rt::MeshFilter>();
  auto& renderer = chunk.AddComponent<rt::MeshRenderer>();
  for (int i = 0; i < materials; ++i) renderer.sharedMaterials.push_back(std::make_shared<rt::Material>());
  if constexpr (!std::is_void_v<Generator>) chunk.AddComponent<Generator>();
  return chunk;
}

// A live chunk at grid index `at`, created the way the chunk manager creates one.
inline Voxaria::Chunk& SpawnChunk(rt::Runtime& runtime, const rt::Object& chunkTemplate, const Index& at) {
  rt::Object& object = runtime.Instantiate(chunkTemplate, at.ToVector());
  return *object.GetComponent<Voxaria::Chunk>();
}

inline Voxaria::ChunkMeshCreator& MeshCreatorOf(const Voxaria::Chunk& chunk) {
  return *chunk.GetComponent<Voxaria::ChunkMeshCreator>();
}

inline const rt::Mesh* RenderMeshOf(const Voxaria::Chunk& chunk) {
  return chunk.GetComponent<rt::MeshFilter>()->sharedMesh.get();
}

}  // namespace chunk_test_world
