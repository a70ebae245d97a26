// Scene 2 as shipped: offline, the overlay goes after three seconds and the splash enters the world after five.
#include <gtest/gtest.h>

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

}  // namespace
