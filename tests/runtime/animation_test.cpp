// Animation clips, the clip player's events and poses, the animator's parameters, triggers and states,
// and the clip component.
#include "runtime/anim/animation.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/anim/animation_clip.h"
#include "runtime/anim/animator.h"
#include "runtime/object/component_registry.h"
#include "runtime/testing/test_runtime.h"

namespace {

using nlohmann::json;

// Hears the operations that clip events call, in order, with the game time of each.
struct Listener : rt::Component {
  static constexpr std::string_view kTypeName = "test.AnimationListener";
  // The names given here are the ones a clip event puts in its "function" entry, so "Hit" in a
  // test's JSON ends up in Hit(). Renaming one side alone breaks the link.
  static void Describe(rt::FieldTable<Listener>& f) {
    f.Operation("Hit", &Listener::Hit).Operation("End", &Listener::End);
  }
  void Hit() { heard.push_back("Hit"); }
  void End() { heard.push_back("End"); }
  std::vector<std::string> heard;
};

// A refused clip is recorded as a failure together with the parser's reason, and null is returned
// all the same.
std::shared_ptr<rt::AnimationClip> Clip(const json& j) {
  std::string error;
  auto clip = rt::AnimationClip::FromJson(j, "clip", error);
  EXPECT_NE(clip, nullptr) << error;
  return clip;
}

class AnimationTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so this registration is repeated in one process and
  // has to stay harmless when the type is already known.
  AnimationTest() { rt::ComponentRegistry::Instance().Register<Listener>(); }
  // With the default step a frame count reads as tenths of a second: Frames(3) moves the game on
  // by 0.3 s.
  void Frames(int n, double seconds = 0.1) {
    for (int i = 0; i < n; ++i) runtime.Step(seconds);
  }
  rt::TestRuntime runtime;
};

TEST_F(AnimationTest, AClipThatNoPlayerCouldPlayIsRefusedWithItsReason) {
  struct Case {
    json clip;
    std::string error;
  };
  // In these nested braces a list of pairs that begin with strings becomes a JSON object, and
  // other lists become arrays. The extra level around an event or a track therefore makes an array
  // holding one object.
  const std::vector<Case> cases{
      {json::object(), "a clip needs a \"length\""},
      {{{"length", 0}}, "the length must be above 0"},
      {{{"length", 1}, {"events", {{{"time", 2}, {"function", "Hit"}}}}}, "an event lies outside the clip"},
      {{{"length", 1}, {"events", {{{"time", 0.5}}}}}, "an event needs a \"time\" and a \"function\""},
      {{{"length", 1}, {"tracks", {{{"position", {{0, 1, 2}}}}}}}, "a key is not [time, x, y, z]"},
      {{{"length", 1}, {"tracks", {{{"rotation", {{3, 1, 2, 3}}}}}}}, "a key lies outside the clip"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(rt::AnimationClip::FromJson(c.clip, "bad", error), nullptr) << c.clip.dump();
    EXPECT_EQ(error, c.error) << c.clip.dump();
  }
}

TEST_F(AnimationTest, EventsFireOncePerPassInGameTimeAndTheEndIsIncluded) {
  auto clip =
      Clip({{"length", 1.0}, {"events", {{{"time", 0.0}, {"function", "Hit"}}, {{"time", 1.0}, {"function", "End"}}}}});
  rt::Object& o = runtime.CreateObject("o");
  auto& listener = o.AddComponent<Listener>();
  rt::ClipPlayer player;
  player.Start(clip);
  EXPECT_FALSE(player.Advance(o, 0.0f));
  EXPECT_TRUE(listener.heard.empty()) << "a still playhead passes nothing";
  EXPECT_FALSE(player.Advance(o, 0.6f)) << "time 0 fires in the first step, the clip goes on";
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"Hit"}));
  // The playhead would stand at 0.6 + 0.6 = 1.2, past the length of 1.0. The event at exactly 1.0
  // must still fire before the player stops.
  EXPECT_TRUE(player.Advance(o, 0.6f)) << "the end is reached";
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"Hit", "End"}));
  EXPECT_FALSE(player.playing());
  EXPECT_FALSE(player.Advance(o, 1.0f));
  EXPECT_EQ(listener.heard.size(), 2u);

  // Looping: a frame spanning two and a half passes fires each event once per pass.
  auto loop = Clip({{"length", 1.0}, {"loop", true}, {"events", {{{"time", 0.5}, {"function", "Hit"}}}}});
  listener.heard.clear();
  player.Start(loop);
  // From 0 to 2.7 the playhead crosses 0.5, 1.5 and 2.5, which gives three hits, and it comes to
  // rest 0.7 into the third pass.
  player.Advance(o, 2.7f);
  EXPECT_EQ(listener.heard, (std::vector<std::string>(3, "Hit")));
  EXPECT_NEAR(player.time(), 0.7f, 1e-5f);
}

TEST_F(AnimationTest, KeysAreInterpolatedAndHeldBeyondTheirEnds) {
  // Both tracks have keys at 0.5 and 1.5 in a clip of 2.0, so half a second at either end lies
  // outside the keys.
  auto clip = Clip({{"length", 2.0},
                    {"tracks",
                     {{{"path", "arm"},
                       {"position", {{0.5, 0, 0, 0}, {1.5, 2, 4, -2}}},
                       {"rotation", {{0.5, 0, 0, 0}, {1.5, 90, 0, 0}}}}}}});
  rt::Object& root = runtime.CreateObject("root");
  rt::Object& arm = runtime.CreateObject("arm", &root);
  struct Case {
    float time;
    glm::vec3 position;
    float pitch;
  };
  // Times 0.0 and 2.0 check the held ends. At 1.25 the share is (1.25 - 0.5) / (1.5 - 0.5) = 0.75,
  // so x is 0.75 * 2 = 1.5 and the pitch 0.75 * 90 = 67.5.
  for (const Case c : {Case{0.0f, {0, 0, 0}, 0}, Case{1.0f, {1, 2, -1}, 45}, Case{1.25f, {1.5f, 3, -1.5f}, 67.5f},
                       Case{2.0f, {2, 4, -2}, 90}}) {
    SCOPED_TRACE(c.time);
    // The pose is applied to the root, but the track's path "arm" sends it to the child, which is
    // why the child's transform is read below.
    clip->Apply(root, c.time);
    const glm::vec3 p = arm.transform().localPosition();
    EXPECT_NEAR(glm::distance(p, c.position), 0.0f, 1e-5f);
    EXPECT_NEAR(arm.transform().localEulerAngles().x, c.pitch, 1e-3f);
  }
}

TEST_F(AnimationTest, ATriggerWithItsConditionMovesTheAnimatorAndAnEndedClipGoesOnToTheNextState) {
  rt::Object& hand = runtime.CreateObject("hand");
  auto& listener = hand.AddComponent<Listener>();
  auto& animator = hand.AddComponent<rt::Animator>();
  animator.integers = {"shoot_type"};
  animator.triggers = {"shoot"};
  // Idle has no clip and is left only through "shoot" with shoot_type 3. Swing has no transitions
  // of its own; it goes back to Idle because its clip ends.
  animator.states = {
      {"Idle", nullptr, "", {{"shoot", {{"shoot_type", 3}}, "Swing"}}},
      {"Swing", Clip({{"length", 0.5}, {"events", {{{"time", 0.25}, {"function", "Hit"}}}}}), "Idle", {}}};
  runtime.Step(0.1);
  EXPECT_EQ(animator.currentState(), "Idle");

  animator.SetTrigger("shoot");  // the condition does not hold yet: the trigger waits
  runtime.Step(0.1);
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_TRUE(animator.IsTriggerSet("shoot"));
  animator.SetInteger("shoot_type", 3);
  runtime.Step(0.1);
  EXPECT_EQ(animator.currentState(), "Swing");
  EXPECT_FALSE(animator.IsTriggerSet("shoot")) << "taking the transition uses the trigger up";
  EXPECT_TRUE(listener.heard.empty());
  // The frame that entered Swing already played 0.1 s of it, so two more bring the clip to 0.3,
  // past the event at 0.25.
  Frames(2);
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"Hit"}));
  // Three more frames reach 0.6, beyond the length of 0.5, so the animator has moved on and the
  // event has not fired again.
  Frames(3);
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_EQ(listener.heard.size(), 1u);

  // While the game is paused the swing nearly stops.
  animator.SetTrigger("shoot");
  // A hundred frames of 0.1 s now amount to 0.001 s of game time, far short of the event at 0.25.
  // shoot_type is still 3, so the trigger is taken at once.
  runtime.time().timeScale = 0.0001f;
  Frames(100);
  EXPECT_EQ(animator.currentState(), "Swing");
  EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(AnimationTest, UnknownParametersAreReportedOnceAndChangeNothing) {
  rt::Object& hand = runtime.CreateObject("hand");
  auto& animator = hand.AddComponent<rt::Animator>();
  for (int i = 0; i < 3; ++i) {
    animator.SetInteger("speed", 2);
    animator.SetTrigger("jump");
  }
  EXPECT_EQ(animator.GetInteger("speed"), 0);
  EXPECT_FALSE(animator.IsTriggerSet("jump"));
  // Six bad calls give two warnings, one for each unknown name; reading the unknown integer above
  // adds none.
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Warning), 2);
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Warning,
                                        "Animator on \"hand\": there is no integer parameter \"speed\""));
}

TEST_F(AnimationTest, TheClipComponentPlaysItsDefaultClipAndAnswersWhichClipPlays) {
  auto walk = Clip({{"length", 1.0}, {"loop", true}});
  // Clip() passes the same name for every clip, so they are told apart here; Play and IsPlaying go
  // by this name.
  walk->name = "walk";
  auto bite = Clip({{"length", 0.3}});
  bite->name = "bite";
  rt::Object& creature = runtime.CreateObject("creature");
  auto& animation = creature.AddComponent<rt::Animation>();
  animation.clip = walk;
  animation.clips = {bite};
  // No Play call is needed: the default clip starts by itself within the first frame.
  runtime.Step(0.1);
  EXPECT_TRUE(animation.IsPlaying("walk"));
  EXPECT_TRUE(animation.Play("bite"));
  EXPECT_TRUE(animation.IsPlaying("bite"));
  EXPECT_FALSE(animation.IsPlaying("walk"));
  // Four frames make 0.4 s, past the 0.3 of "bite". It does not loop, and the default clip does
  // not take over again afterwards.
  Frames(4);
  EXPECT_FALSE(animation.isPlaying());
  EXPECT_FALSE(animation.Play("fly"));
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Warning, "Animation on \"creature\": there is no clip \"fly\""));
}

TEST_F(AnimationTest, TheShippedSwingClipLoadsFromTheAssets) {
  const auto clip = rt::AnimationClip::Load(runtime, "animations/hand_swing.json");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "hand_swing");
  ASSERT_EQ(clip->events.size(), 1u);
  EXPECT_EQ(clip->events[0].function, "OnSwing");
  // The shared pointers are compared, not the contents: a second load has to hand back the same
  // object.
  EXPECT_EQ(rt::AnimationClip::Load(runtime, "animations/hand_swing.json"), clip) << "loaded once";
  EXPECT_EQ(rt::AnimationClip::Load(runtime, "animations/none.json"), nullptr);
}

}  // namespace
