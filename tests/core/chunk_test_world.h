// A small voxel world without an engine object, for tests and benchmarks: a block table, a chunk template
// with the components a chunk carries, and chunks made from it at grid indices (support/small_world.h
// builds them).
//
// Header-only and free of the test framework so that the benchmarks can use it too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/chunk.h"
#include "core/engine.h"
#include "core/index.h"
#include "core/voxel.h"
#include "meshing/chunk_mesh_creator.h"
#include "runtime/loop/runtime.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"
#include "support/small_world.h"

namespace chunk_test_world {

using BlockSpec = small_world::BlockSpec;

// Block 0 is empty space of the given transparency; the others follow in order as ids 1, 2, ...
inline void InstallBlocks(rt::Runtime& runtime, const std::vector<BlockSpec>& blocks) {
  std::vector<rt::Handle<rt::Object>> table;
  for (std::size_t id = 0; id < blocks.size(); ++id)
    table.emplace_back(small_world::AddBlock(runtime, int(id), blocks[id]));
  Voxaria::Engine::Blocks = table;
}

// Empty space (semi-transparent, so solid blocks show their faces towards it) and `count` solid blocks,
// block i textured with atlas cell (i, 0).
inline void InstallSolidBlocks(rt::Runtime& runtime, int count) {
  std::vector<BlockSpec> blocks = {{Voxaria::Transparency::semiTransparent}};
  for (int i = 1; i <= count; ++i) blocks.push_back(small_world::CellBlock(i));
  InstallBlocks(runtime, blocks);
}

// A chunk template: Chunk, ChunkMeshCreator, mesh filter, a renderer with `materials` materials and,
// when asked, a terrain generator of type G.
template <class Generator = void>
rt::Object& MakeChunkTemplate(rt::Runtime& runtime, int materials = 2, const std::string& name = "chunk") {
  return small_world::AddChunkTemplate<Generator>(runtime, {.materials = materials}, name);
}

// The templates the game's chunks make their children from: the mesh container (a mesh filter and a
// renderer with the chunk's materials) and the no-collide collider (a mesh collider on layer 26).
inline void AddChildTemplates(rt::Runtime& runtime, rt::Object& chunkTemplate) {
  rt::Object& container =
      runtime.assets().AddTemplate("mesh_container", std::make_unique<rt::Object>(runtime, "MeshContainer"));
  container.AddComponent<rt::MeshFilter>();
  container.AddComponent<rt::MeshRenderer>().sharedMaterials =
      chunkTemplate.GetComponent<rt::MeshRenderer>()->sharedMaterials;
  rt::Object& collider =
      runtime.assets().AddTemplate("chunk_collider", std::make_unique<rt::Object>(runtime, "ChunkCollider"));
  collider.layer = 26;
  collider.AddComponent<rt::MeshCollider>();
  auto& chunkPart = *chunkTemplate.GetComponent<Voxaria::Chunk>();
  chunkPart.MeshContainer = rt::Handle<rt::Object>(container);
  chunkPart.ChunkCollider = rt::Handle<rt::Object>(collider);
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
