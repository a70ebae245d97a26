// Trigger and collision events: which objects hear them, in which order, and when they stop.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics_test_world.h"
#include "runtime/physics/collision.h"

namespace rt::testing {
namespace {

using Events = std::vector<std::string>;

// Writes "<own name> <event> <other object's name>" for every contact hook.
struct ContactLog : Component {
  // Not owned: it points at the fixture's list. It has to be set before the first event, because
  // Note dereferences it unchecked.
  Events* events = nullptr;
  // Full copies of the enter events, so that a test can check normals and points, which the text
  // lines leave out.
  std::vector<Collision> collisions;
  void Note(const std::string& what, const Collider& other) {
    events->push_back(object().name + " " + what + " " + other.object().name);
  }
  void OnTriggerEnter(Collider& other) override { Note("trigger-enter", other); }
  void OnTriggerStay(Collider& other) override { Note("trigger-stay", other); }
  void OnTriggerExit(Collider& other) override { Note("trigger-exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    Note("collision-enter", *c.collider);
  }
  void OnCollisionExit(const Collision& c) override { Note("collision-exit", *c.collider); }
};

// Fails on every trigger enter, to show what a throwing handler does to the handlers around it.
struct Thrower : Component {
  void OnTriggerEnter(Collider&) override { throw std::runtime_error("handler failed"); }
};

// All logs write into the one list here, so an expected list fixes the order across objects as
// well as the events of each object.
class EventsTest : public PhysicsTest {
 protected:
  // Adds a further log on each call and returns it, for tests that also read its collisions.
  ContactLog& Listen(Object& o) {
    auto& log = o.AddComponent<ContactLog>();
    log.events = &events;
    return log;
  }
  // A static trigger box of side 2 at the origin.
  Object& Zone() {
    Object& zone = BoxAt("zone", {0, 0, 0}, glm::vec3(2.0f));
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    Listen(zone);
    return zone;
  }
  // A unit box on a kinematic body, moved only by the test.
  Object& Mover(glm::vec3 at) {
    Object& mover = BodyAt("mover", at);
    mover.GetComponent<Rigidbody>()->isKinematic = true;
    Listen(mover);
    return mover;
  }
  // Empties the list while handing it over, so each check covers only what happened since the last
  // one. The list itself stays where it is, so the pointers held by the logs remain good.
  Events Take() { return std::exchange(events, {}); }

  Events events;
};

TEST_F(EventsTest, TriggerReportsEnterStayAndExitToBothSides) {
  Zone();
  Object& mover = Mover({-5, 0, 0});
  // The mover spans x from -5.5 to -4.5 and the zone begins at -1, so there is nothing to report
  // yet.
  Steps(2);
  EXPECT_EQ(Take(), Events{}) << "apart";

  mover.transform().localPosition = {0, 0, 0};
  Steps(1);
  EXPECT_EQ(Take(), (Events{"zone trigger-enter mover", "mover trigger-enter zone"}));
  // An enter comes once. After it, each step in contact gives one stay per side, so two steps give
  // four lines.
  Steps(2);
  EXPECT_EQ(Take(), (Events{"zone trigger-stay mover", "mover trigger-stay zone", "zone trigger-stay mover",
                            "mover trigger-stay zone"}));

  mover.transform().localPosition = {5, 0, 0};
  Steps(1);
  EXPECT_EQ(Take(), (Events{"zone trigger-exit mover", "mover trigger-exit zone"}));
  Steps(2);
  EXPECT_EQ(Take(), Events{});
}

// Destruction waits for the end of the frame, so the step that follows the call still counts the
// mover as inside and sends a stay to both sides before the zone gets its exit.
TEST_F(EventsTest, ObjectDestroyedInsideATriggerGivesTheOtherSideItsExit) {
  Zone();
  Object& mover = Mover({0, 0, 0});
  Steps(1);
  ASSERT_EQ(Take().size(), 2u);
  runtime.Destroy(mover);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"zone trigger-stay mover", "mover trigger-stay zone", "zone trigger-exit mover"}))
      << "the last step before the end of the frame, then the exit; the destroyed side hears nothing";
  Steps(2);
  EXPECT_EQ(Take(), Events{});
}

// Each case switches the mover off while it overlaps the zone, then on again. An object that is
// itself switched off hears no exit, but one that only lost its body does, since its collider and
// its log are still active.
TEST_F(EventsTest, ColliderThatLeavesTheWorldGivesTheOtherSideItsExit) {
  struct Case {
    const char* what;
    std::function<void(Object&, bool)> set;
    Events exits;
  };
  const Case cases[] = {
      {"collider disabled",
       [](Object& o, bool on) { o.GetComponent<BoxCollider>()->SetEnabled(on); },
       {"zone trigger-exit mover"}},
      {"object deactivated", [](Object& o, bool on) { o.SetActive(on); }, {"zone trigger-exit mover"}},
      // The collider stays, as scenery, and scenery never meets a static trigger.
      {"body disabled",
       [](Object& o, bool on) { o.GetComponent<Rigidbody>()->SetEnabled(on); },
       {"zone trigger-exit mover", "mover trigger-exit zone"}},
  };
  Zone();
  Object& mover = Mover({0, 0, 0});
  Steps(1);
  Take();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(mover, false);
    Steps(1);
    EXPECT_EQ(Take(), c.exits);
    // Switching back on has to give a new enter, not a stay. It also puts the mover back inside
    // for the next case.
    c.set(mover, true);
    Steps(1);
    EXPECT_EQ(Take(), (Events{"zone trigger-enter mover", "mover trigger-enter zone"}));
  }
}

TEST_F(EventsTest, TriggerNeedsABodyOnOneSide) {
  Zone();
  Object& wall = BoxAt("wall", {0, 0, 0});
  Listen(wall);
  Steps(3);
  EXPECT_EQ(Take(), Events{}) << "two static colliders never meet";
}

TEST_F(EventsTest, IgnoredLayersNeverTrigger) {
  Object& zone = Zone();
  zone.layer = 9;
  Object& mover = Mover({0, 0, 0});
  mover.layer = 8;
  Physics::IgnoreLayerCollision(8, 9);
  Steps(2);
  EXPECT_EQ(Take(), Events{});
  Physics::IgnoreLayerCollision(8, 9, false);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"zone trigger-enter mover", "mover trigger-enter zone"}));
  // The pair still overlaps here, so the rule alone has to end the contact, with an exit for both
  // sides.
  Physics::IgnoreLayerCollision(8, 9);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"zone trigger-exit mover", "mover trigger-exit zone"})) << "switched off while inside";
}

TEST_F(EventsTest, BodyLandingOnTheFloorCollidesOnceWithNormalsTowardsEachReceiver) {
  MeshCollider& floor = MeshFloor("floor", FloorMesh(20));
  ContactLog& floorLog = Listen(floor.object());
  // The unit box has its underside at y = 0.5, so it falls half a unit and then rests within the
  // 60 steps. Resting adds no lines, as the log has no hook for a lasting collision.
  Object& box = BodyAt("box", {0, 1, 0});
  ContactLog& boxLog = Listen(box);
  Steps(60);
  EXPECT_EQ(Take(), (Events{"floor collision-enter box", "box collision-enter floor"}));
  ASSERT_EQ(boxLog.collisions.size(), 1u);
  ASSERT_EQ(floorLog.collisions.size(), 1u);
  EXPECT_EQ(boxLog.collisions[0].collider, &floor);
  ExpectNear(boxLog.collisions[0].normal, {0, 1, 0}, 1e-3f, "the box is pushed up");
  ExpectNear(floorLog.collisions[0].normal, {0, -1, 0}, 1e-3f, "the floor is pushed down");
  EXPECT_NEAR(boxLog.collisions[0].point.y, 0.0f, 0.05f);

  // Setting the position lifts the box clear, with its underside at 4.5, so one step is enough for
  // the exit.
  box.transform().localPosition = {0, 5, 0};
  Steps(1);
  EXPECT_EQ(Take(), (Events{"floor collision-exit box", "box collision-exit floor"}));
}

TEST_F(EventsTest, KinematicBodyAgainstScenerySendsNoCollisions) {
  Listen(BoxAt("wall", {0, 0, 0}));
  // The mover spans x from 0.4 to 1.4 and the wall ends at 0.5, so they do overlap and the silence
  // is not due to a gap.
  Mover({0.9f, 0, 0});
  Steps(3);
  EXPECT_EQ(Take(), Events{});
}

TEST_F(EventsTest, BodyObjectHearsOfItsChildCollidersContacts) {
  Zone();
  Object& body = runtime.CreateObject("body");
  Rigidbody& rigidbody = body.AddComponent<Rigidbody>();
  rigidbody.isKinematic = true;
  body.transform().localPosition = {-5, 0, 0};
  Listen(body);
  Object& hand = BoxAt("hand", {0, 0, 0});
  // False keeps the local placement, so the hand moves to the body's place at x = -5, outside the
  // zone.
  hand.SetParent(&body, false);
  Listen(hand);
  Steps(1);
  body.transform().localPosition = {0, 0, 0};
  Steps(1);
  // The zone names the hand, whose collider it met, and hears of it once. The body's object is
  // told as well, after the hand.
  EXPECT_EQ(Take(), (Events{"zone trigger-enter hand", "hand trigger-enter zone", "body trigger-enter zone"}));
}

TEST_F(EventsTest, ThrowingHandlerIsLoggedAndTheOthersStillHear) {
  // The handlers on the zone run in the order they were added: first log, thrower, second log. The
  // two equal lines therefore come from the logs on either side of the exception.
  Object& zone = Zone();
  zone.AddComponent<Thrower>();
  auto& late = zone.AddComponent<ContactLog>();
  late.events = &events;
  Mover({0, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), (Events{"zone trigger-enter mover", "zone trigger-enter mover", "mover trigger-enter zone"}));
  EXPECT_EQ(runtime.logger().Count(LogLevel::Error), 1);
}

// The trigger is the body's only collider: it moves with the body, which the solver moves.
TEST_F(EventsTest, TriggerOnAMovingBodyEntersStaysAndLeaves) {
  Listen(BoxAt("wall", {0, 0, 0}));
  Object& probe = BodyAt("probe", {-5, 0, 0});
  probe.GetComponent<Rigidbody>()->useGravity = false;
  probe.GetComponent<Rigidbody>()->velocity = {5, 0, 0};
  probe.GetComponent<BoxCollider>()->isTrigger = true;
  Steps(100);  // through the wall and 4 beyond it
  // The probe may hear events too, but only the wall's side is checked.
  Events heard;
  for (const std::string& e : Take())
    if (e.starts_with("wall ")) heard.push_back(e);
  // Guards the front and back calls below, and makes sure there is at least one stay between enter
  // and exit.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard.front(), "wall trigger-enter probe");
  EXPECT_EQ(heard.back(), "wall trigger-exit probe");
  for (std::size_t i = 1; i + 1 < heard.size(); ++i) EXPECT_EQ(heard[i], "wall trigger-stay probe") << i;
  // The unit boxes overlap while the probe's x is between -1 and 1, which takes 20 steps: one
  // enter, 19 stays, then the exit, 21 in all. The margin allows for steps that end just at the
  // edges.
  EXPECT_NEAR(double(heard.size()), 21.0, 2.0) << "overlapping for about 2 units at 0.1 a step";
  EXPECT_NEAR(probe.transform().position().x, 5.0f, 1e-3f) << "a trigger pushes nothing";
}

}  // namespace
}  // namespace rt::testing
