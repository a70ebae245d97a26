// The advertising SDK of the real program: a stand-in with no advertisement network behind it. Kinds that
// are initialised and cached automatically load by themselves, and the next one as soon as one is shown;
// what loading does is a setting (the environment variable VOXARIA_ADS):
//
//   load   (the default) an advertisement is loaded kLoadSeconds of real time after it is asked for
//   never  nothing ever loads, and nothing is reported
//   fail   each attempt fails after kLoadSeconds and is tried again kRetrySeconds later
//
// Without internet (rt::Device::InternetReachability when an attempt ends) every attempt fails, as an SDK's
// would.
//
// A show puts an AdOverlay on the screen. The non-skippable video counts down kVideoSeconds of real time
// and cannot be closed before the end; an interstitial can be closed at once. The video's listener hears
// Loaded, FailedToLoad, Shown (at the show), Finished (at the end of the countdown) and Closed (on the close
// button), always through the AdsService's queue, never from inside a call.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "runtime/ads/ad_overlay.h"
#include "runtime/ads/ads.h"

namespace rt {

class Runtime;

enum class AdsBehaviour { LoadAfterDelay, NeverLoad, FailToLoad };

class StandInAds : public AdsBackend {
 public:
  static constexpr double kLoadSeconds = 3.0;
  static constexpr double kRetrySeconds = 30.0;
  static constexpr double kVideoSeconds = 5.0;

  StandInAds(Runtime& runtime, AdsBehaviour behaviour);
  ~StandInAds() override;

  // The setting's text: "load", "never", "fail", or nothing (the default); anything else is logged and
  // read as the default.
  static AdsBehaviour ParseSetting(const char* text);
  static std::unique_ptr<StandInAds> FromEnvironment(Runtime& runtime);

  void Initialize(const std::string& appKey, int types) override;
  void SetAutoCache(int types, bool on) override;
  bool IsLoaded(int types) override;
  // False while an advertisement is on screen, or when none of the types is loaded.
  bool Show(int types) override;
  void Update(double realSeconds) override;

  AdsBehaviour behaviour() const { return behaviour_; }
  // The advertisement on screen, if any.
  const AdOverlay* overlay() const { return overlay_.get(); }

 private:
  enum Kind { kInterstitialKind, kVideoKind, kKindCount };
  struct Slot {
    bool loaded = false;
    std::optional<double> readyAt;  // a load under way finishes then
  };
  struct OnScreen {
    Kind kind;
    double endsAt;
    bool finished;
  };

  static int MaskOf(Kind kind);
  double Now() const;
  bool Wanted(Kind kind) const;
  void StartLoadsWanted();
  void StartLoad(Kind kind);
  void FinishLoad(Kind kind, double now);
  void Put(Kind kind);
  void CountDown(double now);
  void Close();
  void ReportForVideo(Kind kind, VideoAdEvent event);

  Runtime& runtime_;
  AdsBehaviour behaviour_;
  int initialized_ = 0;
  int autoCached_ = 0;
  Slot slots_[kKindCount];
  std::optional<OnScreen> onScreen_;
  std::unique_ptr<AdOverlay> overlay_;
};

}  // namespace rt
