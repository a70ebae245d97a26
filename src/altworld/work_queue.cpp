#include "altworld/work_queue.h"

rt::Task WorkQueue::Enqueue(std::function<rt::Task()> job) {
  const rt::AsyncSemaphore::Slot slot = co_await semaphore.WaitAsync();
  co_await job();
}
