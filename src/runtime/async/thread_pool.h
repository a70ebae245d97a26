// A fixed set of worker threads that run submitted jobs in submission order.
//
// The threads start with the first job, so a runtime that never uses the pool costs no thread. Jobs run
// on a thread of their own: they must bring every piece of data they read (copies or shared immutable
// snapshots) and touch no object, component or per-runtime state. What a job throws is caught and logged.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rt {

class ThreadPool {
 public:
  explicit ThreadPool(int threadCount);  // at least one thread
  ~ThreadPool();                         // Shutdown()
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int threadCount() const { return threadCount_; }

  // Queues a job. After Shutdown a job is dropped.
  void Submit(std::function<void()> job);
  // Blocks until no job is queued or running. Only for moments when the caller has nothing else to do
  // (a scene unload, shutdown), never inside a frame's work.
  void WaitIdle();
  // Drops the queued jobs, waits for the running ones and ends the threads.
  void Shutdown();

 private:
  void StartThreads();
  void Work();

  const int threadCount_;
  std::mutex mutex_;
  std::condition_variable jobQueued_;
  std::condition_variable becameIdle_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  int running_ = 0;
  bool stopping_ = false;
};

}  // namespace rt
