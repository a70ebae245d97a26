// A phase calls only the components whose type overrides its hook. These tests make sure that leaving
// the quiet ones out never costs a component a call it should get, nor changes the order of the calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/testing/test_runtime.h"

namespace {

using Trace = std::vector<std::string>;

// Overrides no per-frame hook: it is left out of every phase after its first frame.
struct Quiet : rt::Component {
  Trace* trace = nullptr;
  std::string tag;
  void OnStart() override { trace->push_back(tag + "start"); }
};

// Overrides one hook in a subclass of a type that overrides none.
struct LateOnly : Quiet {
  void OnLateUpdate() override { trace->push_back(tag + "late"); }
};

// Overrides every per-frame hook, two levels below the base.
struct Busy : LateOnly {
  void OnFixedUpdate() override { trace->push_back(tag + "fixed"); }
  void OnUpdate() override { trace->push_back(tag + "update"); }
  void OnGui() override { trace->push_back(tag + "gui"); }
};

template <class T>
T& Add(rt::TestRuntime& runtime, Trace& trace, const std::string& tag, bool enabled = true) {
  T& c = runtime.CreateObject(tag).AddComponent<T>();
  c.trace = &trace;
  c.tag = tag + ":";
  c.SetEnabled(enabled);
  return c;
}

Trace Frame(rt::TestRuntime& runtime, Trace& trace) {
  trace.clear();
  runtime.Step(0.02);  // one fixed step per frame
  return trace;
}

TEST(HookDispatch, OverridesInSubclassesRunEveryFrameInCreationOrder) {
  Trace trace;
  rt::TestRuntime runtime;
  runtime.time().fixedDeltaTime = 0.02f;
  Add<Busy>(runtime, trace, "a");
  Add<Quiet>(runtime, trace, "q");
  Add<LateOnly>(runtime, trace, "l");
  Add<Busy>(runtime, trace, "b");
  EXPECT_EQ(Frame(runtime, trace), Trace({"a:start", "q:start", "l:start", "b:start", "a:fixed", "b:fixed", "a:update",
                                          "b:update", "a:late", "l:late", "b:late", "a:gui", "b:gui"}));
  const Trace steady = {"a:fixed", "b:fixed", "a:update", "b:update", "a:late", "l:late", "b:late", "a:gui", "b:gui"};
  EXPECT_EQ(Frame(runtime, trace), steady);

  // One that joins after the quiet ones left the phases comes last, as its creation order says.
  Add<Busy>(runtime, trace, "c");
  Trace withC = {"c:start", "a:fixed", "b:fixed", "c:fixed", "a:update", "b:update", "c:update",
                 "a:late",  "l:late",  "b:late",  "c:late",  "a:gui",    "b:gui",    "c:gui"};
  EXPECT_EQ(Frame(runtime, trace), withC);
  EXPECT_EQ(Frame(runtime, trace), Trace(withC.begin() + 1, withC.end()));
}

// A component is only left out after a call showed its hook does nothing: one that could not be called
// yet (disabled, inactive) still gets every hook once it can.
TEST(HookDispatch, ComponentThatCouldNotRunYetGetsItsHooksLater) {
  Trace trace;
  rt::TestRuntime runtime;
  runtime.time().fixedDeltaTime = 0.02f;
  Busy& disabled = Add<Busy>(runtime, trace, "d", false);
  Busy& inactive = Add<Busy>(runtime, trace, "i");
  inactive.object().SetActive(false);
  Frame(runtime, trace);
  EXPECT_EQ(Frame(runtime, trace), Trace());
  disabled.SetEnabled(true);
  inactive.object().SetActive(true);
  EXPECT_EQ(Frame(runtime, trace), Trace({"d:start", "i:start", "d:fixed", "i:fixed", "d:update", "i:update", "d:late",
                                          "i:late", "d:gui", "i:gui"}));
  disabled.SetEnabled(false);
  EXPECT_EQ(Frame(runtime, trace), Trace({"i:fixed", "i:update", "i:late", "i:gui"}));
  disabled.SetEnabled(true);
  EXPECT_EQ(Frame(runtime, trace),
            Trace({"d:fixed", "i:fixed", "d:update", "i:update", "d:late", "i:late", "d:gui", "i:gui"}));
}

// Quiet components that left the phases can still be destroyed, and the others keep running in order.
TEST(HookDispatch, DestroyingComponentsThatLeftThePhasesKeepsTheOthersInOrder) {
  Trace trace;
  rt::TestRuntime runtime;
  runtime.time().fixedDeltaTime = 0.02f;
  Quiet& first = Add<Quiet>(runtime, trace, "q1");
  Add<Busy>(runtime, trace, "a");
  Quiet& second = Add<Quiet>(runtime, trace, "q2");
  Add<LateOnly>(runtime, trace, "l");
  Frame(runtime, trace);
  Frame(runtime, trace);
  runtime.Destroy(first.object());
  runtime.Destroy(second.object());
  Frame(runtime, trace);
  EXPECT_EQ(Frame(runtime, trace), Trace({"a:fixed", "a:update", "a:late", "l:late", "a:gui"}));
  EXPECT_EQ(runtime.FindObjectsOfType<Quiet>().size(), 2u) << "a and l are Quiet too; q1 and q2 are gone";
}

}  // namespace
