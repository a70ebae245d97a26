// The pass's lists against a writer that follows the rules one voxel and one face at a time: every list
// must come out the same to the last bit (vertices, texture coordinates, normals, each material's
// triangles, colliders, no-collide cubes, bounds, what spilled and where, the left-out ids). The chunks
// are plain data: random ids, whole layers of one block, level ground, loaded and missing neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/common.hpp>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "meshing/chunk_mesh_pass.h"
#include "meshing/cube_face.h"
#include "meshing/mesher_test_world.h"

namespace {

using namespace mesher_test_world;
using Voxaria::BlockFaces;
using Voxaria::ChunkMeshLists;
using Voxaria::ColliderType;
using Voxaria::Transparency;

// The block table and both writers' lists are started with this same count. A drawable block's
// submesh indexes submeshTriangles directly, so the counts have to agree.
constexpr int kMaterials = 2;
constexpr std::uint16_t kNoType = 77;  // past the block table

// The order in which a cube's faces enter the mesh.
constexpr std::array<Direction, 6> kFaceOrder = {Direction::forward, Direction::back,  Direction::up,
                                                 Direction::down,    Direction::right, Direction::left};

// The switch names back only to leave it, and the final return gives its step, so every path
// returns a value.
Index Step(Direction d) {
  switch (d) {
    case Direction::up:
      return {0, 1, 0};
    case Direction::down:
      return {0, -1, 0};
    case Direction::right:
      return {1, 0, 0};
    case Direction::left:
      return {-1, 0, 0};
    case Direction::forward:
      return {0, 0, 1};
    case Direction::back:
      break;
  }
  return {0, 0, -1};
}

// A chunk and its neighbours' layers as the pass reads them; a neighbour's layer is contiguous, (a, b)
// at a + b * side.
struct PlainChunk {
  int side = 0;
  std::vector<std::uint16_t> voxels;
  // Indexed by the numeric value of Direction, and Input hands the layers on under the same index.
  std::array<std::vector<std::uint16_t>, 6> layers;  // empty: not loaded

  // x runs fastest, then y, then z: with side 4, voxel (1, 2, 3) is at 1 + 2*4 + 3*16 = 57. There
  // is no range check, so callers pass coordinates inside the chunk.
  std::uint16_t At(int x, int y, int z) const { return voxels[std::size_t(x + y * side + z * side * side)]; }

  // The id beside (x, y, z) towards d: in the chunk, in the neighbour's layer, or unloaded.
  std::uint16_t Beside(int x, int y, int z, Direction d) const {
    // One step changes one coordinate, so outside the chunk the other two pick the cell of the
    // neighbour's layer: (y, z) for right and left, (x, z) for up and down, (x, y) for forward and
    // back. With side 4, right of (3, 1, 2) gives nx = 4, so a = 1, b = 2 and the cell is 1 + 2*4
    // = 9.
    const Index s = Step(d);
    const int nx = x + s.x, ny = y + s.y, nz = z + s.z;
    const auto inside = [this](int v) { return v >= 0 && v < side; };
    if (inside(nx) && inside(ny) && inside(nz)) return At(nx, ny, nz);
    const std::vector<std::uint16_t>& layer = layers[std::size_t(d)];
    if (layer.empty()) return Voxaria::kUnloadedVoxel;
    const bool alongY = d == Direction::up || d == Direction::down;
    const bool alongX = d == Direction::right || d == Direction::left;
    const int a = alongX ? y : x;
    const int b = alongY || alongX ? z : y;
    return layer[std::size_t(a + b * side)];
  }

  Voxaria::ChunkMeshInput Input(bool border, bool colliders, const std::vector<glm::vec3>& cubeVertices,
                                const std::vector<std::uint32_t>& cubeIndices) const {
    Voxaria::ChunkMeshInput input;
    input.voxels = voxels;
    input.side = side;
    input.bound = side;
    // Steps 1 and side express the a + b * side layout. The input holds pointers into this chunk's
    // layer vectors, so the chunk must outlive it and keep its layers unchanged. Layers that are
    // not loaded leave their entry at its default.
    for (std::size_t d = 0; d < layers.size(); ++d)
      if (!layers[d].empty()) input.neighbours[d] = {layers[d].data(), 1, side};
    input.showBorderFaces = border;
    input.generateColliders = colliders;
    input.cubeVertices = cubeVertices;
    input.cubeIndices = cubeIndices;
    return input;
  }
};

// The rules, one voxel at a time in x, y, z order, each face appended on its own.
class FaceAtATime {
 public:
  FaceAtATime(const PlainChunk& chunk, Voxaria::BlockFaceTable& table, bool border, bool colliders,
              const std::vector<glm::vec3>& cubeVertices, const std::vector<std::uint32_t>& cubeIndices)
      : chunk_(chunk),
        table_(table),
        border_(border),
        colliders_(colliders),
        cube_(cubeVertices),
        cubeIndices_(cubeIndices) {}

  // The result is moved out of out_, so one object writes one chunk.
  ChunkMeshLists Write() {
    out_.Start(kMaterials);
    // z runs fastest here although x runs fastest in storage. The lists are compared element by
    // element, so another loop order would fail even with the same set of faces.
    for (int x = 0; x < chunk_.side; ++x)
      for (int y = 0; y < chunk_.side; ++y)
        for (int z = 0; z < chunk_.side; ++z) Voxel(x, y, z);
    return std::move(out_);
  }

 private:
  Transparency Seen(std::uint16_t id) { return table_.Get(id).asNeighbour; }

  // A transparent block hides its face only towards another transparent one; other blocks hide
  // theirs only towards a solid one. So semi-transparent beside semi-transparent shows,
  // transparent beside transparent does not, and transparent beside solid shows.
  bool Shown(Transparency own, std::uint16_t beside, Direction d) {
    // This is settled before any table lookup. Random chunks also hold this id among their own
    // voxels, and the voxels beside it then follow the same border rule.
    if (beside == Voxaria::kUnloadedVoxel) return border_ || d == Direction::up;
    const Transparency seen = Seen(beside);
    return own == Transparency::transparent ? seen != Transparency::transparent : seen != Transparency::solid;
  }

  // Solid on every side; an unloaded voxel reads as the empty block.
  bool Enclosed(int x, int y, int z) {
    // Unlike Shown, this ignores the border setting and makes no exception for up. Beside a chunk
    // that is not loaded, the empty block's table entry decides whether a custom block can count
    // as enclosed.
    for (const Direction d : kFaceOrder) {
      const std::uint16_t beside = chunk_.Beside(x, y, z, d);
      const std::uint16_t read = beside == Voxaria::kUnloadedVoxel ? 0 : beside;
      if (Seen(read) != Transparency::solid) return false;
    }
    return true;
  }

  void Voxel(int x, int y, int z) {
    const std::uint16_t id = chunk_.At(x, y, z);
    if (id == 0) return;
    const BlockFaces& block = table_.Get(id);
    if (!block.drawable) {
      ++out_.skippedCount;
      // Each bad voxel is counted but its id is listed once, in the order first met: three voxels
      // of id 77 add 3 to the count and one entry to the list.
      if (std::find(out_.skippedIds.begin(), out_.skippedIds.end(), id) == out_.skippedIds.end())
        out_.skippedIds.push_back(id);
      return;
    }
    const glm::vec3 centre{float(x), float(y), float(z)};
    // A custom block returns here even when nothing is drawn, so it gets no cube faces, and a mesh
    // that is not ready is not counted as skipped.
    if (block.customMesh) {
      if (block.mesh.state == Voxaria::CustomBlockMesh::State::ready && !Enclosed(x, y, z)) Custom(block, centre);
      return;
    }
    for (const Direction d : kFaceOrder)
      if (Shown(block.transparency, chunk_.Beside(x, y, z, d), d)) Face(block, std::size_t(d), centre);
    // One cube per voxel, not per face: a block without a collider gets it even when all six of
    // its faces are hidden.
    if (block.collider == ColliderType::none && colliders_) Cube(centre, false);
  }

  void Face(const BlockFaces& block, std::size_t face, glm::vec3 centre) {
    // Read before the count grows, so the triangles point at the first of the four new corners.
    const auto base = std::uint32_t(out_.renderVertexCount);
    for (int c = 0; c < 4; ++c) {
      const glm::vec3 corner = Voxaria::kCubeFaceCorners[face][std::size_t(c)];
      out_.renderVertices.push_back(centre + corner);
      out_.renderUVs.push_back(block.uv[face][std::size_t(c)]);
      out_.renderNormals.push_back(Voxaria::kCubeFaceNormals[face]);
      out_.renderBounds.Take(centre + corner, centre + corner);
    }
    Triangles(out_.submeshTriangles[std::size_t(block.submesh)], base);
    out_.renderVertexCount += 4;
    // Render corners reach slightly past the cube so that neighbouring faces overlap. Taking the
    // sign keeps only the side of the centre each coordinate lies on, so 0.5001 becomes 0.5 and
    // -0.5001 becomes -0.5.
    if (block.collider == ColliderType::cube && colliders_) {
      // The collider's quad lies exactly on the cube.
      for (const glm::vec3& corner : Voxaria::kCubeFaceCorners[face])
        out_.colliderVertices.push_back(centre + glm::sign(corner) * 0.5f);
      Triangles(out_.colliderTriangles, std::uint32_t(out_.colliderVertexCount));
      out_.colliderVertexCount += 4;
    }
    // Checked only after the face's vertices and triangles are all in, so no face is split between
    // two meshes. The size of the render list alone decides; collider lists have no part in it.
    if (out_.renderVertices.size() > ChunkMeshLists::kSpillAfterFaceAbove) out_.Spill();
  }

  // Two triangles share the edge between corners 1 and 3; base 4 gives 4, 5, 7 and 5, 6, 7.
  static void Triangles(std::vector<std::uint32_t>& list, std::uint32_t base) {
    for (const std::uint32_t i : {0u, 1u, 3u, 1u, 2u, 3u}) list.push_back(base + i);
  }

  void Custom(const BlockFaces& block, glm::vec3 centre) {
    const Voxaria::CustomBlockMesh& mesh = block.mesh;
    // A custom mesh may be large, so room is checked before it is added, where Face checks
    // afterwards. An empty list is not spilled: that would gain no room and leave a mesh without
    // vertices.
    if (!out_.renderVertices.empty() &&
        out_.renderVertices.size() + mesh.vertices.size() >= ChunkMeshLists::kVertexIndexLimit)
      out_.Spill();
    // Must be read after the possible spill, so the indices count from the start of the list that
    // these vertices enter.
    const auto base = std::uint32_t(out_.renderVertexCount);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
      out_.renderVertices.push_back(mesh.vertices[i] + centre);
      out_.renderUVs.push_back(mesh.uvs[i]);
      out_.renderNormals.push_back(mesh.normals[i]);
    }
    for (const std::uint32_t index : mesh.indices)
      out_.submeshTriangles[std::size_t(block.submesh)].push_back(index + base);
    out_.renderVertexCount += int(mesh.vertices.size());
    // The block's own low and high corners are shifted instead of visiting each vertex; a mesh
    // without vertices has no extent to add.
    if (!mesh.vertices.empty()) out_.renderBounds.Take(centre + mesh.low, centre + mesh.high);
    if (!colliders_) return;
    // The collider lists keep their own vertex count, so the mesh's indices need a second base
    // here.
    if (block.collider == ColliderType::mesh) {
      const auto colliderBase = std::uint32_t(out_.colliderVertexCount);
      for (const glm::vec3& v : mesh.vertices) out_.colliderVertices.push_back(v + centre);
      for (const std::uint32_t index : mesh.indices) out_.colliderTriangles.push_back(index + colliderBase);
      out_.colliderVertexCount += int(mesh.vertices.size());
    }
    // Reached for every collider type: cube puts the cube among the solid colliders, while mesh
    // and none put it among the no-collide cubes. A block with a mesh collider therefore yields
    // both its mesh and a no-collide cube.
    Cube(centre, block.collider == ColliderType::cube);
  }

  // count is a reference to the chosen list's counter and has to grow last, because the index loop
  // uses its old value as the base.
  void Cube(glm::vec3 centre, bool solid) {
    std::vector<glm::vec3>& vertices = solid ? out_.colliderVertices : out_.noCollideVertices;
    std::vector<std::uint32_t>& triangles = solid ? out_.colliderTriangles : out_.noCollideTriangles;
    int& count = solid ? out_.colliderVertexCount : out_.noCollideVertexCount;
    for (const glm::vec3& v : cube_) vertices.push_back(v + centre);
    for (const std::uint32_t index : cubeIndices_) triangles.push_back(index + std::uint32_t(count));
    count += int(cube_.size());
  }

  // The chunk, the table and the cube lists are held by reference and must outlive this object.
  const PlainChunk& chunk_;
  Voxaria::BlockFaceTable& table_;
  bool border_;
  bool colliders_;
  const std::vector<glm::vec3>& cube_;
  const std::vector<std::uint32_t>& cubeIndices_;
  ChunkMeshLists out_;
};

// scattered: random ids; layered: some layers of one id; ground: level ground; cubes: solid and
// transparent cubes only, whose segments the pass writes whole.
enum class Fill { scattered, layered, ground, cubes };

struct ListsCase {
  std::string name;
  int side;
  int chunks;
  Fill fill;
  // Chance that a voxel draws an id instead of staying empty. Level ground ignores it, and layers
  // of one id do too. A drawn id can itself be empty.
  double density;
  std::size_t customVertices;  // of the custom block's mesh: enough of them make the render lists spill
};

void PrintTo(const ListsCase& c, std::ostream* os) { *os << c.name; }

void ExpectSameBounds(const Voxaria::CornerBounds& actual, const Voxaria::CornerBounds& expected, const char* what) {
  EXPECT_EQ(actual.low, expected.low) << what;
  EXPECT_EQ(actual.high, expected.high) << what;
}

// Values are compared exactly, without tolerance. The size assertion comes first because the loop
// indexes both spilled lists; when it fails it leaves only this function, so the caller has to
// look for failures itself.
void ExpectSameLists(const ChunkMeshLists& actual, const ChunkMeshLists& expected) {
  ASSERT_EQ(actual.spilled.size(), expected.spilled.size());
  for (std::size_t i = 0; i < actual.spilled.size(); ++i) {
    SCOPED_TRACE("spilled mesh " + std::to_string(i));
    EXPECT_EQ(actual.spilled[i].vertices, expected.spilled[i].vertices);
    EXPECT_EQ(actual.spilled[i].uvs, expected.spilled[i].uvs);
    EXPECT_EQ(actual.spilled[i].normals, expected.spilled[i].normals);
    EXPECT_EQ(actual.spilled[i].triangles, expected.spilled[i].triangles);
    ExpectSameBounds(actual.spilled[i].bounds, expected.spilled[i].bounds, "spilled bounds");
  }
  EXPECT_EQ(actual.renderVertices, expected.renderVertices);
  EXPECT_EQ(actual.renderUVs, expected.renderUVs);
  EXPECT_EQ(actual.renderNormals, expected.renderNormals);
  EXPECT_EQ(actual.submeshTriangles, expected.submeshTriangles);
  ExpectSameBounds(actual.renderBounds, expected.renderBounds, "render bounds");
  EXPECT_EQ(actual.colliderVertices, expected.colliderVertices);
  EXPECT_EQ(actual.colliderTriangles, expected.colliderTriangles);
  EXPECT_EQ(actual.noCollideVertices, expected.noCollideVertices);
  EXPECT_EQ(actual.noCollideTriangles, expected.noCollideTriangles);
  EXPECT_EQ(actual.renderVertexCount, expected.renderVertexCount);
  EXPECT_EQ(actual.colliderVertexCount, expected.colliderVertexCount);
  EXPECT_EQ(actual.noCollideVertexCount, expected.noCollideVertexCount);
  EXPECT_EQ(actual.skippedCount, expected.skippedCount);
  EXPECT_EQ(actual.skippedIds, expected.skippedIds);
}

class PassListsMatchFaceAtATime : public MesherTest, public ::testing::WithParamInterface<ListsCase> {
 protected:
  // The semi-transparent block loses its collider so that ordinary cubes also reach the no-collide
  // lists. With customVertices at 0 the custom block keeps the mesh it already has.
  PassListsMatchFaceAtATime() {
    Type(kSemi).VColliderType = ColliderType::none;
    if (GetParam().customVertices > 0) Type(kCustom).VMesh = MeshWithVertices(GetParam().customVertices);
    const std::shared_ptr<rt::Mesh> cube = rt::MakeCubeMesh();
    cubeVertices_ = cube->vertices();
    for (int sub = 0; sub < cube->SubMeshCount(); ++sub)
      cubeIndices_.insert(cubeIndices_.end(), cube->GetTriangles(sub).begin(), cube->GetTriangles(sub).end());
  }

  // Solid stands three times among the nine entries, so it comes up a third of the time and each
  // other id one time in nine. The id without a type exercises the left-out count.
  std::uint16_t RandomId() {
    constexpr std::array<std::uint16_t, 9> kIds = {
        kEmpty, kSolid, kSolid, kSemi, kClear, kCustom, kNoType, Voxaria::kUnloadedVoxel, kSolid};
    return kIds[std::uniform_int_distribution<std::size_t>(0, kIds.size() - 1)(rng_)];
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  // The distribution includes both ends, hence n - 1; n must be at least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Level ground: solid below `ground`, mostly `top` at it, a few scattered blocks above.
  std::uint16_t GroundId(int y, int ground, std::uint16_t top) {
    if (y < ground) return kSolid;
    // The tenth of the voxels that miss here fall through to the next line, so they are nearly
    // always empty.
    if (y == ground && Chance(0.9)) return top;
    return Chance(0.01) ? RandomId() : std::uint16_t(kEmpty);
  }

  // side² ids per layer y, at x + y·side + z·side·layers: a chunk, or (one layer) a neighbour's layer.
  std::vector<std::uint16_t> RandomIds(int side, int layers) {
    // With one layer y stays 0 and the index becomes x + z * side, which is the a + b * side that
    // Beside and Input expect.
    std::vector<std::uint16_t> ids(std::size_t(side * side * layers), kEmpty);
    // Drawn for every fill, though only level ground uses it and top. Moving or dropping a draw
    // shifts the random sequence and so changes the chunks of all cases. The range includes side,
    // which makes a chunk solid throughout; a single neighbour layer is solid whenever ground is
    // above 0, 16 times in 17 for side 16.
    const int ground = Below(side + 1);
    const std::uint16_t top = RandomId();
    for (int y = 0; y < layers; ++y) {
      const bool oneId = GetParam().fill == Fill::layered && Chance(0.6);
      const std::uint16_t layerId = RandomId();
      for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
          std::uint16_t& id = ids[std::size_t(x + y * side + z * side * layers)];
          if (GetParam().fill == Fill::ground)
            id = GroundId(y, ground, top);
          else if (GetParam().fill == Fill::cubes)
            id = Chance(GetParam().density) ? std::uint16_t(Chance(0.5) ? kSolid : kClear) : std::uint16_t(kEmpty);
          else
            id = oneId ? layerId : Chance(GetParam().density) ? RandomId() : std::uint16_t(kEmpty);
        }
    }
    return ids;
  }

  PlainChunk RandomChunk() {
    PlainChunk chunk;
    chunk.side = GetParam().side;
    chunk.voxels = RandomIds(chunk.side, chunk.side);
    for (auto& layer : chunk.layers)
      if (Chance(0.5)) layer = RandomIds(chunk.side, 1);
    return chunk;
  }

  std::vector<glm::vec3> cubeVertices_;
  std::vector<std::uint32_t> cubeIndices_;
  // The fixed seed and a new fixture for each case repeat the same chunks on every run, so a
  // reported chunk number can be reproduced with the same standard library.
  std::mt19937 rng_{20261230};
};

TEST_P(PassListsMatchFaceAtATime, OnPlainChunks) {
  const std::array<Transparency, 3> transparencies = {Transparency::solid, Transparency::semiTransparent,
                                                      Transparency::transparent};
  const std::array<ColliderType, 3> colliderTypes = {ColliderType::cube, ColliderType::mesh, ColliderType::none};
  // Table and scratch live across chunks like the lists, so anything left over from an earlier
  // chunk shows up as a difference.
  Voxaria::BlockFaceTable table;
  Voxaria::MeshPassScratch scratch;
  ChunkMeshLists lists;  // kept from chunk to chunk, as a mesher keeps its lists
  for (int n = 0; n < GetParam().chunks; ++n) {
    SCOPED_TRACE("chunk " + std::to_string(n));
    // Chunks 0, 1, 2 see empty space as solid, semi-transparent and transparent, then the cycle
    // repeats; a case of two chunks does not reach transparent. The block edits come before
    // StartRebuild so that this chunk's rebuild takes them in.
    Type(kEmpty).VTransparency = transparencies[std::size_t(n) % transparencies.size()];
    Type(kCustom).VColliderType = colliderTypes[std::size_t(Below(3))];
    const bool border = Chance(0.5);
    const bool colliders = Chance(0.8);
    const PlainChunk chunk = RandomChunk();
    table.StartRebuild(kMaterials);
    // Both writers read the same table, so the comparison tests the pass and not the table's
    // entries.
    const ChunkMeshLists expected = FaceAtATime(chunk, table, border, colliders, cubeVertices_, cubeIndices_).Write();

    lists.Start(kMaterials);
    Voxaria::BuildChunkMeshLists(chunk.Input(border, colliders, cubeVertices_, cubeIndices_), table, scratch, lists);

    ExpectSameLists(lists, expected);
    // Stops at the first chunk that differs, which keeps later chunks from burying its messages.
    if (HasFailure()) return;
  }
}

// 62 voxels fit one row of bits: 63 cuts rows into a full segment and one voxel. A 32³ chunk of scattered
// blocks or cubes passes the vertex limit; so do large custom meshes.
INSTANTIATE_TEST_SUITE_P(Chunks, PassListsMatchFaceAtATime,
                         ::testing::Values(ListsCase{"SmallScattered", 4, 120, Fill::scattered, 0.5, 0},
                                           ListsCase{"SmallLayered", 4, 120, Fill::layered, 0.5, 0},
                                           ListsCase{"OneVoxel", 1, 40, Fill::scattered, 0.8, 0},
                                           ListsCase{"StandardScattered", 16, 10, Fill::scattered, 0.4, 0},
                                           ListsCase{"StandardLayered", 16, 10, Fill::layered, 0.3, 0},
                                           ListsCase{"LevelGround", 16, 20, Fill::ground, 0.0, 0},
                                           ListsCase{"SegmentAndOne", 63, 2, Fill::layered, 0.01, 0},
                                           ListsCase{"SpillingFaces", 32, 2, Fill::scattered, 0.6, 0},
                                           ListsCase{"SpillingCubes", 32, 2, Fill::cubes, 0.5, 0},
                                           ListsCase{"SpillingCustomMeshes", 8, 6, Fill::scattered, 0.2, 9000}),
                         [](const ::testing::TestParamInfo<ListsCase>& info) { return info.param.name; });

}  // namespace
