/*
 * Runs creatures through a physics simulation frame by frame and checks how they run, turn, hop,
 * age and fall out of the world. CreatureWorld builds the runtime, the floor and creatures from
 * selectable parts, and the tests then step it and read the body's velocity, the yaw, the probe's
 * flag or a handle that empties on destruction. Frame counts stand for game time, since a frame is
 * as long as a physics step. The random source is seeded, so a test can copy it before the
 * creature's first step and work out the turns in advance. The last tests do the same with the
 * creature template from the asset store.
 */
#include "gameplay/creatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "gameplay/gameplay_components.h"
#include "runtime/anim/animation.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/runtime_components.h"
#include "runtime/scene/asset_store.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/time/random.h"

namespace {

constexpr double kFrame = 0.02;  // one physics step per frame
constexpr float kSpeedTolerance = 1e-4f;

// Counts the destructions of the objects it sits on.
class DestroyCounter : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "DestroyCounter";
  static void Describe(rt::FieldTable<DestroyCounter>&) {}
  // Must be set before the object is destroyed: OnDestroy writes through it without testing for
  // null.
  int* count = nullptr;
  void OnDestroy() override { ++*count; }
};

// The parts a creature is built from; each test leaves out what it is about.
struct Parts {
  bool probe = true;
  bool anim = true;
  bool body = true;
  bool gravity = true;
};

// A runtime with real physics, a seeded random source and a wide flat floor whose top is at y = 0.
class CreatureWorld {
 public:
  // Registered() runs while the runtime's argument is being worked out, so the component types are
  // known before the runtime exists.
  CreatureWorld() : runtime(Registered()) {
    // Matches the step to the frame, so that Frames(n) means n physics steps and 50 frames are one
    // second.
    runtime.time().fixedDeltaTime = float(kFrame);
    runtime.random().Seed(20260);
    rt::Object& ground = runtime.CreateObject("Ground");
    ground.transform().localPosition = glm::vec3(0.0f, -0.5f, 0.0f);
    // One unit high around y = -0.5, so it spans -1 to 0. It reaches 200 from the origin along x
    // and z; a creature placed at x = 300 has nothing under it.
    ground.AddComponent<rt::BoxCollider>().size = glm::vec3(400.0f, 1.0f, 400.0f);
  }

  // A box 0.6 on each side standing on the floor at `at` (its centre 0.3 higher), with its probe 0.6
  // ahead of its centre and 0.1 above it.
  MobsAI& Creature(glm::vec3 at, Parts parts = {}, const std::string& name = "creature") {
    // The creature's own component goes on last, when the chosen parts are already there. The
    // probe's box covers 0.45 to 0.75 ahead of the centre and starts 0.25 above the floor, so it
    // touches neither the body's box, which ends at 0.3, nor the ground.
    rt::Object& root = runtime.CreateObject(name);
    root.transform().localPosition = at + glm::vec3(0.0f, 0.3f, 0.0f);
    if (parts.body) {
      auto& body = root.AddComponent<rt::Rigidbody>();
      // Collisions then cannot turn the body, so the yaw the tests read comes from the creature's
      // own turns.
      body.freezeRotation = true;
      body.useGravity = parts.gravity;
    }
    root.AddComponent<rt::BoxCollider>().size = glm::vec3(0.6f);
    if (parts.anim) root.AddComponent<rt::Animation>().clip = rt::AnimationClip::Load(runtime, kRunClip);
    if (parts.probe) AddProbe(root, glm::vec3(0.0f, 0.1f, 0.6f));
    return root.AddComponent<MobsAI>();
  }
  static MobAICollision& AddProbe(rt::Object& creature, glm::vec3 local) {
    rt::Object& probe = creature.runtime().CreateObject("Probe", &creature);
    probe.transform().localPosition = local;
    probe.AddComponent<rt::BoxCollider>().size = glm::vec3(0.3f);
    // A trigger reports overlaps without pushing, so the probe can sit inside a block without
    // stopping the creature.
    probe.GetComponent<rt::BoxCollider>()->isTrigger = true;
    return probe.AddComponent<MobAICollision>();
  }
  // A static box, or a kinematic body (static colliders never meet a probe that stands still).
  rt::Object& Block(glm::vec3 at, glm::vec3 size = glm::vec3(0.4f), bool body = false) {
    rt::Object& block = runtime.CreateObject("block");
    block.transform().localPosition = at;
    if (body) block.AddComponent<rt::Rigidbody>().isKinematic = true;
    block.AddComponent<rt::BoxCollider>().size = size;
    return block;
  }
  void Frames(int n) { runtime.StepFrames(n, kFrame); }
  // Game time passes in frames of a quarter second (more physics steps each, the same creatures).
  void Advance(double seconds) {
    // Stopping at an eighth of a second keeps rounding from adding a tiny extra step, and drops a
    // remainder that small. For 119.9 seconds it makes 479 full steps and a last one of 0.15.
    for (; seconds > 0.125; seconds -= 0.25) runtime.Step(std::min(0.25, seconds));
  }
  int Logged(rt::LogLevel level) const { return runtime.logger().Count(level); }

  static constexpr const char* kRunClip = "animations/creature/run.json";
  rt::TestRuntime runtime;

 private:
  // Static because it runs before the world's members exist. It runs again for every world a test
  // builds, so registering the same types repeatedly has to be harmless.
  static rt::TestRuntimeOptions Registered() {
    rt::RegisterRuntimeComponents();
    RegisterGameplayComponents();
    rt::ComponentRegistry::Instance().Register<DestroyCounter>();
    return {};
  }
};

// Only for creatures built with a body, as the result is dereferenced unchecked.
rt::Rigidbody& BodyOf(const MobsAI& creature) { return *creature.GetComponent<rt::Rigidbody>(); }
glm::vec3 Horizontal(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
float YawOf(const MobsAI& creature) { return creature.transform().eulerAngles().y; }
// Yaw is read as 0 to 360, while fmod keeps the sign of its argument, so 720 is added first. A
// turn of -150 gives 570 and then 210; two such turns, -300, give 420 and then 60.
float YawAfter(float degrees) { return std::fmod(degrees + 720.0f, 360.0f); }

// The velocity a running creature sets: 2 along its facing, with the vertical speed it has.
void ExpectRunningAlongFacing(const MobsAI& creature, const std::string& what) {
  // The facing is read now, not remembered, so the check holds after any turn. The vertical speed
  // is left to the caller, since it depends on contact and gravity.
  const glm::vec3 expected = MobsAI::kRunSpeed * creature.transform().forward();
  const glm::vec3 velocity = BodyOf(creature).velocity;
  EXPECT_NEAR(velocity.x, expected.x, kSpeedTolerance) << what;
  EXPECT_NEAR(velocity.z, expected.z, kSpeedTolerance) << what;
}

TEST(Creatures, RunAtSpeedTwoAlongTheirFacingOnFlatGround) {
  CreatureWorld w;
  // Each turns by its own draw in its first step, so they face different ways.
  MobsAI* creatures[] = {&w.Creature({0, 0, 0}), &w.Creature({20, 0, 0}), &w.Creature({0, 0, 20}),
                         &w.Creature({-20, 0, -20})};
  w.Frames(25);
  for (MobsAI* c : creatures) {
    const std::string what = "facing " + std::to_string(YawOf(*c));
    ExpectRunningAlongFacing(*c, what);
    EXPECT_NEAR(BodyOf(*c).velocity.y, 0.0f, 0.05f) << what << ": on the ground, gravity gives no speed";
    const glm::vec3 from = c->transform().position();
    // The creatures are measured one after another while all keep running. The last measurement
    // ends at frame 25 + 4 * 50 = 225, or 4.5 seconds, still before the second turn at about five.
    w.Frames(50);  // one second, well inside the next turn
    const glm::vec3 moved = Horizontal(c->transform().position() - from);
    EXPECT_NEAR(glm::length(moved), 2.0f, 0.15f) << what;
    // A dot product of 0.999 allows about 2.5 degrees between the path and the facing.
    EXPECT_GT(glm::dot(glm::normalize(moved), c->transform().forward()), 0.999f) << what;
  }
  EXPECT_EQ(w.Logged(rt::LogLevel::Warning), 0);
}

TEST(Creatures, AProbeContactGivesUpwardSpeedTwoAndReversesWorldZ) {
  CreatureWorld w;
  MobsAI& creature = w.Creature({0, 0, 0});
  w.Frames(10);
  const MobAICollision& probe = *creature.object().GetComponentInChildren<MobAICollision>();
  ASSERT_FALSE(probe.isCollision) << "the floor and the creature's own box are not contacts";
  rt::Object& block = w.Block(probe.transform().position());
  w.Frames(2);
  ASSERT_TRUE(probe.isCollision);
  // What the creature would set without contact. If it faces (0.6, 0, 0.8), this is (1.2, 0, 1.6),
  // and contact turns it into (1.2, 2, -1.6): z flips in world space, whatever the facing.
  const glm::vec3 along = MobsAI::kRunSpeed * creature.transform().forward();
  const glm::vec3 velocity = BodyOf(creature).velocity;
  EXPECT_NEAR(velocity.x, along.x, kSpeedTolerance) << "motion along x stays";
  EXPECT_NEAR(velocity.y, MobsAI::kHopSpeed, kSpeedTolerance);
  EXPECT_NEAR(velocity.z, -along.z, kSpeedTolerance) << "motion along the world's z turns round";
  w.Frames(3);
  EXPECT_NEAR(BodyOf(creature).velocity.y, MobsAI::kHopSpeed, kSpeedTolerance) << "every frame of contact";
  // Moved far below instead of destroyed, so the flag has to clear because the overlap ended.
  block.transform().localPosition = glm::vec3(0.0f, -50.0f, 0.0f);
  w.Frames(2);
  EXPECT_FALSE(probe.isCollision);
  ExpectRunningAlongFacing(creature, "clear again");
  EXPECT_LT(BodyOf(creature).velocity.y, MobsAI::kHopSpeed) << "gravity has the vertical speed back";
}

TEST(Creatures, TheProbeSensesOtherBodiesButNeverItsOwnCreature) {
  CreatureWorld w;
  // Built without the standard probe, so the one added by hand is the only one.
  MobsAI& creature = w.Creature({0, 0, 0}, {.probe = false});
  // Half inside the creature's own box.
  const MobAICollision& probe = CreatureWorld::AddProbe(creature.object(), glm::vec3(0.0f, 0.1f, 0.3f));
  w.Frames(10);
  EXPECT_FALSE(probe.isCollision);
  rt::Object& other = w.runtime.CreateObject("other creature");
  other.transform().localPosition = probe.transform().position();
  // Kinematic, so it stays where it is put and neither falls nor gets pushed out of the probe.
  other.AddComponent<rt::Rigidbody>().isKinematic = true;
  other.AddComponent<rt::BoxCollider>().size = glm::vec3(0.2f);
  w.Frames(2);
  EXPECT_TRUE(probe.isCollision);
}

TEST(Creatures, ProbeKeepsNoCount) {
  CreatureWorld w;
  MobsAI& creature = w.Creature({0, 0, 0}, {.body = false});  // stands still, so the probe does too
  w.Frames(2);
  const MobAICollision& probe = *creature.object().GetComponentInChildren<MobAICollision>();
  const glm::vec3 at = probe.transform().position();
  // The two small boxes cover 0.05 to 0.15 above and below the probe's centre. Both lie within its
  // half height of 0.15 and do not touch each other.
  rt::Object& first = w.Block(at + glm::vec3(0.0f, 0.1f, 0.0f), glm::vec3(0.1f), true);
  w.Block(at - glm::vec3(0.0f, 0.1f, 0.0f), glm::vec3(0.1f), true);
  w.Frames(2);
  ASSERT_TRUE(probe.isCollision);
  first.transform().localPosition = glm::vec3(0.0f, -50.0f, 0.0f);
  // One leaving is enough to clear the flag, because it is a plain yes or no and not a tally of
  // the bodies inside. Code that reads it must not take false to mean the space is empty.
  w.Frames(2);
  EXPECT_FALSE(probe.isCollision) << "the first to leave clears the flag with the other still inside";
}

// The upper end is exclusive, as in a draw from -150 up to but not including 150. With 300
// possible values, 30000 draws give each about a hundred chances, enough to meet both ends and the
// zero turn.
TEST(Creatures, TurnsSpanMinusOneHundredFiftyToOneHundredFortyNine) {
  rt::Random random;
  random.Seed(5);
  int lowest = 0, highest = 0;
  bool straight = false;
  for (int i = 0; i < 30000; ++i) {
    const int turn = MobsAI::DrawTurn(random);
    lowest = std::min(lowest, turn);
    highest = std::max(highest, turn);
    straight = straight || turn == 0;
  }
  EXPECT_EQ(lowest, -150);
  EXPECT_EQ(highest, 149);
  EXPECT_TRUE(straight);
}

TEST(Creatures, TheFirstStepTurnsAtOnceAndTheNextAlittleOverFiveSecondsLater) {
  CreatureWorld w;
  // Must be copied before the creature takes its first step, or the two sequences would be one
  // draw apart. Drawing from the copy leaves the runtime's own source where it was.
  rt::Random draws = w.runtime.random();  // the same sequence the creature will draw from
  MobsAI& creature = w.Creature({0, 0, 0});
  const int first = MobsAI::DrawTurn(draws);
  const int second = MobsAI::DrawTurn(draws);
  // With a second turn of 0 the yaw would stay the same, and the last check would pass without any
  // turn.
  ASSERT_NE(second, 0) << "pick another seed: this test needs the second turn to show";
  w.Frames(1);
  EXPECT_NEAR(YawOf(creature), YawAfter(float(first)), 1e-3f);
  EXPECT_FLOAT_EQ(creature.turnTimer(), MobsAI::kTurnSeconds);
  w.Frames(249);  // 4.98 seconds after the first turn
  EXPECT_NEAR(YawOf(creature), YawAfter(float(first)), 1e-3f);
  // Takes the time since the first turn from 4.98 to 5.04 seconds. The turn is bracketed, not
  // pinned to a frame, so rounding in the timer does not matter.
  w.Frames(3);
  EXPECT_NEAR(YawOf(creature), YawAfter(float(first + second)), 1e-3f);
}

TEST(Creatures, ACreatureBelowMinusOneHundredIsDestroyedThatFrame) {
  CreatureWorld w;
  // Held through a handle, which turns false once the object is gone; the loop uses that as its
  // end.
  const rt::Handle<rt::Object> creature(&w.Creature({300.0f, -99.0f, 0.0f}).object());  // beside the floor
  float lastSeen = 0.0f;
  for (int frame = 0; frame < 200 && creature; ++frame) {
    // Read before each frame, so after the loop it holds the last height at which the creature was
    // still alive.
    lastSeen = creature->transform().position().y;
    EXPECT_GE(lastSeen, MobsAI::kFallOutHeight) << "alive below the world after frame " << frame;
    w.Frames(1);
  }
  EXPECT_FALSE(creature) << "long before its two minutes";
  // It went in the frame that took it below, not one later.
  const float fallPerFrame = 9.81f * 1.5f * float(kFrame);
  EXPECT_LT(lastSeen, MobsAI::kFallOutHeight + fallPerFrame);
}

TEST(Creatures, LiveTwoMinutesOfGameTimeAndThePauseStretchesIt) {
  struct Case {
    const char* what;
    float timeScale;
    double realSeconds;  // after the first frame
    bool alive;
  };
  const Case cases[] = {
      {"just short of two minutes", 1.0f, MobsAI::kLifeSeconds - 0.25, true},
      {"just past two minutes", 1.0f, MobsAI::kLifeSeconds + 0.25, false},
      {"four minutes paused", 0.0001f, 240.0, true},
  };
  for (const Case& c : cases) {
    CreatureWorld w;
    // Floating without gravity: running for two minutes takes it past the floor's edge, not below the world.
    MobsAI& creature = w.Creature({0, 5, 0}, {.gravity = false});
    const rt::Handle<rt::Object> runner(&creature.object());
    rt::Object& core = w.runtime.CreateObject("core");
    // An object with nothing but this component, to show that the life limit needs no creature
    // around it.
    core.AddComponent<AICore>();
    const rt::Handle<rt::Object> bare(&core);
    // The first frame runs at normal speed, so both objects have started and the first turn is
    // done before time is scaled.
    w.Frames(1);
    w.runtime.time().timeScale = c.timeScale;
    w.Advance(c.realSeconds);
    EXPECT_EQ(bool(runner), c.alive) << c.what << ": the creature";
    EXPECT_EQ(bool(bare), c.alive) << c.what << ": the bare body";
    if (c.timeScale < 1.0f) {
      // 240 real seconds at a scale of 0.0001 are 0.024 seconds of game time, which is all the
      // turn timer may lose. Only the paused case gets here, and its creature is still alive to be
      // read.
      EXPECT_NEAR(creature.turnTimer(), MobsAI::kTurnSeconds - 0.024f, 1e-3f) << c.what;
    }
  }
}

TEST(Creatures, FallenOutAsItsLifeEndsIsDestroyedOnce) {
  CreatureWorld w;
  int destroyed = 0;
  MobsAI& creature = w.Creature({0, 5, 0}, {.gravity = false});
  creature.object().AddComponent<DestroyCounter>().count = &destroyed;
  const rt::Handle<rt::Object> handle(&creature.object());
  w.Frames(1);
  // With the first frame this makes 119.92 seconds, just short of the end, and the step of 0.25
  // below crosses it.
  w.Advance(MobsAI::kLifeSeconds - 0.1);
  ASSERT_TRUE(handle);
  // Gives the creature a second reason to go in the same frame; the counter shows whether both
  // lead to a single destruction.
  creature.transform().localPosition = glm::vec3(0.0f, -150.0f, 0.0f);
  w.runtime.Step(0.25);  // its life ends in this frame, and it is below the world
  EXPECT_FALSE(handle);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(w.Logged(rt::LogLevel::Error), 0);
}

TEST(Creatures, ACreatureMissingAPartKeepsRunningWhatItCan) {
  struct Case {
    const char* what;
    Parts parts;
    bool moves;
    int warnings;
  };
  const Case cases[] = {
      {"no probe", {.probe = false}, true, 0},
      {"no animation", {.anim = false}, true, 0},
      {"no rigid body", {.body = false}, false, 1},
  };
  for (const Case& c : cases) {
    CreatureWorld w;
    rt::Random draws = w.runtime.random();
    // The body is the one part whose absence is reported. Without it the creature still turns,
    // because the yaw belongs to its transform, but it has no velocity to run with.
    MobsAI& creature = w.Creature({0, 0, 0}, c.parts);
    const glm::vec3 start = creature.transform().position();
    w.Frames(25);
    EXPECT_NEAR(YawOf(creature), YawAfter(float(MobsAI::DrawTurn(draws))), 1e-3f) << c.what << ": it turns";
    if (c.moves) {
      ExpectRunningAlongFacing(creature, c.what);
      EXPECT_FALSE(BodyOf(creature).velocity.y > 1.0f) << c.what << ": no contact, no hop";
    } else {
      EXPECT_EQ(creature.transform().position(), start) << c.what << ": it stands";
    }
    // Empty in the case without an animation, which skips the check.
    if (const rt::Animation* anim = creature.GetComponent<rt::Animation>()) {
      EXPECT_TRUE(anim->IsPlaying(MobsAI::kRunClip)) << c.what;
    }
    EXPECT_EQ(w.Logged(rt::LogLevel::Warning), c.warnings) << c.what;
    EXPECT_EQ(w.Logged(rt::LogLevel::Error), 0) << c.what;
    const rt::Handle<rt::Object> handle(&creature.object());
    // Moved by hand, since the creature without a body would never fall by itself.
    creature.transform().localPosition = glm::vec3(0.0f, -150.0f, 0.0f);
    w.Frames(1);
    EXPECT_FALSE(handle) << c.what << ": it still falls out";
  }
}

TEST(Creatures, TheRunClipStartsAgainWhenSomethingElseStoppedIt) {
  CreatureWorld w;
  MobsAI& creature = w.Creature({0, 0, 0});
  w.Frames(2);
  rt::Animation& anim = *creature.GetComponent<rt::Animation>();
  anim.Stop();
  // One frame is enough, so the clip is checked while running and not just started once.
  w.Frames(1);
  EXPECT_TRUE(anim.IsPlaying(MobsAI::kRunClip));
}

// ---- the game's creature ----

class CreatureTemplate : public ::testing::Test {
 protected:
  // A constructor cannot use fatal assertions, so a missing template leaves creature null and each
  // test asserts on it first.
  CreatureTemplate() {
    rt::Object* original = w.runtime.assets().Template("creature");
    EXPECT_NE(original, nullptr);
    if (!original) return;
    // Its feet 0.55 below its origin, on the floor.
    creature = w.runtime.Instantiate(*original, glm::vec3(0.0f, 0.56f, 0.0f)).GetComponent<MobsAI>();
  }
  float LegPitch(const char* leg) const {
    // Angles above 180 become negative, so 330 reads as -30. Without this a leg swinging through
    // zero would jump by 360, and the comparison of the two legs would fail. The leg must exist,
    // as the result of Find is used unchecked.
    const float x = creature->object().Find(leg)->transform().localEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
  }

  CreatureWorld w;
  MobsAI* creature = nullptr;
};

TEST_F(CreatureTemplate, RunsOnFlatGroundWithItsLegsSwinging) {
  ASSERT_NE(creature, nullptr);
  EXPECT_TRUE(BodyOf(*creature).freezeRotation);
  float lowest = 0.0f, highest = 0.0f;
  for (int frame = 0; frame < 50; ++frame) {
    w.Frames(1);
    lowest = std::min(lowest, LegPitch("Leg FL"));
    highest = std::max(highest, LegPitch("Leg FL"));
    EXPECT_NEAR(LegPitch("Leg FL"), -LegPitch("Leg FR"), 1e-3f) << "the legs of a pair swing against each other";
  }
  // The full range from back to front, gathered over one second of running.
  EXPECT_GT(highest - lowest, 60.0f);
  EXPECT_TRUE(creature->GetComponent<rt::Animation>()->IsPlaying(MobsAI::kRunClip));
  EXPECT_FALSE(creature->object().GetComponentInChildren<MobAICollision>()->isCollision)
      << "the probe clears the floor and the creature's own box";
  ExpectRunningAlongFacing(*creature, "the template");
  EXPECT_NEAR(BodyOf(*creature).velocity.y, 0.0f, 0.05f);
  EXPECT_EQ(w.Logged(rt::LogLevel::Warning), 0);
  EXPECT_EQ(w.Logged(rt::LogLevel::Error), 0);
}

TEST_F(CreatureTemplate, HopsWhenABlockStandsInItsWay) {
  ASSERT_NE(creature, nullptr);
  // The block is placed along the facing, so the first turn has to be over before the facing is
  // read.
  w.Frames(1);  // the first turn
  const glm::vec3 ahead = creature->transform().position() + 1.3f * creature->transform().forward();
  w.Block(glm::vec3(ahead.x, 0.5f, ahead.z), glm::vec3(1.0f));  // a block of the world, one high
  float fastestUp = 0.0f;
  // Forty frames at speed 2 cover up to 1.6 units, enough to bring the probe to a block centred
  // 1.3 ahead.
  for (int frame = 0; frame < 40; ++frame) {
    w.Frames(1);
    fastestUp = std::max(fastestUp, BodyOf(*creature).velocity.y);
  }
  // Equal, not merely at least: contact sets the upward speed and does not add to it, so several
  // frames of contact never exceed 2.
  EXPECT_FLOAT_EQ(fastestUp, MobsAI::kHopSpeed);
}

}  // namespace
