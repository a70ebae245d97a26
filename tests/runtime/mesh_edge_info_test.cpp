// The inner-edge data of mesh colliders against Bullet's own btGenerateInternalEdgeInfo, which finds the
// same edges through the mesh's tree: on meshes where no edge has more than two triangles, the two must
// agree triangle by triangle.
#include "runtime/physics/mesh_edge_info.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace rt::testing {
namespace {

struct TriangleMesh {
  std::vector<btScalar> vertices;  // x, y, z per vertex
  std::vector<int> indices;

  // A quad with its own four corners, as a chunk's collider writes each face: two triangles 0 1 3, 1 2 3.
  void AddQuad(const std::array<btVector3, 4>& corners) {
    const int first = int(vertices.size() / 3);
    for (const btVector3& c : corners) vertices.insert(vertices.end(), {c.x(), c.y(), c.z()});
    for (const int corner : {0, 1, 3, 1, 2, 3}) indices.push_back(first + corner);
  }
};

// Unit cube columns standing on y = 0, `height(x, z)` blocks high over the cells -n..n-1, drawn as a
// chunk's collider is: the top of each column and every side face that is not covered by its neighbour.
TriangleMesh BlockTerrain(int n, const std::function<int(int, int)>& height) {
  TriangleMesh mesh;
  auto h = [&](int x, int z) { return x < -n || x >= n || z < -n || z >= n ? 0 : height(x, z); };
  for (int x = -n; x < n; ++x)
    for (int z = -n; z < n; ++z) {
      const btScalar fx = btScalar(x), fz = btScalar(z), top = btScalar(h(x, z));
      mesh.AddQuad({btVector3(fx, top, fz + 1), btVector3(fx + 1, top, fz + 1), btVector3(fx + 1, top, fz),
                    btVector3(fx, top, fz)});
      for (int y = h(x + 1, z); y < h(x, z); ++y) {  // facing +x
        const btScalar fy = btScalar(y);
        mesh.AddQuad({btVector3(fx + 1, fy + 1, fz), btVector3(fx + 1, fy + 1, fz + 1), btVector3(fx + 1, fy, fz + 1),
                      btVector3(fx + 1, fy, fz)});
      }
      for (int y = h(x - 1, z); y < h(x, z); ++y) {  // facing -x
        const btScalar fy = btScalar(y);
        mesh.AddQuad({btVector3(fx, fy + 1, fz + 1), btVector3(fx, fy + 1, fz), btVector3(fx, fy, fz),
                      btVector3(fx, fy, fz + 1)});
      }
      for (int y = h(x, z + 1); y < h(x, z); ++y) {  // facing +z
        const btScalar fy = btScalar(y);
        mesh.AddQuad({btVector3(fx + 1, fy + 1, fz + 1), btVector3(fx, fy + 1, fz + 1), btVector3(fx, fy, fz + 1),
                      btVector3(fx + 1, fy, fz + 1)});
      }
      for (int y = h(x, z - 1); y < h(x, z); ++y) {  // facing -z
        const btScalar fy = btScalar(y);
        mesh.AddQuad({btVector3(fx, fy + 1, fz), btVector3(fx + 1, fy + 1, fz), btVector3(fx + 1, fy, fz),
                      btVector3(fx, fy, fz)});
      }
    }
  return mesh;
}

// A closed, smooth, convex surface with corners off any grid: every edge bends by a small angle.
TriangleMesh Sphere(int rings, int segments) {
  TriangleMesh mesh;
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const double theta = M_PI * r / rings, phi = 2 * M_PI * s / segments;
      mesh.vertices.insert(mesh.vertices.end(), {btScalar(std::sin(theta) * std::cos(phi)), btScalar(std::cos(theta)),
                                                 btScalar(std::sin(theta) * std::sin(phi))});
    }
  auto at = [&](int r, int s) { return r * segments + (s % segments); };
  for (int r = 1; r < rings - 1; ++r)
    for (int s = 0; s < segments; ++s)
      for (const int v : {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r, s + 1)})
        mesh.indices.push_back(v);
  return mesh;
}

// The same mesh with every third triangle wound the other way: its neighbours see it facing back.
TriangleMesh WithSomeTrianglesTurned(TriangleMesh mesh) {
  for (std::size_t t = 0; t < mesh.indices.size() / 3; t += 3) std::swap(mesh.indices[3 * t], mesh.indices[3 * t + 1]);
  return mesh;
}

void ExpectSameEdgeInfo(const TriangleMesh& mesh) {
  btIndexedMesh part;
  part.m_numTriangles = int(mesh.indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = int(mesh.vertices.size() / 3);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  btTriangleIndexVertexArray triangles;
  triangles.addIndexedMesh(part, PHY_INTEGER);
  btBvhTriangleMeshShape shape(&triangles, true);
  btTriangleInfoMap expected, actual;
  btGenerateInternalEdgeInfo(&shape, &expected);
  BuildMeshEdgeInfo(mesh.vertices, mesh.indices, actual);

  ASSERT_EQ(actual.size(), expected.size());
  for (int t = 0; t < part.m_numTriangles; ++t) {
    SCOPED_TRACE("triangle " + std::to_string(t));
    const btTriangleInfo* want = expected.find(btHashInt(t));
    const btTriangleInfo* got = actual.find(btHashInt(t));
    ASSERT_EQ(got != nullptr, want != nullptr);
    if (!want) continue;
    EXPECT_EQ(got->m_flags, want->m_flags);
    EXPECT_NEAR(got->m_edgeV0V1Angle, want->m_edgeV0V1Angle, 1e-5f);
    EXPECT_NEAR(got->m_edgeV1V2Angle, want->m_edgeV1V2Angle, 1e-5f);
    EXPECT_NEAR(got->m_edgeV2V0Angle, want->m_edgeV2V0Angle, 1e-5f);
  }
}

TEST(MeshEdgeInfoTest, AgreesWithBulletOnBlockTerrainAndCurvedSurfaces) {
  struct Case {
    const char* what;
    TriangleMesh mesh;
  };
  const Case cases[] = {
      {"flat floor of quads", BlockTerrain(4, [](int, int) { return 1; })},
      {"staircase", BlockTerrain(4, [](int x, int) { return x + 5; })},
      {"stepped pyramid", BlockTerrain(4, [](int x, int z) { return 5 - std::max(std::abs(x), std::abs(z)); })},
      {"sphere", Sphere(12, 16)},
      {"pyramid wound both ways",
       WithSomeTrianglesTurned(BlockTerrain(3, [](int x, int z) { return 4 - std::max(std::abs(x), std::abs(z)); }))},
      {"sphere wound both ways", WithSomeTrianglesTurned(Sphere(8, 10))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameEdgeInfo(c.mesh);
  }
}

}  // namespace
}  // namespace rt::testing
