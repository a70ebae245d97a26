// Holds a windowed program to a steady frame rate where the display cannot: some drivers (Xvfb, a few
// compositors) refuse a swap interval, and without one the loop would spin a processor at full speed.
#pragma once

#include <chrono>

namespace rt::platform {

class FramePacer {
 public:
  explicit FramePacer(double framesPerSecond = 60.0);

  // Sleeps until the next frame is due. A frame that ran late moves the schedule instead of being
  // followed by a burst of short frames.
  void WaitForNextFrame();

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration period_;
  Clock::time_point next_{};
};

}  // namespace rt::platform
