// Brings work back to the main thread: any thread posts an action, the main thread runs it when the
// frame drains the dispatcher (once per frame, in the task step; see runtime.h).
//
// A drain runs what was posted before it began, in posting order, and also what those actions post in
// turn from the main thread, so a chain of hand-overs on the main thread (a semaphore passing its slot
// on) completes in the same frame. What pool threads post while a drain runs waits for the next frame,
// so one drain always ends.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rt {

class MainThreadDispatcher {
 public:
  // Any thread.
  void Post(std::function<void()> action);
  // The main thread. An action that throws is logged and the drain goes on.
  void Drain();
  // Forgets every waiting action without running it (shutdown).
  void Clear();
  std::size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;  // the drain's batch; grows with the drain thread's posts
  bool draining_ = false;
  std::thread::id drainThread_;
};

}  // namespace rt
