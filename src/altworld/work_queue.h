// Limits how many of the second world's asynchronous jobs run at once: one slot per processor. A job
// that finds no free slot waits on the queue's semaphore without blocking any thread; every step of it
// but what it explicitly sends to the pool runs on the main thread.
#pragma once

#include <functional>

#include "runtime/async/async_semaphore.h"
#include "runtime/tasks/task.h"

class WorkQueue {
 public:
  explicit WorkQueue(int processorCount) : semaphore(processorCount, processorCount) {}

  // Waits for a slot, then runs `job` and awaits the task it returns. The slot is released on every way
  // out: after the job's task completed or failed, when calling `job` failed, and when the awaiting task
  // is cancelled. The job's error passes on unchanged to whoever awaits this task.
  rt::Task Enqueue(std::function<rt::Task()> job);

  rt::AsyncSemaphore semaphore;
};
