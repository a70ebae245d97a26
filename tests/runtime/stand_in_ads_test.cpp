// The program's advertising SDK: loading under each behaviour, and an advertisement on screen from the show
// to the close button, in exact frames of real time.
#include "runtime/ads/stand_in_ads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/object/component_registry.h"
#include "runtime/runtime_components.h"
#include "runtime/testing/temp_folder.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/ui/button.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/ui_service.h"
#include "runtime/web/reachability.h"

namespace {

using Event = rt::VideoAdEvent;
constexpr int kVideo = rt::AdType::kNonSkippableVideo;
constexpr int kInterstitial = rt::AdType::kInterstitial;
// The kinds are bits of a mask, so one call can ask for either of them or set up both.
constexpr int kBoth = kVideo | kInterstitial;
constexpr double kFrame = 0.25;  // seconds of real time per frame, exact in binary
// The close button's middle on the 800 x 600 screen: pointer pixels from the bottom left.
constexpr glm::vec2 kCloseButton{400.0f, 200.0f};

// Keeps every callback in the order it came, so comparing the whole list also shows that nothing
// else was reported. Being a component gives it the runtime's clock.
struct Listener : rt::Component, rt::NonSkippableVideoAdListener {
  static constexpr std::string_view kTypeName = "test.VideoListener";
  struct Heard {
    Event event;
    double at;  // real time of the frame it was heard in
    // Comparing the times exactly works because they are sums of quarter-second frames, which a
    // double holds without rounding.
    bool operator==(const Heard&) const = default;
  };
  void onNonSkippableVideoLoaded() override { Note(Event::Loaded); }
  void onNonSkippableVideoFailedToLoad() override { Note(Event::FailedToLoad); }
  void onNonSkippableVideoShown() override { Note(Event::Shown); }
  void onNonSkippableVideoFinished() override { Note(Event::Finished); }
  void onNonSkippableVideoClosed() override { Note(Event::Closed); }
  void Note(Event event) { heard.push_back({event, runtime().time().unscaledTime}); }
  std::vector<Heard> heard;
};

// Builds a runtime with scripted input and the advertising backend under test. Time moves only
// when a test steps a frame, so events can be checked against exact times.
class StandInAdsTest : public ::testing::Test {
 protected:
  explicit StandInAdsTest(rt::AdsBehaviour behaviour = rt::AdsBehaviour::LoadAfterDelay) {
    rt::RegisterRuntimeComponents();
    rt::ComponentRegistry::Instance().Register<Listener>();
    std::filesystem::create_directories(assets / "scenes");
    std::filesystem::create_directories(assets / "templates");
    // Two scenes, so that a test can load the one at index 1 while an advertisement is up.
    std::ofstream(assets / "scenes/list.json") << R"({"scenes": ["a", "b"]})";
    std::ofstream(assets / "scenes/a.json") << R"({"objects": []})";
    std::ofstream(assets / "scenes/b.json") << R"({"objects": []})";
    runtime = std::make_unique<rt::TestRuntime>(rt::TestRuntimeOptions{assets.path()});
    runtime->screen() = rt::Screen{800, 600};
    runtime->GetService<rt::ReachabilityService>()->SetOverride(true);  // the SDK loads nothing offline
    auto input = std::make_unique<rt::ScriptedInput>();
    // The plain pointer is taken before the move: afterwards the service owns the backend, and the
    // test only borrows it. The same goes for ads below.
    script = input.get();
    runtime->GetService<rt::InputService>()->SetBackend(std::move(input));
    auto backend = std::make_unique<rt::StandInAds>(*runtime, behaviour);
    ads = backend.get();
    runtime->GetService<rt::AdsService>()->SetBackend(std::move(backend));
    listener = &runtime->CreateObject("Listener").AddComponent<Listener>();
    rt::Ads::SetNonSkippableVideoListener(*listener);
  }

  // Not gtest's hook of that name, which takes no argument: a test calls this itself at the moment
  // loading should begin.
  void SetUp(int types) {
    rt::Ads::Initialize("00ff", types);
    rt::Ads::SetAutoCache(types, true);
  }
  double Now() const { return runtime->time().unscaledTime; }
  void Frame() { runtime->Step(kFrame); }
  // Steps frames until `seconds` of real time have passed since the start.
  void RunUntil(double seconds) {
    while (Now() + kFrame / 2 < seconds) Frame();
  }
  // Takes two frames, half a second in all, since the button acts on the release. Times expected
  // after a click must allow for both.
  void Click(glm::vec2 at) {
    script->MoveTo(at);
    script->PressButton(0);
    Frame();
    script->ReleaseButton(0);
    Frame();
  }
  // The events without their times, for checks where only the order matters.
  std::vector<Event> Heard() const {
    std::vector<Event> events;
    for (const Listener::Heard& h : listener->heard) events.push_back(h.event);
    return events;
  }
  // Null while no advertisement is on screen, so the result needs a check before use.
  rt::Button* CloseButton() const { return ads->overlay() ? ads->overlay()->closeButton() : nullptr; }
  bool CloseButtonShown() const { return CloseButton() && CloseButton()->isActiveAndEnabled(); }

  // Declared before the runtime so that it is destroyed after it: the folder is still there while
  // the runtime shuts down.
  rt::TempFolder assets;
  std::unique_ptr<rt::TestRuntime> runtime;
  rt::ScriptedInput* script = nullptr;
  rt::StandInAds* ads = nullptr;
  Listener* listener = nullptr;
};

TEST(StandInAdsSetting, TheEnvironmentNamesOneOfThreeBehavioursAndLoadingIsTheDefault) {
  // Made before the first ParseSetting call, because the warning is looked for in its logger.
  rt::TestRuntime runtime;
  const std::pair<const char*, rt::AdsBehaviour> cases[] = {
      {nullptr, rt::AdsBehaviour::LoadAfterDelay}, {"", rt::AdsBehaviour::LoadAfterDelay},
      {"load", rt::AdsBehaviour::LoadAfterDelay},  {"never", rt::AdsBehaviour::NeverLoad},
      {"fail", rt::AdsBehaviour::FailToLoad},      {"Never", rt::AdsBehaviour::LoadAfterDelay},
  };
  // The match is exact: "Never" with a capital is not "never", so it falls back to loading and
  // leaves the warning checked below.
  for (const auto& [text, expected] : cases) EXPECT_EQ(rt::StandInAds::ParseSetting(text), expected) << text;
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Warning,
                                        "VOXARIA_ADS is \"Never\": expected \"load\", \"never\" or \"fail\"; "
                                        "advertisements load"));
}

TEST_F(StandInAdsTest, KindsSetUpAndCachedLoadAfterTheDelayAndTheVideosListenerHearsItThen) {
  rt::Ads::Initialize("00ff", kBoth);
  RunUntil(10.0);
  EXPECT_FALSE(rt::Ads::IsLoaded(kBoth)) << "nothing loads before automatic caching is on";

  rt::Ads::SetAutoCache(kVideo, true);
  // Stops one frame short of the load: caching began at 10.0 and takes 3 seconds, so the clock
  // reads 12.75 here and the next frame brings it to 13.0.
  RunUntil(10.0 + rt::StandInAds::kLoadSeconds - kFrame);
  EXPECT_FALSE(rt::Ads::IsLoaded(kVideo));
  Frame();
  EXPECT_TRUE(rt::Ads::IsLoaded(kVideo));
  EXPECT_TRUE(rt::Ads::IsLoaded(kBoth)) << "either kind will do";
  EXPECT_FALSE(rt::Ads::IsLoaded(kInterstitial)) << "interstitials are not cached";
  EXPECT_EQ(listener->heard, (std::vector<Listener::Heard>{{Event::Loaded, 13.0}}));

  rt::Ads::Initialize("00ff", kBoth);  // again, as a second controller does
  // Setting up again must neither drop the loaded video nor announce it a second time; only the
  // interstitial is new.
  rt::Ads::SetAutoCache(kBoth, true);
  RunUntil(20.0);
  EXPECT_TRUE(rt::Ads::IsLoaded(kInterstitial));
  EXPECT_EQ(Heard(), std::vector<Event>{Event::Loaded}) << "the listener hears of videos only, once per load";
}

// One way for nothing to load. Being offline counts as a failure and is reported; an SDK that
// never answers reports nothing.
struct NoLoad {
  // Becomes the end of the test's name, where gtest takes no spaces or punctuation.
  const char* name;
  rt::AdsBehaviour behaviour;
  bool online;
  bool failuresReported;
};

struct NotLoading : StandInAdsTest, ::testing::WithParamInterface<NoLoad> {
  // GetParam is static, so it can be called here although the parameter base is constructed after
  // StandInAdsTest.
  NotLoading() : StandInAdsTest(GetParam().behaviour) {
    // Replaces the online state that the base constructor set.
    runtime->GetService<rt::ReachabilityService>()->SetOverride(GetParam().online);
  }
};

TEST_P(NotLoading, NothingIsEverLoadedOrShownAndOnlyAFailureIsReportedAtEachAttempt) {
  SetUp(kBoth);
  // Long enough for two attempts: the first fails at 3.0, after the usual loading time, and the
  // second 30 seconds later. A third at the same interval would come at 63.0.
  RunUntil(40.0);
  EXPECT_FALSE(rt::Ads::IsLoaded(kBoth));
  EXPECT_FALSE(rt::Ads::Show(kBoth));
  EXPECT_EQ(ads->overlay(), nullptr);
  std::vector<Listener::Heard> failures;
  if (GetParam().failuresReported)  // tried again by the automatic caching
    failures = {{Event::FailedToLoad, 3.0}, {Event::FailedToLoad, 33.0}};
  // With no failures expected the list must be empty, so this also catches a Loaded or Shown that
  // should not have come.
  EXPECT_EQ(listener->heard, failures);
}

INSTANTIATE_TEST_SUITE_P(Behaviours, NotLoading,
                         ::testing::Values(NoLoad{"Never", rt::AdsBehaviour::NeverLoad, true, false},
                                           NoLoad{"Fail", rt::AdsBehaviour::FailToLoad, true, true},
                                           NoLoad{"Offline", rt::AdsBehaviour::LoadAfterDelay, false, true}),
                         [](const ::testing::TestParamInfo<NoLoad>& info) { return std::string(info.param.name); });

TEST_F(StandInAdsTest, AVideoIsShownCountsDownFinishesAndClosesOnTheButtonNoneReportedFromInsideACall) {
  SetUp(kBoth);
  RunUntil(5.0);
  // Both kinds loaded at 3.0. Dropping that report lets the lists below begin with the show.
  listener->heard.clear();
  EXPECT_TRUE(rt::Ads::Show(kVideo));
  EXPECT_TRUE(listener->heard.empty()) << "never called from inside the show";
  ASSERT_NE(ads->overlay(), nullptr) << "on screen at once";
  EXPECT_EQ(ads->overlay()->message(), "The video ends in 5 s");
  EXPECT_FALSE(CloseButtonShown()) << "the video cannot be skipped";
  EXPECT_FALSE(rt::Ads::Show(kBoth)) << "one advertisement at a time, though an interstitial is loaded";
  EXPECT_FALSE(rt::Ads::IsLoaded(kVideo)) << "the video shown is used up";

  // Reports wait for the next frame: shown at 5.0, heard at 5.25.
  Frame();
  EXPECT_EQ(listener->heard, (std::vector<Listener::Heard>{{Event::Shown, 5.25}}));
  Click(kCloseButton);  // on the panel: nothing closes before the end
  // At 9.75 a quarter of a second is left and the message still says 1 s: the countdown rounds up.
  RunUntil(5.0 + rt::StandInAds::kVideoSeconds - kFrame);
  EXPECT_EQ(ads->overlay()->message(), "The video ends in 1 s");
  // Showing the video at 5.0 used it up and started the next load, which takes its 3 seconds and
  // is heard at 8.0.
  EXPECT_EQ(listener->heard.back(), (Listener::Heard{Event::Loaded, 8.0})) << "the next one, cached meanwhile";
  EXPECT_FALSE(rt::Ads::Show(kVideo)) << "though loaded, it waits for the screen";
  Frame();
  EXPECT_EQ(listener->heard.back(), (Listener::Heard{Event::Finished, 10.0}));
  EXPECT_EQ(ads->overlay()->message(), "The video has ended");
  EXPECT_TRUE(CloseButtonShown());

  Click(kCloseButton);  // pressed at 10.25 s, released (the click) at 10.5 s
  EXPECT_EQ(ads->overlay(), nullptr);
  EXPECT_EQ(runtime->Find("AdOverlay"), nullptr) << "gone at the end of the click's frame";
  // Closed is not among them yet: the overlay goes in the click's frame, but the report follows
  // one frame later, at 10.75.
  EXPECT_EQ(Heard(), (std::vector<Event>{Event::Shown, Event::Loaded, Event::Finished}));
  Frame();
  EXPECT_EQ(listener->heard.back(), (Listener::Heard{Event::Closed, 10.75}));
  EXPECT_TRUE(rt::Ads::Show(kVideo)) << "the next one may come";
  Frame();
  EXPECT_EQ(listener->heard.back(), (Listener::Heard{Event::Shown, 11.0}));
}

TEST_F(StandInAdsTest, AskedForEitherKindTheInterstitialComesFirstClosesAtOnceAndTheVideosListenerHearsNothing) {
  SetUp(kBoth);
  RunUntil(5.0);
  EXPECT_TRUE(rt::Ads::Show(kBoth));
  EXPECT_TRUE(CloseButtonShown());
  EXPECT_TRUE(rt::Ads::IsLoaded(kVideo)) << "the video was not used";
  Click(kCloseButton);
  // The click ended at 5.5. The further frames give a late report time to arrive, so the single
  // Loaded below shows that the interstitial's show and close were kept from the videos listener.
  RunUntil(7.0);
  EXPECT_EQ(ads->overlay(), nullptr);
  EXPECT_EQ(listener->heard, (std::vector<Listener::Heard>{{Event::Loaded, 3.0}}));
}

TEST_F(StandInAdsTest, TheOverlayStaysOverSceneLoadsTakesClicksAndFreesTheCursorUntilClosed) {
  rt::InputService& input = *runtime->GetService<rt::InputService>();
  // A hidden and locked cursor, as in play: the overlay has to free it for the close button and
  // put both settings back afterwards.
  input.SetCursorVisible(false);
  input.SetCursorLocked(true);
  SetUp(kVideo);
  RunUntil(5.0);
  ASSERT_TRUE(rt::Ads::Show(kVideo));
  // Checked before any frame is stepped, so the cursor is freed within Show itself.
  EXPECT_TRUE(input.cursorVisible());
  EXPECT_FALSE(input.cursorLocked());
  runtime->LoadScene(1);
  Frame();
  ASSERT_NE(runtime->Find("AdOverlay"), nullptr);
  EXPECT_EQ(runtime->Find("AdOverlay")->GetComponent<rt::Canvas>()->sortOrder, rt::AdOverlay::kSortOrder);
  script->MoveTo({10.0f, 10.0f});
  Frame();
  EXPECT_TRUE(rt::Ui::PointerOverUi()) << "the dark panel covers the whole screen";
  const std::vector<rt::UiDrawItem> items = runtime->GetService<rt::UiService>()->DrawList();
  // Without this an empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(items.empty());
  for (const rt::UiDrawItem& item : items) EXPECT_TRUE(item.overGui) << "over the immediate GUI's texts too";

  // The time is counted from the show at 5.0, not from here, so the frames already stepped are
  // part of the video's 5 seconds. The close button does nothing before 10.0.
  RunUntil(5.0 + rt::StandInAds::kVideoSeconds);
  Click(kCloseButton);
  EXPECT_FALSE(input.cursorVisible()) << "as the game had it";
  EXPECT_TRUE(input.cursorLocked());
}

}  // namespace
