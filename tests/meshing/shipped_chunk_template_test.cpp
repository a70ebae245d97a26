// The chunk template and block table the game ships with: a chunk made from them draws, collides and
// can be pointed at, and its plants are drawn with their own meshes and walked through.
#include <gtest/gtest.h>

#include "core/chunk.h"
#include "core/chunk_extension.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/terrain_generator.h"
#include "core/voxel_info.h"
#include "meshing/chunk_mesh_creator.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/physics/physics.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"
#include "support/game_test.h"

namespace {

using Voxaria::Engine;

// Loads scene 1 before each test, takes the chunk template from the chunk manager found there, and
// checks what the game would build from it. One test reads the template itself, one reads the
// block table, and two make a chunk from the template, fill it, call RebuildMesh by hand and then
// look at the meshes and send a ray down. The tests step no frames, so they must fill a chunk and
// then mesh it themselves, in that order.
class ShippedChunkTemplateTest : public GameTest {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests use chunkTemplate
    // without checking it again.
    ASSERT_TRUE(runtime.LoadSceneNow(1));
    ASSERT_NE(Engine::ChunkManagerInstance->get(), nullptr);
    chunkTemplate = Engine::ChunkManagerInstance->get()->ChunkObject.get();
    ASSERT_NE(chunkTemplate, nullptr);
  }

  // Borrowed from the chunk manager and const: tests that need to place voxels do so on an
  // instance, which keeps the template as shipped.
  const rt::Object* chunkTemplate = nullptr;
};

TEST_F(ShippedChunkTemplateTest, CarriesWhatAChunkNeedsAndItsChildTemplatesMatch) {
  const auto* chunk = chunkTemplate->GetComponent<Voxaria::Chunk>();
  ASSERT_NE(chunk, nullptr);
  EXPECT_NE(chunkTemplate->GetComponent<Voxaria::ChunkMeshCreator>(), nullptr);
  EXPECT_NE(chunkTemplate->GetComponent<rt::MeshFilter>(), nullptr);
  EXPECT_NE(chunkTemplate->GetComponent<rt::MeshCollider>(), nullptr);
  EXPECT_EQ(chunkTemplate->GetComponents<Voxaria::TerrainGenerator>().size(), 1u);
  const auto& materials = chunkTemplate->GetComponent<rt::MeshRenderer>()->sharedMaterials;
  ASSERT_EQ(materials.size(), 2u);

  // Containers draw with the chunk's materials, in the chunk's order.
  const rt::Object* container = chunk->MeshContainer.get();
  ASSERT_NE(container, nullptr);
  ASSERT_NE(container->GetComponent<rt::MeshFilter>(), nullptr);
  const auto& containerMaterials = container->GetComponent<rt::MeshRenderer>()->sharedMaterials;
  // Has to be an ASSERT: the loop below indexes containerMaterials by the length of materials.
  ASSERT_EQ(containerMaterials.size(), materials.size());
  for (std::size_t i = 0; i < materials.size(); ++i) EXPECT_EQ(containerMaterials[i]->name, materials[i]->name);

  // The no-collide child collides with nothing and draws nothing.
  const rt::Object* collider = chunk->ChunkCollider.get();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->layer, 26);
  EXPECT_NE(collider->GetComponent<rt::MeshCollider>(), nullptr);
  EXPECT_EQ(collider->GetComponent<rt::MeshRenderer>(), nullptr);
  EXPECT_NE(collider->GetComponent<Voxaria::ChunkExtension>(), nullptr) << "a hit on it counts for the chunk";
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ShippedChunkTemplateTest, PlantsAndTheTorchAreDrawnWithTheirOwnMeshesAndWalkedThrough) {
  for (const int id : {8, 12, 50, 134, 200, 205, 209, 230, 231, 232, 233}) {
    SCOPED_TRACE(id);
    const Voxaria::Voxel* type = Engine::GetVoxelType(std::uint16_t(id));
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->VCustomMesh);
    ASSERT_NE(type->VMesh, nullptr);
    // A mesh without indices would pass the null check above and still draw nothing.
    EXPECT_GT(type->VMesh->IndexCount(), 0u);
    EXPECT_EQ(type->VColliderType, Voxaria::ColliderType::none);
  }
}

TEST_F(ShippedChunkTemplateTest, APlantIsDrawnCrossedAndPointedAtThroughItsNoCollideChild) {
  rt::Object& object = runtime.Instantiate(*chunkTemplate, glm::vec3(-2, 0, 5));
  auto& chunk = *object.GetComponent<Voxaria::Chunk>();
  chunk.SetVoxelSimple(4, 0, 4, 2);    // grass
  chunk.SetVoxelSimple(4, 1, 4, 200);  // a red flower on it
  object.GetComponent<Voxaria::ChunkMeshCreator>()->RebuildMesh();
  const rt::Mesh& render = *object.GetComponent<rt::MeshFilter>()->sharedMesh;
  // Equality, not a minimum: the flower's triangles must be the only ones in submesh 1, so a grass
  // face put there by mistake would raise the count.
  EXPECT_EQ(render.GetTriangles(1).size(), Engine::GetVoxelType(200)->VMesh->IndexCount());

  // The ray starts three voxels over the flower and runs down. Type 200 has collider type none, so
  // a ray that tested only the solid mesh would pass it and report the grass at y = 0.
  const std::optional<VoxelInfo> hit =
      Engine::VoxelRaycast(chunk.VoxelIndexToPosition(4, 4, 4), {0, -1, 0}, 10.0f, false);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->chunk.get(), &chunk);
  EXPECT_EQ(hit->index.y, 1) << "the flower, not the grass under it";
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ShippedChunkTemplateTest, AGeneratedChunkDrawsCollidesAndIsHitByARayFromAbove) {
  // Set before the chunk is filled, so the ground has the same shape in every run.
  Engine::WorldSeed = 1234;
  // The survival world's surface lies around height 0: this chunk holds it.
  rt::Object& object = runtime.Instantiate(*chunkTemplate, glm::vec3(3, -1, 2));
  auto& chunk = *object.GetComponent<Voxaria::Chunk>();
  chunk.CreateVoxel();
  ASSERT_FALSE(chunk.Empty);
  object.GetComponent<Voxaria::ChunkMeshCreator>()->RebuildMesh();

  const rt::Mesh* render = object.GetComponent<rt::MeshFilter>()->sharedMesh.get();
  ASSERT_NE(render, nullptr);
  EXPECT_GT(render->VertexCount(), 0u);
  EXPECT_GT(render->bounds().size().y, 0.0f) << "the renderer culls by the bounds";
  const rt::Mesh* solid = object.GetComponent<rt::MeshCollider>()->sharedMesh.get();
  ASSERT_NE(solid, nullptr);
  EXPECT_GT(solid->VertexCount(), 0u);

  const glm::vec3 above = chunk.VoxelIndexToPosition(8, 40, 8);
  rt::RaycastHit hit;
  ASSERT_TRUE(rt::Physics::Raycast({above, {0, -1, 0}}, hit, 100.0f));
  // A plant is hit through the no-collide child, so the object hit may be the chunk or a direct
  // child of it.
  EXPECT_TRUE(hit.object() == &object || hit.object()->parent() == &object);
  EXPECT_EQ(Errors(), 0);
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Warning), 0);
}

}  // namespace
