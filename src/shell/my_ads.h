// The advertising controller: sets up the advertising SDK for the whole run (interstitials and the
// non-skippable video, cached by the SDK itself), listens to the video's events, and deals with the
// opening video: shown once it is loaded when the device is online, then the blocking overlay goes.
//
// Its object survives scene loads. Each copy that a loaded scene creates sets the SDK up again and takes
// the listener over; the earlier copy lives on without it.
//
// The wait for the opening video is limited (`videoWaitLimit` seconds of real time, from the end of the
// first five): a video that never loads must not block the game for ever.
#pragma once

#include <string>
#include <string_view>

#include "runtime/ads/ads.h"
#include "runtime/object/component_registry.h"
#include "runtime/object/object.h"
#include "runtime/tasks/task.h"
#include "shell/opening_ad.h"

class myAds : public rt::Component, public rt::NonSkippableVideoAdListener {
 public:
  static constexpr std::string_view kTypeName = "myAds";
  static void Describe(rt::FieldTable<myAds>& f) {
    f.Field("appKey", &myAds::appKey).Field("Blocked", &myAds::Blocked).Field("videoWaitLimit", &myAds::videoWaitLimit);
  }

  std::string appKey;  // the SDK's application key: a setting, never logged
  rt::Handle<rt::Object> Blocked;
  float videoWaitLimit = opening_ad::kDefaultVideoWaitLimit;

  void OnCreate() override;

  void onNonSkippableVideoLoaded() override;
  void onNonSkippableVideoFailedToLoad() override;
  void onNonSkippableVideoShown() override;
  void onNonSkippableVideoFinished() override;
  void onNonSkippableVideoClosed() override;

  rt::Task StartupAdRoutine();
  rt::Task ShowVideoAdWhenLoaded();
  void HideBlocker();
};
