/*
 * Sets up the SDK on creation, then starts a task that either waits out the offline delay or tries
 * the opening video. Both paths of the task, and the shown and finished callbacks, end in
 * HideBlocker.
 */
#include "shell/my_ads.h"

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

void myAds::OnCreate() {
  rt::Ads::Initialize(appKey, opening_ad::kBothKinds);
  rt::Ads::SetAutoCache(opening_ad::kBothKinds, true);
  rt::Ads::SetNonSkippableVideoListener(*this);
  runtime().DontDestroyOnLoad(object());
  StartTask(StartupAdRoutine());
}

rt::Task myAds::StartupAdRoutine() {
  if (!opening_ad::InternetReachable()) {
    rt::Log::Info("No Internet Connection");
    co_await rt::WaitRealSeconds{opening_ad::kOfflineHideSeconds};
    HideBlocker();
    co_return;
  }
  co_await rt::WaitRealSeconds{opening_ad::kOpeningWaitSeconds};
  co_await ShowVideoAdWhenLoaded();
}

rt::Task myAds::ShowVideoAdWhenLoaded() {
  // Lives in this coroutine's frame, so the reference stays valid while the inner task is awaited.
  bool shown = false;
  co_await opening_ad::ShowVideoWhenLoaded(videoWaitLimit, shown);
  if (!shown) rt::Log::Warning("No opening video after {} s: going on without it", videoWaitLimit);
  HideBlocker();
}

void myAds::HideBlocker() {
  // One video can lead here several times, so a repeat must do no harm.
  if (Blocked) Blocked->SetActive(false);
}

void myAds::onNonSkippableVideoLoaded() { rt::Log::Info("Video loaded"); }
void myAds::onNonSkippableVideoFailedToLoad() { rt::Log::Info("Video failed"); }
void myAds::onNonSkippableVideoShown() { HideBlocker(); }
void myAds::onNonSkippableVideoFinished() { HideBlocker(); }
void myAds::onNonSkippableVideoClosed() { rt::Log::Info("Video closed"); }
