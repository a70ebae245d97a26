// A counting semaphore that tasks await without blocking any thread:
//
//   rt::AsyncSemaphore::Wait wait = semaphore.WaitAsync();
//   rt::AsyncSemaphore::Slot slot = co_await wait;
//   ...                              // the slot is released when `slot` goes, on every way out
//
// Name the wait as above: g++ 12 destroys a temporary awaiter twice when its co_await initialises a variable.
//
// With a free slot the wait goes on at once, inside the co_await. Otherwise the task suspends; a
// release hands the slot to the first waiting task (first come, first served), which resumes on the
// main thread at the next drain of the dispatcher, in the same frame when the release itself ran on the
// main thread during the drain. A waiting task that is cancelled leaves the queue, and one cancelled
// after a slot was handed to it passes that slot on, so no slot is ever lost.
//
// Waits and releases may come from any thread; waits must come from tasks run by a runtime.
#pragma once

#include <coroutine>
#include <cstddef>
#include <list>
#include <mutex>
#include <utility>

#include "runtime/async/background_work.h"

namespace rt {

class AsyncSemaphore {
 public:
  // The count starts at `initialCount` and never exceeds `maximumCount` (both at least 0).
  AsyncSemaphore(int initialCount, int maximumCount);
  AsyncSemaphore(const AsyncSemaphore&) = delete;
  AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

  // One unit of the count, held until it is released or destroyed.
  class Slot {
   public:
    Slot() = default;
    Slot(Slot&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
    Slot& operator=(Slot&& other) noexcept;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() { Release(); }
    bool held() const { return owner_ != nullptr; }
    void Release();

   private:
    friend class AsyncSemaphore;
    explicit Slot(AsyncSemaphore* owner) : owner_(owner) {}
    AsyncSemaphore* owner_ = nullptr;
  };

  class Wait {
   public:
    explicit Wait(AsyncSemaphore& semaphore) : semaphore_(&semaphore) {}
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
    ~Wait();
    bool await_ready();
    bool await_suspend(std::coroutine_handle<> awaiting);
    Slot await_resume();

   private:
    friend class AsyncSemaphore;
    enum class State { Idle, Queued, Granted, Taken };
    AsyncSemaphore* semaphore_;
    State state_ = State::Idle;
    TaskWake wake_;
    std::list<Wait*>::iterator place_;
  };

  Wait WaitAsync() { return Wait(*this); }
  // Gives one unit back: to the first waiting task, or to the count. A release beyond the maximum is
  // refused with an error line, as it means a slot was released twice.
  void Release();

  int count() const;
  int maximumCount() const { return maximum_; }
  std::size_t waitingCount() const;

 private:
  mutable std::mutex mutex_;
  int count_;
  const int maximum_;
  std::list<Wait*> waiting_;
};

}  // namespace rt
