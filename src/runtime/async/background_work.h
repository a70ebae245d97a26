// The runtime's background work: a thread pool with one thread per processor and the dispatcher that
// brings results back to the main thread. Tasks reach it through RunOnPool (run_on_pool.h) and
// AsyncSemaphore (async_semaphore.h); besides it only a web download (web/http_download.h) runs a thread
// of its own, since it mostly waits on the network.
//
// Per-runtime state is not reachable from pool threads (Runtime::Current() throws there): what a job
// needs is copied into it. A scene unload waits for the jobs that are running, once the scene's tasks
// are cancelled; shutdown drops the queued jobs and waits for the running ones. Neither resumes a task
// whose owner is gone: a cancelled task's job finds its task missing when it reports back.
#pragma once

#include <coroutine>
#include <memory>

#include "runtime/async/main_thread_dispatcher.h"
#include "runtime/async/thread_pool.h"
#include "runtime/tasks/task_scheduler.h"

namespace rt {

class BackgroundWork {
 public:
  // processorCount 0 or below: the device's count.
  explicit BackgroundWork(int processorCount);
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // The number of processors the game may use at once: the pool's thread count.
  int processorCount() const { return pool_.threadCount(); }
  ThreadPool& pool() { return pool_; }
  const std::shared_ptr<MainThreadDispatcher>& dispatcher() const { return dispatcher_; }

  // Frame step 5, before the tasks that wait for a frame.
  void DrainMainThread() { dispatcher_->Drain(); }
  // Scene unload (after the scene's tasks were cancelled) and reproducible frames: lets every queued and
  // running job end.
  void WaitForRunningJobs() { pool_.WaitIdle(); }
  // Runtime shutdown: no job runs after this, and no posted action will.
  void Shutdown();

 private:
  std::shared_ptr<MainThreadDispatcher> dispatcher_ = std::make_shared<MainThreadDispatcher>();
  ThreadPool pool_;
};

// How a task suspended for something outside the frame is resumed: Post() may be called from any
// thread, exactly once; the task resumes on the main thread at the next drain, unless it has ended.
class TaskWake {
 public:
  // Suspends the task that is running on this (the main) thread. Invalid when none is.
  static TaskWake Suspend(std::coroutine_handle<> at);
  bool valid() const { return id_ != 0; }
  void Post() const;

 private:
  std::shared_ptr<MainThreadDispatcher> dispatcher_;
  TaskScheduler* scheduler_ = nullptr;
  TaskId id_ = 0;
};

}  // namespace rt
