// Colliders and bodies set up from scene and template files, as designers write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "physics_test_world.h"
#include "runtime/runtime_components.h"
#include "runtime/scene/asset_store.h"
#include "temp_folder.h"

namespace rt::testing {
namespace {

// One template with every collider type and a body. ExpectCrate repeats these numbers, so a change
// here needs the same change there. The root's box and the children's shapes are kept apart enough
// for the ray in the last test to meet the box alone.
constexpr const char* kCrate = R"({
  "name": "Crate", "layer": 8,
  "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1, 0], "size": [2, 3, 4]}},
    {"type": "Rigidbody", "fields": {"mass": 5, "drag": 0.5, "useGravity": false, "isKinematic": true,
                                     "freezeRotation": true}}
  ],
  "children": [
    {"name": "Ball", "components": [{"type": "SphereCollider", "fields": {"center": [1, 0, 0], "radius": 0.25}}]},
    {"name": "Pill", "components": [{"type": "CapsuleCollider",
                                     "fields": {"center": [0, 0, 1], "radius": 0.3, "height": 1.5, "direction": 2}}]},
    {"name": "Shell", "components": [{"type": "MeshCollider", "fields": {"isTrigger": true}}]}
  ]
})";

class PhysicsFieldsTest : public ::testing::Test {
 protected:
  // The files name components by type, so the types are registered before anything is loaded. Each
  // stream is a temporary that closes at the end of its statement, so the files are complete when
  // a test starts its runtime.
  PhysicsFieldsTest() {
    RegisterRuntimeComponents();
    std::filesystem::create_directories(folder / "scenes");
    std::filesystem::create_directories(folder / "templates");
    std::ofstream(folder / "templates/crate.json") << kCrate;
    std::ofstream(folder / "scenes/list.json") << R"({"scenes": ["crates"]})";
    std::ofstream(folder / "scenes/crates.json") << R"({"objects": [{"template": "crate", "position": [0, 0, 10]}]})";
  }

  static void ExpectCrate(const Object& crate) {
    const auto* box = crate.GetComponent<BoxCollider>();
    // A failed ASSERT leaves only this helper, not the test that called it. It guards the
    // dereferences that follow.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->center, glm::vec3(0, 1, 0));
    EXPECT_EQ(box->size, glm::vec3(2, 3, 4));
    const auto* body = crate.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, 5.0f);
    EXPECT_EQ(body->drag, 0.5f);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(body->freezeRotation);
    const auto* sphere = crate.Find("Ball")->GetComponent<SphereCollider>();
    EXPECT_EQ(sphere->center, glm::vec3(1, 0, 0));
    EXPECT_EQ(sphere->radius, 0.25f);
    const auto* capsule = crate.Find("Pill")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->center, glm::vec3(0, 0, 1));
    EXPECT_EQ(capsule->radius, 0.3f);
    EXPECT_EQ(capsule->height, 1.5f);
    EXPECT_EQ(capsule->direction, 2);
    const auto* mesh = crate.Find("Shell")->GetComponent<MeshCollider>();
    EXPECT_TRUE(mesh->isTrigger);
    EXPECT_EQ(mesh->sharedMesh, nullptr) << "meshes are made at run time";
  }

  // Built before the constructor body, which writes into it, and destroyed after the runtime,
  // which is local to each test.
  testing_support::TempFolder folder;
};

TEST_F(PhysicsFieldsTest, SceneAndCopiesOfATemplateCarryEveryField) {
  TestRuntime runtime({folder.path()});
  // Index 0 is "crates", the only entry in list.json.
  ASSERT_TRUE(runtime.LoadSceneNow(0));
  EXPECT_EQ(runtime.logger().Count(LogLevel::Error), 0);
  Object* placed = runtime.Find("Crate");
  ASSERT_NE(placed, nullptr);
  ExpectCrate(*placed);

  Object* crate = runtime.assets().Template("crate");
  ASSERT_NE(crate, nullptr);
  // The scene's crate comes from loading and this one from copying the template, so the same check
  // covers both ways a crate is made.
  Object& copy = runtime.Instantiate(*crate, glm::vec3(0, 0, -10));
  ExpectCrate(copy);
}

TEST_F(PhysicsFieldsTest, CollidersOfALoadedSceneAreInTheWorld) {
  TestRuntime runtime({folder.path()});
  ASSERT_TRUE(runtime.LoadSceneNow(0));
  Object& crate = *runtime.Find("Crate");
  PhysicsWorld& world = *runtime.GetService<PhysicsWorld>();
  runtime.Step(kStep);
  EXPECT_TRUE(world.Contains(*crate.GetComponent<BoxCollider>()));
  EXPECT_TRUE(world.Contains(*crate.Find("Ball")->GetComponent<SphereCollider>()));
  EXPECT_TRUE(world.Contains(*crate.Find("Pill")->GetComponent<CapsuleCollider>()));
  // The component exists and is enabled, but without a mesh it has no shape to put into the world.
  EXPECT_FALSE(world.Contains(*crate.Find("Shell")->GetComponent<MeshCollider>())) << "no mesh yet";
  RaycastHit hit;
  // The box, 4 deep around its centre (0, 1, 10), starts at z = 8.
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 1, 0}, {0, 0, 1}}, hit));
  // At y = 1 the ray passes above the ball and the pill, which reach only y = 0.25 and 0.3. The
  // box is a trigger, and rays meet triggers too.
  EXPECT_EQ(hit.object(), &crate);
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

}  // namespace
}  // namespace rt::testing
