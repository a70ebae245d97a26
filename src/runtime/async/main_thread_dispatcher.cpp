/*
 * Hands actions from any thread to the draining thread through two lists, with the mutex guarding
 * both and released while an action runs.
 */
#include "runtime/async/main_thread_dispatcher.h"

#include <exception>
#include <utility>

#include "runtime/log/log.h"

namespace rt {

void MainThreadDispatcher::Post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  if (draining_ && std::this_thread::get_id() == drainThread_)
    running_.push_back(std::move(action));
  else
    queue_.push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
  {
    std::lock_guard lock(mutex_);
    if (draining_) return;  // an action drained again: the running drain covers it
    running_ = std::exchange(queue_, {});
    draining_ = true;
    drainThread_ = std::this_thread::get_id();
  }
  for (std::size_t i = 0;; ++i) {
    std::function<void()> action;
    {
      std::lock_guard lock(mutex_);
      if (i >= running_.size()) break;
      // Moved out under the lock, since the action may itself post and make running_ reallocate.
      // With two actions in the batch, a post from the first becomes index 2 and runs in this same
      // drain.
      action = std::move(running_[i]);
    }
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error("A main-thread action failed: {}", e.what());
    } catch (...) {
      Log::Error("A main-thread action failed with an unknown exception");
    }
  }
  std::lock_guard lock(mutex_);
  running_.clear();
  draining_ = false;
}

void MainThreadDispatcher::Clear() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    // Only waiting actions go; a batch already being drained keeps its own list.
    dropped = std::exchange(queue_, {});
  }
  // Dropped outside the lock: what the actions held may post again as it goes.
}

std::size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace rt
