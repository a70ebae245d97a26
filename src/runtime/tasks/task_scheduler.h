// Runs the tasks of one runtime at the points of the frame their waits ask for.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/tasks/task.h"
#include "runtime/time/time.h"

namespace rt {

class Component;
using TaskId = std::uint64_t;

class TaskScheduler {
 public:
  explicit TaskScheduler(const Time& time) : time_(time) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs the task's first step now. Returns 0 when it ended within that step.
  TaskId Start(Task task, const Component* owner);
  void Stop(TaskId id);
  void StopOwnedBy(const Component* owner);
  void StopAll();
  bool IsRunning(TaskId id) const { return entries_.count(id) != 0; }
  std::size_t Count() const { return entries_.size(); }

  // Frame step 5: tasks that yielded in an earlier frame for the next frame, a time or a condition, in order.
  void RunFrameWaits();
  // Frame step 8: tasks waiting for the end of the frame.
  void RunEndOfFrameWaits();

  // Called by the waits from inside a running task.
  enum class WaitKind { NextFrame, EndOfFrame, GameTime, RealTime, Condition, External };
  static void Suspend(std::coroutine_handle<> at, WaitKind kind, double seconds = 0.0,
                      std::function<bool()> condition = {});
  // A wait that something outside the frame ends (a pool job, a semaphore): the running task suspends
  // until Wake is called with the returned id on the main thread. 0 when no task is running here.
  static TaskId SuspendExternal(std::coroutine_handle<> at);
  // Resumes a task suspended by SuspendExternal; nothing when it has ended or was stopped meanwhile.
  void Wake(TaskId id);

 private:
  struct Entry {
    TaskId id = 0;
    const Component* owner = nullptr;
    Task root;
    std::coroutine_handle<> resumeAt;
    WaitKind kind = WaitKind::NextFrame;
    double wakeAt = 0.0;
    std::function<bool()> condition;
    std::int64_t yieldedInFrame = 0;
    bool running = false;
    bool stopRequested = false;
  };

  void Resume(Entry& entry);
  bool Ready(const Entry& entry) const;
  void Erase(TaskId id);
  void ForgetOwner(const Entry& entry);

  const Time& time_;
  TaskId nextId_ = 1;
  std::unordered_map<TaskId, std::unique_ptr<Entry>> entries_;
  // The running tasks of each owner, so that a destroyed component's are found without a search.
  std::unordered_map<const Component*, std::vector<TaskId>> owned_;
  std::vector<TaskId> frameQueue_;
  std::vector<TaskId> endOfFrameQueue_;
};

}  // namespace rt
