/*
 * Drives Mesh through its setters and checks what the mesh derives or refuses: normals, bounds,
 * version numbers, emptied sub-meshes and logged errors. Several tests start from the same
 * four-cornered quad and change one thing about it, so a difference in the result comes from that
 * change. Vertices go in before triangles, because indices are checked against the vertices
 * present when they are set. Refusals do not throw: they show up as Error lines in the fixture's
 * captured log and as empty triangle lists.
 */
#include "runtime/render/mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "runtime/loop/runtime.h"

namespace rt {
namespace {

void ExpectVec3Near(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// A runtime only to capture the error lines the mesh writes.
class MeshTest : public ::testing::Test {
 protected:
  // Capture has to be on before a test touches a mesh, since the error counts are read back from
  // the captured log.
  MeshTest() {
    runtime_.MakeCurrent();
    runtime_.logger().SetCapture(true);
    runtime_.logger().SetEcho(false);
  }
  // The count runs over the whole test, so a test that provokes several errors compares it with a
  // count taken just before the call.
  int Errors() { return runtime_.logger().Count(LogLevel::Error); }

  // A unit square in the x-z plane wound clockwise seen from above, so it faces up.
  static Mesh UpQuad() {
    // For triangle 0 1 2 the cross product of the edges (0, 0, 1) and (1, 0, 1) is (0, 1, 0),
    // which is why this winding faces up.
    Mesh mesh;
    mesh.name = "quad";
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    return mesh;
  }

 private:
  Runtime runtime_;
};

TEST_F(MeshTest, QuadNormalsFollowTheWinding) {
  Mesh up = UpQuad();
  up.RecalculateNormals();
  ASSERT_EQ(up.normals().size(), 4u);
  for (const glm::vec3& n : up.normals()) ExpectVec3Near(n, {0, 1, 0}, "clockwise from above");

  Mesh down = UpQuad();
  // Swapping the last two corners of each triangle reverses the cross product, so the same four
  // vertices now face down.
  down.SetTriangles({0, 2, 1, 0, 3, 2}, 0);
  down.RecalculateNormals();
  for (const glm::vec3& n : down.normals()) ExpectVec3Near(n, {0, -1, 0}, "counter-clockwise from above");
}

TEST_F(MeshTest, NormalsAreAreaWeightedAndUnusedVerticesGetZero) {
  Mesh mesh;
  // Vertex 0 is shared by a large triangle facing up (area 2) and a small one facing right (area 0.5);
  // vertex 5 belongs to no triangle; the two triangles are in different sub-meshes.
  mesh.SetVertices({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {9, 9, 9}});
  mesh.SetSubMeshCount(2);
  mesh.SetTriangles({0, 1, 2}, 0);
  mesh.SetTriangles({0, 3, 4}, 1);
  mesh.RecalculateNormals();
  ASSERT_EQ(mesh.normals().size(), 6u);
  // The unnormalised cross products are (0, 4, 0) and (1, 0, 0), each twice its triangle's area
  // long. Their sum is (1, 4, 0); averaging unit normals instead would lean the result to (1, 1,
  // 0). The sum also has to run across both sub-meshes.
  ExpectVec3Near(mesh.normals()[0], glm::normalize(glm::vec3(1, 4, 0)), "shared vertex");
  ExpectVec3Near(mesh.normals()[1], {0, 1, 0}, "large triangle only");
  ExpectVec3Near(mesh.normals()[3], {1, 0, 0}, "small triangle only");
  // Nothing is added up for this vertex, and normalising a zero vector by plain division would
  // give NaN, so zero has to be handled apart.
  ExpectVec3Near(mesh.normals()[5], {0, 0, 0}, "unused vertex");
}

TEST_F(MeshTest, CubeHasOutwardFacesInTheFixedOrder) {
  const auto cube = MakeCubeMesh();
  // Six faces with four corners of their own make 24 vertices, and two triangles per face make 36
  // indices. Corners shared between faces could not keep flat normals.
  ASSERT_EQ(cube->VertexCount(), 24u);
  ASSERT_EQ(cube->GetTriangles(0).size(), 36u);
  ASSERT_EQ(cube->uv().size(), 24u);
  const glm::vec3 order[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  const std::vector<glm::vec3> stored = cube->normals();

  // Recalculates on a copy, so the normals built into the cube can be compared with those that
  // follow from its winding.
  Mesh recomputed = *cube;
  recomputed.RecalculateNormals();
  for (int face = 0; face < 6; ++face) {
    // The range starts inside out, low at 1 and high at 0, so the corners alone decide it. Ending
    // at exactly 0 and 1 means that the face spans the whole texture and does not reach past it.
    glm::vec2 uvLow(1.0f), uvHigh(0.0f);
    for (int corner = 0; corner < 4; ++corner) {
      const std::size_t v = static_cast<std::size_t>(face * 4 + corner);
      const std::string what = "face " + std::to_string(face) + " corner " + std::to_string(corner);
      ExpectVec3Near(stored[v], order[face], what);
      ExpectVec3Near(recomputed.normals()[v], order[face], what + " (from winding)");
      // A corner half a unit out along its face's direction lies on that side of a unit cube
      // centred on the origin.
      EXPECT_FLOAT_EQ(glm::dot(cube->vertices()[v], order[face]), 0.5f) << what;
      uvLow = glm::min(uvLow, cube->uv()[v]);
      uvHigh = glm::max(uvHigh, cube->uv()[v]);
    }
    EXPECT_EQ(uvLow, glm::vec2(0.0f)) << face;
    EXPECT_EQ(uvHigh, glm::vec2(1.0f)) << face;
  }
  ExpectVec3Near(cube->bounds().center, {0, 0, 0}, "centre");
  ExpectVec3Near(cube->bounds().extents, {0.5f, 0.5f, 0.5f}, "extents");
}

TEST_F(MeshTest, BadTrianglesAreDroppedAndLogged) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> indices;
    int subMesh;
  };
  // The quad has vertices 0 to 3 and the mesh gets two sub-meshes, so index 4 and sub-mesh 2 are
  // the first values out of range.
  const Case cases[] = {
      {"not whole triangles", {0, 1, 2, 0}, 0},
      {"index equal to the vertex count", {0, 1, 4}, 0},
      {"huge index", {0, 1, 0xFFFFFFFFu}, 1},
      {"negative sub-mesh", {0, 1, 2}, -1},
      {"sub-mesh past the end", {0, 1, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh mesh = UpQuad();
    mesh.SetSubMeshCount(2);
    // Sub-mesh 1 starts with a triangle, so finding it empty after a refusal shows that the old
    // triangles were dropped, not kept.
    mesh.SetTriangles({3, 2, 1}, 1);
    const int errorsBefore = Errors();
    mesh.SetTriangles(c.indices, c.subMesh);
    EXPECT_EQ(Errors(), errorsBefore + 1);
    // Bad indices empty the sub-mesh they were meant for, while a bad sub-mesh number leaves the
    // existing ones as they were.
    if (c.subMesh == 0 || c.subMesh == 1) {
      EXPECT_TRUE(mesh.GetTriangles(c.subMesh).empty());
    }
    if (c.subMesh != 0) {
      EXPECT_EQ(mesh.GetTriangles(0).size(), 6u) << "untouched sub-mesh kept";
    }
    EXPECT_TRUE(mesh.GetTriangles(7).empty()) << "an unknown sub-mesh reads as empty";
    mesh.RecalculateNormals();  // must stay within the vertex array
  }
}

TEST_F(MeshTest, ShorterVerticesDropOnlyTheSubMeshesTheyWouldLeaveDangling) {
  Mesh mesh = UpQuad();
  mesh.SetSubMeshCount(2);
  mesh.SetTriangles({0, 1, 2}, 1);
  // With three vertices left the highest usable index is 2. Sub-mesh 0 is emptied whole, including
  // its first triangle, which would still fit, and that costs one error.
  mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
  EXPECT_TRUE(mesh.GetTriangles(0).empty()) << "used vertex 3";
  EXPECT_EQ(mesh.GetTriangles(1), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(Errors(), 1);
}

TEST_F(MeshTest, BoundsSpanTheVertices) {
  Mesh mesh;
  mesh.SetVertices({{1, -2, 3}, {-4, 5, 0.5f}, {2, 0, -6}});
  mesh.RecalculateBounds();
  ExpectVec3Near(mesh.bounds().min(), {-4, -2, -6}, "min");
  ExpectVec3Near(mesh.bounds().max(), {2, 5, 3}, "max");
  // On x the vertices run from -4 to 2, which gives the centre (-4 + 2) / 2 = -1 and the extent (2
  // + 4) / 2 = 3.
  ExpectVec3Near(mesh.bounds().center, {-1, 1.5f, -1.5f}, "centre");
  ExpectVec3Near(mesh.bounds().extents, {3, 3.5f, 4.5f}, "extents");

  mesh.Clear();
  // There is no vertex to take a minimum or maximum from here, so the bounds must collapse to size
  // zero.
  mesh.RecalculateBounds();
  ExpectVec3Near(mesh.bounds().size(), {0, 0, 0}, "empty mesh");
  EXPECT_TRUE(mesh.Empty());
  EXPECT_EQ(mesh.SubMeshCount(), 1);
}

TEST_F(MeshTest, EveryChangeBumpsTheVersionAndReadsDoNot) {
  // Refused triangles count as a change too, because the refusal empties the sub-mesh.
  const std::pair<const char*, std::function<void(Mesh&)>> changes[] = {
      {"vertices", [](Mesh& m) { m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}); }},
      {"uv", [](Mesh& m) { m.SetUVs({{0, 0}}); }},
      {"normals", [](Mesh& m) { m.SetNormals({{0, 1, 0}}); }},
      {"sub-mesh count", [](Mesh& m) { m.SetSubMeshCount(3); }},
      {"triangles", [](Mesh& m) { m.SetTriangles({0, 1, 2}, 0); }},
      {"refused triangles", [](Mesh& m) { m.SetTriangles({0, 1, 9}, 0); }},
      {"recalculated normals", [](Mesh& m) { m.RecalculateNormals(); }},
      {"recalculated bounds", [](Mesh& m) { m.RecalculateBounds(); }},
      {"clear", [](Mesh& m) { m.Clear(); }},
  };
  for (const auto& [what, change] : changes) {
    Mesh mesh = UpQuad();
    const std::uint64_t before = mesh.Version();
    change(mesh);
    // Asks only for a larger number, so a change may raise the version by more than one.
    EXPECT_GT(mesh.Version(), before) << what;
  }
  const Mesh mesh = UpQuad();
  const std::uint64_t before = mesh.Version();
  (void)mesh.GetTriangles(0);
  (void)mesh.bounds();
  (void)mesh.vertices();
  EXPECT_EQ(mesh.Version(), before);
}

TEST_F(MeshTest, MovedInArraysAreNotCopied) {
  std::vector<glm::vec3> vertices(1000, glm::vec3(1.0f));
  std::vector<glm::vec2> uv(1000);
  // Index 7 lies within the 1000 vertices and 999 indices make 333 whole triangles, so the array
  // is accepted. It has to be set after the vertices.
  std::vector<std::uint32_t> indices(999, 7u);
  // The addresses are noted before the moves; finding them again inside the mesh proves that the
  // buffers themselves were handed over.
  const auto* vertexData = vertices.data();
  const auto* uvData = uv.data();
  const auto* indexData = indices.data();
  Mesh mesh;
  mesh.SetVertices(std::move(vertices));
  mesh.SetUVs(std::move(uv));
  mesh.SetTriangles(std::move(indices), 0);
  EXPECT_EQ(mesh.vertices().data(), vertexData);
  EXPECT_EQ(mesh.uv().data(), uvData);
  EXPECT_EQ(mesh.GetTriangles(0).data(), indexData);
}

}  // namespace
}  // namespace rt
