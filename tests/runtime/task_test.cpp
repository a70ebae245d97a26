// Resumable tasks: waits, nesting, cancellation with cleanups.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/testing/test_runtime.h"

namespace {

struct Host : rt::Component {};

// Counts live guards, so a test sees that cancelling a task ran its destructors.
struct Guard {
  explicit Guard(int& live) : live_(live) { ++live_; }
  ~Guard() { --live_; }
  int& live_;
};

rt::Task Forever(int& live, int& steps) {
  Guard guard(live);
  for (;;) {
    ++steps;
    co_await rt::NextFrame{};
  }
}

rt::Task Inner(std::vector<std::string>& log, int& live) {
  Guard guard(live);
  log.push_back("inner-begin");
  co_await rt::NextFrame{};
  log.push_back("inner-end");
}

rt::Task Outer(std::vector<std::string>& log, int& live) {
  log.push_back("outer-begin");
  co_await Inner(log, live);
  log.push_back("outer-end");
}

rt::Task Failing() {
  co_await rt::NextFrame{};
  throw std::runtime_error("task broke");
}

rt::Task WaitGame(float s, bool& done) {
  co_await rt::WaitSeconds{s};
  done = true;
}

rt::Task WaitReal(float s, bool& done) {
  co_await rt::WaitRealSeconds{s};
  done = true;
}

rt::Task WaitFor(const bool& flag, bool& done) {
  co_await rt::WaitUntil{[&flag] { return flag; }};
  done = true;
}

class TaskTest : public ::testing::Test {
 protected:
  int live = 0, steps = 0;  // before the runtime: tasks still running at its shutdown touch them
  rt::TestRuntime runtime;
  Host& host = runtime.CreateObject("host").AddComponent<Host>();
};

TEST_F(TaskTest, DestroyingTheOwnerCancelsTheTaskAndRunsItsCleanups) {
  host.StartTask(Forever(live, steps));
  EXPECT_EQ(live, 1);
  runtime.StepFrames(3);
  EXPECT_EQ(steps, 4);
  runtime.Destroy(host.object());
  runtime.Step(0.01);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(runtime.tasks().Count(), 0u);
}

TEST_F(TaskTest, AwaitedTaskRunsAtOnceAndResumesItsCaller) {
  std::vector<std::string> log;
  host.StartTask(Outer(log, live));
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
  runtime.Step(0.01);
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
  EXPECT_EQ(live, 0);
}

TEST_F(TaskTest, CancellingAnOuterTaskDestroysTheTaskItAwaits) {
  std::vector<std::string> log;
  const rt::TaskId id = host.StartTask(Outer(log, live));
  EXPECT_EQ(live, 1);
  host.StopTask(id);
  EXPECT_EQ(live, 0);
}

TEST_F(TaskTest, ExceptionInATaskIsLoggedAndEndsOnlyThatTask) {
  host.StartTask(Failing());
  host.StartTask(Forever(live, steps));
  runtime.StepFrames(2);
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Error, "Task failed: task broke"));
  EXPECT_EQ(runtime.tasks().Count(), 1u);
}

TEST_F(TaskTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
  bool game = false, real = false;
  host.StartTask(WaitGame(1.0f, game));
  host.StartTask(WaitReal(1.0f, real));
  runtime.time().timeScale = 0.0001f;  // paused
  runtime.StepFrames(3, 0.5);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  runtime.time().timeScale = 1.0f;
  runtime.StepFrames(4, 0.5);
  EXPECT_TRUE(game);
}

TEST_F(TaskTest, ConditionWaitIsCheckedOncePerFrame) {
  bool flag = false, done = false;
  host.StartTask(WaitFor(flag, done));
  runtime.Step(0.01);
  EXPECT_FALSE(done);
  flag = true;
  runtime.Step(0.01);
  EXPECT_TRUE(done);
}

TEST_F(TaskTest, TaskThatStopsItselfEndsAfterItsCurrentStep) {
  struct SelfStopper : rt::Component {
    int steps = 0;
    rt::Task Run() {
      for (;;) {
        ++steps;
        StopAllTasks();
        co_await rt::NextFrame{};
      }
    }
  };
  auto& s = runtime.CreateObject("s").AddComponent<SelfStopper>();
  s.StartTask(s.Run());
  runtime.StepFrames(3);
  EXPECT_EQ(s.steps, 1);
  EXPECT_EQ(runtime.tasks().Count(), 0u);
}

}  // namespace

namespace {

// Counts the times it is woken, waiting on both signals each time until `stop`.
rt::Task WaitOnSignals(rt::Signal& a, rt::Signal& b, int& wakes, int& live) {
  Guard guard(live);
  for (;;) {
    co_await rt::WaitSignals{&a, &b};
    ++wakes;
  }
}

// Raises a signal from inside the frame's task waits.
rt::Task RaiseEveryFrame(rt::Signal& signal, const bool& on) {
  for (;;) {
    if (on) signal.Raise();
    co_await rt::NextFrame{};
  }
}

// A task waiting on signals costs nothing per frame and is resumed only by a raise: in the same frame's
// task waits when raised before them, in the next frame when raised while they run, once per wait
// whichever of its signals is raised, and never after it was stopped.
TEST(Tasks, SignalsWakeWaitingTasksOnlyWhenRaised) {
  rt::TestRuntime runtime;
  Host& host = runtime.CreateObject("host").AddComponent<Host>();
  rt::Signal a, b;
  int wakes = 0, live = 0;
  host.StartTask(WaitOnSignals(a, b, wakes, live));
  runtime.StepFrames(5);
  EXPECT_EQ(wakes, 0) << "never raised";

  a.Raise();  // between frames: the next frame's task waits resume it
  EXPECT_EQ(wakes, 0) << "not inside the raise";
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(wakes, 1);

  a.Raise();
  b.Raise();  // the same wait: woken once
  runtime.StepFrames(3);
  EXPECT_EQ(wakes, 2);

  b.Raise();  // still listed on b from the wait before: that raise belongs to an older wait
  a.Raise();
  runtime.StepFrames(2);
  EXPECT_EQ(wakes, 3);

  bool raising = false;
  Host& raiser = runtime.CreateObject("raiser").AddComponent<Host>();
  raiser.StartTask(RaiseEveryFrame(a, raising));
  raising = true;
  runtime.Step(1.0 / 60.0);  // raised inside this frame's task waits
  const int before = wakes;
  EXPECT_EQ(before, 3);
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(wakes, before + 1) << "raised while the task waits ran: resumed in the next frame";
  raising = false;

  runtime.Destroy(host.object());
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(live, 0) << "the waiting task ended with its owner";
  a.Raise();
  b.Raise();
  runtime.Step(1.0 / 60.0);  // a raise for a task that is gone does nothing
}

}  // namespace
