// Test helpers for background work: a gate that pool jobs wait at, and stepping a runtime until the
// pool has reported back. Waits are bounded, so a broken pool fails a test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "runtime/testing/test_runtime.h"

namespace rt::testing_support {

constexpr auto kPatience = std::chrono::seconds(20);

// Jobs call Pass(): they note their arrival and wait until the test opens the gate.
class Gate {
 public:
  void Pass() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait_for(lock, kPatience, [this] { return open_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // True once `count` jobs wait at (or went through) the gate.
  bool AwaitArrivals(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return arrived_ >= count; });
  }
  int arrived() {
    std::lock_guard lock(mutex_);
    return arrived_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool open_ = false;
};

// Steps frames until `done` holds; false when it still does not after many frames.
inline bool StepUntil(TestRuntime& runtime, const std::function<bool()>& done, int maxFrames = 20000) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    runtime.Step(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done();
}

}  // namespace rt::testing_support
