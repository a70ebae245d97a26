/*
 * Keeps the slot in a coroutine local, so the awaited job runs while it is held.
 */
#include "altworld/work_queue.h"

rt::Task WorkQueue::Enqueue(std::function<rt::Task()> job) {
  rt::AsyncSemaphore::Wait wait = semaphore.WaitAsync();
  const rt::AsyncSemaphore::Slot slot = co_await wait;
  co_await job();
}
