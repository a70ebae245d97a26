// Colliders, blocks drawn with their own mesh, and the split of large render meshes into containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "meshing/chunk_mesh_creator.h"
#include "meshing/mesher_test_world.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/layers.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/rigidbody.h"

namespace {

using namespace mesher_test_world;
using Voxaria::ColliderType;
using Voxaria::Engine;
using Voxaria::MeshRotation;
using Voxaria::Transparency;

constexpr std::size_t kCubeVertices = 24;  // the runtime's unit cube, the default Cube

class ChunkCollidersTest : public MesherTest {};

// One block alone in the chunk: what goes into the solid collider and into the no-collide child.
struct ColliderCase {
  // Chooses between a block with its own mesh and a plain cube block.
  bool customMesh;
  ColliderType collider;
  // Vertices expected in the chunk's own collider, the one that stops bodies.
  std::size_t solidVertices;
  // Vertices expected in the child that can be pointed at but walked through. Zero means that the
  // child must not exist.
  std::size_t noCollideVertices;
};

class ColliderTable : public MesherTest, public ::testing::WithParamInterface<ColliderCase> {};

TEST_P(ColliderTable, GivesEachKindOfBlockItsCollider) {
  const ColliderCase& c = GetParam();
  const Block block = c.customMesh ? kCustom : kSolid;  // the custom mesh is one triangle of 3 vertices
  // The block type is changed before the rebuild, which is when colliders are gathered.
  Type(block).VColliderType = c.collider;
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, block);
  Rebuild(chunk);
  // The collider has a mesh even when nothing solid went into it, so the cases with 0 vertices
  // expect an empty mesh, not a null one.
  ASSERT_NE(SolidCollider(chunk), nullptr);
  EXPECT_EQ(SolidCollider(chunk)->VertexCount(), c.solidVertices);
  EXPECT_EQ(NoCollideVertexCount(chunk), c.noCollideVertices);
  EXPECT_EQ(NoCollideChild(chunk) != nullptr, c.noCollideVertices > 0);
  EXPECT_EQ(Errors(), 0);
}

// A plain block with a mesh collider has no mesh of its own to offer and adds nothing. A custom
// block with a mesh collider adds twice: its 3 vertices to the solid collider and the default Cube
// to the child. With the cube type that Cube goes into the solid collider instead, and with none
// it goes into the child alone.
INSTANTIATE_TEST_SUITE_P(Kinds, ColliderTable,
                         ::testing::Values(ColliderCase{false, ColliderType::cube, 24,
                                                        0},  // a quad under each of its six faces
                                           ColliderCase{false, ColliderType::mesh, 0, 0},
                                           ColliderCase{false, ColliderType::none, 0, kCubeVertices},
                                           ColliderCase{true, ColliderType::cube, kCubeVertices, 0},
                                           ColliderCase{true, ColliderType::mesh, 3, kCubeVertices},
                                           ColliderCase{true, ColliderType::none, 0, kCubeVertices}));

// Three blocks in a row have 18 faces, 4 of which touch a neighbour and are left out, so 14
// remain. The collider must leave out the same ones.
TEST_F(ChunkCollidersTest, CubeColliderQuadsLieExactlyUnderTheDrawnFaces) {
  Voxaria::Chunk& chunk = Spawn();
  for (int x = 0; x < 3; ++x) chunk.SetVoxelSimple(x, 1, 1, kSolid);
  Engine::ShowBorderFaces = true;
  const rt::Mesh& render = Rebuild(chunk);
  const rt::Mesh& collider = *SolidCollider(chunk);
  const std::vector<Quad> drawn = Quads(render), colliding = Quads(collider);
  ASSERT_EQ(drawn.size(), 14u);  // the middle block hides its left and right faces, its neighbours one each
  ASSERT_EQ(colliding.size(), drawn.size());
  // The quads are compared by index, so the collider has to list its faces in the same order as
  // the render mesh.
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_NEAR(glm::distance(drawn[i].centre, colliding[i].centre), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(drawn[i].normal, colliding[i].normal), 0.0f, 1e-5f);
  }
  // Exactly on the cube: every coordinate a whole or a half, never the render faces' 0.5001.
  for (const glm::vec3& v : collider.vertices())
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(2.0f * v[axis], std::round(2.0f * v[axis]));
}

TEST_F(ChunkCollidersTest, WithCollidersOffTheColliderKeepsItsMeshAndNoChildIsMade) {
  // With colliders on, this type would go into a no-collide child, so the missing child shows that
  // the setting was obeyed.
  Type(kSemi).VColliderType = ColliderType::none;
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  Rebuild(chunk);
  const rt::Mesh* before = SolidCollider(chunk);
  ASSERT_NE(before, nullptr);

  Engine::GenerateColliders = false;
  chunk.SetVoxelSimple(2, 2, 2, kSemi);
  Rebuild(chunk);
  // The same mesh as before, not an equal one: the rebuild leaves the collider alone, even though
  // a block has been added since.
  EXPECT_EQ(SolidCollider(chunk), before);
  EXPECT_EQ(NoCollideChild(chunk), nullptr);
  EXPECT_TRUE(world::MeshCreatorOf(chunk).lists.colliderVertices.empty());
}

// The turn of a custom mesh about the vertical axis: the example vertex (0.25, 0, 0.5) of a block at
// voxel (1, 2, 3).
struct RotationCase {
  MeshRotation rotation;
  // Where the example vertex ends up in the chunk's space: turned first, then moved by the voxel's
  // index.
  glm::vec3 drawnAt;
};

class CustomMeshRotation : public MesherTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(CustomMeshRotation, TurnsEveryVertexAndMovesItToTheVoxel) {
  // The second vertex lies on the vertical axis, so no turn moves it and it lands at (1, 2.5, 3)
  // in each case. The first lies off the axis and shows the turn.
  Type(kCustom).VMesh = MakeMesh({{0.25f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.0f}}, {0, 1, 2});
  Type(kCustom).VRotation = GetParam().rotation;
  Type(kCustom).VColliderType = ColliderType::mesh;
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 2, 3, kCustom);
  const rt::Mesh& mesh = Rebuild(chunk);
  ASSERT_EQ(mesh.VertexCount(), 3u);
  EXPECT_NEAR(glm::distance(mesh.vertices()[0], GetParam().drawnAt), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::distance(mesh.vertices()[1], glm::vec3(1.0f, 2.5f, 3.0f)), 0.0f, 1e-6f);
  // The mesh's texture coordinates address the atlas as they are; its collider turns with it.
  EXPECT_EQ(mesh.uv()[0], glm::vec2(0.25f, 0.75f));
  // Custom meshes are drawn in submesh 1, and their corner order survives the turn.
  EXPECT_EQ(mesh.GetTriangles(1), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_NEAR(glm::distance(SolidCollider(chunk)->vertices()[0], GetParam().drawnAt), 0.0f, 1e-6f);
  // Its normals are those of the turned triangle, the way it is drawn.
  const auto& v = mesh.vertices();
  // The normal is worked out from the vertices as drawn, so normals left unturned would fail.
  const glm::vec3 facing = glm::normalize(glm::cross(v[1] - v[0], v[2] - v[0]));
  ASSERT_EQ(mesh.normals().size(), 3u);
  for (const glm::vec3& normal : mesh.normals()) EXPECT_NEAR(glm::distance(normal, facing), 0.0f, 1e-6f);
}

// Seen as offsets in x and z, back turns (0.25, 0.5) into (-0.25, -0.5), left into (-0.5, 0.25)
// and right into (0.5, -0.25). Adding voxel (1, 2, 3) gives the positions listed. The value 9
// names no rotation and is treated as none.
INSTANTIATE_TEST_SUITE_P(Rotations, CustomMeshRotation,
                         ::testing::Values(RotationCase{MeshRotation::none, {1.25f, 2.0f, 3.5f}},
                                           RotationCase{MeshRotation::back, {0.75f, 2.0f, 2.5f}},
                                           RotationCase{MeshRotation::left, {0.5f, 2.0f, 3.25f}},
                                           RotationCase{MeshRotation::right, {1.5f, 2.0f, 2.75f}},
                                           RotationCase{static_cast<MeshRotation>(9), {1.25f, 2.0f, 3.5f}}));

TEST_F(ChunkCollidersTest, ACustomBlockEnclosedBySolidBlocksAddsNothing) {
  Type(kCustom).VColliderType = ColliderType::mesh;
  Type(kSolid).VColliderType = ColliderType::mesh;  // the solid blocks themselves add no collider
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kCustom);
  for (const Index n : {Index{1, 2, 1}, Index{1, 0, 1}, Index{2, 1, 1}, Index{0, 1, 1}, Index{1, 1, 2}, Index{1, 1, 0}})
    chunk.SetVoxelSimple(n, kSolid);
  Rebuild(chunk);
  // With all six neighbours solid the block cannot be seen or reached. Its mesh, its collider and
  // the Cube it would put into the no-collide child are all left out.
  EXPECT_TRUE(world::RenderMeshOf(chunk)->GetTriangles(1).empty());
  EXPECT_EQ(SolidCollider(chunk)->VertexCount(), 0u);
  EXPECT_EQ(NoCollideChild(chunk), nullptr);

  // The new neighbour must not add cube quads of its own, so that the 3 collider vertices counted
  // below are those of the custom block.
  Type(kSemi).VColliderType = ColliderType::mesh;
  chunk.SetVoxelSimple(1, 1, 0, kSemi);  // one side open: the block is drawn and collides again
  Rebuild(chunk);
  EXPECT_EQ(world::RenderMeshOf(chunk)->GetTriangles(1).size(), 3u);
  EXPECT_EQ(SolidCollider(chunk)->VertexCount(), 3u);
}

TEST_F(ChunkCollidersTest, ACustomBlockWithoutAMeshIsReportedForEachVoxelAndDrawsNothing) {
  Type(kCustom).VMesh = nullptr;
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kCustom);
  chunk.SetVoxelSimple(2, 2, 2, kCustom);
  // A normal block among the faulty ones: the rebuild has to carry on after an error.
  chunk.SetVoxelSimple(1, 2, 2, kSolid);
  const rt::Mesh& mesh = Rebuild(chunk);
  EXPECT_EQ(Errors(), 2);
  EXPECT_TRUE(
      Logged(rt::LogLevel::Error, "Voxaria: The voxel id 4 uses a custom mesh, but no mesh has been assigned!"));
  EXPECT_TRUE(mesh.GetTriangles(1).empty());
  // Vertices and texture coordinates stay equal in number, so the skipped blocks left nothing half
  // added.
  EXPECT_EQ(mesh.uv().size(), mesh.VertexCount());
}

TEST_F(ChunkCollidersTest, ACustomMeshWithoutATextureCoordinatePerVertexIsLeftOutOncePerRebuild) {
  auto mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  // One coordinate for three vertices. Appending this mesh would put the coordinates of later
  // vertices out of step.
  mesh->SetUVs({glm::vec2(0.0f)});
  Type(kCustom).VMesh = mesh;
  Voxaria::Chunk& chunk = Spawn();
  // Four voxels of the type give one error, unlike a missing mesh, which is reported for each
  // voxel.
  for (int z = 0; z < 4; ++z) chunk.SetVoxelSimple(1, 1, z, kCustom);
  const rt::Mesh& render = Rebuild(chunk);
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(render.VertexCount(), 0u);
}

// Two custom blocks one after the other in the rebuild's order: the first with 65528 vertices, the
// second with `second` vertices. At 65535 together the second starts a new mesh.
struct SpillCase {
  // Vertices of the second block's mesh, the amount that decides on which side of the limit the
  // sum falls.
  std::size_t second;
  std::size_t containers;
  // What is left in the chunk's own mesh, which holds the part built last.
  std::size_t ownVertices;
};

class CustomMeshSpill : public MesherTest, public ::testing::WithParamInterface<SpillCase> {};

TEST_P(CustomMeshSpill, StartsANewMeshWhenTheWholeMeshWouldReachTheIndexLimit) {
  Type(kCustom).VMesh = MeshWithVertices(65528);
  // A second type is turned into a custom block, because the two meshes need different sizes.
  Type(kClear).VCustomMesh = true;
  Type(kClear).VMesh = MeshWithVertices(GetParam().second);
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kCustom);
  chunk.SetVoxelSimple(1, 1, 2, kClear);
  const rt::Mesh& own = Rebuild(chunk);
  const std::vector<const rt::Mesh*> containers = Containers(chunk);
  ASSERT_EQ(containers.size(), GetParam().containers);
  EXPECT_EQ(own.VertexCount(), GetParam().ownVertices);
  EXPECT_EQ(own.uv().size(), own.VertexCount());
  if (!containers.empty()) {
    // The first mesh moves to the container whole. A custom mesh is not divided between two
    // meshes.
    EXPECT_EQ(containers[0]->VertexCount(), 65528u);
    EXPECT_EQ(containers[0]->SubMeshCount(), 2);
    EXPECT_EQ(own.GetTriangles(1).front(), 0u) << "the new mesh counts its vertices from 0";
  }
  EXPECT_EQ(Errors(), 0);
}

// 65528 + 7 = 65535 reaches the limit, so the first mesh is moved out and 7 vertices remain. 65528
// + 6 = 65534 stays below it, so both fit in the chunk's own mesh.
INSTANTIATE_TEST_SUITE_P(Boundary, CustomMeshSpill,
                         ::testing::Values(SpillCase{7, 1, 7},        // 65535: spill first
                                           SpillCase{6, 0, 65534}));  // one fewer: appended

// Cube faces are checked after they are added, custom meshes before. The first face brings 65528
// to 65532, which closes the container with that face in it, and the other five faces leave 20
// vertices in the chunk's own mesh.
TEST_F(ChunkCollidersTest, TheCubeFaceThatPassesTheLimitIsTheLastOfItsContainer) {
  Type(kCustom).VMesh = MeshWithVertices(65528);
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kCustom);
  // The two blocks touch at an edge, not a face, so all six faces are drawn.
  chunk.SetVoxelSimple(1, 2, 2, kSolid);  // after the custom block in the rebuild's order
  const rt::Mesh& own = Rebuild(chunk);
  const std::vector<const rt::Mesh*> containers = Containers(chunk);
  ASSERT_EQ(containers.size(), 1u);
  EXPECT_EQ(containers[0]->VertexCount(), 65532u) << "the block's first face went past 65530";
  EXPECT_EQ(own.VertexCount(), 20u);
  EXPECT_EQ(own.GetTriangles(0).front(), 0u);
}

TEST_F(ChunkCollidersTest, AChunkThatSpillsKeepsEveryCollider) {
  Type(kCustom).VMesh = MeshWithVertices(65528);
  Type(kCustom).VColliderType = ColliderType::cube;
  Type(kSemi).VColliderType = ColliderType::none;
  Voxaria::Chunk& chunk = Spawn();
  // In the rebuild's order: a walk-through block; the large mesh, which spills it; a solid block, which
  // spills the large mesh at its first face; another walk-through block.
  chunk.SetVoxelSimple(0, 0, 1, kSemi);
  chunk.SetVoxelSimple(1, 1, 1, kCustom);
  chunk.SetVoxelSimple(1, 2, 2, kSolid);
  chunk.SetVoxelSimple(2, 2, 2, kSemi);
  Rebuild(chunk);
  // The large mesh pushes out the faces drawn before it, and the solid block's first face then
  // fills the second container.
  ASSERT_EQ(Containers(chunk).size(), 2u);
  // Vertices for the colliders are gathered over the whole rebuild and must not be cleared with
  // the render lists at a spill. 24 from the Cube and 24 from the quads make 48.
  EXPECT_EQ(SolidCollider(chunk)->VertexCount(), kCubeVertices + 6 * 4) << "the Cube and all six face quads";
  EXPECT_EQ(NoCollideVertexCount(chunk), 2 * kCubeVertices) << "from before the first spill and after the last";
}

TEST_F(ChunkCollidersTest, WithoutAContainerTemplateAChunkKeepsEveryVertexInItsOwnMesh) {
  // Cleared on the template before spawning, so the new chunk has nothing to make containers from.
  chunkTemplate->GetComponent<Voxaria::Chunk>()->MeshContainer = {};
  Type(kCustom).VMesh = MeshWithVertices(65528);
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kCustom);
  chunk.SetVoxelSimple(1, 2, 2, kSolid);
  const rt::Mesh& own = Rebuild(chunk);
  // The sum, 65552, is past the point where a container would have been made, but losing blocks
  // would be worse, so the mesh simply grows.
  EXPECT_EQ(own.VertexCount(), 65528u + 24u);
  const std::vector<std::uint32_t>& solidFaces = own.GetTriangles(0);
  ASSERT_FALSE(solidFaces.empty());
  EXPECT_EQ(*std::min_element(solidFaces.begin(), solidFaces.end()), 65528u) << "after the custom mesh's vertices";
  // The highest index is 65551, more than 16 bits can hold. It must come back as it is and not
  // wrap round to a small number.
  EXPECT_EQ(*std::max_element(solidFaces.begin(), solidFaces.end()), 65528u + 23u);
  EXPECT_EQ(Errors(), 1) << "said once, not for every face";
}

TEST_F(ChunkCollidersTest, ARebuildReplacesTheChildrenOfTheLastOne) {
  Type(kSemi).VColliderType = ColliderType::none;
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSemi);
  Rebuild(chunk);
  const rt::Object* first = NoCollideChild(chunk);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), &chunk.object());
  // The layer that WalkThrough below sets to be ignored by the others.
  EXPECT_EQ(first->layer, 26);
  runtime.Step(0.02);
  // The solid block needs no child, so a child found afterwards would be a leftover of the first
  // rebuild.
  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  Rebuild(chunk);
  // The children are counted after a step, which gives the runtime the chance to finish removing
  // objects.
  runtime.Step(0.02);
  EXPECT_EQ(chunk.object().childCount(), 0u);
}

// Real physics: a body dropped onto a block of each collider type, and a ray cast down onto it.
struct WalkThroughCase {
  bool customMesh;
  ColliderType collider;
  // The body is 0.5 high, so its centre rests 0.25 above whatever stops it: 0.75 on the floor,
  // 1.75 on the block.
  float restingHeight;  // of the body's centre
};

class WalkThrough : public MesherTest, public ::testing::WithParamInterface<WalkThroughCase> {
 protected:
  WalkThrough() {
    // Stops layers 0 to 30, layer 26 itself included, from colliding with layer 26. Without this
    // the body would land on the no-collide child.
    for (int layer = 0; layer <= 30; ++layer) runtime.layers().IgnoreLayerCollision(layer, 26, true);
    // Equal to the time given to Step, so one call corresponds to one physics step.
    runtime.time().fixedDeltaTime = 0.02f;
  }
};

TEST_P(WalkThrough, ABlockWithoutCollisionIsPointedAtButDoesNotStopAFallingBody) {
  const Block block = GetParam().customMesh ? kCustom : kSemi;
  Type(block).VColliderType = GetParam().collider;
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 0, 1, kSolid);  // the floor, top at y = 0.5
  chunk.SetVoxelSimple(1, 1, 1, block);   // the block on it, top at y = 1.5
  Rebuild(chunk);

  rt::RaycastHit hit;
  // The ignored layers affect contacts between bodies and not this ray, so the block is hit in all
  // four cases.
  ASSERT_TRUE(rt::Physics::Raycast({{1.0f, 5.0f, 1.0f}, {0.0f, -1.0f, 0.0f}}, hit));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f) << "the ray meets the block, whatever its collider";
  ASSERT_NE(hit.object(), nullptr);
  // The hit belongs to the chunk when the block is solid and to its no-collide child when it is
  // not.
  EXPECT_TRUE(hit.object() == &chunk.object() || hit.object()->parent() == &chunk.object());

  rt::Object& body = runtime.CreateObject("body");
  body.transform().localPosition = {1.0f, 3.0f, 1.0f};
  body.AddComponent<rt::BoxCollider>().size = glm::vec3(0.5f);
  // Without rotation the box stays flat, and its resting height can be compared with a fixed
  // number.
  body.AddComponent<rt::Rigidbody>().freezeRotation = true;
  // 150 steps of 0.02 are 3 seconds, enough to fall the 2.25 from 3.0 to the floor and come to
  // rest.
  for (int i = 0; i < 150; ++i) runtime.Step(0.02);
  EXPECT_NEAR(body.transform().position().y, GetParam().restingHeight, 0.05f);
}

// Both kinds of block behave alike: with no collider the body falls through to the floor, with a
// cube it stops on top.
INSTANTIATE_TEST_SUITE_P(Colliders, WalkThrough,
                         ::testing::Values(WalkThroughCase{false, ColliderType::none, 0.75f},
                                           WalkThroughCase{false, ColliderType::cube, 1.75f},
                                           WalkThroughCase{true, ColliderType::none, 0.75f},
                                           WalkThroughCase{true, ColliderType::cube, 1.75f}));

}  // namespace
