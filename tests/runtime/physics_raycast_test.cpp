// Ray casts against the physics world: what is met, where, and which colliders take part.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "physics_test_world.h"

namespace rt::testing {
namespace {

// A ray and the hit it should give, all in world space. The distance is in world units, not in
// multiples of the direction's length.
struct RayCase {
  const char* what;
  glm::vec3 origin;
  glm::vec3 direction;  // not normalised on purpose: the cast must do it
  glm::vec3 point;
  glm::vec3 normal;
  float distance;
};

// Casts the case's ray, which must meet something, and checks where: the hit, for further checks.
RaycastHit ExpectMet(const RayCase& c, float tolerance) {
  // The checks do not stop on a miss, so a failing case also shows the values in the untouched or
  // cleared hit, and the caller's loop goes on.
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Ray{c.origin, c.direction}, hit));
  ExpectNear(hit.point, c.point, tolerance, "point");
  ExpectNear(hit.normal, c.normal, tolerance, "normal");
  EXPECT_NEAR(hit.distance, c.distance, tolerance);
  return hit;
}

// Adds nothing to the shared fixture. It only gives these tests their own suite name.
class RaycastTest : public PhysicsTest {};

// A 2 x 4 x 6 box at (10, 0, 0), turned 90 degrees about y: its x extent becomes 6 and its z extent 2.
TEST_F(RaycastTest, BoxHitGivesPointNormalDistanceAndObject) {
  // Once turned, the box spans x from 7 to 13, y from -2 to 2 and z from -1 to 1. The expected
  // points below follow from these faces.
  Object& box = BoxAt("box", {10, 0, 0}, {2, 4, 6});
  box.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // The first direction has length 2, and its distance must still be 7, not 3.5. The slanted ray
  // drops 3 from y = 5 to the top at y = 2 while moving 3 along x, which gives the point (10, 2,
  // 0) and the length 3 * sqrt(2).
  const RayCase cases[] = {
      {"from -x", {0, 0, 0}, {2, 0, 0}, {7, 0, 0}, {-1, 0, 0}, 7},
      {"from +x", {20, 1, 0}, {-1, 0, 0}, {13, 1, 0}, {1, 0, 0}, 7},
      {"from above", {11, 10, 0.5f}, {0, -3, 0}, {11, 2, 0.5f}, {0, 1, 0}, 8},
      {"from -z", {9, -1, -5}, {0, 0, 1}, {9, -1, -1}, {0, 0, -1}, 4},
      {"slanted", {7, 5, 0}, {3, -3, 0}, {10, 2, 0}, {0, 1, 0}, 3 * std::sqrt(2.0f)},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RaycastHit hit = ExpectMet(c, 1e-3f);
    EXPECT_EQ(hit.object(), &box);
    EXPECT_EQ(hit.collider, box.GetComponent<BoxCollider>());
  }
}

TEST_F(RaycastTest, SphereAndCapsuleAreMetOnTheirSurface) {
  Object& ball = runtime.CreateObject("ball");
  ball.transform().localPosition = {0, 0, 10};
  ball.transform().localScale = glm::vec3(2.0f);
  ball.AddComponent<SphereCollider>().radius = 1.5f;  // 3 after scaling
  Object& pill = runtime.CreateObject("pill");
  pill.transform().localPosition = {10, 0, 0};
  auto& capsule = pill.AddComponent<CapsuleCollider>();
  // The height includes the caps, so the straight part runs from y = -1.5 to 1.5. The side ray at
  // y = 1 meets that part, at x = 10 - 0.5 = 9.5.
  capsule.radius = 0.5f;
  capsule.height = 4.0f;  // along y: the caps end at y = +-2

  const RayCase cases[] = {
      {"sphere front", {0, 0, 0}, {0, 0, 1}, {0, 0, 7}, {0, 0, -1}, 7},
      {"sphere side", {10, 0, 10}, {-1, 0, 0}, {3, 0, 10}, {1, 0, 0}, 7},
      {"capsule top cap", {10, 9, 0}, {0, -1, 0}, {10, 2, 0}, {0, 1, 0}, 7},
      {"capsule side", {0, 1, 0}, {1, 0, 0}, {9.5f, 1, 0}, {-1, 0, 0}, 9.5f},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectMet(c, 2e-3f);
  }
}

TEST_F(RaycastTest, CapsuleDirectionPicksItsAxis) {
  Object& pill = runtime.CreateObject("pill");
  auto& capsule = pill.AddComponent<CapsuleCollider>();
  capsule.radius = 0.5f;
  capsule.height = 6.0f;
  const glm::vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int direction = 0; direction < 3; ++direction) {
    SCOPED_TRACE(direction);
    // Changed on the live collider with no step in between, so the casts below also show that the
    // shape is rebuilt at once.
    capsule.direction = direction;
    for (int axis = 0; axis < 3; ++axis) {
      RaycastHit hit;
      // Each ray starts 10 out on an axis and points at the origin. Along the capsule's own axis
      // it meets a cap at 10 - 3 = 7, across it the side at 10 - 0.5 = 9.5.
      ASSERT_TRUE(Physics::Raycast(Ray{axes[axis] * 10.0f, -axes[axis]}, hit));
      EXPECT_NEAR(hit.distance, axis == direction ? 7.0f : 9.5f, 2e-3f) << "cast along axis " << axis;
    }
  }
}

TEST_F(RaycastTest, MeshColliderIsMetFromItsFrontSideOnly) {
  MeshCollider& floor = MeshFloor("floor", FloorMesh(10));
  // The floor is 10 wide, so it covers x and z from -5 to 5. Raised to y = 1, it is 5 below the
  // first ray's origin, and x = 6 lies just outside it.
  floor.transform().localPosition = {0, 1, 0};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{1, 6, 2}, {0, -1, 0}}, hit));
  ExpectNear(hit.point, {1, 1, 2}, 1e-4f, "point");
  ExpectNear(hit.normal, {0, 1, 0}, 1e-4f, "normal");
  EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
  EXPECT_EQ(hit.collider, &floor);
  EXPECT_EQ(hit.object(), &floor.object());

  // This ray crosses the floor's plane inside its edges, so only the side it comes from can make
  // it miss.
  EXPECT_EQ(HitBy({1, -3, 2}, {0, 1, 0}), nullptr) << "the back of a one-sided floor";
  EXPECT_EQ(HitBy({6, 6, 2}, {0, -1, 0}), nullptr) << "beside the floor";
}

TEST_F(RaycastTest, ClosestColliderWinsWithinTheDistance) {
  Object& near = BoxAt("near", {0, 0, 5});
  BoxAt("far", {0, 0, 10});
  EXPECT_EQ(HitBy({0, 0, 0}, {0, 0, 1}), &near);
  EXPECT_EQ(HitBy({0, 0, 0}, {0, 0, 1}, 4.49f), nullptr) << "the near face is 4.5 away";
  EXPECT_EQ(HitBy({0, 0, 0}, {0, 0, 1}, 4.51f), &near);
  // A distance that is zero, negative or not a number meets nothing. NaN needs its own case
  // because every ordered comparison with it is false.
  for (const float bad : {0.0f, -1.0f, NAN}) EXPECT_EQ(HitBy({0, 0, 0}, {0, 0, 1}, bad), nullptr) << bad;
}

// A mask has one bit per layer, so 1u << 9 lets the ray meet layer 9 alone. The three boxes stand
// in line, and the name of the one met tells which layers were passed over.
TEST_F(RaycastTest, LayerMaskLeavesOutOtherLayers) {
  BoxAt("near, layer 8", {0, 0, 5}, glm::vec3(1.0f), 8);
  Object& far = BoxAt("far, layer 9", {0, 0, 10}, glm::vec3(1.0f), 9);
  Object& ignored = BoxAt("ignore raycast", {0, 0, 2}, glm::vec3(1.0f), Physics::kIgnoreRaycastLayer);
  const glm::vec3 o{0, 0, 0}, d{0, 0, 1};
  EXPECT_EQ(HitBy(o, d, INFINITY, 1u << 9), &far);
  EXPECT_EQ(HitBy(o, d, INFINITY, 1u << 3), nullptr);
  EXPECT_EQ(HitBy(o, d, INFINITY, 0), nullptr);
  // The box on the ignored layer is the nearest, at z = 2, and an explicit mask of all layers does
  // include it.
  EXPECT_EQ(HitBy(o, d, INFINITY, Physics::kAllLayers), &ignored);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{o, d}, hit));
  EXPECT_EQ(hit.object()->name, "near, layer 8") << "the default mask leaves out \"Ignore Raycast\" only";

  // A layer changed at run time counts at the next cast.
  far.layer = 3;
  // No step runs after the change: the old layer's bit has to stop matching and the new one has to
  // start in the same breath.
  EXPECT_EQ(HitBy(o, d, INFINITY, 1u << 9), nullptr);
  EXPECT_EQ(HitBy(o, d, INFINITY, 1u << 3), &far);
}

TEST_F(RaycastTest, TriggersAreMet) {
  Object& zone = BoxAt("zone", {0, 0, 5});
  zone.GetComponent<BoxCollider>()->isTrigger = true;
  EXPECT_EQ(HitBy({0, 0, 0}, {0, 0, 1}), &zone);
}

TEST_F(RaycastTest, RayStartingInsideABoxDoesNotMeetIt) {
  // The box spans -2 to 2 on each axis, with the origin inside. The ray leaves it without a hit
  // and goes on to the box behind.
  BoxAt("around", {0, 0, 0}, glm::vec3(4.0f));
  Object& beyond = BoxAt("beyond", {0, 0, 10});
  EXPECT_EQ(HitBy({0, 0, 0}, {0, 0, 1}), &beyond);
}

// The cast sees the scene as it is now, not as at the last physics step.
TEST_F(RaycastTest, ChangesBetweenStepsAreSeenAtOnce) {
  Object& box = BoxAt("box", {0, 0, 5});
  auto& collider = *box.GetComponent<BoxCollider>();
  // Met before any step has run, so a newly made collider counts at once as well.
  ASSERT_EQ(HitBy({0, 0, 0}, {0, 0, 1}), &box);

  // The box now spans y from 2.5 to 3.5, so a ray at y = 0 misses and one at y = 3 meets it.
  box.transform().localPosition = {0, 3, 5};
  EXPECT_EQ(HitBy({0, 0, 0}, {0, 0, 1}), nullptr) << "moved away";
  EXPECT_EQ(HitBy({0, 3, 0}, {0, 0, 1}), &box) << "moved here";

  // With a depth of 4 around z = 5, the front face moves from 4.5 to 3.
  collider.size = {1, 1, 4};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 3, 0}, {0, 0, 1}}, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f) << "resized";

  collider.SetEnabled(false);
  EXPECT_EQ(HitBy({0, 3, 0}, {0, 0, 1}), nullptr) << "disabled";
  EXPECT_FALSE(world().Contains(collider));
  collider.SetEnabled(true);
  EXPECT_EQ(HitBy({0, 3, 0}, {0, 0, 1}), &box) << "enabled again";

  box.SetActive(false);
  EXPECT_EQ(HitBy({0, 3, 0}, {0, 0, 1}), nullptr) << "object inactive";
  box.SetActive(true);
  EXPECT_EQ(HitBy({0, 3, 0}, {0, 0, 1}), &box) << "object active again";

  runtime.Destroy(box);
  // Unlike the changes above, destruction takes effect only at the end of a frame, so a step is
  // needed before the cast.
  Steps(1);
  EXPECT_EQ(HitBy({0, 3, 0}, {0, 0, 1}), nullptr) << "destroyed";
}

TEST_F(RaycastTest, ColliderOnAnInactiveObjectJoinsWhenItIsActivated) {
  Object& parent = runtime.CreateObject("parent");
  parent.SetActive(false);
  Object& box = BoxAt("box", {0, 0, 5});
  // True keeps the world position. The box itself was never switched off; it is inactive only
  // through its parent.
  box.SetParent(&parent, true);
  EXPECT_EQ(HitBy({0, 0, 0}, {0, 0, 1}), nullptr);
  parent.SetActive(true);
  EXPECT_EQ(HitBy({0, 0, 0}, {0, 0, 1}), &box);
}

TEST_F(RaycastTest, MeshColliderFollowsItsMesh) {
  // The second argument of FloorMesh is the height of the floor, so from y = 10 the expected
  // distance is 10 minus that height.
  MeshCollider& collider = MeshFloor("floor", FloorMesh(4, 0));
  const glm::vec3 down{0, -1, 0};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, down}, hit));
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);

  collider.sharedMesh = FloorMesh(4, 3);  // replaced
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, down}, hit));
  EXPECT_NEAR(hit.distance, 7.0f, 1e-4f) << "the replacement mesh";

  auto wider = FloorMesh(20, 5);  // the same mesh object changed in place
  // Only the vertices are replaced. The ray at x = 8 lies outside the old floor, which ended at x
  // = 2, so the bounds have to follow the mesh as well as the height.
  collider.sharedMesh->SetVertices(wider->vertices());
  ASSERT_TRUE(Physics::Raycast(Ray{{8, 10, 0}, down}, hit));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-4f) << "the mesh changed in place";

  // The mesh is still assigned but has nothing in it, which takes the collider out of the world
  // just as a missing mesh does.
  collider.sharedMesh->Clear();
  EXPECT_EQ(HitBy({0, 10, 0}, down), nullptr) << "emptied";
  EXPECT_FALSE(world().Contains(collider));

  collider.sharedMesh = nullptr;
  EXPECT_EQ(HitBy({0, 10, 0}, down), nullptr) << "no mesh";
  // The collider has been without a mesh, and has to come back by itself when it gets one.
  collider.sharedMesh = FloorMesh(4, 1);
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, down}, hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f) << "a mesh given later";
  EXPECT_TRUE(world().Contains(collider));
}

// A mesh collider that has settled (synced, cooked or waiting) is looked at again only when something
// about it changed, so every kind of change on its object or above it must still reach the next cast:
// each case changes one thing after the floor has been met once, and the next cast must see it.
TEST_F(RaycastTest, SettledMeshFloorSeesEveryChangeOnItsObjectOrAbove) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since none of the lambdas captures anything. Each uses
    // only the objects it changes.
    void (*change)(Object& parent, Object& floor, MeshCollider& collider, Object& elsewhere);
    float distance;  // from (0, 10, 0) straight down; negative: nothing is met
  };
  // Unchanged, the floor is at y = 1 and is met at 9. No case expects 9, so a stale shape always
  // shows. Moving the parent by 3 and scaling it by 4 both raise the floor to y = 4, hence 6; the
  // other parent adds 2 to 1, hence 7.
  const Case cases[] = {
      {"parent moved",
       [](Object& p, Object&, MeshCollider&, Object&) {
         p.transform().localPosition = {0, 3, 0};
       },
       6},
      {"parent scaled",
       [](Object& p, Object&, MeshCollider&, Object&) {
         p.transform().localScale = {1, 4, 1};
       },
       6},
      {"parent switched off", [](Object& p, Object&, MeshCollider&, Object&) { p.SetActive(false); }, -1},
      {"moved under another parent", [](Object&, Object& f, MeshCollider&, Object& e) { f.SetParent(&e, false); }, 7},
      {"layer left out of the mask", [](Object&, Object& f, MeshCollider&, Object&) { f.layer = 2; }, -1},
      {"collider disabled", [](Object&, Object&, MeshCollider& c, Object&) { c.SetEnabled(false); }, -1},
      {"mesh changed in place",
       [](Object&, Object&, MeshCollider& c, Object&) { c.sharedMesh->SetVertices(FloorMesh(4, 5)->vertices()); }, 5},
      {"mesh replaced", [](Object&, Object&, MeshCollider& c, Object&) { c.sharedMesh = FloorMesh(4, -2); }, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object& parent = runtime.CreateObject("parent");
    Object& elsewhere = runtime.CreateObject("elsewhere");
    elsewhere.transform().localPosition = {0, 2, 0};
    MeshCollider& floor = MeshFloor("floor", FloorMesh(4, 1));
    // The floor keeps its local placement, so what happens to the parent decides where it lies.
    floor.object().SetParent(&parent, false);
    Steps(1);
    ASSERT_EQ(HitBy({0, 10, 0}, {0, -1, 0}), &floor.object()) << "met once: cooked and settled";
    Steps(1);
    // Nothing steps between the change and the cast, so the cast itself has to notice it.
    c.change(parent, floor.object(), floor, elsewhere);
    RaycastHit hit;
    const bool met = Physics::Raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit);
    EXPECT_EQ(met, c.distance >= 0);
    // If the ray met something where nothing was expected, or the reverse, that has already been
    // reported and there is no distance to compare.
    if (met && c.distance >= 0) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }
    // The floor hangs under one of the two, and which one depends on the case, so both go. The
    // step completes the removal, and the next case starts without a leftover floor in its ray's
    // path.
    runtime.Destroy(parent);
    runtime.Destroy(elsewhere);
    Steps(1);
  }
}

// Mesh colliders are cooked only when a ray first enters their bounds before meeting anything nearer, so a
// ray must still find the nearest of several meshes it has never touched, look past one whose bounds it
// crosses without meeting a triangle, and see one moved before anything touched it where it is now.
TEST_F(RaycastTest, RaysMeetMeshesNothingHasTouchedYetInOrder) {
  auto twoPatches = std::make_shared<Mesh>();  // two small quads far apart: their bounds hold empty space
  twoPatches->SetVertices(
      {{-6, 3, -6}, {-6, 3, -5}, {-5, 3, -5}, {-5, 3, -6}, {5, 3, 5}, {5, 3, 6}, {6, 3, 6}, {6, 3, 5}});
  // Two triangles per quad, wound so that the patches face up. Their common bounds run from -6 to
  // 6 in x and z, with nothing at the centre.
  twoPatches->SetTriangles({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, 0);
  struct Case {
    const char* what;
    glm::vec3 origin, direction;
    const char* met;  // null: nothing
  };
  // The low floor covers -30 to 30 at y = 0, the high one x from 15 to 25 at y = 2. The slanting
  // ray from (27, 10, 0) is at x = 19 when it reaches y = 2, so it lands on the high floor before
  // it could reach the low one.
  const Case cases[] = {
      {"down through the patches' empty bounds to the floor", {0, 10, 0}, {0, -1, 0}, "floor"},
      {"down onto a patch above the floor", {5.5f, 10, 5.5f}, {0, -1, 0}, "patches"},
      {"down onto the high floor above the low one", {20, 10, 0}, {0, -1, 0}, "high floor"},
      {"slanting through both floors' bounds onto the nearer", {27, 10, 0}, {-1, -1, 0}, "high floor"},
      {"from between the floors, down to the low one", {20, 0.5f, 0}, {0, -1, 0}, "floor"},
      {"up at the floors' backs", {20, -5, 0}, {0, 1, 0}, nullptr},
  };
  MeshFloor("floor", FloorMesh(60, 0));
  MeshFloor("patches", twoPatches);
  MeshCollider& high = MeshFloor("high floor", FloorMesh(10, 0));
  // Starts below the low floor on purpose. If a cast used this old placement, a ray down at x = 20
  // would report "floor" instead of "high floor".
  high.transform().localPosition = {20, -7, 0};
  Steps(1);
  high.transform().localPosition = {20, 2, 0};  // moved after its collider was made
  // The first pass meets meshes that no ray has touched before, the second the ones that the first
  // has cooked. The answers have to agree.
  for (const char* pass : {"", ", cast a second time"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + pass);
      const Object* met = HitBy(c.origin, c.direction);
      // Names are compared as text, so a failure prints what was met, and a miss becomes "nothing"
      // on both sides.
      EXPECT_EQ(met ? met->name : std::string("nothing"), c.met ? c.met : "nothing");
    }
}

TEST_F(RaycastTest, MeshColliderTakesItsObjectsPlacementAndAllSubMeshes) {
  auto mesh = std::make_shared<Mesh>();
  // Seen from above, each triangle fills the half of its unit square where x, from its left edge,
  // is at most z. Scaled by 2, the first covers x from 0 to 2 and the second from 10 to 12, which
  // leaves x = 6 empty.
  mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {5, 0, 0}, {5, 0, 1}, {6, 0, 1}});
  mesh->SetSubMeshCount(2);
  mesh->SetTriangles({0, 1, 2}, 0);
  mesh->SetTriangles({3, 4, 5}, 1);
  MeshCollider& collider = MeshFloor("parts", mesh);
  collider.transform().localPosition = {0, 2, 0};
  collider.transform().localScale = {2, 1, 2};
  // The ray at z = 1.5 would miss the unscaled triangle, which ends at z = 1, so a hit proves that
  // the scale is used.
  EXPECT_EQ(HitBy({0.5f, 5, 1.5f}, {0, -1, 0}), &collider.object()) << "first sub-mesh, scaled";
  EXPECT_EQ(HitBy({10.5f, 5, 1.5f}, {0, -1, 0}), &collider.object()) << "second sub-mesh, scaled";
  EXPECT_EQ(HitBy({6, 5, 1.5f}, {0, -1, 0}), nullptr) << "between the two";
}

// A strip of quads along x, from x = `first` on, facing up: 2 (quads + 1) vertices, in column order.
std::shared_ptr<Mesh> StripMesh(int quads, float first) {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
  // Column i gives vertex 2i at z = 0 and vertex 2i + 1 at z = 1. There is one more column than
  // there are quads.
  for (int i = 0; i <= quads; ++i) vertices.insert(vertices.end(), {{first + float(i), 0, 0}, {first + float(i), 0, 1}});
  for (std::uint32_t q = 0; q < std::uint32_t(quads); ++q)
    for (const std::uint32_t corner : {0u, 1u, 3u, 0u, 3u, 2u}) indices.push_back(2 * q + corner);
  // Quad q uses its own two vertices and the next two: for q = 1 the indices are 2, 3, 5 and 2, 5,
  // 4. This order makes the strip face up, towards the rays.
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(indices), 0);
  return mesh;
}

// The box a mesh's shape keeps must hold every corner, whatever the count of vertices: rays are met at
// both ends of strips whose last vertices fall anywhere in a group of the bounds' loop, scaled or not.
TEST_F(RaycastTest, AMeshIsMetAtItsFarthestCorners) {
  // These give 4, 6, 12, 14, 16 and 24 vertices, so the count leaves different remainders when
  // taken in groups.
  for (const int quads : {1, 2, 5, 6, 7, 11}) {
    for (const float scale : {1.0f, 2.0f}) {
      SCOPED_TRACE(::testing::Message() << quads << " quads, scale " << scale);
      MeshCollider& strip = MeshFloor("strip", StripMesh(quads, -float(quads) / 2));
      strip.transform().localScale = glm::vec3(scale);
      // The strip is centred on x = 0. With 5 quads and scale 2 it runs from -5 to 5, and the rays
      // go down at -4.9, 4.9 and 5.1.
      const float low = -float(quads) / 2 * scale, high = float(quads) / 2 * scale;
      EXPECT_EQ(HitBy({low + 0.1f, 5, 0.5f}, {0, -1, 0}), &strip.object()) << "the first quad";
      EXPECT_EQ(HitBy({high - 0.1f, 5, 0.5f * scale}, {0, -1, 0}), &strip.object()) << "the last quad";
      EXPECT_EQ(HitBy({high + 0.1f, 5, 0.5f}, {0, -1, 0}), nullptr) << "past the last quad";
      // Removed, and stepped once, so that a longer strip cannot answer for the next one.
      runtime.Destroy(strip.object());
      Steps(1);
    }
  }
}

TEST_F(RaycastTest, EmptyMeshGivesNoCollider) {
  MeshCollider& collider = MeshFloor("empty", std::make_shared<Mesh>());
  Steps(1);
  EXPECT_FALSE(world().Contains(collider));
  EXPECT_EQ(HitBy({0, 10, 0}, {0, -1, 0}), nullptr);
  EXPECT_EQ(runtime.logger().Count(LogLevel::Warning), 0) << "an empty mesh is normal (an all-air chunk)";
}

TEST_F(RaycastTest, BadRaysAreRefusedWithAWarning) {
  BoxAt("box", {0, 0, 5});
  const Ray bad[] = {{{0, 0, 0}, {0, 0, 0}}, {{NAN, 0, 0}, {0, 0, 1}}, {{0, 0, 0}, {INFINITY, 0, 1}}};
  for (const Ray& ray : bad) {
    RaycastHit hit;
    // A value that no cast would leave here, so the zero below shows that a refused ray also
    // resets the hit.
    hit.distance = 42;
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.distance, 0.0f) << "the hit is cleared";
  }
  // One warning for each of the three rays: a repeated message is not dropped.
  EXPECT_EQ(runtime.logger().Count(LogLevel::Warning), 3);
  EXPECT_TRUE(runtime.logger().Contains(LogLevel::Warning,
                                        "Physics.Raycast: the ray needs a finite origin and a non-zero direction"));
}

TEST_F(RaycastTest, ChildColliderOfABodyIsReportedAsItself) {
  Object& body = BodyAt("body", {0, 0, 10});
  // Without gravity the step below leaves the body at z = 10, where the distances expect it.
  body.GetComponent<Rigidbody>()->useGravity = false;
  Object& arm = BoxAt("arm", {0, 0, 0});
  arm.SetParent(&body, false);
  arm.transform().localPosition = {0, 3, 0};
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 3, 0}, {0, 0, 1}}, hit));
  // The arm has no body of its own and belongs to its parent's, yet the hit names the object that
  // holds the collider. Its front face is at 10 - 0.5 = 9.5.
  EXPECT_EQ(hit.object(), &arm);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // The arm is 3 higher up, so this ray meets the body's own box.
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.object(), &body);
}

}  // namespace
}  // namespace rt::testing
