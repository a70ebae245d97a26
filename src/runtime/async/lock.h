// A mutual-exclusion lock for data that pool jobs and the main thread share:
//
//   const auto held = chunksLock.Hold();   // released when `held` goes, on every way out
//
// Hold it for one short step and never while taking another lock, so that no lock order is needed.
#pragma once

#include <mutex>

namespace rt {

class Lock {
 public:
  [[nodiscard]] std::unique_lock<std::mutex> Hold() { return std::unique_lock<std::mutex>(mutex_); }

 private:
  std::mutex mutex_;
};

}  // namespace rt
