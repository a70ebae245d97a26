/*
 * Hands units of a count to coroutines, with one mutex guarding the count, the queue and each
 * Wait's state. Release gives a unit straight to the first queued Wait without raising the count,
 * so a newcomer cannot take it in between.
 */
#include "runtime/async/async_semaphore.h"

#include <algorithm>

#include "runtime/log/log.h"

namespace rt {

// The maximum is raised to 0 first because clamp needs ordered bounds: (5, 3) starts at 3.
// `count_` is initialised before `maximum_`, so it uses the parameter.
AsyncSemaphore::AsyncSemaphore(int initialCount, int maximumCount)
    : count_(std::clamp(initialCount, 0, std::max(0, maximumCount))), maximum_(std::max(0, maximumCount)) {}

void AsyncSemaphore::Release() {
  std::unique_lock lock(mutex_);
  if (!waiting_.empty()) {
    Wait* next = waiting_.front();
    waiting_.pop_front();
    next->state_ = Wait::State::Granted;
    // Copied under the lock, as the Wait may be destroyed once the mutex is free.
    const TaskWake wake = next->wake_;
    lock.unlock();
    wake.Post();
    return;
  }
  if (count_ >= maximum_) {
    lock.unlock();
    Log::Error("A semaphore was released beyond its maximum count of {}; the release is ignored", maximum_);
    return;
  }
  ++count_;
}

int AsyncSemaphore::count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

std::size_t AsyncSemaphore::waitingCount() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

// ---- Slot ----

AsyncSemaphore::Slot& AsyncSemaphore::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    Release();
    owner_ = std::exchange(other.owner_, nullptr);
  }
  return *this;
}

void AsyncSemaphore::Slot::Release() {
  if (AsyncSemaphore* owner = std::exchange(owner_, nullptr)) owner->Release();
}

// ---- Wait ----

bool AsyncSemaphore::Wait::await_ready() {
  std::lock_guard lock(semaphore_->mutex_);
  // Waiting tasks come first, even if a unit is free.
  if (semaphore_->count_ == 0 || !semaphore_->waiting_.empty()) return false;
  --semaphore_->count_;
  state_ = State::Taken;
  return true;
}

bool AsyncSemaphore::Wait::await_suspend(std::coroutine_handle<> awaiting) {
  std::lock_guard lock(semaphore_->mutex_);
  if (semaphore_->count_ > 0 && semaphore_->waiting_.empty()) {  // freed since await_ready
    --semaphore_->count_;
    state_ = State::Taken;
    return false;
  }
  // Set before the Wait is queued, since Release reads it from there.
  wake_ = TaskWake::Suspend(awaiting);
  if (!wake_.valid()) return true;  // logged; nothing will resume this task
  place_ = semaphore_->waiting_.insert(semaphore_->waiting_.end(), this);
  state_ = State::Queued;
  return true;
}

AsyncSemaphore::Slot AsyncSemaphore::Wait::await_resume() {
  // Ownership moves to the Slot, so the destructor must not release it again.
  state_ = State::Taken;
  return Slot(semaphore_);
}

AsyncSemaphore::Wait::~Wait() {
  std::unique_lock lock(semaphore_->mutex_);
  if (state_ == State::Queued) {
    semaphore_->waiting_.erase(place_);
  } else if (state_ == State::Granted) {
    // Its task was cancelled between the hand-over and its resumption: the slot goes on.
    lock.unlock();
    // Release locks the same mutex, so it has to be free by now.
    semaphore_->Release();
  }
}

}  // namespace rt
