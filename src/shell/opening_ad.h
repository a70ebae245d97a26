// What the splash and the advertising controller share about the opening video.
#pragma once

#include "runtime/tasks/task.h"

namespace opening_ad {

inline constexpr int kVideo = 128;      // the non-skippable video
inline constexpr int kBothKinds = 131;  // interstitials and non-skippable videos
inline constexpr int kWorldScene = 1;
inline constexpr float kOfflineHideSeconds = 3.0f;
inline constexpr float kOpeningWaitSeconds = 5.0f;
// How long, in real time, the opening waits for a video to load before going on without it.
inline constexpr float kDefaultVideoWaitLimit = 10.0f;

bool InternetReachable();

// Asks once per frame whether the video is loaded and shows it the first time it is; gives up once
// `limitSeconds` of real time have passed. Sets `shown` when the show request was made.
rt::Task ShowVideoWhenLoaded(float limitSeconds, bool& shown);

}  // namespace opening_ad
