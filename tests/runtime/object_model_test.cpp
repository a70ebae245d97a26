// Objects, components, handles, transforms, templates and per-runtime state.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "runtime/loop/per_runtime.h"
#include "runtime/scene/asset_store.h"
#include "runtime/testing/temp_folder.h"
#include "runtime/testing/test_runtime.h"

namespace {

// Exercises the object model through two small components: this one carries fields of several
// kinds and counts its hook calls, the other is an empty type to look up. Each test builds its own
// runtime, creates objects or instantiates templates, then steps a frame where start hooks or a
// requested scene load have to take effect. The last group writes scene and template files into a
// temporary folder and checks what loading makes of them, references and bad input included.
struct Speed : rt::Component {
  static constexpr std::string_view kTypeName = "Test.Speed";
  // The string is the name used in scene files and may differ from the member: label is exposed as
  // "name". The two counters are left out because they record hook calls and are not data.
  static void Describe(rt::FieldTable<Speed>& f) {
    f.Field("value", &Speed::value).Field("name", &Speed::label).Field("steps", &Speed::steps);
    f.Field("target", &Speed::target).Field("peer", &Speed::peer);
  }
  float value = 0;
  std::string label;
  std::vector<int> steps;
  rt::Handle<rt::Object> target;
  rt::Handle<Speed> peer;
  int creates = 0, starts = 0;
  void OnCreate() override { ++creates; }
  void OnStart() override { ++starts; }
};

struct Marker : rt::Component {
  static constexpr std::string_view kTypeName = "Test.Marker";
};

TEST(Handles, ReadAsMissingOnceTheTargetIsDestroyed) {
  rt::TestRuntime runtime;
  rt::Object& o = runtime.CreateObject("o");
  Speed& s = o.AddComponent<Speed>();
  rt::Handle<rt::Object> ho(o);
  rt::Handle<Speed> hs(s);
  // A handle typed to the base class still knows its target. As gives it back under the real type,
  // and gives an empty handle for Marker because the component is a Speed.
  rt::Handle<rt::Component> base = hs;
  EXPECT_EQ(ho.get(), &o);
  EXPECT_EQ(base.As<Speed>().get(), &s);
  EXPECT_FALSE(base.As<Marker>());
  runtime.Destroy(o);
  // Stepping a frame lets the destruction finish before the handles are read.
  runtime.Step(0.01);
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hs);
  EXPECT_TRUE(hs == nullptr);
  // A new object may reuse the slot; the old handle must not see it.
  rt::Object& fresh = runtime.CreateObject("fresh");
  EXPECT_FALSE(ho);
  // Holds whether or not the slot is reused: the old handle must stay empty even if the new object
  // now sits at the same place.
  EXPECT_NE(ho.get(), &fresh);
}

TEST(ObjectTree, LookUpsFollowTheDocumentedOrder) {
  rt::TestRuntime runtime;
  rt::Object& root = runtime.CreateObject("List");
  rt::Object& panel = runtime.CreateObject("ListPanel", &root);
  rt::Object& deep = runtime.CreateObject("Row", &panel);
  rt::Object& second = runtime.CreateObject("Other", &root);
  Marker& inDeep = deep.AddComponent<Marker>();
  second.AddComponent<Marker>();
  // The path is relative to the object it is called on and leaves out that object's own name.
  EXPECT_EQ(root.Find("ListPanel/Row"), &deep);
  EXPECT_EQ(root.Find("Nope"), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), &inDeep);  // depth-first: the first child's subtree first
  EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 2u);
  // The search upwards starts at the object itself, so a marker on deep is found before any
  // ancestor is looked at.
  EXPECT_EQ(deep.GetComponentInParent<Marker>(), &inDeep);
  // Switching off the panel also takes Row out of later searches, although Row itself was never
  // switched off.
  panel.SetActive(false);
  EXPECT_NE(root.GetComponentInChildren<Marker>(), &inDeep);
  EXPECT_EQ(runtime.Find("Row"), nullptr);  // only active objects are found by name
  EXPECT_EQ(runtime.Find("Other"), &second);
}

TEST(Transforms, EulerAnglesReadBackStableAndInRange) {
  rt::TestRuntime runtime;
  rt::Transform& t = runtime.CreateObject("t").transform();
  // Angles read back from 0 up to 360, so -90 returns as 270 while 359 stays as it is and does not
  // become -1.
  const glm::vec3 cases[] = {{0, 90, 0}, {0, 270, 0}, {0, -90, 0}, {30, 45, 0}, {0, 0, 15}, {0, 359, 0}};
  const glm::vec3 expected[] = {{0, 90, 0}, {0, 270, 0}, {0, 270, 0}, {30, 45, 0}, {0, 0, 15}, {0, 359, 0}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    t.SetLocalEulerAngles(cases[i]);
    const glm::vec3 e = t.localEulerAngles();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(e[k], expected[i][k], 1e-3) << "case " << i << " axis " << k;
    // Picks the four pure yaw cases. For them the pitch must be exactly 0, where the loop above
    // accepts an error of 0.001.
    if (cases[i].x == 0 && cases[i].z == 0) {
      EXPECT_EQ(e.x, 0.0f) << "a pure yaw reads pitch as exactly 0";
    }
  }
}

TEST(Transforms, SetParentKeepsTheWorldPlacementWhenAsked) {
  rt::TestRuntime runtime;
  rt::Object& parent = runtime.CreateObject("p");
  parent.transform().localPosition = {10, 0, 0};
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  rt::Object& child = runtime.CreateObject("c");
  child.transform().localPosition = {0, 0, 5};
  // With true the child's local position is recomputed. Had (0, 0, 5) been kept as local, the
  // parent's yaw would turn it to (5, 0, 0) and its offset would put the child at (15, 0, 0).
  child.SetParent(&parent, true);
  const glm::vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  // Yaw 90 turns the parent's forward (+z) to +x.
  EXPECT_NEAR(parent.transform().forward().x, 1, 1e-5);
}

TEST(Instantiate, CopiesFieldsAndPointsInnerReferencesAtTheCopy) {
  rt::TestRuntime runtime;
  auto templ = std::make_unique<rt::Object>(runtime, "thing");
  rt::Object& child = *templ;  // root
  auto childObject = std::make_unique<rt::Object>(runtime, "part");
  Speed& rootSpeed = templ->AddComponent<Speed>();
  rootSpeed.value = 2.5f;
  rootSpeed.label = "fast";
  rootSpeed.steps = {1, 2, 3};
  rt::Object& outside = runtime.CreateObject("outside");
  rootSpeed.peer = rt::Handle<Speed>(rootSpeed);       // points into the template
  rootSpeed.target = rt::Handle<rt::Object>(outside);  // points outside it
  // Ownership passes to the asset store, but moving a unique_ptr does not move the object, so
  // rootSpeed stays valid for the checks below.
  rt::Object& t = runtime.assets().AddTemplate("thing", std::move(templ));
  (void)child;
  (void)childObject;
  EXPECT_EQ(rootSpeed.creates, 0) << "templates never run hooks";

  rt::Object& copy = runtime.Instantiate(t, glm::vec3(1, 2, 3));
  Speed* s = copy.GetComponent<Speed>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->value, 2.5f);
  EXPECT_EQ(s->label, "fast");
  EXPECT_EQ(s->steps, (std::vector<int>{1, 2, 3}));
  // A handle that pointed inside the template now points at the matching component of the copy,
  // while the one to an outside object is carried over unchanged.
  EXPECT_EQ(s->peer.get(), s);
  EXPECT_EQ(s->target.get(), &outside);
  // The create hook has run by the time Instantiate returns; the start hook waits for the next
  // step.
  EXPECT_EQ(s->creates, 1);
  EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
  runtime.Step(0.01);
  EXPECT_EQ(s->starts, 1);
  EXPECT_EQ(rootSpeed.starts, 0);
}

struct WorldSettings {
  // One static object serves the whole process, but reads and writes go to the value of the
  // current runtime. 16 is what a runtime sees until it sets its own.
  static inline rt::PerRuntime<int> SideLength{16};
};

TEST(PerRuntime, TwoRuntimesSideBySideShareNothing) {
  // Constructing a runtime makes it current, so the assignment on the next line belongs to a.
  rt::TestRuntime a;
  WorldSettings::SideLength = 8;
  rt::TestRuntime b;  // now current
  EXPECT_EQ(WorldSettings::SideLength.get(), 16);
  WorldSettings::SideLength = 32;
  a.MakeCurrent();
  EXPECT_EQ(WorldSettings::SideLength.get(), 8);
  b.Step(0.01);  // stepping makes b current
  EXPECT_EQ(WorldSettings::SideLength.get(), 32);
}

// ---- scenes from files ----

class SceneFiles : public ::testing::Test {
 protected:
  SceneFiles() {
    // Scene files name components by type string, so the type must be registered before a load.
    // The constructor runs for each test, which means the registration is repeated within one
    // process.
    rt::ComponentRegistry::Instance().Register<Speed>();
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    // The position in this list is the scene index: 0 is zero.json and 1 is one.json.
    Write("scenes/list.json", R"({"scenes": ["zero", "one"]})");
    // The scene refers to this template by its file name, mover. The name inside, Mover, is
    // replaced by the B given in the scene entry.
    Write("templates/mover.json", R"({"name": "Mover", "components": [{"type": "Test.Speed", "fields": {"value": 1.5}}],
                                     "children": [{"name": "Arm"}]})");
    // A points to B/Arm although B comes later in the list and Arm exists only through the
    // template, so references can be resolved only once all objects are there.
    Write("scenes/zero.json",
          R"({"objects": [{"name": "A", "components": [{"type": "Test.Speed", "fields": {"target": "B/Arm"}}]},
                                              {"template": "mover", "name": "B", "position": [1, 2, 3]}]})");
    Write("scenes/one.json", R"({"objects": [{"name": "C"}]})");
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a test
  // loads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  rt::TestRuntimeOptions Options() const { return {dir, false}; }
  const rt::TempFolder folder;
  // Initialised after folder because it is declared after it; the order of the two members must
  // stay.
  const std::filesystem::path dir = folder.path();
};

TEST_F(SceneFiles, LoadsObjectsTemplatesAndPathReferences) {
  rt::TestRuntime runtime(Options());
  ASSERT_TRUE(runtime.LoadSceneNow(0));
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 0);
  rt::Object* a = runtime.Find("A");
  rt::Object* b = runtime.Find("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetComponent<Speed>()->target.get(), b->Find("Arm"));
  EXPECT_EQ(b->GetComponent<Speed>()->value, 1.5f);
  EXPECT_EQ(b->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(b->GetComponent<Speed>()->creates, 1);
}

TEST_F(SceneFiles, SceneLoadAtTheEndOfTheFrameReplacesAllButSurvivors) {
  rt::TestRuntime runtime(Options());
  ASSERT_TRUE(runtime.LoadSceneNow(0));
  rt::Object& keeper = runtime.CreateObject("keeper");
  runtime.DontDestroyOnLoad(keeper);
  // A handle and not a pointer, because the object is gone after the step and the handle can still
  // be asked.
  rt::Handle<rt::Object> a(runtime.Find("A"));
  runtime.LoadScene(1);
  EXPECT_TRUE(a);  // still there until the frame ends
  runtime.Step(0.01);
  EXPECT_FALSE(a);
  EXPECT_NE(runtime.Find("C"), nullptr);
  EXPECT_NE(runtime.Find("keeper"), nullptr);
  EXPECT_EQ(runtime.activeScene(), 1);
}

TEST_F(SceneFiles, OverridesSetFieldsAndBadFilesAreReportedNotFatal) {
  rt::RuntimeConfig unused;
  (void)unused;
  rt::TestRuntime runtime(Options());
  // Replaces the file after the runtime was built, which works because the scene is read when it
  // is loaded.
  Write(
      "scenes/zero.json",
      R"({"objects": [{"name": "A", "components": [{"type": "Test.Speed", "fields": {"value": "fast", "nope": 1}}]}]})");
  // The load succeeds although one value has the wrong type and one field does not exist; each
  // gives an error line instead.
  ASSERT_TRUE(runtime.LoadSceneNow(0));
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Error, "zero.json: bad value for Test.Speed.value on \"A\""));
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Error, "zero.json: Test.Speed has no field \"nope\""));

  rt::Json scene = rt::Json::parse(R"({"objects": [{"name": "A", "children": [{"name": "B"}]}]})");
  std::string error;
  // Slashes separate object names and the last part names type and field. The type name contains a
  // dot itself, so the field is what follows the last one: Test.Speed, then value.
  EXPECT_TRUE(rt::AssetStore::ApplyOverride(scene, "A/B/Test.Speed.value=4", error));
  // B had no components before, so the override had to add the component and its fields. The value
  // arrives as a number, not as text.
  EXPECT_EQ(scene["objects"][0]["children"][0]["components"][0]["fields"]["value"], 4);
  EXPECT_FALSE(rt::AssetStore::ApplyOverride(scene, "Z/Test.Speed.value=4", error));
  EXPECT_FALSE(rt::AssetStore::ApplyOverride(scene, "no-equals-sign", error));

  // Text that is not JSON makes the load return false, unlike the bad fields above, which still
  // let the scene load.
  Write("scenes/one.json", "{ not json");
  EXPECT_FALSE(runtime.LoadSceneNow(1));
}

}  // namespace
