// Resumable tasks: C++20 coroutines that advance once per frame.
//
//   rt::Task Blink(Light& light) {
//     for (;;) {
//       light.enabled = !light.enabled;
//       co_await rt::WaitSeconds{0.5f};
//     }
//   }
//   ...
//   StartTask(Blink(light));   // from a component: runs to its first wait right now
//
// A task may await another task (`co_await Sub();`), which runs at once and resumes the caller when it
// ends. A task started by a component ends when that component's object is destroyed: the coroutine frame
// is destroyed, so destructors of its locals (RAII guards) run.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace rt {

class TaskScheduler;
using TaskId = std::uint64_t;

class Task {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool valid() const { return bool(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

  // Awaiting a task runs it at once; the awaiting task goes on when it ends, and sees its exception.
  bool await_ready() const noexcept { return done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation = awaiting;
    return handle_;
  }
  void await_resume() const {
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
  }

 private:
  explicit Task(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// ---- waits ----

// Resumes in a later frame, after every per-frame hook.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after drawing.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resumes once this many seconds of scaled game time have passed (checked once per frame).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// The same in unscaled real time: it runs on while the game is paused.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resumes in the first frame (checked once per frame, after the per-frame hooks) in which the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Something tasks can wait for without asking every frame: Raise() wakes every task waiting on it, which
// then resumes in the next run of the frame's task waits (never in the same frame-waits pass in which it
// started waiting). A task may wait on several signals at once and is woken by the first that is raised;
// a later raise of another finds it gone and does nothing, or wakes it early from a later wait, so a
// woken task checks what it waits for again.
class Signal {
 public:
  Signal() = default;
  // Waiters belong to one signal: a copy starts with none, and assigning keeps a signal's own.
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) { return *this; }
  void Raise();

 private:
  friend struct WaitSignals;
  struct Waiter {
    TaskScheduler* scheduler;
    TaskId task;
    std::uint64_t wait;  // which wait of that task: a raise meant for an older one is ignored
  };
  std::vector<Waiter> waiters_;
};

// Resumes in the first frame-waits run after one of the signals (one or two) is raised.
struct WaitSignals {
  Signal* first = nullptr;
  Signal* second = nullptr;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

}  // namespace rt
