// Frame time as the game sees it.
#pragma once

#include <cstdint>

namespace rt {

struct Time {
  // Scaled time of this frame; inside fixed-step hooks it reads as the fixed step.
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  // Pause is 0.0001, not 0: timed things nearly stop.
  float timeScale = 1.0f;
  // A long frame (a stall, a debugger) counts as at most this much game time.
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0.0;          // scaled seconds since start
  double unscaledTime = 0.0;  // real seconds since start, as the frame clock says
  double fixedTime = 0.0;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;

  double realtimeSinceStartup() const { return unscaledTime; }
};

}  // namespace rt
