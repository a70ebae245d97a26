// A phase calls only the components whose type overrides its hook. These tests make sure that leaving
// the quiet ones out never costs a component a call it should get, nor changes the order of the calls.
#include <gtest/gtest.h>

#include <algorithm>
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

// A component that leaves a phase while it has nothing to do there misses only that phase's calls, and
// when it comes back it takes its place in creation order again, whether it comes back between frames,
// from an earlier phase of the same frame, or from inside the phase it left (then from the next frame on).
TEST(HookDispatch, ComponentsLeavingAndRejoiningAPhaseKeepCreationOrder) {
  Trace trace;
  rt::TestRuntime runtime;
  runtime.time().fixedDeltaTime = 0.02f;
  Busy& a = Add<Busy>(runtime, trace, "a");
  Busy& b = Add<Busy>(runtime, trace, "b");
  Busy& c = Add<Busy>(runtime, trace, "c");
  Frame(runtime, trace);

  b.SetHookActive(rt::ComponentList::LateUpdate, false);
  a.SetHookActive(rt::ComponentList::Update, false);
  EXPECT_FALSE(b.hookActive(rt::ComponentList::LateUpdate));
  EXPECT_EQ(Frame(runtime, trace), Trace({"a:fixed", "b:fixed", "c:fixed", "b:update", "c:update", "a:late", "c:late",
                                          "a:gui", "b:gui", "c:gui"}));

  b.SetHookActive(rt::ComponentList::LateUpdate, true);
  a.SetHookActive(rt::ComponentList::Update, true);
  const Trace all = {"a:fixed", "b:fixed", "c:fixed", "a:update", "b:update", "c:update",
                     "a:late",  "b:late",  "c:late",  "a:gui",    "b:gui",    "c:gui"};
  EXPECT_EQ(Frame(runtime, trace), all) << "back between frames, in creation order";

  // Leaving during its own per-frame hook and coming back from another's later in the same frame.
  struct Switch : Busy {
    Busy* other = nullptr;
    bool sleep = false;
    void OnUpdate() override {
      Busy::OnUpdate();
      if (other) other->SetHookActive(rt::ComponentList::LateUpdate, !sleep);
    }
  };
  Switch& d = Add<Switch>(runtime, trace, "d");
  Frame(runtime, trace);
  d.other = &a;
  d.sleep = true;
  Trace frame = Frame(runtime, trace);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "a:late"), 0) << "left in an earlier phase of the frame";
  d.sleep = false;
  frame = Frame(runtime, trace);
  EXPECT_EQ(std::vector<std::string>(frame.begin() + 8, frame.begin() + 12),
            Trace({"a:late", "b:late", "c:late", "d:late"}))
      << "back from an earlier phase of the same frame, in its place";

  // From inside the phase it left: the run under way does not call it; the next one does, in order.
  struct Waker : Busy {
    Busy* other = nullptr;
    void OnLateUpdate() override {
      Busy::OnLateUpdate();
      if (other) other->SetHookActive(rt::ComponentList::LateUpdate, true);
      other = nullptr;
    }
  };
  d.other = nullptr;
  Waker& e = Add<Waker>(runtime, trace, "e");
  Frame(runtime, trace);
  a.SetHookActive(rt::ComponentList::LateUpdate, false);
  e.other = &a;
  frame = Frame(runtime, trace);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "a:late"), 0);
  frame = Frame(runtime, trace);
  EXPECT_EQ(std::vector<std::string>(frame.begin() + 10, frame.begin() + 15),
            Trace({"a:late", "b:late", "c:late", "d:late", "e:late"}));

  // A component left out of a phase can still be destroyed.
  c.SetHookActive(rt::ComponentList::Gui, false);
  c.SetHookActive(rt::ComponentList::Gui, true);
  runtime.Destroy(c.object());
  Frame(runtime, trace);
  frame = Frame(runtime, trace);
  EXPECT_EQ(std::count_if(frame.begin(), frame.end(), [](const std::string& s) { return s[0] == 'c'; }), 0);
}

// Active in hierarchy is kept with the tree rather than walked: every way a tree changes keeps it right.
TEST(HookDispatch, ActiveInHierarchyFollowsEveryChangeOfTheTree) {
  rt::TestRuntime runtime;
  rt::Object& root = runtime.CreateObject("root");
  rt::Object& child = runtime.CreateObject("child", &root);
  rt::Object& grandchild = runtime.CreateObject("grandchild", &child);
  rt::Object& other = runtime.CreateObject("other");
  const auto states = [&] {
    return std::vector<bool>{root.activeInHierarchy(), child.activeInHierarchy(), grandchild.activeInHierarchy()};
  };
  EXPECT_EQ(states(), std::vector<bool>({true, true, true}));
  root.SetActive(false);
  EXPECT_EQ(states(), std::vector<bool>({false, false, false}));
  child.SetActive(false);
  root.SetActive(true);
  EXPECT_EQ(states(), std::vector<bool>({true, false, false}));
  child.SetActive(true);
  other.SetActive(false);
  grandchild.SetParent(&other);
  EXPECT_EQ(states(), std::vector<bool>({true, true, false})) << "moved under an inactive parent";
  grandchild.SetParent(nullptr);
  EXPECT_TRUE(grandchild.activeInHierarchy()) << "moved to the scene's roots";
  rt::Object& copy = runtime.Instantiate(root);
  EXPECT_TRUE(copy.GetChild(0)->activeInHierarchy());
  child.SetActive(false);
  rt::Object& copyOfInactive = runtime.Instantiate(root);
  EXPECT_FALSE(copyOfInactive.GetChild(0)->activeInHierarchy()) << "a copy keeps the inactive child";
}

}  // namespace
