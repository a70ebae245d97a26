// Background work: the thread pool, the main-thread dispatcher, tasks awaiting pool jobs, the awaitable
// semaphore, and what scene unloads and shutdown do with jobs still running. Every test uses the real
// pool; the CI runs them under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/async/async_semaphore.h"
#include "runtime/async/parallel_for.h"
#include "runtime/async/run_on_pool.h"
#include "runtime/async_gate.h"
#include "runtime/platform/device.h"
#include "runtime/temp_folder.h"
#include "runtime/testing/test_runtime.h"

namespace {

using rt::testing_support::Gate;
using rt::testing_support::StepUntil;

// Tasks need a component as their owner; this one adds nothing, so destroying its object does no
// more than cancel them.
struct Host : rt::Component {};

// Counts live guards, so a test sees that cancelling a task ran its destructors.
struct Guard {
  // Only a reference is kept, so the counter has to outlive every task frame that holds a guard.
  // The tests declare it before the runtime for that reason.
  explicit Guard(std::atomic<int>& live) : live_(live) { ++live_; }
  ~Guard() { --live_; }
  std::atomic<int>& live_;
};

// A fixed thread count makes the schedule predictable: with one thread, a job held at a gate keeps
// all later jobs queued.
rt::TestRuntimeOptions WithProcessors(int n) {
  rt::TestRuntimeOptions options;
  options.processorCount = n;
  return options;
}

// ---- tasks awaiting pool work ----

rt::Task AwaitSquare(int x, std::optional<int>& result, std::thread::id& resumedOn, std::thread::id& ranOn) {
  // x is copied into the job, while ranOn refers to the test's variable, which must still exist
  // when the pool thread writes it.
  auto square = rt::RunOnPool([x, &ranOn] {
    ranOn = std::this_thread::get_id();
    return x * x;
  });
  result = co_await square;
  // Read after the co_await, so this is the thread that resumed the task, not the one that started
  // it.
  resumedOn = std::this_thread::get_id();
}

TEST(AsyncPool, JobRunsOnAPoolThreadAndItsTaskResumesOnTheMainThreadWithTheResult) {
  rt::TestRuntime runtime(WithProcessors(2));
  Host& host = runtime.CreateObject("host").AddComponent<Host>();
  std::optional<int> result;
  std::thread::id resumedOn, ranOn;
  host.StartTask(AwaitSquare(7, result, resumedOn, ranOn));
  EXPECT_FALSE(result);  // never inside the starting call
  ASSERT_TRUE(StepUntil(runtime, [&] { return result.has_value(); }));
  EXPECT_EQ(*result, 49);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

// A reproducible run must show the same frame on a slow machine as on a fast one: a job handed over in a
// frame has reported back by that frame's end however long it takes.
TEST(AsyncPool, WithJobsFinishedEachFrameASlowJobLandsInTheFrameItWasHandedOverIn) {
  rt::TestRuntimeOptions options = WithProcessors(1);
  options.finishJobsEachFrame = true;
  rt::TestRuntime runtime(options);
  Host& host = runtime.CreateObject("host").AddComponent<Host>();
  std::optional<int> result;
  // The lambda takes the result as a parameter instead of capturing it. A coroutine lambda's
  // captures live in the lambda object, a temporary gone after this statement, whereas parameters
  // are kept in the coroutine's own frame.
  host.StartTask([](std::optional<int>& out) -> rt::Task {
    out = co_await rt::RunOnPool([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return 3;
    });
  }(result));
  // A single step has to be enough, although the job sleeps for 50 ms; the step itself waits for
  // it.
  runtime.Step();
  EXPECT_EQ(result, 3);
}

TEST(AsyncPool, ThePoolHasOneThreadPerProcessorInjectedOrReported) {
  EXPECT_EQ(rt::TestRuntime(WithProcessors(3)).background().processorCount(), 3);
  EXPECT_EQ(rt::TestRuntime().background().processorCount(), rt::device::ProcessorCount());
  // Three jobs that each wait for the other two can only finish on three threads at once.
  rt::TestRuntime runtime(WithProcessors(3));
  std::latch allThree(3);
  std::atomic<int> finished{0};
  for (int i = 0; i < 3; ++i)
    runtime.background().pool().Submit([&] {
      // Each job blocks its thread until all three have arrived, so a pool with fewer threads
      // would stay stuck here.
      allThree.arrive_and_wait();
      ++finished;
    });
  // The jobs use the latch and the counter by reference, so they must be finished before the check
  // and before those locals go out of scope.
  runtime.background().pool().WaitIdle();
  EXPECT_EQ(finished, 3);
}

TEST(AsyncPool, PerRuntimeStateIsOutOfReachOnPoolThreads) {
  rt::TestRuntime runtime(WithProcessors(1));
  // Both flags start at the value the test does not expect, so a job that failed to run cannot
  // pass for a success.
  std::atomic<bool> sawRuntime{true};
  std::atomic<bool> currentThrew{false};
  runtime.background().pool().Submit([&] {
    sawRuntime = rt::Runtime::CurrentOrNull() != nullptr;
    try {
      rt::Runtime::Current();
    } catch (const std::logic_error&) {
      currentThrew = true;
    }
  });
  runtime.background().pool().WaitIdle();
  EXPECT_FALSE(sawRuntime);
  EXPECT_TRUE(currentThrew);
}

rt::Task AwaitFailingJob(std::string& caught) {
  try {
    auto failing = rt::RunOnPool([]() -> int { throw std::runtime_error("scan broke"); });
    // The job throws on a pool thread, and the exception surfaces here, inside the task's own try
    // block.
    co_await failing;
  } catch (const std::runtime_error& e) {
    caught = e.what();
  }
}

TEST(AsyncPool, AJobsExceptionReachesTheAwaitingTask) {
  rt::TestRuntime runtime(WithProcessors(1));
  Host& host = runtime.CreateObject("host").AddComponent<Host>();
  std::string caught;
  host.StartTask(AwaitFailingJob(caught));
  ASSERT_TRUE(StepUntil(runtime, [&] { return !caught.empty(); }));
  EXPECT_EQ(caught, "scan broke");
}

// Records where in the frame it ran: after the per-frame hooks, before the after-frame hooks.
struct FrameRecorder : rt::Component {
  // Has to be set before the first step, since the hooks use it without a null check.
  std::vector<std::string>* log = nullptr;
  void OnUpdate() override { log->push_back("update"); }
  void OnLateUpdate() override { log->push_back("late"); }
};

TEST(AsyncPool, ResultsReturnInTheTaskStepOfTheFrame) {
  rt::TestRuntime runtime(WithProcessors(1));
  std::vector<std::string> log;
  auto& recorder = runtime.CreateObject("recorder").AddComponent<FrameRecorder>();
  recorder.log = &log;
  std::atomic<bool> jobDone{false};
  auto task = [](std::vector<std::string>& log, std::atomic<bool>& jobDone) -> rt::Task {
    auto job = rt::RunOnPool([&jobDone] { jobDone = true; });
    co_await job;
    log.push_back("resumed");
  };
  recorder.StartTask(task(log, jobDone));
  // With the job finished before the frame starts, one step must deliver its result, and the log
  // shows where in that step this happens.
  runtime.background().pool().WaitIdle();
  ASSERT_TRUE(jobDone);
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "resumed", "late"}));
}

rt::Task AwaitGatedJob(Gate& gate, std::atomic<int>& live, std::atomic<bool>& jobEnded, bool& resumed) {
  // Lives in the coroutine's frame, so the count drops both when the task ends normally and when
  // it is cancelled while suspended.
  Guard guard(live);
  // Gate and flag are the test's objects, reached through reference parameters. The job can
  // therefore go on running after this coroutine's frame is destroyed.
  auto job = rt::RunOnPool([&gate, &jobEnded] {
    gate.Pass();
    jobEnded = true;
  });
  co_await job;
  resumed = true;
}

TEST(AsyncPool, AnOwnerDestroyedWhileItsJobRunsIsNeverResumed) {
  // Everything the job touches is declared before the runtime and so destroyed after it, which
  // leaves the references valid through the runtime's shutdown.
  Gate gate;
  std::atomic<int> live{0};
  std::atomic<bool> jobEnded{false};
  bool resumed = false;
  rt::TestRuntime runtime(WithProcessors(1));
  Host& host = runtime.CreateObject("host").AddComponent<Host>();
  host.StartTask(AwaitGatedJob(gate, live, jobEnded, resumed));
  // The job must be running, not merely queued, before its owner goes: a queued job would be
  // dropped and the test would show something else.
  ASSERT_TRUE(gate.AwaitArrivals(1));
  runtime.Destroy(host.object());
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(live, 0);  // the task's frame went with its owner, job or no job
  gate.Open();
  // Cancelling the task does not stop a job already under way; it runs to its end and its result
  // has nowhere to go.
  runtime.background().pool().WaitIdle();
  EXPECT_TRUE(jobEnded);
  // Gives a wrongly kept resumption two frames in which to show itself.
  runtime.StepFrames(2);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(runtime.tasks().Count(), 0u);
}

TEST(AsyncPool, AJobStillQueuedWhenItsTaskIsCancelledNeverRuns) {
  Gate gate;
  std::atomic<int> live{0};
  std::atomic<bool> firstEnded{false}, secondEnded{false};
  bool firstResumed = false, secondResumed = false;
  rt::TestRuntime runtime(WithProcessors(1));
  Host& first = runtime.CreateObject("first").AddComponent<Host>();
  Host& second = runtime.CreateObject("second").AddComponent<Host>();
  first.StartTask(AwaitGatedJob(gate, live, firstEnded, firstResumed));
  second.StartTask(AwaitGatedJob(gate, live, secondEnded, secondResumed));
  ASSERT_TRUE(gate.AwaitArrivals(1));  // the one thread holds the first job; the second is queued
  runtime.Destroy(second.object());
  runtime.Step(1.0 / 60.0);
  gate.Open();
  ASSERT_TRUE(StepUntil(runtime, [&] { return firstResumed; }));
  runtime.background().pool().WaitIdle();
  // One arrival in all: the second job did not even reach the gate, though the thread was free for
  // it once the first had ended.
  EXPECT_EQ(gate.arrived(), 1);
  EXPECT_FALSE(secondEnded);
  EXPECT_FALSE(secondResumed);
}

// ---- scene unload and shutdown ----

TEST(AsyncShutdown, ASceneUnloadWaitsForRunningJobsAndResumesNoDestroyedOwner) {
  rt::testing_support::TempFolder assets;
  std::filesystem::create_directories(assets / "scenes");
  rt::testing_support::WriteFile(assets / "scenes" / "list.json", R"({"scenes": ["empty"]})");
  rt::testing_support::WriteFile(assets / "scenes" / "empty.json", R"({"objects": []})");
  Gate gate;
  std::atomic<int> live{0};
  std::atomic<bool> jobEnded{false};
  bool resumed = false;
  rt::TestRuntimeOptions options = WithProcessors(1);
  options.assetsDir = assets.path();
  rt::TestRuntime runtime(options);
  Host& host = runtime.CreateObject("host").AddComponent<Host>();
  host.StartTask(AwaitGatedJob(gate, live, jobEnded, resumed));
  ASSERT_TRUE(gate.AwaitArrivals(1));
  // The load below blocks this thread until the job has ended, so another thread has to open the
  // gate. The delay makes it likely that the load is already waiting by then.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    gate.Open();
  });
  const bool loaded = runtime.LoadSceneNow(0);
  // Read before the join: after it the gate is open in any case, and a load that returned too
  // early could go unnoticed.
  const bool endedBeforeTheLoadReturned = jobEnded;
  opener.join();
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(endedBeforeTheLoadReturned);
  EXPECT_EQ(live, 0);
  runtime.StepFrames(2);
  EXPECT_FALSE(resumed);
}

TEST(AsyncShutdown, ShutdownWaitsForTheRunningJobAndDropsTheQueuedOnes) {
  Gate gate;
  std::atomic<int> live{0};
  std::atomic<bool> firstEnded{false}, secondEnded{false};
  bool firstResumed = false, secondResumed = false;
  // Declared outside the block, because the thread opens the gate while the runtime is being
  // destroyed and is joined only afterwards.
  std::thread opener;
  {
    rt::TestRuntime runtime(WithProcessors(1));
    Host& host = runtime.CreateObject("host").AddComponent<Host>();
    host.StartTask(AwaitGatedJob(gate, live, firstEnded, firstResumed));
    host.StartTask(AwaitGatedJob(gate, live, secondEnded, secondResumed));
    // If the job does not arrive in time, the gate opens at once so that the shutdown is not held
    // up by it.
    if (!gate.AwaitArrivals(1)) gate.Open();
    opener = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      gate.Open();
    });
  }  // the runtime goes while the first job still waits at the gate
  opener.join();
  EXPECT_TRUE(firstEnded);
  EXPECT_FALSE(secondEnded);
  // The first job ran to its end, yet its task was not resumed: results that come in during
  // shutdown are discarded, and both guards are gone.
  EXPECT_FALSE(firstResumed);
  EXPECT_EQ(live, 0);
}

// ---- a loop spread over the pool ----

TEST(AsyncParallelFor, EveryItemRunsOnceWhateverThePoolSize) {
  for (const int threads : {1, 4, 16}) {
    rt::ThreadPool pool(threads);
    // The counts cover an empty loop, fewer items than threads and far more items than threads.
    for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(1000)}) {
      std::vector<std::atomic<int>> runs(count);
      // Counting, rather than setting a flag, also catches an item handed to two threads: its
      // count would be 2.
      rt::ParallelFor(pool, count, [&](std::size_t i) { runs[i].fetch_add(1); });
      for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(runs[i].load(), 1) << "item " << i << " of " << count << " with " << threads << " threads";
    }
  }
}

TEST(AsyncParallelFor, TheCallerRunsTheItemsItselfWhenThePoolIsBusyOrStopped) {
  rt::ThreadPool busy(2);
  Gate gate;
  // Two gated jobs take up both threads, so a loop that relied on the pool alone could not move
  // on.
  for (int i = 0; i < 2; ++i) busy.Submit([&gate] { gate.Pass(); });
  ASSERT_TRUE(gate.AwaitArrivals(2));
  rt::ThreadPool stopped(2);
  stopped.Shutdown();
  for (rt::ThreadPool* pool : {&busy, &stopped}) {
    // Every item writes to its own slot, so the loop needs no lock.
    std::vector<std::thread::id> ranOn(50);
    // The call must return while the gate is still closed, which it can do only if the calling
    // thread works through all 50 items.
    rt::ParallelFor(*pool, ranOn.size(), [&](std::size_t i) { ranOn[i] = std::this_thread::get_id(); });
    for (const std::thread::id id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  }
  gate.Open();
}

TEST(AsyncParallelFor, AnItemsExceptionComesBackOnceEveryOtherItemHasRun) {
  rt::ThreadPool pool(4);
  std::atomic<int> ran{0};
  const auto loop = [&] {
    rt::ParallelFor(pool, 200, [&](std::size_t i) {
      if (i == 17) throw std::runtime_error("item 17 failed");
      // Slows the items a little so that many are still to come when item 17 fails.
      std::this_thread::sleep_for(std::chrono::microseconds(20));
      ran.fetch_add(1);
    });
  };
  EXPECT_THROW(loop(), std::runtime_error);
  // 200 items less the one that threw: the failure does not cut the loop short.
  EXPECT_EQ(ran.load(), 199);
}

TEST(AsyncParallelFor, InOrderTheCallerTakesEachItemOnceItIsMadeAndInOrder) {
  rt::ThreadPool pool(8);
  std::vector<int> made(500, 0);
  std::vector<std::size_t> taken;
  bool takenOnTheCaller = true;
  const std::thread::id caller = std::this_thread::get_id();
  rt::ParallelForInOrder(
      pool, made.size(),
      [&](std::size_t i) {
        // Every seventh item is slow, so later items are often ready first and the order has to be
        // restored for the taking.
        if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));  // uneven items
        // One is added so that item 0 also differs from the initial 0, which stands for "not made
        // yet".
        made[i] = int(i) + 1;
      },
      [&](std::size_t i) {
        takenOnTheCaller = takenOnTheCaller && std::this_thread::get_id() == caller;
        // An item offered before it was made leaves a gap in the list, so the comparison with the
        // full sequence fails.
        if (made[i] == int(i) + 1) taken.push_back(i);
      });
  std::vector<std::size_t> expected(made.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
  EXPECT_EQ(taken, expected);
  EXPECT_TRUE(takenOnTheCaller);
}

TEST(AsyncParallelFor, InOrderAFailedItemIsNotTakenAndAFailedTakeStopsTheTaking) {
  rt::ThreadPool pool(4);
  std::vector<std::size_t> taken;
  std::atomic<int> made{0};
  const auto makeFailingAt = [&](std::size_t bad) {
    // The index is captured by value because the parameter is gone once this function has
    // returned; the counter outlives the returned function.
    return [&made, bad](std::size_t i) {
      if (i == bad) throw std::runtime_error("cannot make it");
      made.fetch_add(1);
    };
  };
  EXPECT_THROW(rt::ParallelForInOrder(pool, 20, makeFailingAt(5), [&](std::size_t i) { taken.push_back(i); }),
               std::runtime_error);
  EXPECT_EQ(made.load(), 19);
  // Item 5 is left out and the taking goes on behind it, so 19 items are taken as well as made.
  EXPECT_EQ(taken.size(), 19u);
  EXPECT_EQ(std::count(taken.begin(), taken.end(), 5), 0);

  taken.clear();
  made = 0;
  const auto take = [&](std::size_t i) {
    if (i == 3) throw std::logic_error("cannot take it");
    taken.push_back(i);
  };
  // Index 99 lies outside the 20 items, so here nothing fails in the making and the error can only
  // come from taking item 3.
  EXPECT_THROW(rt::ParallelForInOrder(pool, 20, makeFailingAt(99), take), std::logic_error);
  EXPECT_EQ(made.load(), 20) << "every item is still made before the call returns";
  EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2}));
}

// ---- the dispatcher ----

TEST(AsyncDispatcher, ADrainRunsInOrderWhatWasPostedAndWhatItsActionsPostOnTheMainThread) {
  rt::MainThreadDispatcher dispatcher;
  std::vector<std::string> log;
  dispatcher.Post([&] {
    log.push_back("a");
    dispatcher.Post([&] { log.push_back("c"); });  // same drain
    // Posted from another thread, this action waits for the next drain. The join ensures it has
    // arrived while the first drain is still running, so it is held back by rule and not by being
    // late.
    std::thread([&] { dispatcher.Post([&] { log.push_back("later"); }); }).join();
  });
  dispatcher.Post([&] { log.push_back("b"); });
  dispatcher.Drain();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  // Only the other thread's action is left; "c" came from the draining thread and ran after "b",
  // which was queued before it.
  EXPECT_EQ(dispatcher.Pending(), 1u);
  dispatcher.Drain();
  EXPECT_EQ(log.back(), "later");
}

TEST(AsyncDispatcher, AnActionThatThrowsIsLoggedAndTheDrainGoesOn) {
  // Nothing is posted to this runtime; it is here for its logger, where the failure of the
  // separate dispatcher is reported.
  rt::TestRuntime runtime;
  rt::MainThreadDispatcher dispatcher;
  bool after = false;
  dispatcher.Post([] { throw std::runtime_error("upload broke"); });
  dispatcher.Post([&] { after = true; });
  dispatcher.Drain();
  EXPECT_TRUE(after);
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Error, "A main-thread action failed: upload broke"));
}

// ---- the semaphore ----

rt::Task HoldSlot(rt::AsyncSemaphore& semaphore, std::vector<int>& began, int id, const bool& letGo) {
  // Kept as a local in the coroutine's frame, so cancelling the task destroys the wait and takes
  // it out of the queue.
  rt::AsyncSemaphore::Wait wait = semaphore.WaitAsync();
  // The slot is held for as long as this local lives and comes back when the task ends or is
  // destroyed.
  rt::AsyncSemaphore::Slot slot = co_await wait;
  began.push_back(id);
  co_await rt::WaitUntil{[&letGo] { return letGo; }};
}

class AsyncSemaphoreTest : public ::testing::Test {
 protected:
  // Before the runtime: tasks still waiting at its shutdown let go of their slots.
  rt::AsyncSemaphore semaphore{2, 2};
  std::vector<int> began;
  // One flag per holder, which limits a test to four. The tasks refer to these flags and to the
  // list above, so both are declared before the runtime.
  bool letGo[4] = {false, false, false, false};
  rt::TestRuntime runtime{WithProcessors(1)};
  std::vector<Host*> hosts;

  void StartHolders(int n) {
    // The same number serves as the holder's id, its flag and its place in hosts. It starts from 0
    // at every call, so a test calls this once.
    for (int i = 0; i < n; ++i) {
      hosts.push_back(&runtime.CreateObject("holder").AddComponent<Host>());
      hosts.back()->StartTask(HoldSlot(semaphore, began, i, letGo[i]));
    }
  }
};

TEST_F(AsyncSemaphoreTest, FreeSlotsAreTakenAtOnceAndTheRestWaitWithoutBlocking) {
  StartHolders(3);
  EXPECT_EQ(began, (std::vector<int>{0, 1}));  // inside the starting calls
  EXPECT_EQ(semaphore.count(), 0);
  EXPECT_EQ(semaphore.waitingCount(), 1u);
  runtime.StepFrames(3);
  EXPECT_EQ(began.size(), 2u);
  letGo[1] = true;  // holder 1 ends in the next frame's task step; holder 2 gets its slot
  runtime.StepFrames(2);
  EXPECT_EQ(began, (std::vector<int>{0, 1, 2}));
  // Holder 1 has already ended, so these two are the last, and the count returns to its full 2.
  letGo[0] = letGo[2] = true;
  runtime.StepFrames(2);
  EXPECT_EQ(semaphore.count(), 2);
}

TEST_F(AsyncSemaphoreTest, ACancelledWaiterLeavesTheQueue) {
  // Holders 0 and 1 take the two slots; 2 and 3 wait in that order.
  StartHolders(4);
  runtime.Destroy(hosts[2]->object());
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(semaphore.waitingCount(), 1u);
  // The slot given back by holder 0 must go to holder 3, not to the destroyed holder 2 that stood
  // before it.
  letGo[0] = true;
  runtime.StepFrames(2);
  EXPECT_EQ(began, (std::vector<int>{0, 1, 3}));
}

TEST_F(AsyncSemaphoreTest, AWaiterCancelledAfterASlotWasHandedToItPassesTheSlotOn) {
  StartHolders(3);
  // At the end of the frame a slot comes free and goes to holder 2, whose object is destroyed right after,
  // before any drain could resume it.
  auto releaseAtEndOfFrame = [](rt::AsyncSemaphore& semaphore) -> rt::Task {
    co_await rt::EndOfFrame{};
    // This task holds no slot itself, so the release adds one to the two already in use, and the
    // waiting holder 2 is next in line for it.
    semaphore.Release();
  };
  runtime.CreateObject("releaser").AddComponent<Host>().StartTask(releaseAtEndOfFrame(semaphore));
  // Requested before the step, but carried out in it only after the end-of-frame release, which
  // gives the order the test needs.
  runtime.Destroy(hosts[2]->object());
  runtime.StepFrames(2);
  EXPECT_EQ(began, (std::vector<int>{0, 1}));
  // Holders 0 and 1 still have their slots, so the one free slot is the released one, returned by
  // the cancelled wait.
  EXPECT_EQ(semaphore.count(), 1);
  EXPECT_EQ(semaphore.waitingCount(), 0u);
}

TEST_F(AsyncSemaphoreTest, AReleaseBeyondTheMaximumIsRefusedAndLogged) {
  // No holder has been started, so both slots are free and the count already stands at its
  // maximum.
  semaphore.Release();
  EXPECT_EQ(semaphore.count(), 2);
  EXPECT_TRUE(runtime.logger().Contains(
      rt::LogLevel::Error, "A semaphore was released beyond its maximum count of 2; the release is ignored"));
}

TEST_F(AsyncSemaphoreTest, AllSlotsComeBackWhenTheirHoldersAreDestroyed) {
  StartHolders(3);
  // Two of these hold slots and the third waits. A slot passed to the waiter during the teardown
  // must come back as well, or the count would stay below 2.
  for (Host* host : hosts) runtime.Destroy(host->object());
  runtime.StepFrames(2);
  EXPECT_EQ(semaphore.count(), 2);
  EXPECT_EQ(semaphore.waitingCount(), 0u);
}

}  // namespace
