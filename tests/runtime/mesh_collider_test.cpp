// Mesh colliders built on request (MeshCollider::SetMesh) and the inner-edge smoothing of meshes that are
// more than one flat floor.
#include <cmath>

#include "physics_test_world.h"

namespace rt::testing {
namespace {

class MeshColliderTest : public PhysicsTest {};

// SetMesh takes the mesh in inside the call, so a budgeted caller pays for it; a plain field write
// waits for the next physics step. Either way the world ends up the same.
TEST_F(MeshColliderTest, SetMeshBuildsTheColliderAtOnceWhereItCan) {
  struct Case {
    const char* what;
    bool viaSetMesh;
    bool empty;
    bool active;
    bool inWorldAtOnce;
    bool inWorldAfterStep;
  };
  const Case cases[] = {
      {"SetMesh", true, false, true, true, true},
      {"field write", false, false, true, false, true},
      {"SetMesh with an empty mesh", true, true, true, false, false},
      {"SetMesh on an inactive object", true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object& o = runtime.CreateObject(c.what);
    o.SetActive(c.active);
    auto& collider = o.AddComponent<MeshCollider>();
    auto mesh = c.empty ? std::make_shared<Mesh>() : QuadGridMesh(4);
    if (c.viaSetMesh)
      collider.SetMesh(mesh);
    else
      collider.sharedMesh = mesh;
    EXPECT_EQ(collider.sharedMesh, mesh);
    EXPECT_EQ(world().Contains(collider), c.inWorldAtOnce);
    Steps(1);
    EXPECT_EQ(world().Contains(collider), c.inWorldAfterStep);
    runtime.Destroy(o);
    Steps(1);
  }
}

// Replacing the mesh through SetMesh rebuilds at once too: a ray sees the new floor before any step.
TEST_F(MeshColliderTest, SetMeshReplacesTheBuiltCollider) {
  MeshCollider& floor = MeshFloor("floor", FloorMesh(10, 0.0f));
  Steps(1);
  floor.SetMesh(FloorMesh(10, 2.0f));
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 10.0f, Physics::kAllLayers));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
}

// A chunk-like mesh of separate unit quads: a floor with a wall of quads standing on it. A body pushed
// along the floor into the wall slides level over the floor's seams, and the concave edge where floor and
// wall meet stops it like a wall, not like more floor.
TEST_F(MeshColliderTest, BodyPushedIntoAWallOfQuadsStopsThereAndStaysLevel) {
  auto mesh = QuadGridMesh(6);
  std::vector<glm::vec3> vertices = mesh->vertices();
  std::vector<std::uint32_t> indices = mesh->GetTriangles(0);
  constexpr float kWallX = 4.0f;
  for (int y = 0; y < 3; ++y)
    for (int z = -6; z < 6; ++z) {
      const auto first = std::uint32_t(vertices.size());
      const float fy = float(y), fz = float(z);
      // Facing -x, towards the body.
      vertices.insert(vertices.end(),
                      {{kWallX, fy, fz}, {kWallX, fy, fz + 1}, {kWallX, fy + 1, fz + 1}, {kWallX, fy + 1, fz}});
      for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + corner);
    }
  auto walled = std::make_shared<Mesh>();
  walled->SetVertices(std::move(vertices));
  walled->SetTriangles(std::move(indices), 0);
  MeshFloor("floor and wall", walled);  // the floor runs on behind it: three triangles on each foot edge

  Rigidbody& body = SettledPlayer();
  Object& player = body.object();
  float highest = -INFINITY;
  for (int i = 0; i < 150; ++i) {
    body.velocity = {3.0f, body.velocity.y, 0.0f};
    Steps(1);
    highest = std::max(highest, player.transform().position().y);
  }
  EXPECT_NEAR(player.transform().position().x, kWallX - player.GetComponent<CapsuleCollider>()->radius, 0.05f)
      << "stopped by the wall";
  EXPECT_NEAR(player.transform().position().y, 1.0f, 0.01f);
  EXPECT_LT(highest, 1.02f) << "neither climbing the wall nor bumping on the floor's seams";
}

}  // namespace
}  // namespace rt::testing
