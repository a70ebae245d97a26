// The chunk mesher against a plain reading of its rules: random chunks (scattered blocks, whole layers of
// one block, loaded and missing neighbours, neighbours of another size) are meshed by the game and, voxel
// by voxel through the chunk's own voxel walk, by the reference below. Both must give the same quads in
// the same order, the same custom meshes, the same no-collide colliders and the same left-out count.
#include <gtest/gtest.h>

#include <array>
#include <glm/geometric.hpp>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "meshing/chunk_mesh_creator.h"
#include "meshing/mesher_test_world.h"

namespace {

using namespace mesher_test_world;
using Voxaria::ColliderType;
using Voxaria::Engine;
using Voxaria::Transparency;

constexpr std::uint16_t kNoType = 77;  // past the block table
constexpr std::size_t kCubeVertices = 24;
constexpr int kMaterials = 2;

// Every id a random voxel may hold; the solid block comes more often so that some blocks are buried.
constexpr std::array<std::uint16_t, 9> kIds = {
    kEmpty, kSolid, kSolid, kSolid, kSemi, kClear, kCustom, kNoType, Voxaria::kUnloadedVoxel};

struct Face {
  Direction side;
  glm::vec3 normal;
};

// In the order the faces of one cube enter the mesh.
const std::array<Face, 6> kFaces = {{{Direction::forward, {0, 0, 1}},
                                     {Direction::back, {0, 0, -1}},
                                     {Direction::up, {0, 1, 0}},
                                     {Direction::down, {0, -1, 0}},
                                     {Direction::right, {1, 0, 0}},
                                     {Direction::left, {-1, 0, 0}}}};

struct Expected {
  std::vector<Quad> quads;
  std::size_t noCollideCubes = 0;
  int leftOut = 0;
};

// The rules read one voxel at a time, every neighbour through Chunk::GetVoxel.
class Reference {
 public:
  Reference(const Voxaria::Chunk& chunk, bool showBorderFaces, bool colliders)
      : chunk_(chunk), border_(showBorderFaces), colliders_(colliders) {}

  Expected Mesh() const {
    Expected out;
    const int s = chunk_.SideLength();
    for (int x = 0; x < s; ++x)
      for (int y = 0; y < s; ++y)
        for (int z = 0; z < s; ++z) Voxel(out, {x, y, z});
    return out;
  }

 private:
  static const Voxaria::Voxel* Drawable(std::uint16_t id) {
    if (id == 0 || id == Voxaria::kUnloadedVoxel) return nullptr;
    const Voxaria::Voxel* type = Engine::GetVoxelType(id);
    return type && type->VSubmeshIndex >= 0 && type->VSubmeshIndex < kMaterials ? type : nullptr;
  }

  // What a face sees of a voxel: a block that is not drawn (or a missing chunk) is empty space.
  static Transparency Seen(std::uint16_t id) {
    const Voxaria::Voxel* type = Drawable(id);
    return type ? type->VTransparency : Engine::GetVoxelType(0)->VTransparency;
  }

  bool Shown(Transparency own, std::uint16_t neighbour, Direction side) const {
    if (neighbour == Voxaria::kUnloadedVoxel) return border_ || side == Direction::up;
    const Transparency seen = Seen(neighbour);
    return own == Transparency::transparent ? seen != Transparency::transparent : seen != Transparency::solid;
  }

  std::uint16_t Beside(const Index& at, Direction side) const {
    return chunk_.GetVoxel(chunk_.GetAdjacentIndex(at, side));
  }

  bool Enclosed(const Index& at) const {
    for (const Face& face : kFaces)
      if (Seen(Beside(at, face.side)) != Transparency::solid) return false;
    return true;
  }

  void Voxel(Expected& out, const Index& at) const {
    const std::uint16_t id = chunk_.GetVoxel(at);
    if (id == 0) return;
    const Voxaria::Voxel* type = Drawable(id);
    if (!type) return void(++out.leftOut);
    const glm::vec3 centre = at.ToVector();
    if (type->VCustomMesh) {
      // The test's custom mesh is one quad around the voxel's centre, facing forward.
      if (!Enclosed(at)) out.quads.push_back({centre, {0, 0, 1}, type->VSubmeshIndex});
      return;
    }
    for (const Face& face : kFaces)
      if (Shown(type->VTransparency, Beside(at, face.side), face.side))
        out.quads.push_back({centre + 0.5f * face.normal, face.normal, type->VSubmeshIndex});
    if (type->VColliderType == ColliderType::none && colliders_) ++out.noCollideCubes;
  }

  const Voxaria::Chunk& chunk_;
  bool border_;
  bool colliders_;
};

enum class Fill { scattered, layered };

struct RandomCase {
  std::string name;
  int side;
  int chunks;
  Fill fill;
  double density;     // of blocks in a scattered fill or layer
  int neighbourSide;  // 0: neighbours have the chunk's own side
};

void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }

class MesherMatchesTheReference : public MesherTest, public ::testing::WithParamInterface<RandomCase> {
 protected:
  MesherMatchesTheReference() {
    // A quad around the voxel's centre: it reads back as one quad of the mesh, told apart from faces by
    // its centre. The walk-through block tests the no-collide colliders.
    Type(kCustom).VMesh =
        MakeMesh({{-0.2f, -0.2f, 0}, {0.2f, -0.2f, 0}, {0.2f, 0.2f, 0}, {-0.2f, 0.2f, 0}}, {0, 1, 2, 0, 2, 3});
    Type(kSemi).VColliderType = ColliderType::none;
  }

  std::uint16_t RandomId() { return kIds[std::uniform_int_distribution<std::size_t>(1, kIds.size() - 1)(rng_)]; }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  void FillRandomly(Voxaria::Chunk& chunk) {
    const int s = chunk.SideLength();
    for (int y = 0; y < s; ++y) {
      const int kind = GetParam().fill == Fill::layered ? std::uniform_int_distribution<int>(0, 3)(rng_) : 3;
      const std::uint16_t layerId = kind == 0 ? RandomId() : std::uint16_t(kEmpty);  // 0: one block, 1 and 2: empty
      for (int z = 0; z < s; ++z)
        for (int x = 0; x < s; ++x)
          chunk.SetVoxelSimple(x, y, z, kind == 3 && Chance(GetParam().density) ? RandomId() : layerId);
    }
  }

  // The chunk at `at` and, each with an even chance, its six neighbours, all filled at random.
  Voxaria::Chunk& SpawnWithNeighbours(const Index& at) {
    Voxaria::Chunk& chunk = Spawn(at);
    FillRandomly(chunk);
    const int side = Engine::ChunkSideLength;
    if (GetParam().neighbourSide > 0) Engine::ChunkSideLength = GetParam().neighbourSide;
    for (const Index& step :
         {Index(1, 0, 0), Index(-1, 0, 0), Index(0, 1, 0), Index(0, -1, 0), Index(0, 0, 1), Index(0, 0, -1)})
      if (Chance(0.5)) FillRandomly(Spawn(Index(at.x + step.x, at.y + step.y, at.z + step.z)));
    Engine::ChunkSideLength = side;
    return chunk;
  }

  // Every quad the rebuild wrote: the mesh containers first, in the order they were made, then the chunk's
  // own mesh.
  static std::vector<Quad> AllQuads(const Voxaria::Chunk& chunk) {
    std::vector<Quad> quads;
    std::vector<const rt::Mesh*> meshes = Containers(chunk);
    meshes.push_back(world::RenderMeshOf(chunk));
    for (const rt::Mesh* mesh : meshes) AppendQuads(*mesh, quads);
    return quads;
  }

  static void AppendQuads(const rt::Mesh& mesh, std::vector<Quad>& quads) {
    std::vector<int> submeshOf(mesh.VertexCount(), -1);
    for (int s = 0; s < mesh.SubMeshCount(); ++s)
      for (const std::uint32_t index : mesh.GetTriangles(s)) submeshOf[index] = s;
    const auto& v = mesh.vertices();
    ASSERT_EQ(mesh.normals().size(), v.size());
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
      quads.push_back({(v[i] + v[i + 1] + v[i + 2] + v[i + 3]) / 4.0f,
                       glm::normalize(glm::cross(v[i + 1] - v[i], v[i + 3] - v[i])), submeshOf[i]});
      // Each corner carries the way its quad shows, as the mesher writes it rather than works it out.
      for (std::size_t c = i; c < i + 4; ++c)
        ASSERT_LT(glm::distance(mesh.normals()[c], quads.back().normal), 1e-5f) << "vertex " << c;
    }
  }

  // The renderer culls by a mesh's bounds, which the mesher gathers as it writes: they must be what a
  // search of the vertices finds.
  static void ExpectBoundsOfTheVertices(const Voxaria::Chunk& chunk) {
    std::vector<const rt::Mesh*> meshes = Containers(chunk);
    meshes.push_back(world::RenderMeshOf(chunk));
    for (const rt::Mesh* mesh : meshes) {
      rt::Mesh searched = *mesh;
      searched.RecalculateBounds();
      EXPECT_EQ(mesh->bounds().center, searched.bounds().center);
      EXPECT_EQ(mesh->bounds().extents, searched.bounds().extents);
    }
  }

  static void ExpectSameQuads(const std::vector<Quad>& actual, const std::vector<Quad>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      const Quad& a = actual[i];
      const Quad& e = expected[i];
      ASSERT_TRUE(glm::distance(a.centre, e.centre) < 1e-3f && glm::distance(a.normal, e.normal) < 1e-3f &&
                  a.submesh == e.submesh)
          << "quad " << i << ": centre (" << a.centre.x << ", " << a.centre.y << ", " << a.centre.z << "), expected ("
          << e.centre.x << ", " << e.centre.y << ", " << e.centre.z << ")";
    }
  }

  bool ErrorMentions(const std::string& part) const {
    for (const rt::LogLine& line : runtime.logger().Lines())
      if (line.level == rt::LogLevel::Error && line.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::mt19937 rng_{20261230};
};

TEST_P(MesherMatchesTheReference, OnRandomChunks) {
  Engine::ChunkSideLength = GetParam().side;
  const std::array<Transparency, 3> transparencies = {Transparency::solid, Transparency::semiTransparent,
                                                      Transparency::transparent};
  for (int n = 0; n < GetParam().chunks; ++n) {
    SCOPED_TRACE("chunk " + std::to_string(n));
    Type(kEmpty).VTransparency = transparencies[std::size_t(n) % transparencies.size()];
    Engine::ShowBorderFaces = Chance(0.5);
    Engine::GenerateColliders = Chance(0.8);
    // Four grid steps apart, so that no chunk touches another case's chunk.
    Voxaria::Chunk& chunk = SpawnWithNeighbours(Index(4 * n, 0, 0));
    chunk.GetNeighbors();  // as the rebuild does first, so that the reference's walk sees them too
    const Expected expected = Reference(chunk, Engine::ShowBorderFaces, Engine::GenerateColliders).Mesh();
    runtime.logger().ClearLines();

    world::MeshCreatorOf(chunk).RebuildMesh();

    ExpectSameQuads(AllQuads(chunk), expected.quads);
    ExpectBoundsOfTheVertices(chunk);
    EXPECT_EQ(NoCollideVertexCount(chunk), expected.noCollideCubes * kCubeVertices);
    if (expected.leftOut > 0)
      EXPECT_TRUE(ErrorMentions("left out " + std::to_string(expected.leftOut) + " voxels"));
    else
      EXPECT_FALSE(ErrorMentions("left out"));
    if (HasFailure()) return;
  }
}

// 62 voxels fit one row of bits: the sides 62, 63 and 64 cut rows into one full segment and a rest.
INSTANTIATE_TEST_SUITE_P(Chunks, MesherMatchesTheReference,
                         ::testing::Values(RandomCase{"SmallScattered", 4, 150, Fill::scattered, 0.5, 0},
                                           RandomCase{"SmallLayered", 4, 150, Fill::layered, 0.5, 0},
                                           RandomCase{"OneVoxel", 1, 60, Fill::scattered, 0.7, 0},
                                           RandomCase{"StandardScattered", 16, 12, Fill::scattered, 0.3, 0},
                                           RandomCase{"StandardLayered", 16, 12, Fill::layered, 0.2, 0},
                                           RandomCase{"NeighboursSmaller", 4, 60, Fill::layered, 0.5, 3},
                                           RandomCase{"NeighboursLarger", 4, 60, Fill::scattered, 0.5, 6},
                                           RandomCase{"OneFullSegment", 62, 1, Fill::scattered, 0.004, 0},
                                           RandomCase{"SegmentAndOne", 63, 1, Fill::layered, 0.002, 0},
                                           RandomCase{"TwoSegments", 64, 1, Fill::scattered, 0.004, 0}),
                         [](const ::testing::TestParamInfo<RandomCase>& info) { return info.param.name; });

}  // namespace
