// Awaiting work on the thread pool from a task:
//
//   auto scan = rt::RunOnPool([snapshot] { return ScanFaces(*snapshot); });
//   std::vector<Face> faces = co_await scan;
//
// Name the awaiter as above: g++ 12 destroys a temporary awaiter twice when its co_await initialises a
// variable, and this one holds shared state.
//
// The job runs on a pool thread; the task resumes on the main thread at the frame's next drain of the
// dispatcher, with the job's result or its exception. The job owns everything it reads (capture by
// value: copies or shared immutable snapshots), since its task may be cancelled while it runs: then the
// job runs to its end, its result is dropped, and the task is never resumed. A job still queued when its
// task is cancelled does not run at all.
#pragma once

#include <atomic>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "runtime/async/background_work.h"

namespace rt {

namespace detail {
// Queues `run` on the current runtime's pool; `run` posts the wake when it has finished.
void SubmitToPool(std::function<void()> run);
}  // namespace detail

template <class Job>
class PoolWork {
 public:
  using Result = std::invoke_result_t<Job&>;

  explicit PoolWork(Job job) : state_(std::make_shared<State>(std::move(job))) {}
  PoolWork(PoolWork&& other) noexcept = default;
  PoolWork(const PoolWork&) = delete;
  ~PoolWork() {
    if (state_) state_->abandoned.store(true, std::memory_order_relaxed);
  }

  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> awaiting) {
    const TaskWake wake = TaskWake::Suspend(awaiting);
    if (!wake.valid()) return true;  // logged; the task stays suspended, as with any misplaced wait
    detail::SubmitToPool([state = state_, wake] {
      if (state->abandoned.load(std::memory_order_relaxed)) return;
      state->Run();
      wake.Post();
    });
    return true;
  }
  Result await_resume() {
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<Result>) return std::move(*state_->result);
  }

 private:
  struct State {
    explicit State(Job j) : job(std::move(j)) {}
    void Run() {
      try {
        if constexpr (std::is_void_v<Result>)
          job();
        else
          result.emplace(job());
      } catch (...) {
        error = std::current_exception();
      }
    }
    Job job;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    std::exception_ptr error;
    std::atomic<bool> abandoned{false};
  };
  std::shared_ptr<State> state_;
};

template <class Job>
PoolWork<Job> RunOnPool(Job job) {
  return PoolWork<Job>(std::move(job));
}

}  // namespace rt
