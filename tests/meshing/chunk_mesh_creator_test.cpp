// The render mesh of a chunk: which faces show, where their corners and texture coordinates go, and what
// a rebuild does with voxels it cannot draw.
#include "meshing/chunk_mesh_creator.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "meshing/mesher_test_world.h"

namespace {

using namespace mesher_test_world;
using Voxaria::Engine;
using Voxaria::Transparency;

constexpr glm::vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kRight{1, 0, 0}, kLeft{-1, 0, 0}, kForward{0, 0, 1}, kBack{0, 0, -1};

// Every index of every sub-mesh names a vertex, and every vertex has its texture coordinate.
void ExpectConsistent(const rt::Mesh& mesh) {
  EXPECT_EQ(mesh.uv().size(), mesh.VertexCount());
  for (int s = 0; s < mesh.SubMeshCount(); ++s)
    for (const std::uint32_t index : mesh.GetTriangles(s)) ASSERT_LT(index, mesh.VertexCount());
}

class ChunkMeshCreatorTest : public MesherTest {};

TEST_F(ChunkMeshCreatorTest, OneBlockGivesSixFacesInFaceOrderWithOutwardCorners) {
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 2, 1, kSolid);
  const rt::Mesh& mesh = Rebuild(chunk);

  ASSERT_EQ(mesh.VertexCount(), 24u);
  EXPECT_EQ(mesh.uv().size(), 24u);
  ASSERT_EQ(mesh.GetTriangles(0).size(), 36u);
  EXPECT_TRUE(mesh.GetTriangles(1).empty());
  // Faces come forward, back, up, down, right, left, each lying on the cube and showing outwards.
  const glm::vec3 centre{1, 2, 1};
  const std::array<glm::vec3, 6> order = {kForward, kBack, kUp, kDown, kRight, kLeft};
  const std::vector<Quad> quads = Quads(mesh);
  for (std::size_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    EXPECT_NEAR(glm::distance(quads[f].normal, order[f]), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(quads[f].centre, centre + 0.5f * order[f]), 0.0f, 1e-5f);
  }
  // Each quad is the triangles b, b+1, b+3 and b+1, b+2, b+3.
  const std::vector<std::uint32_t>& triangles = mesh.GetTriangles(0);
  for (std::uint32_t f = 0; f < 6; ++f) {
    const std::array<std::uint32_t, 6> expected = {4 * f, 4 * f + 1, 4 * f + 3, 4 * f + 1, 4 * f + 2, 4 * f + 3};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(triangles[6 * f + k], expected[k]);
  }
  // Within its own plane a face reaches 0.0001 past the cube's edges, so neighbours overlap slightly.
  EXPECT_FLOAT_EQ(mesh.vertices()[0].x, 1.5001f);  // forward, corner 0: (X+e, Y+e, Z+h)
  EXPECT_FLOAT_EQ(mesh.vertices()[0].y, 2.5001f);
  EXPECT_FLOAT_EQ(mesh.vertices()[0].z, 1.5f);
}

TEST_F(ChunkMeshCreatorTest, TwoSolidBlocksSideBySideHideTheFacesBetweenThem) {
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  chunk.SetVoxelSimple(2, 1, 1, kSolid);
  const rt::Mesh& mesh = Rebuild(chunk);
  EXPECT_EQ(Quads(mesh).size(), 10u);
  EXPECT_FALSE(HasQuad(mesh, {1.5f, 1, 1}, kRight));
  EXPECT_FALSE(HasQuad(mesh, {1.5f, 1, 1}, kLeft));
  EXPECT_TRUE(HasQuad(mesh, {0.5f, 1, 1}, kLeft));
  EXPECT_TRUE(HasQuad(mesh, {2.5f, 1, 1}, kRight));
}

// Block A at x = 1 and block B at x = 2: is A's face towards B drawn, and B's towards A?
struct NeighbourCase {
  Block a, b;
  bool aShowsTowardsB, bShowsTowardsA;
};

class FaceExposure : public MesherTest, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(FaceExposure, FollowsTheTransparencyTable) {
  const NeighbourCase& c = GetParam();
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, c.a);
  chunk.SetVoxelSimple(2, 1, 1, c.b);
  const rt::Mesh& mesh = Rebuild(chunk);
  EXPECT_EQ(HasQuad(mesh, {1.5f, 1, 1}, kRight), c.aShowsTowardsB);
  EXPECT_EQ(HasQuad(mesh, {1.5f, 1, 1}, kLeft), c.bShowsTowardsA);
  // The faces towards empty space are drawn whatever the pair.
  EXPECT_TRUE(HasQuad(mesh, {0.5f, 1, 1}, kLeft));
  EXPECT_TRUE(HasQuad(mesh, {2.5f, 1, 1}, kRight));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, FaceExposure,
    ::testing::Values(NeighbourCase{kSolid, kSolid, false, false}, NeighbourCase{kSolid, kSemi, true, false},
                      NeighbourCase{kSolid, kClear, true, true}, NeighbourCase{kSemi, kSemi, true, true},
                      NeighbourCase{kSemi, kClear, true, true}, NeighbourCase{kClear, kClear, false, false}));

TEST_F(ChunkMeshCreatorTest, EmptySpaceShowsFacesByTheEmptyBlocksOwnTransparency) {
  // Empty space made solid hides every face of a solid block; made transparent, a transparent block
  // shows nothing towards it.
  Type(kEmpty).VTransparency = Transparency::solid;
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  EXPECT_EQ(Rebuild(chunk).VertexCount(), 0u);

  Type(kEmpty).VTransparency = Transparency::transparent;
  chunk.SetVoxelSimple(1, 1, 1, kClear);
  EXPECT_EQ(Rebuild(chunk).VertexCount(), 0u);
}

// A chunk alone in the world, one block in its corner (0, S-1, 0): its left, up and back faces look
// into chunks that are not loaded.
struct BorderCase {
  bool showBorderFaces;
  std::vector<glm::vec3> shown;
};

class BorderFaces : public MesherTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(BorderFaces, TowardsAMissingChunkShowOnlyWhenAskedExceptLookingUp) {
  Engine::ShowBorderFaces = GetParam().showBorderFaces;
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(0, 3, 0, kSolid);
  const rt::Mesh& mesh = Rebuild(chunk);
  EXPECT_EQ(Quads(mesh).size(), GetParam().shown.size());
  for (const glm::vec3& normal : GetParam().shown)
    EXPECT_TRUE(HasQuad(mesh, glm::vec3(0, 3, 0) + 0.5f * normal, normal));
}

INSTANTIATE_TEST_SUITE_P(Settings, BorderFaces,
                         ::testing::Values(BorderCase{false, {kUp, kDown, kRight, kForward}},
                                           BorderCase{true, {kUp, kDown, kRight, kLeft, kForward, kBack}}));

TEST_F(ChunkMeshCreatorTest, AFaceTowardsALoadedNeighbourChunkFollowsThatChunksVoxels) {
  Voxaria::Chunk& chunk = Spawn({0, 0, 0});
  Voxaria::Chunk& left = Spawn({-1, 0, 0});
  chunk.SetVoxelSimple(0, 1, 1, kSolid);
  EXPECT_TRUE(HasQuad(Rebuild(chunk), {-0.5f, 1, 1}, kLeft)) << "empty voxel over there";
  left.SetVoxelSimple(3, 1, 1, kSolid);
  EXPECT_FALSE(HasQuad(Rebuild(chunk), {-0.5f, 1, 1}, kLeft)) << "a solid voxel over there hides it";
}

// Atlas cell (c, r) = (3, 2) with unit U = 1/16: corners 0..3 take (u+p, v+U-p), (u+U-p, v+U-p),
// (u+U-p, v+p), (u+p, v+p), with p the padding times U.
struct AtlasCase {
  float padding;
};

class AtlasCoordinates : public MesherTest, public ::testing::WithParamInterface<AtlasCase> {};

TEST_P(AtlasCoordinates, InsetTheCellByThePaddingOnEveryEdge) {
  Engine::TexturePadding = GetParam().padding;
  Type(kSolid).VTexture = {{3.0f, 2.0f}};
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  const rt::Mesh& mesh = Rebuild(chunk);
  const float U = 0.0625f, u = 3 * U, v = 2 * U, p = GetParam().padding * U;
  const std::array<glm::vec2, 4> corners = {glm::vec2(u + p, v + U - p), glm::vec2(u + U - p, v + U - p),
                                            glm::vec2(u + U - p, v + p), glm::vec2(u + p, v + p)};
  ASSERT_EQ(mesh.uv().size(), 24u);
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_FLOAT_EQ(mesh.uv()[i].x, corners[i % 4].x) << i;
    EXPECT_FLOAT_EQ(mesh.uv()[i].y, corners[i % 4].y) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Paddings, AtlasCoordinates, ::testing::Values(AtlasCase{0.0f}, AtlasCase{0.1f}));

TEST_F(ChunkMeshCreatorTest, EachFaceTakesTheCellOfItsOwnSide) {
  // Six cells, one per side: cell (side, 5). Faces come forward, back, up, down, right, left.
  Type(kSolid).VCustomSides = true;
  Type(kSolid).VTexture = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  const rt::Mesh& mesh = Rebuild(chunk);
  const std::array<int, 6> sideOfFace = {4, 5, 0, 1, 2, 3};
  for (std::size_t f = 0; f < 6; ++f) EXPECT_FLOAT_EQ(mesh.uv()[4 * f + 3].x, 0.0625f * float(sideOfFace[f])) << f;
}

TEST_F(ChunkMeshCreatorTest, EachBlockGoesIntoTheSubMeshOfItsMaterial) {
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSolid);  // material 0
  chunk.SetVoxelSimple(2, 2, 2, kClear);  // material 1
  const rt::Mesh& mesh = Rebuild(chunk);
  ASSERT_EQ(mesh.SubMeshCount(), 2);
  EXPECT_EQ(mesh.GetTriangles(0).size(), 36u);
  EXPECT_EQ(mesh.GetTriangles(1).size(), 36u);
  for (const Quad& q : Quads(mesh)) EXPECT_EQ(q.submesh, q.centre.x + q.centre.y + q.centre.z < 4.5f ? 0 : 1);
}

TEST_F(ChunkMeshCreatorTest, AnEmptyChunkGivesEmptyMeshesAndLeavesTheListsEmpty) {
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  Rebuild(chunk);
  chunk.SetVoxelSimple(1, 1, 1, kEmpty);
  const rt::Mesh& mesh = Rebuild(chunk);
  EXPECT_EQ(mesh.VertexCount(), 0u);
  EXPECT_EQ(mesh.IndexCount(), 0u);
  ASSERT_NE(SolidCollider(chunk), nullptr);
  EXPECT_EQ(SolidCollider(chunk)->VertexCount(), 0u);
  const Voxaria::ChunkMeshCreator& creator = world::MeshCreatorOf(chunk);
  EXPECT_TRUE(creator.lists.renderVertices.empty() && creator.lists.renderUVs.empty() &&
              creator.lists.colliderVertices.empty());
  EXPECT_EQ(creator.lists.renderVertexCount + creator.lists.colliderVertexCount + creator.lists.noCollideVertexCount,
            0);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ChunkMeshCreatorTest, EveryCornerOfAFaceTakesTheFacesNormal) {
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  chunk.SetVoxelSimple(2, 2, 2, kClear);
  const rt::Mesh& mesh = Rebuild(chunk);
  ASSERT_EQ(mesh.normals().size(), mesh.VertexCount());
  const std::vector<Quad> quads = Quads(mesh);
  for (std::size_t v = 0; v < mesh.VertexCount(); ++v) EXPECT_EQ(mesh.normals()[v], quads[v / 4].normal) << v;
}

// A chunk that has no faces and had none (open sky, buried rock) costs the renderer and the physics world
// nothing; one that loses its last face is cleared like any other.
TEST_F(ChunkMeshCreatorTest, AChunkWithoutFacesWritesNothingUnlessItHadSome) {
  Type(kSemi).VColliderType = Voxaria::ColliderType::none;
  Voxaria::Chunk& chunk = Spawn();
  Rebuild(chunk);
  const rt::Mesh* mesh = world::RenderMeshOf(chunk);
  ASSERT_NE(mesh, nullptr) << "the first build still gives the chunk its mesh: it counts as built";
  const std::uint64_t version = mesh->Version();
  Rebuild(chunk);
  EXPECT_EQ(mesh->Version(), version);
  EXPECT_EQ(SolidCollider(chunk), nullptr);

  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  chunk.SetVoxelSimple(2, 2, 2, kSemi);  // walked through: a no-collide child
  Rebuild(chunk);
  ASSERT_NE(NoCollideChild(chunk), nullptr);
  chunk.SetVoxelSimple(1, 1, 1, kEmpty);
  chunk.SetVoxelSimple(2, 2, 2, kEmpty);
  Rebuild(chunk);
  EXPECT_EQ(mesh->VertexCount(), 0u);
  ASSERT_NE(SolidCollider(chunk), nullptr);
  EXPECT_EQ(SolidCollider(chunk)->VertexCount(), 0u);
  EXPECT_EQ(NoCollideChild(chunk), nullptr);
  EXPECT_EQ(Errors(), 0);
}

// A chunk of one block throughout is told apart before its rows are built; what shows must still be what
// its neighbours leave open. The chunk and the neighbours spawned around it are filled with `fill`.
struct OneBlockCase {
  std::string name;
  Block fill;
  bool above;       // the neighbour above is loaded
  bool openBeside;  // the right neighbour has empty space at (0, 1, 1)
  std::size_t quads;
};

void PrintTo(const OneBlockCase& c, std::ostream* os) { *os << c.name; }

class OneBlockChunks : public MesherTest, public ::testing::WithParamInterface<OneBlockCase> {
 protected:
  void Fill(Voxaria::Chunk& chunk, Block block) {
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y)
        for (int z = 0; z < 4; ++z) chunk.SetVoxelSimple(x, y, z, block);
  }
};

TEST_P(OneBlockChunks, ShowOnlyWhatTheirNeighboursLeaveOpen) {
  const OneBlockCase& c = GetParam();
  Voxaria::Chunk& chunk = Spawn({0, 0, 0});
  Fill(chunk, c.fill);
  Voxaria::Chunk& right = Spawn({1, 0, 0});
  Fill(right, kSolid);
  if (c.openBeside) right.SetVoxelSimple(0, 1, 1, kEmpty);
  for (const Index& at : {Index(-1, 0, 0), Index(0, -1, 0), Index(0, 0, 1), Index(0, 0, -1)}) Fill(Spawn(at), kSolid);
  if (c.above) Fill(Spawn({0, 1, 0}), kSolid);
  const rt::Mesh& mesh = Rebuild(chunk);
  EXPECT_EQ(Quads(mesh).size(), c.quads);
  if (c.openBeside) {
    EXPECT_TRUE(HasQuad(mesh, {3.5f, 1, 1}, kRight));
  }
  EXPECT_EQ(Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fills, OneBlockChunks,
                         ::testing::Values(OneBlockCase{"BuriedRock", kSolid, true, false, 0},
                                           OneBlockCase{"OpenSky", kEmpty, true, false, 0},
                                           OneBlockCase{"RockUnderAMissingChunk", kSolid, false, false, 16},
                                           OneBlockCase{"RockBesideAHole", kSolid, true, true, 1},
                                           OneBlockCase{"SemiTransparentBlocksShowEachOther", kSemi, true, false, 288}),
                         [](const ::testing::TestParamInfo<OneBlockCase>& info) { return info.param.name; });

// The block face table keeps what it learnt of each block type between rebuilds; an edit of the block
// table, or a setting its entries depend on, shows in the next rebuild all the same. The chunk holds a
// solid block at (1, 1, 1) (vertices 0..23) and a custom block at (2, 2, 2) (its triangle after them).
struct TableEdit {
  std::string name;
  void (*edit)();
  void (*expect)(const rt::Mesh& mesh);
};

void PrintTo(const TableEdit& e, std::ostream* os) { *os << e.name; }

class BlockTableEdits : public MesherTest, public ::testing::WithParamInterface<TableEdit> {};

TEST_P(BlockTableEdits, ShowInTheNextRebuild) {
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  chunk.SetVoxelSimple(2, 2, 2, kCustom);
  Rebuild(chunk);
  GetParam().edit();
  GetParam().expect(Rebuild(chunk));
}

constexpr float kUnit = 0.0625f;

INSTANTIATE_TEST_SUITE_P(
    Edits, BlockTableEdits,
    ::testing::Values(TableEdit{"TextureCell",
                                [] {
                                  Engine::GetVoxelType(kSolid)->VTexture = {{5.0f, 0.0f}};
                                },
                                [](const rt::Mesh& m) { EXPECT_FLOAT_EQ(m.uv()[3].x, 5 * kUnit); }},
                      TableEdit{"Material", [] { Engine::GetVoxelType(kSolid)->VSubmeshIndex = 1; },
                                [](const rt::Mesh& m) { EXPECT_EQ(m.GetTriangles(1).size(), 36u + 3u); }},
                      TableEdit{"Padding", [] { Engine::TexturePadding = 0.25f; },
                                [](const rt::Mesh& m) { EXPECT_FLOAT_EQ(m.uv()[3].x, kUnit + 0.25f * kUnit); }},
                      TableEdit{"NewBlockTable",
                                [] {
                                  world::InstallBlocks(
                                      rt::Runtime::Current(),
                                      {{Transparency::semiTransparent}, {Transparency::solid, 0, {{7.0f, 0.0f}}}});
                                },
                                [](const rt::Mesh& m) {
                                  EXPECT_FLOAT_EQ(m.uv()[3].x, 7 * kUnit);
                                  EXPECT_EQ(m.VertexCount(), 24u) << "id 4 has no block type in the new table";
                                }},
                      TableEdit{"MeshEditedInPlace",
                                [] {
                                  Engine::GetVoxelType(kCustom)->VMesh->SetVertices(
                                      {{0.0f, 0.0f, 0.25f}, {0.5f, 0.0f, 0.25f}, {0.5f, 0.5f, 0.25f}});
                                },
                                [](const rt::Mesh& m) {
                                  ASSERT_EQ(m.VertexCount(), 27u);
                                  EXPECT_EQ(m.vertices()[24], glm::vec3(2.0f, 2.0f, 2.25f));
                                }},
                      TableEdit{"MeshReplaced",
                                [] {
                                  Engine::GetVoxelType(kCustom)->VMesh = MakeMesh(
                                      {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}, {0, 0.5f, 0}}, {0, 1, 2, 0, 2, 3});
                                },
                                [](const rt::Mesh& m) { EXPECT_EQ(m.VertexCount(), 28u); }}),
    [](const ::testing::TestParamInfo<TableEdit>& info) { return info.param.name; });

TEST_F(ChunkMeshCreatorTest, VoxelsItCannotDrawAreLeftOutAndReportedOncePerRebuild) {
  Type(kSemi).VSubmeshIndex = 5;  // the chunk has two materials
  Voxaria::Chunk& chunk = Spawn();
  chunk.SetVoxelSimple(1, 1, 1, kSolid);
  for (int z = 0; z < 4; ++z) {
    chunk.SetVoxelSimple(3, 3, z, 77);  // no block type has this id
    chunk.SetVoxelSimple(3, 1, z, kSemi);
  }
  const rt::Mesh& mesh = Rebuild(chunk);
  EXPECT_EQ(Quads(mesh).size(), 6u) << "only the good block, with every face";
  ExpectConsistent(mesh);
  EXPECT_TRUE(Logged(rt::LogLevel::Error,
                     "Voxaria: Chunk 0,0,0: left out 8 voxels whose id has no block type or whose sub-mesh index "
                     "names no material of the chunk (ids 2, 77)."));
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "Voxaria: Invalid voxel id: 77"));
  const int errorsOfOneRebuild = Errors();
  EXPECT_EQ(errorsOfOneRebuild, 2) << "eight bad voxels, not eight lines";

  Rebuild(chunk);
  EXPECT_EQ(Errors(), 2 * errorsOfOneRebuild);
  EXPECT_TRUE(world::MeshCreatorOf(chunk).lists.renderVertices.empty());
}

}  // namespace
