#include "runtime/async/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace rt {

namespace {

// Shared by the caller and the pool jobs. A job may start after the caller has returned (every item was
// taken before it ran), so the jobs own this; `item` is only called for an item taken while the caller
// still waits.
struct ParallelLoop {
  ParallelLoop(std::size_t itemCount, const std::function<void(std::size_t)>& work) : count(itemCount), item(&work) {}

  // Takes and runs items until none is left.
  void RunItems() {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      try {
        (*item)(i);
      } catch (...) {
        const std::lock_guard lock(mutex);
        if (!error) error = std::current_exception();
      }
      if (done.fetch_add(1) + 1 == count) {
        const std::lock_guard lock(mutex);
        allDone.notify_all();
      }
    }
  }

  void WaitForAll() {
    std::unique_lock lock(mutex);
    allDone.wait(lock, [this] { return done.load() == count; });
    if (error) std::rethrow_exception(error);
  }

  const std::size_t count;
  const std::function<void(std::size_t)>* const item;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex mutex;
  std::condition_variable allDone;
  std::exception_ptr error;  // guarded by mutex
};

}  // namespace

void ParallelFor(ThreadPool& pool, std::size_t count, const std::function<void(std::size_t)>& item) {
  if (count == 0) return;
  const auto loop = std::make_shared<ParallelLoop>(count, item);
  const std::size_t helpers = std::min(std::size_t(pool.threadCount()), count - 1);
  for (std::size_t h = 0; h < helpers; ++h) pool.Submit([loop] { loop->RunItems(); });
  loop->RunItems();
  loop->WaitForAll();
}

}  // namespace rt
