// The opening: the advertising controller and the splash, against the recording advertising SDK, in
// exact frames under a paused game (their waits are real time).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "runtime/ads/ads.h"
#include "runtime/runtime_components.h"
#include "runtime/testing/temp_folder.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/web/reachability.h"
#include "shell/my_ads.h"
#include "shell/pre_load.h"
#include "shell/shell_components.h"

namespace {

using Kind = rt::RecordingAds::Request::Kind;

constexpr double kFrame = 0.125;  // seconds of real time per frame, exact in binary

// Scenes of our own: 0 empty, 1 the world (a marker), 2 the opening as a test puts it together.
class OpeningTest : public ::testing::Test {
 protected:
  OpeningTest() {
    rt::RegisterRuntimeComponents();
    RegisterShellComponents();
    std::filesystem::create_directories(folder.path() / "scenes");
    std::filesystem::create_directories(folder.path() / "templates");
    Write("scenes/list.json", R"({"scenes": ["empty", "world", "opening"]})");
    Write("scenes/empty.json", R"({"objects": []})");
    Write("scenes/world.json", R"({"objects": [{"name": "WorldMarker"}]})");
  }

  void Write(const std::string& name, const std::string& text) { std::ofstream(folder.path() / name) << text; }

  // Starts a runtime on the opening scene with the controller (and its overlay) and/or the splash.
  void Start(bool online, bool controller, bool splash, float limit = 10.0f) {
    std::string objects = R"({"name": "Overlay"})";
    if (controller)
      objects +=
          R"(, {"name": "Ads", "components": [{"type": "myAds", "fields": {"appKey": "00ff", "Blocked": "Overlay",
                 "videoWaitLimit": )" +
          std::to_string(limit) + "}}]}";
    if (splash)
      objects += R"(, {"name": "Splash", "components": [{"type": "PreLoad", "fields": {"videoWaitLimit": )" +
                 std::to_string(limit) + "}}]}";
    Write("scenes/opening.json", R"({"objects": [)" + objects + "]}");
    runtime = std::make_unique<rt::TestRuntime>(rt::TestRuntimeOptions{folder.path()});
    runtime->MakeCurrent();
    runtime->GetService<rt::ReachabilityService>()->SetOverride(online);
    auto recorder = std::make_unique<rt::RecordingAds>();
    ads = recorder.get();
    runtime->GetService<rt::AdsService>()->SetBackend(std::move(recorder));
    runtime->time().timeScale = 0.0001f;  // paused
    ASSERT_TRUE(runtime->LoadSceneNow(2));
  }

  // Steps frames of kFrame seconds until `seconds` of real time have passed since the start.
  void RunUntil(double seconds) {
    while (runtime->time().unscaledTime + kFrame / 2 < seconds) runtime->Step(kFrame);
  }
  bool OverlayActive() const {
    rt::Object* overlay = runtime->Find("Overlay");
    return overlay != nullptr;  // Find sees active objects only
  }
  bool InWorld() const { return runtime->activeScene() == 1 && runtime->Find("WorldMarker") != nullptr; }
  bool Logged(rt::LogLevel level, const std::string& text) const { return runtime->logger().Contains(level, text); }

  rt::TempFolder folder;
  std::unique_ptr<rt::TestRuntime> runtime;
  rt::RecordingAds* ads = nullptr;
};

TEST_F(OpeningTest, TheControllerSetsUpTheSdkAndTakesTheListener) {
  Start(true, true, false);
  const std::vector<rt::RecordingAds::Request> setup{{Kind::Initialize, 131}, {Kind::AutoCache, 131}};
  EXPECT_EQ(ads->requests(), setup);
  EXPECT_EQ(ads->appKey(), "00ff");
  EXPECT_EQ(runtime->GetService<rt::AdsService>()->listener(), runtime->FindObjectOfType<myAds>());
  for (const rt::LogLine& line : runtime->logger().Lines())
    EXPECT_EQ(line.text.find("00ff"), std::string::npos) << line.text;
}

TEST_F(OpeningTest, OfflineTheOverlayGoesAfterThreeSecondsAndTheSplashLeavesAfterFive) {
  Start(false, true, true);
  EXPECT_TRUE(Logged(rt::LogLevel::Info, "No Internet Connection"));  // at once
  RunUntil(2.9);
  EXPECT_TRUE(OverlayActive());
  RunUntil(3.0);
  EXPECT_FALSE(OverlayActive());
  RunUntil(4.9);
  EXPECT_EQ(runtime->activeScene(), 2);
  RunUntil(5.0);
  EXPECT_TRUE(InWorld());
  EXPECT_EQ(ads->Count(Kind::IsLoaded), 0);
  EXPECT_EQ(ads->Count(Kind::Show), 0);
  EXPECT_NE(runtime->FindObjectOfType<myAds>(), nullptr) << "the controller survives the scene load";
}

TEST_F(OpeningTest, OnlineWithTheVideoReadyItIsShownAtFiveSecondsAndTheOverlayGoesThatFrame) {
  Start(true, true, false);
  ads->SetLoaded(128);
  RunUntil(4.9);
  EXPECT_EQ(ads->Count(Kind::IsLoaded), 0);
  EXPECT_TRUE(OverlayActive());
  RunUntil(5.0);
  EXPECT_EQ(ads->shows(), std::vector<int>{128});
  EXPECT_FALSE(OverlayActive());
  RunUntil(8.0);
  EXPECT_EQ(ads->Count(Kind::IsLoaded), 1);
  EXPECT_EQ(ads->shows(), std::vector<int>{128});
}

// A video that loads late: one question per frame from the five-second mark until it is loaded, then one
// show; for either component.
class LateVideo : public OpeningTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LateVideo, OneQuestionPerFrameUntilItIsLoaded) {
  const bool controller = GetParam();
  Start(true, controller, !controller);
  RunUntil(5.0);
  EXPECT_EQ(ads->Count(Kind::IsLoaded), 1);
  RunUntil(7.0);
  EXPECT_EQ(ads->Count(Kind::IsLoaded), 17);
  EXPECT_EQ(ads->Count(Kind::Show), 0);
  if (controller) {
    EXPECT_TRUE(OverlayActive());
  }
  ads->SetLoaded(128);
  runtime->Step(kFrame);
  EXPECT_EQ(ads->Count(Kind::IsLoaded), 18);
  EXPECT_EQ(ads->shows(), std::vector<int>{128});
  if (controller) {
    EXPECT_FALSE(OverlayActive());
  }
  RunUntil(9.0);
  EXPECT_EQ(ads->Count(Kind::IsLoaded), 18);
}

INSTANTIATE_TEST_SUITE_P(Opening, LateVideo, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Controller" : "Splash";
                         });

// A video that never loads blocks nothing for ever: at the limit the overlay goes and the splash leaves.
TEST_F(OpeningTest, WithoutAVideoBothGoOnAtTheTimeLimit) {
  Start(true, true, true, 10.0f);
  RunUntil(14.9);
  EXPECT_TRUE(OverlayActive());
  EXPECT_EQ(runtime->activeScene(), 2);
  RunUntil(15.0);
  EXPECT_FALSE(OverlayActive());
  EXPECT_TRUE(InWorld());
  EXPECT_TRUE(Logged(rt::LogLevel::Warning, "No opening video after 10 s: going on without it"));
  EXPECT_TRUE(Logged(rt::LogLevel::Warning, "No opening video after 10 s: on to the world"));
  EXPECT_EQ(ads->Count(Kind::Show), 0);
}

// The splash leaves at the limit also after a video was shown, since it is not the SDK's listener.
TEST_F(OpeningTest, AfterAShownVideoTheSplashStillLeavesAtTheLimit) {
  Start(true, false, true, 10.0f);
  RunUntil(6.0);
  ads->SetLoaded(128);
  RunUntil(14.9);
  EXPECT_EQ(ads->shows(), std::vector<int>{128});
  EXPECT_EQ(runtime->activeScene(), 2);
  RunUntil(15.0);
  EXPECT_TRUE(InWorld());
  EXPECT_FALSE(Logged(rt::LogLevel::Warning, "No opening video after 10 s: on to the world"));
}

// What each listener operation does, for the component that is the SDK's listener. Reports are delivered
// in the next frame, never inside the SDK's call.
struct ListenerCase {
  std::string name;
  bool controller;
  rt::VideoAdEvent event;
  std::string logged;  // empty: nothing
  bool hidesOverlay;
  bool leaves;
};

class ListenerTable : public OpeningTest, public ::testing::WithParamInterface<ListenerCase> {};

TEST_P(ListenerTable, EachOperationDoesItsPart) {
  const ListenerCase& c = GetParam();
  Start(true, true, !c.controller, 60.0f);
  if (!c.controller)
    runtime->GetService<rt::AdsService>()->SetNonSkippableVideoListener(*runtime->FindObjectOfType<PreLoad>());
  runtime->Step(kFrame);
  const std::size_t linesBefore = runtime->logger().Lines().size();
  ads->Emit(c.event);
  EXPECT_EQ(runtime->logger().Lines().size(), linesBefore) << "delivered inside the SDK's call";
  EXPECT_TRUE(OverlayActive());
  runtime->Step(kFrame);
  if (!c.logged.empty()) {
    EXPECT_TRUE(Logged(rt::LogLevel::Info, c.logged));
  }
  EXPECT_EQ(runtime->logger().Lines().size(), linesBefore + (c.logged.empty() ? 0 : 1));
  if (!c.leaves) {  // otherwise the overlay went with its scene
    EXPECT_EQ(OverlayActive(), !c.hidesOverlay);
  }
  EXPECT_EQ(runtime->activeScene(), c.leaves ? 1 : 2);
}

using E = rt::VideoAdEvent;
INSTANTIATE_TEST_SUITE_P(
    Opening, ListenerTable,
    ::testing::Values(ListenerCase{"ControllerLoaded", true, E::Loaded, "Video loaded", false, false},
                      ListenerCase{"ControllerFailed", true, E::FailedToLoad, "Video failed", false, false},
                      ListenerCase{"ControllerShown", true, E::Shown, "", true, false},
                      ListenerCase{"ControllerFinished", true, E::Finished, "", true, false},
                      ListenerCase{"ControllerClosed", true, E::Closed, "Video closed", false, false},
                      ListenerCase{"SplashLoaded", false, E::Loaded, "Video loaded", false, false},
                      ListenerCase{"SplashFailed", false, E::FailedToLoad, "", false, true},
                      ListenerCase{"SplashShown", false, E::Shown, "", false, true},
                      ListenerCase{"SplashFinished", false, E::Finished, "", false, true},
                      ListenerCase{"SplashClosed", false, E::Closed, "", false, true}),
    [](const ::testing::TestParamInfo<ListenerCase>& info) { return info.param.name; });

// A second controller sets the SDK up again and takes the listener; the first lives on without it.
TEST_F(OpeningTest, ASecondControllerTakesTheListener) {
  Start(true, true, false, 60.0f);
  rt::Object& second = runtime->Instantiate(*runtime->Find("Ads"));
  rt::Object* firstOverlay = runtime->Find("Overlay");
  rt::Object& secondOverlay = runtime->CreateObject("SecondOverlay");
  second.GetComponent<myAds>()->Blocked = rt::Handle<rt::Object>(secondOverlay);
  EXPECT_EQ(ads->Count(Kind::Initialize), 2);
  EXPECT_EQ(runtime->GetService<rt::AdsService>()->listener(), second.GetComponent<myAds>());
  ads->Emit(rt::VideoAdEvent::Shown);
  runtime->Step(kFrame);
  EXPECT_FALSE(secondOverlay.activeSelf());
  EXPECT_TRUE(firstOverlay->activeSelf());
}

// Reports for a listener that is gone, or whose overlay went with its scene, do nothing.
TEST_F(OpeningTest, AReportAfterTheOverlaysSceneWasUnloadedDoesNothing) {
  Start(true, true, false, 60.0f);
  runtime->LoadScene(0);
  runtime->Step(kFrame);
  ASSERT_EQ(runtime->Find("Overlay"), nullptr);
  ASSERT_NE(runtime->FindObjectOfType<myAds>(), nullptr);
  ads->Emit(rt::VideoAdEvent::Shown);
  ads->Emit(rt::VideoAdEvent::Finished);
  runtime->Step(kFrame);
  runtime->Destroy(runtime->FindObjectOfType<myAds>()->object());
  runtime->Step(kFrame);
  ads->Emit(rt::VideoAdEvent::Loaded);
  runtime->Step(kFrame);
  EXPECT_FALSE(Logged(rt::LogLevel::Info, "Video loaded"));
  EXPECT_EQ(runtime->logger().Count(rt::LogLevel::Error), 0);
}

}  // namespace
