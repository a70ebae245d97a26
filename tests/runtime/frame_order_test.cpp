// The frame order every game part relies on, seen through a component and tasks that record what ran.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/testing/test_runtime.h"

namespace {

using Trace = std::vector<std::string>;

// Note uses the trace pointer unchecked, so it must be set before the first hook, which is
// OnCreate.
struct Recorder : rt::Component {
  Trace* trace = nullptr;
  std::string tag;
  void Note(const std::string& what) { trace->push_back(tag + what); }
  void OnCreate() override { Note("create"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnFixedUpdate() override { Note("fixed"); }
  void OnLateUpdate() override { Note("late"); }
  void OnGui() override { Note("gui"); }
  void OnDestroy() override { Note("destroy"); }
};

struct Thrower : rt::Component {
  // The logged message expected for a throwing hook begins with this name.
  static constexpr std::string_view kTypeName = "Thrower";
  void OnUpdate() override { throw std::runtime_error("boom"); }
};

// Runs up to the first co_await as soon as it is started. It holds the trace by reference, so the
// trace must outlive the suspended task.
rt::Task WaitOneFrame(Trace& trace) {
  trace.push_back("task-begin");
  co_await rt::NextFrame{};
  trace.push_back("task-next-frame");
  co_await rt::EndOfFrame{};
  trace.push_back("task-end-of-frame");
}

// A component whose trace pointer must be set before its create hook runs.
Recorder& AddRecorder(rt::Object& o, Trace& trace, std::string tag = "") {
  auto r = std::make_unique<Recorder>();
  r->trace = &trace;
  r->tag = std::move(tag);
  // Taken before the move, which leaves r empty.
  Recorder& ref = *r;
  o.AddComponent(std::move(r), rt::ComponentRegistry::Instance().Get<Recorder>());
  return ref;
}

TEST(FrameOrder, HooksAndTasksRunInTheDocumentedOrder) {
  Trace trace;  // outlives the runtime, whose shutdown still records destroy hooks
  rt::TestRuntime runtime;
  runtime.time().fixedDeltaTime = 0.02f;
  rt::Object& o = runtime.CreateObject("probe");
  Recorder& r = AddRecorder(o, trace);
  EXPECT_EQ(trace, Trace({"create"}));  // inside the call that added it

  r.StartTask(WaitOneFrame(trace));
  EXPECT_EQ(trace.back(), "task-begin");  // the first step runs at once
  trace.clear();

  runtime.Step(0.02);  // exactly one fixed step
  // OnStart comes before the frame's first fixed step. A task waiting for the next frame resumes
  // between update and late update, and one waiting for the end of the frame resumes after the GUI
  // hooks.
  EXPECT_EQ(trace, Trace({"start", "fixed", "update", "task-next-frame", "late", "gui", "task-end-of-frame"}));
  trace.clear();

  runtime.Step(0.01);  // no fixed step this frame
  // The start hook does not repeat, and the finished task adds nothing more.
  EXPECT_EQ(trace, Trace({"update", "late", "gui"}));
}

TEST(FrameOrder, PhasesRunInCreationOrderAndAllUpdatesPrecedeAllLateUpdates) {
  Trace trace;
  rt::TestRuntime runtime;
  AddRecorder(runtime.CreateObject("a"), trace, "a:");
  AddRecorder(runtime.CreateObject("b"), trace, "b:");
  // Drops the two create entries, which were recorded while the components were added.
  trace.clear();
  runtime.Step(0.01);
  EXPECT_EQ(trace, Trace({"a:start", "b:start", "a:update", "b:update", "a:late", "b:late", "a:gui", "b:gui"}));
}

TEST(FrameOrder, TaskYieldingInItsStartFrameResumesNextFrame) {
  Trace trace;
  rt::TestRuntime runtime;
  struct Starter : rt::Component {
    Trace* trace = nullptr;
    void OnUpdate() override {
      // Starts the task from the update of the first frame, ahead of the point in that frame where
      // waiting tasks resume. The task must still wait for the second frame.
      if (runtime().time().frameCount == 1) StartTask(WaitOneFrame(*trace));
    }
  };
  auto& s = runtime.CreateObject("s").AddComponent<Starter>();
  // Setting this after AddComponent is early enough here, because Starter first uses it in
  // OnUpdate.
  s.trace = &trace;
  runtime.Step(0.01);
  EXPECT_EQ(trace, Trace({"task-begin"}));
  runtime.Step(0.01);
  EXPECT_EQ(trace, Trace({"task-begin", "task-next-frame", "task-end-of-frame"}));
}

TEST(FrameOrder, ObjectDestroyedInItsCreationFrameNeverStarts) {
  Trace trace;
  rt::TestRuntime runtime;
  rt::Object& o = runtime.CreateObject("short-lived");
  AddRecorder(o, trace);
  runtime.Destroy(o);
  runtime.Step(0.01);
  // The create hook has already run, so it is paired with a destroy hook even though start and
  // update never happen.
  EXPECT_EQ(trace, Trace({"create", "destroy"}));
}

TEST(FrameOrder, DestructionIsDeferredToTheEndOfTheFrame) {
  Trace trace;
  rt::TestRuntime runtime;
  rt::Object& victim = runtime.CreateObject("victim");
  AddRecorder(victim, trace, "v:");
  rt::Handle<rt::Object> handle(victim);

  struct Killer : rt::Component {
    rt::Handle<rt::Object> target;
    bool sawTargetAfterDestroy = false;
    void OnUpdate() override {
      if (!target) return;
      runtime().Destroy(*target);
      // Right after Destroy both the handle and the lookup by name must still find the victim.
      sawTargetAfterDestroy = bool(target) && runtime().Find("victim") != nullptr;
    }
  };
  auto& killer = runtime.CreateObject("killer").AddComponent<Killer>();
  killer.target = handle;
  runtime.Step(0.01);
  EXPECT_TRUE(killer.sawTargetAfterDestroy);
  EXPECT_FALSE(handle);  // gone once the frame ended
  EXPECT_EQ(trace.back(), "v:destroy");
}

TEST(FrameOrder, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
  Trace trace;
  rt::TestRuntime runtime;
  // Created first, so its update runs before the recorder's; an exception that escaped would cut
  // off the "update" entry expected below.
  runtime.CreateObject("t").AddComponent<Thrower>();
  AddRecorder(runtime.CreateObject("after"), trace);
  trace.clear();
  runtime.Step(0.01);
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Error, "Thrower.OnUpdate: boom"));
  EXPECT_EQ(trace, Trace({"start", "update", "late", "gui"}));
}

TEST(FrameOrder, InactiveObjectWaitsForActivationBeforeCreateAndStart) {
  Trace trace;
  rt::TestRuntime runtime;
  runtime.time().fixedDeltaTime = 10.0f;  // no fixed steps in this test
  rt::Object& parent = runtime.CreateObject("parent");
  parent.SetActive(false);
  rt::Object& child = runtime.CreateObject("child", &parent);
  AddRecorder(child, trace);
  runtime.Step(0.01);
  EXPECT_TRUE(trace.empty());
  parent.SetActive(true);
  // Activating the parent runs the child's create hook inside the SetActive call, while start
  // waits for the next frame.
  EXPECT_EQ(trace, Trace({"create"}));
  runtime.Step(0.01);
  EXPECT_EQ(trace, Trace({"create", "start", "update", "late", "gui"}));
}

TEST(FrameOrder, RepeatingTimerCatchesUpWithinOneLongFrame) {
  rt::TestRuntime runtime;
  // Raises the limit on a frame's time so that the long steps below count in full.
  runtime.time().maximumDeltaTime = 10.0f;
  struct Host : rt::Component {};
  auto& host = runtime.CreateObject("host").AddComponent<Host>();
  int calls = 0;
  host.InvokeRepeating([&] { ++calls; }, 1.0f, 1.0f);
  runtime.Step(0.5);
  EXPECT_EQ(calls, 0);
  runtime.Step(3.0);  // t = 3.5: due at 1, 2 and 3
  EXPECT_EQ(calls, 3);
  runtime.Destroy(host.object());
  // Destruction takes effect at the end of this frame. Had the timer survived, the 5 s step would
  // take the time from 3.51 to 8.51 and add five calls.
  runtime.Step(0.01);
  runtime.Step(5.0);
  EXPECT_EQ(calls, 3);  // timers end with their owner
}

TEST(FrameOrder, DelayedDestroyUsesGameTime) {
  rt::TestRuntime runtime;
  rt::Object& o = runtime.CreateObject("later");
  rt::Handle<rt::Object> h(o);
  runtime.Destroy(o, 1.0f);
  // Three frames of 0.3 s make 0.9 s, short of the 1 s delay; the 0.2 s step below brings it to
  // 1.1 s.
  runtime.StepFrames(3, 0.3);
  EXPECT_TRUE(h);
  runtime.Step(0.2);
  EXPECT_FALSE(h);
}

}  // namespace
