/*
 * Joins the thread pool to the task scheduler: a suspended task's job runs on a worker, and the
 * wake posted afterwards becomes a scheduler call on the thread that drains the dispatcher.
 */
#include "runtime/async/background_work.h"

#include "runtime/loop/runtime.h"
#include "runtime/platform/device.h"

namespace rt {

BackgroundWork::BackgroundWork(int processorCount)
    : pool_(processorCount > 0 ? processorCount : device::ProcessorCount()) {}

BackgroundWork::~BackgroundWork() { Shutdown(); }

void BackgroundWork::Shutdown() {
  // The pool ends first: its running jobs may still post wakes, and clearing afterwards drops
  // those too.
  pool_.Shutdown();
  dispatcher_->Clear();
}

TaskWake TaskWake::Suspend(std::coroutine_handle<> at) {
  TaskWake wake;
  wake.id_ = TaskScheduler::SuspendExternal(at);
  if (!wake.valid()) return wake;
  Runtime& runtime = Runtime::Current();
  wake.dispatcher_ = runtime.background().dispatcher();
  wake.scheduler_ = &runtime.tasks();
  return wake;
}

void TaskWake::Post() const {
  if (!valid()) return;
  // The scheduler outlives every action: the runtime clears the dispatcher before it goes.
  dispatcher_->Post([scheduler = scheduler_, id = id_] { scheduler->Wake(id); });
}

}  // namespace rt

namespace rt::detail {

void SubmitToPool(std::function<void()> run) { Runtime::Current().background().pool().Submit(std::move(run)); }

}  // namespace rt::detail
