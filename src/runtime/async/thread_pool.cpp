/*
 * Workers sleep on a condition variable until a job is queued or the pool stops, while one mutex
 * guards the queue, the running count and the stop flag.
 */
#include "runtime/async/thread_pool.h"

#include <algorithm>
#include <exception>

#include "runtime/log/log.h"

namespace rt {

ThreadPool::ThreadPool(int threadCount) : threadCount_(std::max(1, threadCount)) {}

ThreadPool::~ThreadPool() { Shutdown(); }

void ThreadPool::Submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (threads_.empty()) StartThreads();
    queue_.push_back(std::move(job));
  }
  jobQueued_.notify_one();
}

void ThreadPool::StartThreads() {
  threads_.reserve(std::size_t(threadCount_));
  for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { Work(); });
}

void ThreadPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  becameIdle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void ThreadPool::Shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
    // Taken out under the lock, so a later Shutdown, such as the destructor's after an explicit
    // one, finds no thread to join.
    threads.swap(threads_);
  }
  jobQueued_.notify_all();
  for (std::thread& t : threads) t.join();
}

void ThreadPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    jobQueued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to run
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    // Counted under the same lock that removed the job, so WaitIdle never sees an empty queue and
    // a zero count while a job is in hand.
    ++running_;
    lock.unlock();
    try {
      job();
    } catch (const std::exception& e) {
      Log::Error("A background job failed: {}", e.what());
    } catch (...) {
      Log::Error("A background job failed with an unknown exception");
    }
    // Done unlocked, since a captured object's destructor may submit, and before the count drops,
    // so WaitIdle covers this release too.
    job = nullptr;  // what the job held goes now, not at the next one
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) becameIdle_.notify_all();
  }
}

}  // namespace rt
