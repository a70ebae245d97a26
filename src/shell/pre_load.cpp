/*
 * Runs the splash as one task and funnels the ways out of it, the task itself, the button and four
 * of the five video callbacks, into LoadWorld.
 */
#include "shell/pre_load.h"

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

void PreLoad::OnCreate() { StartTask(Startup()); }

rt::Task PreLoad::Startup() {
  const bool reachable = opening_ad::InternetReachable();  // judged once, before the wait
  co_await rt::WaitRealSeconds{opening_ad::kOpeningWaitSeconds};
  if (!reachable) {
    LoadWorld();
    co_return;
  }
  // Taken before the video wait, so that waiting for the load and the pause after it share one
  // limit.
  const double waitStarted = runtime().time().unscaledTime;
  bool shown = false;
  co_await opening_ad::ShowVideoWhenLoaded(videoWaitLimit, shown);
  if (!shown) rt::Log::Warning("No opening video after {} s: on to the world", videoWaitLimit);
  // With the controller as the SDK's listener nothing here hears of the video again: leave at the limit.
  const double left = waitStarted + double(videoWaitLimit) - runtime().time().unscaledTime;
  // With a limit of 10, a video requested after 4 s leaves 6 s; after a timeout nothing is left.
  if (left > 0.0) co_await rt::WaitRealSeconds{float(left)};
  LoadWorld();
}

void PreLoad::LoadMainMenu() { LoadWorld(); }

void PreLoad::LoadWorld() {
  // The first request wins; later ones return here.
  if (worldRequested_) return;
  worldRequested_ = true;
  runtime().LoadScene(opening_ad::kWorldScene);
}

void PreLoad::onNonSkippableVideoLoaded() { rt::Log::Info("Video loaded"); }
void PreLoad::onNonSkippableVideoFailedToLoad() { LoadWorld(); }
void PreLoad::onNonSkippableVideoShown() { LoadWorld(); }
void PreLoad::onNonSkippableVideoFinished() { LoadWorld(); }
void PreLoad::onNonSkippableVideoClosed() { LoadWorld(); }
