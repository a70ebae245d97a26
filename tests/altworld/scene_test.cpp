// Scene 4 as shipped: the keyboard carries the world object across the terrain, chunks come and go.
#include <gtest/gtest.h>

#include "altworld/altworld_components.h"
#include "altworld/chunk.h"
#include "altworld/world.h"
#include "runtime/async_gate.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/render/mesh.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/runtime_components.h"
#include "runtime/testing/test_runtime.h"

namespace {

TEST(AltworldScene, TheKeyboardCarriesTheWorldAndItsChunksFollow) {
  rt::RegisterRuntimeComponents();
  RegisterAltworldComponents();
  rt::TestRuntime runtime;
  auto input = std::make_unique<rt::ScriptedInput>();
  rt::ScriptedInput& keys = *input;
  runtime.GetService<rt::InputService>()->SetBackend(std::move(input));
  ASSERT_TRUE(runtime.LoadSceneNow(4));
  World* world = runtime.FindObjectOfType<World>();
  ASSERT_NE(world, nullptr);
  ASSERT_TRUE(rt::testing_support::StepUntil(runtime, [] { return Chunk::ListedChunks().size() == 9; }));
  const rt::Handle<Chunk> first(Chunk::FindChunk(glm::vec3(-20, 0, -20)));
  ASSERT_TRUE(first);
  for (Chunk* c : Chunk::ListedChunks()) {
    ASSERT_TRUE(c->GetComponent<rt::MeshFilter>()->sharedMesh);
    EXPECT_FALSE(c->GetComponent<rt::MeshFilter>()->sharedMesh->Empty());
  }
  const float startX = world->transform().position().x;
  keys.Press(rt::KeyCode::D);
  runtime.StepFrames(300);  // five seconds to the right
  keys.Release(rt::KeyCode::D);
  EXPECT_GT(world->transform().position().x, startX + 50.0f);
  // The chunk under the world is built, and the first one, left behind, is gone.
  ASSERT_TRUE(rt::testing_support::StepUntil(
      runtime, [&] { return Chunk::FindChunk(world->transform().position()) != nullptr && !first; }));
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 0);
}

}  // namespace
