/*
 * Paces frames by a stored deadline that each call either sleeps to or restarts.
 */
#include "runtime/platform/frame_pacer.h"

#include <thread>

namespace rt::platform {

FramePacer::FramePacer(double framesPerSecond)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))) {}

void FramePacer::WaitForNextFrame() {
  const Clock::time_point now = Clock::now();
  // The first call also lands here, since next_ starts at the clock's epoch.
  if (next_ <= now) {
    next_ = now + period_;
    return;
  }
  std::this_thread::sleep_until(next_);
  next_ += period_;
}

}  // namespace rt::platform
