// The splash (scene 2): waits five seconds of real time, then shows the opening video once it is loaded
// when the device was online at start, or goes straight on to the world (scene 1) when it was not. Its
// video handlers go on to the world as well, when it is the SDK's listener.
//
// It asks for the world at most once, and does not wait for ever: `videoWaitLimit` seconds of real time
// after the first five it goes on to the world, whether or not a video was shown.
#pragma once

#include <string_view>

#include "runtime/ads/ads.h"
#include "runtime/object/component_registry.h"
#include "runtime/object/object.h"
#include "runtime/tasks/task.h"
#include "shell/opening_ad.h"

class PreLoad : public rt::Component, public rt::NonSkippableVideoAdListener {
 public:
  static constexpr std::string_view kTypeName = "PreLoad";
  static void Describe(rt::FieldTable<PreLoad>& f) {
    f.Field("videoWaitLimit", &PreLoad::videoWaitLimit).Operation("LoadMainMenu", &PreLoad::LoadMainMenu);
  }

  float videoWaitLimit = opening_ad::kDefaultVideoWaitLimit;

  void OnCreate() override;
  // Bound to the splash's button: on to the world.
  void LoadMainMenu();

  void onNonSkippableVideoLoaded() override;
  void onNonSkippableVideoFailedToLoad() override;
  void onNonSkippableVideoShown() override;
  void onNonSkippableVideoFinished() override;
  void onNonSkippableVideoClosed() override;

 private:
  rt::Task Startup();
  void LoadWorld();

  bool worldRequested_ = false;
};
