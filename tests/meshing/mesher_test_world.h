// A small world for the mesher's tests: a block table, a chunk template that carries everything a chunk
// of the game carries (renderer with two materials, mesh collider, mesh container and no-collide collider
// templates), and ways to read back the faces and colliders a rebuild made.
#pragma once

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <vector>

#include "core/chunk.h"
#include "core/chunk_test_world.h"
#include "core/engine.h"
#include "meshing/chunk_mesh_creator.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/render/mesh_filter.h"
#include "support/game_test.h"

namespace mesher_test_world {

namespace world = chunk_test_world;

// Block ids of the table the fixture installs.
enum Block : std::uint16_t { kEmpty = 0, kSolid = 1, kSemi = 2, kClear = 3, kCustom = 4, kBlockCount };

// One quad of a mesh: four consecutive vertices, as the mesher writes every cube face.
struct Quad {
  glm::vec3 centre;
  glm::vec3 normal;  // (corner 1 - corner 0) x (corner 3 - corner 0), normalised: the way the face shows
  int submesh = -1;
};

// A mesh of `vertices` with one texture coordinate each and the given triangles in sub-mesh 0.
inline std::shared_ptr<rt::Mesh> MakeMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  auto mesh = std::make_shared<rt::Mesh>();
  const std::size_t count = vertices.size();
  mesh->SetVertices(std::move(vertices));
  mesh->SetUVs(std::vector<glm::vec2>(count, glm::vec2(0.25f, 0.75f)));
  mesh->SetTriangles(std::move(indices), 0);
  return mesh;
}

// A fan of `count` vertices (at least 3) around the voxel's centre: a custom mesh of any size.
inline std::shared_ptr<rt::Mesh> MeshWithVertices(std::size_t count) {
  std::vector<glm::vec3> vertices(count);
  for (std::size_t i = 0; i < count; ++i)
    vertices[i] = glm::vec3(0.001f * float(i % 400), 0.001f * float(i / 400), 0.0f);
  std::vector<std::uint32_t> indices;
  for (std::uint32_t i = 1; i + 1 < count; ++i)
    for (const std::uint32_t k : {0u, i, i + 1}) indices.push_back(k);
  return MakeMesh(std::move(vertices), std::move(indices));
}

class MesherTest : public GameTest {
 protected:
  MesherTest() {
    Voxaria::Engine::ChunkSideLength = 4;
    Voxaria::Engine::TextureUnit = 0.0625f;
    Voxaria::Engine::TexturePadding = 0.0f;
    Voxaria::Engine::ShowBorderFaces = false;
    Voxaria::Engine::GenerateColliders = true;
    world::InstallBlocks(runtime, {{Voxaria::Transparency::semiTransparent},
                                   {Voxaria::Transparency::solid, 0, {{1.0f, 0.0f}}},
                                   {Voxaria::Transparency::semiTransparent, 0, {{2.0f, 0.0f}}},
                                   {Voxaria::Transparency::transparent, 1, {{3.0f, 0.0f}}},
                                   {Voxaria::Transparency::semiTransparent, 1, {{4.0f, 0.0f}}, true}});
    Type(kCustom).VMesh = MakeMesh({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}}, {0, 1, 2});
    chunkTemplate = &world::MakeChunkTemplate(runtime);
    chunkTemplate->AddComponent<rt::MeshCollider>();
    world::AddChildTemplates(runtime, *chunkTemplate);
  }

  static Voxaria::Voxel& Type(std::uint16_t id) { return *Voxaria::Engine::GetVoxelType(id); }

  Voxaria::Chunk& Spawn(const Index& at = {0, 0, 0}) { return world::SpawnChunk(runtime, *chunkTemplate, at); }

  // Rebuilds and returns the chunk's own render mesh.
  static const rt::Mesh& Rebuild(Voxaria::Chunk& chunk) {
    world::MeshCreatorOf(chunk).RebuildMesh();
    return *world::RenderMeshOf(chunk);
  }

  static std::vector<Quad> Quads(const rt::Mesh& mesh) {
    std::vector<Quad> quads;
    const auto& v = mesh.vertices();
    for (std::size_t i = 0; i + 3 < v.size(); i += 4)
      quads.push_back({(v[i] + v[i + 1] + v[i + 2] + v[i + 3]) / 4.0f,
                       glm::normalize(glm::cross(v[i + 1] - v[i], v[i + 3] - v[i])), SubMeshOf(mesh, i)});
    return quads;
  }

  static int SubMeshOf(const rt::Mesh& mesh, std::size_t vertex) {
    for (int s = 0; s < mesh.SubMeshCount(); ++s)
      for (const std::uint32_t index : mesh.GetTriangles(s))
        if (index == vertex) return s;
    return -1;
  }

  // Whether a face centred on `centre` and showing towards `normal` was drawn.
  static bool HasQuad(const rt::Mesh& mesh, glm::vec3 centre, glm::vec3 normal) {
    for (const Quad& q : Quads(mesh))
      if (glm::distance(q.centre, centre) < 1e-3f && glm::distance(q.normal, normal) < 1e-3f) return true;
    return false;
  }

  static const rt::Mesh* SolidCollider(const Voxaria::Chunk& chunk) {
    return chunk.GetComponent<rt::MeshCollider>()->sharedMesh.get();
  }

  // The no-collide child the last rebuild made, or null.
  static const rt::Object* NoCollideChild(const Voxaria::Chunk& chunk) {
    const rt::Object* child = world::MeshCreatorOf(chunk).noCollideObject.get();
    return child && !child->destroyPending() ? child : nullptr;
  }

  static std::size_t NoCollideVertexCount(const Voxaria::Chunk& chunk) {
    const rt::Object* child = NoCollideChild(chunk);
    const rt::Mesh* mesh = child ? child->GetComponent<rt::MeshCollider>()->sharedMesh.get() : nullptr;
    return mesh ? mesh->VertexCount() : 0;
  }

  // Mesh containers made by the last rebuild, in the order they were made.
  static std::vector<const rt::Mesh*> Containers(const Voxaria::Chunk& chunk) {
    std::vector<const rt::Mesh*> meshes;
    for (const auto& child : chunk.object().children())
      if (!child->destroyPending())
        if (const auto* filter = child->GetComponent<rt::MeshFilter>()) meshes.push_back(filter->sharedMesh.get());
    return meshes;
  }

  rt::Object* chunkTemplate = nullptr;
};

}  // namespace mesher_test_world
