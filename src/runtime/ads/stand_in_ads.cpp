/*
 * Plays the part of an advertising SDK with timers instead of a network. Initialize and
 * SetAutoCache fill two bit masks, and a kind named in both gets a load time in its slot. Update,
 * called every frame, finishes loads that are due and runs the video's countdown. Show uses up a
 * loaded slot and puts an AdOverlay on screen, one at a time, until its button leads to Close. The
 * video's steps are reported as events along the way.
 */
#include "runtime/ads/stand_in_ads.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/web/reachability.h"

namespace rt {

StandInAds::StandInAds(Runtime& runtime, AdsBehaviour behaviour) : runtime_(runtime), behaviour_(behaviour) {}

StandInAds::~StandInAds() = default;

AdsBehaviour StandInAds::ParseSetting(const char* text) {
  if (text == nullptr || text[0] == '\0') return AdsBehaviour::LoadAfterDelay;
  const std::string_view value(text);
  if (value == "load") return AdsBehaviour::LoadAfterDelay;
  if (value == "never") return AdsBehaviour::NeverLoad;
  if (value == "fail") return AdsBehaviour::FailToLoad;
  Log::Warning("VOXARIA_ADS is \"{}\": expected \"load\", \"never\" or \"fail\"; advertisements load", value);
  return AdsBehaviour::LoadAfterDelay;
}

std::unique_ptr<StandInAds> StandInAds::FromEnvironment(Runtime& runtime) {
  return std::make_unique<StandInAds>(runtime, ParseSetting(std::getenv("VOXARIA_ADS")));
}

int StandInAds::MaskOf(Kind kind) { return kind == kVideoKind ? AdType::kNonSkippableVideo : AdType::kInterstitial; }

double StandInAds::Now() const { return runtime_.time().unscaledTime; }

// One bit must be set in all three masks: 131 initialized and 131 cached give 128 for the video,
// but 3 cached gives 0.
bool StandInAds::Wanted(Kind kind) const { return (initialized_ & autoCached_ & MaskOf(kind)) != 0; }

// The key only stands for the SDK's account: it opens nothing here and is never written anywhere.
void StandInAds::Initialize(const std::string& /*appKey*/, int types) {
  initialized_ |= types;
  StartLoadsWanted();
}

void StandInAds::SetAutoCache(int types, bool on) {
  // Switching off only prevents new loads from being started here; a load under way still finishes
  // and a loaded slot stays loaded.
  autoCached_ = on ? (autoCached_ | types) : (autoCached_ & ~types);
  StartLoadsWanted();
}

void StandInAds::StartLoadsWanted() {
  // Skipping slots that are loaded or waiting keeps repeated calls from pushing a pending load
  // time back.
  for (Kind kind : {kInterstitialKind, kVideoKind})
    if (Wanted(kind) && !slots_[kind].loaded && !slots_[kind].readyAt) StartLoad(kind);
}

void StandInAds::StartLoad(Kind kind) {
  // With no load time set, Update never has anything to finish for this slot.
  if (behaviour_ == AdsBehaviour::NeverLoad) return;
  slots_[kind].readyAt = Now() + kLoadSeconds;
}

bool StandInAds::IsLoaded(int types) {
  for (Kind kind : {kInterstitialKind, kVideoKind})
    if ((types & MaskOf(kind)) != 0 && slots_[kind].loaded) return true;
  return false;
}

bool StandInAds::Show(int types) {
  if (onScreen_) return false;
  // Asked for either kind with both ready, the one the player may close at once.
  for (Kind kind : {kInterstitialKind, kVideoKind}) {
    if ((types & MaskOf(kind)) == 0 || !slots_[kind].loaded) continue;
    Put(kind);
    return true;
  }
  return false;
}

void StandInAds::Put(Kind kind) {
  slots_[kind].loaded = false;
  if (Wanted(kind)) StartLoad(kind);  // automatic caching fetches the next one at once
  const bool video = kind == kVideoKind;
  Log::Info("Ads: showing {}", video ? "the non-skippable video" : "an interstitial");
  // An interstitial counts as finished from the start, so Close accepts it at once; a video has to
  // wait for CountDown.
  onScreen_ = OnScreen{kind, Now() + (video ? kVideoSeconds : 0.0), !video};
  overlay_ = std::make_unique<AdOverlay>(runtime_, "Advertisement", [this] { Close(); });
  if (video) {
    // Fills in the message now rather than leaving it blank until the next Update.
    CountDown(Now());
  } else {
    overlay_->SetMessage("An advertisement of ours");
    overlay_->ShowCloseButton();
  }
  ReportForVideo(kind, VideoAdEvent::Shown);
}

void StandInAds::Update(double realSeconds) {
  for (Kind kind : {kInterstitialKind, kVideoKind}) {
    const std::optional<double> readyAt = slots_[kind].readyAt;
    if (readyAt && realSeconds >= *readyAt) FinishLoad(kind, realSeconds);
  }
  if (!onScreen_) return;
  if (!overlay_->onScreen()) {  // taken away with the runtime's objects: nobody closed it
    // Dropped without a Finished or Closed report.
    onScreen_.reset();
    overlay_.reset();
    return;
  }
  overlay_->HoldCursor();
  if (!onScreen_->finished) CountDown(realSeconds);
}

void StandInAds::FinishLoad(Kind kind, double now) {
  Slot& slot = slots_[kind];
  slot.readyAt.reset();
  const bool online = Device::InternetReachability() != NetworkReachability::NotReachable;
  if (behaviour_ == AdsBehaviour::FailToLoad || !online) {
    // Setting a new load time makes Update try again later, so a failure repeats until a try
    // succeeds.
    slot.readyAt = now + kRetrySeconds;
    ReportForVideo(kind, VideoAdEvent::FailedToLoad);
    return;
  }
  slot.loaded = true;
  ReportForVideo(kind, VideoAdEvent::Loaded);
}

void StandInAds::CountDown(double now) {
  const double left = onScreen_->endsAt - now;
  if (left > 0.0) {
    // Rounded up so the text never reads 0 while time is left: 4.2 shows as 5 and 0.3 as 1.
    overlay_->SetMessage(fmt::format("The video ends in {} s", int(std::ceil(left))));
    return;
  }
  // Stops Update from counting down again, so Finished is reported once, and lets Close through.
  onScreen_->finished = true;
  overlay_->SetMessage("The video has ended");
  overlay_->ShowCloseButton();
  ReportForVideo(kVideoKind, VideoAdEvent::Finished);
}

void StandInAds::Close() {
  if (!onScreen_ || !onScreen_->finished) return;
  // Copied first, because the reset below discards it and the report still needs it.
  const Kind kind = onScreen_->kind;
  onScreen_.reset();
  overlay_.reset();  // the button's object goes at the end of this frame
  ReportForVideo(kind, VideoAdEvent::Closed);
}

void StandInAds::ReportForVideo(Kind kind, VideoAdEvent event) {
  // The listener interface covers only the non-skippable video, so an interstitial's events end
  // here.
  if (kind == kVideoKind) Report(event);
}

}  // namespace rt
