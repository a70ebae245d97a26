// Rigid bodies in the physics world: gravity, landing, kinematic and frozen bodies, the layer matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "physics_test_world.h"
#include "runtime/physics/layers.h"

namespace rt::testing {
namespace {

// Puts bodies and floors into a physics world, advances it by fixed steps, and reads the result
// back from transforms and velocities, as a game would. The tests change things from the game's
// side between steps, such as a velocity, a transform, a layer, a mesh or an enabled flag, and
// check that the next steps follow. Limits are mostly tolerances around a value worked out by
// hand, with 50 steps making one second.
constexpr int kBodyLayer = 8;
// Bodies and floors have layers of their own, so a test can switch off just this pair.
constexpr int kFloorLayer = 9;

class BodyTest : public PhysicsTest {
 protected:
  // A unit box 3 above a large mesh floor at y = 0.
  Rigidbody& BoxOverFloor() {
    MeshFloor("floor", FloorMesh(40), kFloorLayer);
    return *BodyAt("box", {0, 3, 0}, glm::vec3(1.0f), kBodyLayer).GetComponent<Rigidbody>();
  }
  // This is the height of the centre, so a unit box resting on a floor at 0 reads 0.5.
  float HeightOf(const Rigidbody& body) const { return body.transform().position().y; }
};

TEST_F(BodyTest, FallingBoxLandsOnAMeshFloorAndRests) {
  Rigidbody& box = BoxOverFloor();
  // Ten steps are 0.2 seconds, which gives a speed of about -1.96, well past the limit of -1.
  Steps(10);
  EXPECT_LT(HeightOf(box), 3.0f) << "it falls";
  EXPECT_LT(box.velocity.y, -1.0f) << "the body's velocity is written back";
  // Makes three seconds in all. The drop of 2.5 units takes about 0.7, and the rest is time to
  // settle.
  Steps(140);
  EXPECT_NEAR(HeightOf(box), 0.5f, 0.05f) << "resting on the floor";
  ExpectNear(box.velocity, glm::vec3(0.0f), 0.05f, "at rest");
  ExpectNear(glm::eulerAngles(box.transform().rotation()), glm::vec3(0.0f), 0.01f, "upright");
}

// Mesh floors are cooked only when a body comes within reach of them, and a body moving more than half
// its size in a step is swept between steps: bodies that start far above a floor, or come down on it at
// several units a step, still land on it, while a trigger or an ignored layer on the way stops nothing.
TEST_F(BodyTest, BodiesComingFromAfarLandOnAMeshFloorNothingTouchedYet) {
  struct Case {
    const char* what;
    float height, velocity;
    int layer;
    bool lands;
  };
  const Case cases[] = {
      {"dropped just over it", 1.0f, 0.0f, kBodyLayer, true},
      {"dropped from far above", 40.0f, 0.0f, kBodyLayer, true},
      {"thrown down at 30 units a second", 40.0f, -30.0f, kBodyLayer, true},
      {"thrown down at 300 units a second, through a trigger", 40.0f, -300.0f, kBodyLayer, true},
      {"thrown down at 300 units a second on a layer the floor ignores", 40.0f, -300.0f, 3, false},
  };
  // Affects only the last case, whose box is on layer 3; the others use the body layer.
  Physics::IgnoreLayerCollision(3, kFloorLayer);
  MeshFloor("floor", QuadGridMesh(30), kFloorLayer);
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // Gives each case its own column, at x = -12, -6, 0, 6 and 12, so that no box meets the box or
    // the trigger of another case.
    const glm::vec3 start{float(6 * i - 12), c.height, 0};
    // Triggers are 3 units wide and stay in the world. For a start at 40 the trigger sits at 20,
    // on the way down; for the start at 1 it sits at -19, below the floor.
    BoxAt("trigger", start - glm::vec3(0, 20, 0), glm::vec3(3.0f)).GetComponent<BoxCollider>()->isTrigger = true;
    Rigidbody& box = *BodyAt(c.what, start, glm::vec3(1.0f), c.layer).GetComponent<Rigidbody>();
    // At 300 units a second a box covers 6 units per step, more than its own size and the
    // trigger's, so testing end positions alone could miss the floor.
    box.velocity = {0, c.velocity, 0};
    // Four seconds are enough for the slowest case: a fall of 40 units from rest takes about 2.9.
    Steps(200);
    if (c.lands)
      EXPECT_NEAR(HeightOf(box), 0.5f, 0.05f) << "resting on the floor";
    else
      EXPECT_LT(HeightOf(box), -100.0f) << "through the floor";
    runtime.Destroy(box.object());
  }
}

TEST_F(BodyTest, FreeFallFollowsGravityExactlyOncePerStep) {
  Rigidbody& box = *BodyAt("box", {0, 100, 0}).GetComponent<Rigidbody>();
  Steps(50);  // one second
  EXPECT_NEAR(box.velocity.y, -9.81f, 0.01f);
  // Speed is updated before position, so the drop after 50 steps is 9.81 * 0.0004 * 1275, about
  // 5.00 and not 4.905. The difference of 0.1 fits the tolerance; gravity applied twice would not.
  EXPECT_NEAR(HeightOf(box), 100.0f - 0.5f * 9.81f, 0.15f) << "semi-implicit steps land a little lower";

  Physics::SetGravity({0, -20, 0});
  EXPECT_EQ(Physics::gravity(), glm::vec3(0, -20, 0));
  const float before = box.velocity.y;
  Steps(1);
  // The expected change in one step is -20 * 0.02 = -0.4.
  EXPECT_NEAR(box.velocity.y - before, -20.0f * float(kStep), 1e-3f) << "a changed gravity counts at the next step";
}

TEST_F(BodyTest, VelocitySetByTheGameIsKeptWithoutGravityOrDrag) {
  Rigidbody& box = *BodyAt("box", {0, 0, 0}).GetComponent<Rigidbody>();
  box.useGravity = false;
  box.velocity = {2, 0, -1};
  Steps(50);
  ExpectNear(box.transform().position(), {2, 0, -1}, 1e-3f);
  ExpectNear(box.velocity, {2, 0, -1}, 1e-4f);

  box.drag = 2.0f;
  // Exponential decay at rate 2 leaves about 0.135 of the speed after one second, below the limit
  // of 0.2.
  Steps(50);
  EXPECT_LT(glm::length(box.velocity), glm::length(glm::vec3(2, 0, -1)) * 0.2f) << "drag slows it";
}

TEST_F(BodyTest, KinematicBodyMovesOnlyByItsTransformAndPushesOthers) {
  Rigidbody& pusher = *BodyAt("pusher", {-3, 0, 0}).GetComponent<Rigidbody>();
  pusher.isKinematic = true;
  Rigidbody& ball = *BodyAt("pushed", {0, 0, 0}).GetComponent<Rigidbody>();
  ball.useGravity = false;
  Steps(10);
  ExpectNear(pusher.transform().position(), {-3, 0, 0}, 0.0f, "gravity does not move it");
  // Moves the pusher in small pieces, one per step, for 50 * 0.1 = 5 units from -3 to 2. A single
  // jump would place it past the ball instead of pushing it.
  for (int i = 0; i < 50; ++i) {
    pusher.transform().localPosition += glm::vec3(0.1f, 0.0f, 0.0f);
    Steps(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-4f) << "where the game put it";
  EXPECT_GT(ball.transform().position().x, 2.5f) << "pushed ahead of it";
}

// Chunk floors are many separate quads; a body walking over them must not bump on the seams (the
// player's jump needs a vertical speed near 0).
TEST_F(BodyTest, BodySlidingOverManyQuadsStaysLevel) {
  MeshFloor("chunk floor", QuadGridMesh(30));
  Rigidbody& body = SettledPlayer();
  Object& player = body.object();
  // The infinities make the first step set both bounds, whatever height it reads.
  float lowest = INFINITY, highest = -INFINITY, fastestUpOrDown = 0;
  for (int i = 0; i < 250; ++i) {
    // The vertical part is passed through, so gravity and floor contact still decide it; writing 0
    // there would hide the bumps this test looks for.
    body.velocity = {4.0f, body.velocity.y, 1.3f};  // as a controller writes it every frame
    Steps(1);
    lowest = std::min(lowest, player.transform().position().y);
    highest = std::max(highest, player.transform().position().y);
    fastestUpOrDown = std::max(fastestUpOrDown, std::abs(body.velocity.y));
  }
  // 250 steps are five seconds, so 4 units a second give 20. The check makes sure that the level
  // readings come from a body that really moved.
  EXPECT_GT(player.transform().position().x, 18.0f) << "it did slide";
  EXPECT_NEAR(lowest, 1.0f, 0.005f);
  EXPECT_NEAR(highest, 1.0f, 0.005f);
  EXPECT_LT(fastestUpOrDown, 0.15f) << "bumping on the seams gives kicks of 0.5";
}

TEST_F(BodyTest, TeleportingABodyKeepsItsVelocity) {
  Rigidbody& box = *BodyAt("box", {0, 0, 0}).GetComponent<Rigidbody>();
  box.useGravity = false;
  box.velocity = {1, 0, 0};
  Steps(5);
  box.transform().SetPosition({50, 7, 0});
  Steps(1);
  // The new place is taken over before the step moves the body: 50 plus one step at speed 1, which
  // is 0.02.
  ExpectNear(box.transform().position(), {50.02f, 7, 0}, 1e-4f);
  ExpectNear(box.velocity, {1, 0, 0}, 1e-4f);
}

// A box dropped on one corner tips over unless its rotation is frozen.
TEST_F(BodyTest, FrozenRotationSurvivesALandingOnACorner) {
  // The axis lies diagonally in the floor plane, so the box comes down on one corner and the
  // contact tries to turn it.
  const glm::quat tilted = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 0, 1)));
  for (const bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "frozen" : "free");
    // A separate runtime for each case, so the free and the frozen box start from the same state
    // and cannot touch each other.
    TestRuntime own;
    // Set to the same length as the frames below, so that a frame corresponds to one physics step.
    own.time().fixedDeltaTime = float(kStep);
    Object& floor = own.CreateObject("floor");
    floor.AddComponent<MeshCollider>().sharedMesh = FloorMesh(40);
    Object& box = own.CreateObject("box");
    box.transform().localPosition = {0, 2, 0};
    box.transform().localRotation = tilted;
    box.AddComponent<BoxCollider>();
    box.AddComponent<Rigidbody>().freezeRotation = frozen;
    own.StepFrames(100, kStep);
    // Multiplying by the inverse of the starting rotation leaves just the turn made since then,
    // and its angle is what is compared.
    const float turned = glm::degrees(glm::angle(glm::inverse(tilted) * box.transform().rotation()));
    if (frozen)
      EXPECT_NEAR(turned, 0.0f, 1e-3f);
    else
      EXPECT_GT(turned, 10.0f);
    EXPECT_LT(box.transform().position().y, 1.0f) << "it has landed";
  }
}

TEST_F(BodyTest, IgnoredLayerPairFallsThroughAndSwitchingBackCatchesTheNext) {
  Rigidbody& first = BoxOverFloor();
  Physics::IgnoreLayerCollision(kBodyLayer, kFloorLayer);
  // Asks with the two layers swapped, because the setting belongs to the pair and not to an order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kFloorLayer, kBodyLayer));
  // In 1.2 seconds a free body drops about 7 units, from 3 to roughly -4.
  Steps(60);
  EXPECT_LT(HeightOf(first), -2.0f) << "through the floor";

  Physics::IgnoreLayerCollision(kBodyLayer, kFloorLayer, false);
  // A new box is needed because the first is already below the floor, where switching the pair
  // back on cannot catch it.
  Rigidbody& second = *BodyAt("second", {0, 3, 0}, glm::vec3(1.0f), kBodyLayer).GetComponent<Rigidbody>();
  Steps(100);
  EXPECT_NEAR(HeightOf(second), 0.5f, 0.05f) << "caught again";
  EXPECT_LT(HeightOf(first), -10.0f) << "the first one is long gone below";
}

TEST_F(BodyTest, IgnoringTheLayersOfAResetingBodyDropsIt) {
  Rigidbody& box = BoxOverFloor();
  Steps(100);
  ASSERT_NEAR(HeightOf(box), 0.5f, 0.05f);
  runtime.layers().IgnoreLayerCollision(kFloorLayer, kBodyLayer);  // the table itself, as the game does
  // The box was at rest in contact with the floor, so the change has to reach existing contacts
  // and a body that is no longer moving. 0.6 seconds of free fall take it to about -1.3.
  Steps(30);
  EXPECT_LT(HeightOf(box), -0.5f);
}

TEST_F(BodyTest, MovingABodyToAnIgnoredLayerDropsIt) {
  Rigidbody& box = BoxOverFloor();
  Steps(100);
  ASSERT_NEAR(HeightOf(box), 0.5f, 0.05f);
  // Changes nothing for the box yet, which is still on the body layer; the assignment on the next
  // line is what drops it.
  Physics::IgnoreLayerCollision(3, kFloorLayer);
  box.object().layer = 3;
  Steps(30);
  EXPECT_LT(HeightOf(box), -0.5f);
}

TEST_F(BodyTest, FloorThatGoesAwayOrComesLaterIsFollowed) {
  Rigidbody& box = BoxOverFloor();
  Steps(100);
  auto* floor = runtime.Find("floor")->GetComponent<MeshCollider>();
  // The second argument is the floor's height, so the box has to lose its old support, fall 5
  // units and rest at -4.5.
  floor->sharedMesh = FloorMesh(40, -5);  // the chunk below was rebuilt lower
  Steps(100);
  EXPECT_NEAR(HeightOf(box), -4.5f, 0.05f);
  floor->SetEnabled(false);
  Steps(30);
  EXPECT_LT(HeightOf(box), -5.0f);
}

TEST_F(BodyTest, BodyLeavesTheWorldWhileDisabledAndComesBackWhereItWas) {
  Rigidbody& box = *BodyAt("box", {0, 10, 0}).GetComponent<Rigidbody>();
  box.SetEnabled(false);
  Steps(20);
  // The tolerance of 0 demands that the position is not touched at all while the body is disabled.
  ExpectNear(box.transform().position(), {0, 10, 0}, 0.0f, "no body, no fall");
  box.SetEnabled(true);
  // In 0.4 seconds from rest the box falls about 0.8, to roughly 9.2.
  Steps(20);
  EXPECT_LT(box.transform().position().y, 9.5f);
}

TEST_F(BodyTest, ChildCollidersMakeOneBody) {
  MeshFloor("floor", FloorMesh(40));
  Object& body = BodyAt("body", {0, 5, 0});
  Object& foot = BoxAt("foot", {0, 0, 0});
  // The foot has a collider but no Rigidbody, so it becomes part of its parent's body. With false
  // its world placement is not kept, and the next line sets the local one.
  foot.SetParent(&body, false);
  foot.transform().localPosition = {0, -2, 0};
  Steps(150);
  // The foot hangs 2 units below the parent and touches first. Its centre rests at 0.5, which
  // leaves the parent at 2.5.
  EXPECT_NEAR(foot.transform().position().y, 0.5f, 0.05f) << "the child's box stands on the floor";
  EXPECT_NEAR(body.transform().position().y, 2.5f, 0.05f) << "and carries its parent";
}

// A NaN from game code must not reach Bullet, where it would spread to everything the body touches.
TEST_F(BodyTest, NotANumberNeverReachesTheWorld) {
  Rigidbody& box = BoxOverFloor();
  Object& wall = BoxAt("wall", {0, 0, 10});
  Steps(100);
  const glm::vec3 rested = box.transform().position();

  // One bad coordinate is enough: the body is put back at its last good place.
  box.transform().localPosition = glm::vec3(NAN, box.transform().localPosition().y, box.transform().localPosition().z);
  Steps(20);
  ExpectNear(box.transform().position(), rested, 0.01f, "put back where the body was");
  EXPECT_TRUE(runtime.logger().Contains(
      LogLevel::Warning,
      "Rigidbody on \"box\": its position, rotation or scale is not a number; put back where the "
      "body was"));

  // An all-zero quaternion describes no rotation. The collider is left out for as long as it
  // lasts, but the object itself stays.
  wall.transform().localRotation = glm::quat(0, 0, 0, 0);
  // There is no step between the change and the ray, so the query itself has to notice the new
  // transform.
  EXPECT_EQ(HitBy({0, 0.2f, 5}, {0, 0, 1}), nullptr) << "left out";
  // These extra steps, like the later ones, give a repeated warning the chance to show up in the
  // count below.
  Steps(20);
  wall.transform().localRotation = glm::quat(1, 0, 0, 0);
  EXPECT_EQ(HitBy({0, 0.2f, 5}, {0, 0, 1}), &wall) << "back once it is a rotation again";

  // An infinite size is refused like a NaN and costs the wall its collider again.
  wall.GetComponent<BoxCollider>()->size.y = INFINITY;
  Steps(20);
  EXPECT_EQ(HitBy({0, 0.2f, 5}, {0, 0, 1}), nullptr);

  // Placed at height 2, above the resting box, where a wrongly accepted floor would stop the
  // downward ray at the end.
  auto broken = FloorMesh(4, 2);
  auto vertices = broken->vertices();
  vertices[1].y = NAN;
  broken->SetVertices(vertices);
  MeshFloor("broken", broken);
  Steps(20);
  // One each for the NaN position, the zero rotation, the infinite size and the broken mesh.
  EXPECT_EQ(runtime.logger().Count(LogLevel::Warning), 4) << "each said once, not every step";
  EXPECT_TRUE(runtime.logger().Contains(LogLevel::Warning,
                                        "MeshCollider on \"broken\": mesh \"\" has a vertex that is not a number; "
                                        "no collider"));
  ExpectNear(box.transform().position(), rested, 0.01f, "the box still rests on the floor");
  // The ray starts at 5 and passes height 2 on its way, so reaching the box shows that the broken
  // floor is not there.
  EXPECT_EQ(HitBy({0, 5, 0}, {0, -1, 0}), &box.object());
}

TEST(PhysicsWorlds, TwoRuntimesShareNothing) {
  TestRuntime a;
  Object& box = a.CreateObject("only in a");
  box.transform().localPosition = {0, 0, 5};
  box.AddComponent<BoxCollider>();
  box.AddComponent<Rigidbody>();

  TestRuntime b;  // current from here on
  Object& still = b.CreateObject("only in b");
  still.AddComponent<Rigidbody>();
  RaycastHit hit;
  // The static Physics calls go to the current runtime, now b. The ray would hit a's box at z = 5
  // if the two worlds were shared.
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit)) << "b's world has no box";
  // Changes the layer table and the gravity of b only; the checks after a becomes current again
  // look for leaks of either.
  b.layers().IgnoreLayerCollision(0, 0);
  Physics::SetGravity({0, 0, 0});

  a.MakeCurrent();
  EXPECT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.object(), &box);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 0));
  EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));

  a.StepFrames(30);
  b.StepFrames(30);
  // Both runtimes have been stepped by now, so each body shows whose gravity it obeyed. The one in
  // b never had a force on it and must be at exactly 0.
  EXPECT_LT(box.transform().position().y, -1.0f) << "a's box fell under a's gravity";
  EXPECT_EQ(still.transform().position(), glm::vec3(0.0f)) << "b's body floats under b's";
}

}  // namespace
}  // namespace rt::testing
