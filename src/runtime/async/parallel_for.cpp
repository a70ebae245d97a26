#include "runtime/async/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

namespace rt {

namespace {

enum ItemState : std::uint8_t { kWaiting, kMade, kFailed };

// Shared by the caller and the pool jobs. A job may start after the caller has returned (every item was
// taken before it ran), so the jobs own this; `make` is only called for an item taken while the caller
// still waits for it.
class ParallelLoop {
 public:
  ParallelLoop(std::size_t count, const std::function<void(std::size_t)>& make)
      : count_(count), make_(&make), states_(std::make_unique<std::atomic<std::uint8_t>[]>(count)) {}

  // On a pool thread: makes items until none is left to take.
  void MakeAll() {
    while (MakeOne()) {
    }
  }

  // On the caller: true once item i is made, false when making it threw; makes other items meanwhile.
  bool Await(std::size_t i) {
    while (states_[i].load() == kWaiting) {
      if (MakeOne()) continue;
      std::unique_lock lock(mutex_);
      ++waiters_;
      changed_.wait(lock, [&] { return states_[i].load() != kWaiting; });
      --waiters_;
    }
    return states_[i].load() == kMade;
  }

  void Fail(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    if (!error_) error_ = std::move(error);
  }

  void RethrowAnyFailure() {
    const std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
  }

 private:
  // Makes the next item nobody has taken; false when none is left.
  bool MakeOne() {
    const std::size_t i = next_.fetch_add(1);
    if (i >= count_) return false;
    std::uint8_t state = kMade;
    try {
      (*make_)(i);
    } catch (...) {
      Fail(std::current_exception());
      state = kFailed;
    }
    states_[i].store(state);
    // The caller counts itself among the waiters before it looks at the state, so one of the two sees
    // the other (both operations are sequentially consistent).
    if (waiters_.load() > 0) {
      const std::lock_guard lock(mutex_);
      changed_.notify_all();
    }
    return true;
  }

  const std::size_t count_;
  const std::function<void(std::size_t)>* const make_;
  const std::unique_ptr<std::atomic<std::uint8_t>[]> states_;
  std::atomic<std::size_t> next_{0};
  std::atomic<int> waiters_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::exception_ptr error_;  // guarded by mutex_
};

}  // namespace

void ParallelForInOrder(ThreadPool& pool, std::size_t count, const std::function<void(std::size_t)>& make,
                        const std::function<void(std::size_t)>& take) {
  if (count == 0) return;
  const auto loop = std::make_shared<ParallelLoop>(count, make);
  const std::size_t helpers = std::min(std::size_t(pool.threadCount()), count - 1);
  for (std::size_t h = 0; h < helpers; ++h) pool.Submit([loop] { loop->MakeAll(); });
  bool taking = bool(take);
  for (std::size_t i = 0; i < count; ++i) {
    if (!loop->Await(i) || !taking) continue;
    try {
      take(i);
    } catch (...) {
      loop->Fail(std::current_exception());
      taking = false;
    }
  }
  loop->RethrowAnyFailure();
}

void ParallelFor(ThreadPool& pool, std::size_t count, const std::function<void(std::size_t)>& make) {
  ParallelForInOrder(pool, count, make, {});
}

}  // namespace rt
