/*
 * Drives coroutines from one frame to the next. Start wraps a task in an entry and resumes it at
 * once; when the coroutine reaches a wait, the wait calls back into Suspend, which finds the entry
 * through a thread-local record set by Resume and notes where and when to go on. The queues hold
 * ids rather than pointers, and ids are not reused, so a task stopped meanwhile is simply not
 * found when its turn comes. Entries leave through Erase, which also destroys the coroutine frame.
 */
#include "runtime/tasks/task_scheduler.h"

#include <exception>
#include <string>
#include <utility>

#include "runtime/log/log.h"

namespace rt {

namespace {

// The task being resumed on this thread, so that a wait knows whom it suspends.
struct RunningTask {
  TaskScheduler* scheduler = nullptr;
  // Untyped because Entry is a private type of TaskScheduler and cannot be named here; the suspend
  // functions cast it back.
  void* entry = nullptr;
};
thread_local RunningTask tRunning;

std::string DescribeException(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

TaskScheduler::~TaskScheduler() { StopAll(); }

TaskId TaskScheduler::Start(Task task, const Component* owner) {
  if (!task.valid() || task.done()) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = owner;
  // Read before the move on the next line, which leaves `task` without a handle.
  entry->resumeAt = task.handle();
  entry->root = std::move(task);
  Entry& ref = *entry;
  entries_.emplace(ref.id, std::move(entry));
  if (owner) owned_[owner].push_back(ref.id);
  // Copied out because Resume destroys the entry, and `ref` with it, when the task ends in its
  // first step.
  const TaskId id = ref.id;
  Resume(ref);
  return IsRunning(id) ? id : 0;
}

void TaskScheduler::Resume(Entry& entry) {
  // Resumes can nest: a running task may start or wake another. Restoring the outer record lets
  // the outer task's next wait find its own entry again.
  const RunningTask saved = tRunning;
  tRunning = {this, &entry};
  entry.running = true;
  entry.resumeAt.resume();
  entry.running = false;
  tRunning = saved;
  // Looks at the root, not at resumeAt: when an awaited inner task ends, its final awaiter passes
  // control straight to the caller within the same resume() call. An exception reaches this point
  // only if no awaiting task caught it.
  if (entry.root.done()) {
    if (auto& ex = entry.root.handle().promise().exception) Log::Error("Task failed: {}", DescribeException(ex));
    Erase(entry.id);
  } else if (entry.stopRequested) {
    Erase(entry.id);
  }
}

void TaskScheduler::Suspend(std::coroutine_handle<> at, WaitKind kind, double seconds,
                            std::function<bool()> condition) {
  TaskScheduler* self = tRunning.scheduler;
  Entry* entry = static_cast<Entry*>(tRunning.entry);
  if (!self || !entry) {
    // A task can only wait when the scheduler runs it; anything else would leak a suspended frame.
    Log::Error("A task waited outside the task scheduler; it is abandoned.");
    return;
  }
  // May be the frame of a task nested inside the root, so the next resume goes on at the innermost
  // wait.
  entry->resumeAt = at;
  entry->kind = kind;
  entry->condition = std::move(condition);
  entry->yieldedInFrame = self->time_.frameCount;
  // WaitSeconds{0.5f} begun at game time 10.0 gives 10.5, and the task resumes in the first
  // checked frame whose time is at least that.
  if (kind == WaitKind::GameTime) entry->wakeAt = self->time_.time + seconds;
  if (kind == WaitKind::RealTime) entry->wakeAt = self->time_.unscaledTime + seconds;
  (kind == WaitKind::EndOfFrame ? self->endOfFrameQueue_ : self->frameQueue_).push_back(entry->id);
}

TaskId TaskScheduler::SuspendExternal(std::coroutine_handle<> at) {
  Entry* entry = static_cast<Entry*>(tRunning.entry);
  if (!tRunning.scheduler || !entry) {
    Log::Error("A task waited for background work outside the task scheduler; it is abandoned.");
    return 0;
  }
  // The entry joins neither queue, so no frame step resumes it; it stays suspended until Wake or a
  // stop.
  entry->resumeAt = at;
  entry->kind = WaitKind::External;
  entry->condition = nullptr;
  entry->yieldedInFrame = tRunning.scheduler->time_.frameCount;
  return entry->id;
}

void TaskScheduler::Wake(TaskId id) {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& entry = *it->second;
  // Ids from failed suspends are 0 and were already turned away above, since real ids start at 1.
  if (entry.running || entry.kind != WaitKind::External) return;  // not waiting on a wake
  entry.kind = WaitKind::NextFrame;
  Resume(entry);
}

bool TaskScheduler::Ready(const Entry& entry) const {
  // A task waits at least until the next frame: one that yielded in frame 7 is first considered in
  // frame 8, even with a wait of zero seconds.
  if (entry.yieldedInFrame >= time_.frameCount) return false;
  switch (entry.kind) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::GameTime:
      return time_.time >= entry.wakeAt;
    case WaitKind::RealTime:
      return time_.unscaledTime >= entry.wakeAt;
    case WaitKind::Condition:
      return entry.condition && entry.condition();
    case WaitKind::EndOfFrame:
      return true;
    case WaitKind::External:
      return false;
  }
  return true;
}

void TaskScheduler::RunFrameWaits() {
  // Emptying the member first lets tasks resumed below queue their next wait without changing the
  // list being walked.
  std::vector<TaskId> waiting = std::exchange(frameQueue_, {});
  std::vector<TaskId> keep;
  for (TaskId id : waiting) {
    auto it = entries_.find(id);
    if (it == entries_.end()) continue;
    Entry& entry = *it->second;
    bool ready = false;
    try {
      ready = Ready(entry);
    } catch (const std::exception& e) {
      Log::Error("Task wait condition failed: {}", e.what());
      // A condition that throws ends its task, as it could never be known to hold.
      Erase(id);
      continue;
    }
    if (ready)
      Resume(entry);
    else
      keep.push_back(id);
  }
  // Older waits first, then those that yielded while this step ran.
  keep.insert(keep.end(), frameQueue_.begin(), frameQueue_.end());
  frameQueue_ = std::move(keep);
}

void TaskScheduler::RunEndOfFrameWaits() {
  // A task that waits for the end of the frame again during this pass lands in the fresh queue and
  // runs in the next pass. Ready is not asked, so a wait begun earlier in this same frame is
  // served.
  std::vector<TaskId> waiting = std::exchange(endOfFrameQueue_, {});
  for (TaskId id : waiting)
    if (auto it = entries_.find(id); it != entries_.end()) Resume(*it->second);
}

void TaskScheduler::Stop(TaskId id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  if (it->second->running) {
    it->second->stopRequested = true;  // destroyed once it suspends; a frame cannot be destroyed while it runs
    return;
  }
  Erase(id);
}

void TaskScheduler::StopOwnedBy(const Component* owner) {
  const auto it = owned_.find(owner);
  if (it == owned_.end()) return;
  const std::vector<TaskId> owned = it->second;  // stopping erases from the list
  for (TaskId id : owned) Stop(id);
}

// Takes the first entry anew each round, because destructors run by Erase may stop other tasks and
// would invalidate a held iterator.
void TaskScheduler::StopAll() {
  while (!entries_.empty()) Erase(entries_.begin()->first);
}

void TaskScheduler::Erase(TaskId id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  // Destroying the root frame runs the destructors of its locals, and of any task it was awaiting.
  std::unique_ptr<Entry> entry = std::move(it->second);
  // Out of the map before its frame is destroyed, so a destructor that stops this same id finds
  // nothing instead of erasing it twice.
  entries_.erase(it);
  ForgetOwner(*entry);
  entry.reset();
}

// Tasks started without an owner were never listed, so the lookup fails for them and nothing
// happens.
void TaskScheduler::ForgetOwner(const Entry& entry) {
  const auto it = owned_.find(entry.owner);
  if (it == owned_.end()) return;
  std::erase(it->second, entry.id);
  if (it->second.empty()) owned_.erase(it);
}

// ---- waits ----

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
  TaskScheduler::Suspend(h, TaskScheduler::WaitKind::NextFrame);
}
void EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
  TaskScheduler::Suspend(h, TaskScheduler::WaitKind::EndOfFrame);
}
void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
  TaskScheduler::Suspend(h, TaskScheduler::WaitKind::GameTime, seconds);
}
void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) const {
  TaskScheduler::Suspend(h, TaskScheduler::WaitKind::RealTime, seconds);
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
  TaskScheduler::Suspend(h, TaskScheduler::WaitKind::Condition, 0.0, condition);
}

}  // namespace rt
