// Scene 2 as shipped: offline, the overlay goes after three seconds and the splash enters the world after five;
// online, with the program's own advertisements, one opening video is shown and the world follows.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/ads/stand_in_ads.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/web/reachability.h"
#include "shell/my_ads.h"
#include "shell/shell_components.h"
#include "support/game_test.h"

namespace {

class ShippedSplash : public GameTest {
 protected:
  ShippedSplash() { RegisterShellComponents(); }
};

TEST_F(ShippedSplash, OfflineItHidesTheOverlayAndEntersTheWorld) {
  runtime.GetService<rt::ReachabilityService>()->SetOverride(false);
  ASSERT_TRUE(runtime.LoadSceneNow(2));
  EXPECT_EQ(Errors(), 0);
  myAds* ads = runtime.FindObjectOfType<myAds>();
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(ads->Blocked);
  EXPECT_TRUE(ads->Blocked->activeSelf());
  runtime.StepFrames(25, 0.125);  // 3.125 s
  EXPECT_FALSE(ads->Blocked->activeSelf());
  EXPECT_EQ(runtime.activeScene(), 2);
  runtime.StepFrames(16, 0.125);  // 5.125 s
  EXPECT_EQ(runtime.activeScene(), 1);
  EXPECT_EQ(runtime.FindObjectOfType<myAds>(), ads);
  EXPECT_EQ(Errors(), 0);
}

// The splash and the controller both wait for the video and both ask to show it: only one is shown, and
// the controller, still asking, must not put a second one on the screen once the first is closed.
TEST_F(ShippedSplash, OnlineOneOpeningVideoIsShownClosedAndTheWorldFollowsAtTheTimeLimit) {
  runtime.GetService<rt::ReachabilityService>()->SetOverride(true);
  runtime.screen() = rt::Screen{800, 600};
  auto input = std::make_unique<rt::ScriptedInput>();
  rt::ScriptedInput& script = *input;
  runtime.GetService<rt::InputService>()->SetBackend(std::move(input));
  auto backend = std::make_unique<rt::StandInAds>(runtime, rt::AdsBehaviour::LoadAfterDelay);
  const rt::StandInAds& sdk = *backend;
  runtime.GetService<rt::AdsService>()->SetBackend(std::move(backend));
  ASSERT_TRUE(runtime.LoadSceneNow(2));
  myAds* ads = runtime.FindObjectOfType<myAds>();
  ASSERT_NE(ads, nullptr);

  runtime.StepFrames(40, 0.125);  // 5 s
  EXPECT_NE(sdk.overlay(), nullptr) << "the opening video is on screen";
  runtime.StepFrames(1, 0.125);
  EXPECT_FALSE(ads->Blocked->activeSelf()) << "hidden once the video is shown";
  runtime.StepFrames(47, 0.125);  // 11 s: the video has ended
  script.MoveTo({400.0f, 200.0f});
  script.PressButton(0);
  runtime.StepFrames(1, 0.125);
  script.ReleaseButton(0);
  runtime.StepFrames(1, 0.125);
  EXPECT_EQ(sdk.overlay(), nullptr) << "closed by its button";
  for (int frame = 0; frame < 40; ++frame) {  // to 16.25 s
    runtime.StepFrames(1, 0.125);
    ASSERT_EQ(sdk.overlay(), nullptr) << "a second video at " << runtime.time().unscaledTime << " s";
  }
  EXPECT_TRUE(Logged(rt::LogLevel::Info, "Video closed"));
  EXPECT_EQ(runtime.activeScene(), 1);
  EXPECT_FALSE(Logged(rt::LogLevel::Warning, "No opening video after 10 s: on to the world"));
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
