/*
 * Checks how GlLights::Gather splits a scene's lights into one sun and a limited list of local
 * lights, without drawing anything. AddLight puts each light on an object of its own and notes its
 * address in lights_, so the order of those calls is the order Gather receives. The eye is fixed
 * at the origin, which makes a light's position its offset from the eye.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/render/gl_lights.h"
#include "runtime/render/light.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

class RenderLightsTest : public ::testing::Test {
 protected:
  Light& AddLight(Light::Type type, glm::vec3 position, float range = 10.0f) {
    Object& object = runtime_.CreateObject("light");
    object.transform().SetPosition(position);
    Light& light = object.AddComponent<Light>();
    light.type = type;
    light.range = range;
    lights_.push_back(&light);
    return light;
  }
  GlLights Gather(std::size_t maxLocals = 8) const { return GlLights::Gather(lights_, glm::vec3(0.0f), maxLocals); }

  TestRuntime runtime_;
  std::vector<Light*> lights_;
};

TEST_F(RenderLightsTest, TheFirstShiningDirectionalLightIsTheSun) {
  Light& off = AddLight(Light::Type::Directional, glm::vec3(0.0f));
  off.SetEnabled(false);
  Light& sun = AddLight(Light::Type::Directional, glm::vec3(0.0f));
  sun.object().transform().SetEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));  // shining straight down
  sun.color = glm::vec4(1.0f, 0.5f, 0.0f, 1.0f);
  sun.intensity = 2.0f;
  AddLight(Light::Type::Directional, glm::vec3(0.0f)).color = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  const GlLights lights = Gather();
  EXPECT_NEAR(lights.sunDirection.y, -1.0f, 1e-5f);
  // Colour times intensity: (1, 0.5, 0) * 2. The disabled light before it is skipped, and the blue
  // one after it is ignored, not kept as a local light.
  EXPECT_EQ(lights.sunColor, glm::vec3(2.0f, 1.0f, 0.0f));
  EXPECT_TRUE(lights.locals.empty());
}

TEST_F(RenderLightsTest, LocalLightsThatReachNearestTheEyeAreKept) {
  // A wide lamp far off still reaches the eye; the small lamps beside it do not.
  AddLight(Light::Type::Point, glm::vec3(30.0f, 0.0f, 0.0f), 40.0f);
  AddLight(Light::Type::Point, glm::vec3(20.0f, 0.0f, 0.0f), 1.0f);
  AddLight(Light::Type::Spot, glm::vec3(5.0f, 0.0f, 0.0f), 1.0f).spotAngle = 60.0f;
  Light& inactive = AddLight(Light::Type::Point, glm::vec3(0.0f), 5.0f);
  inactive.object().SetActive(false);
  // Distance less range gives the expected order: 30 - 40 = -10, then 5 - 1 = 4, and 20 - 1 = 19
  // finds no place. By distance alone the wide lamp would be dropped.
  const GlLights lights = Gather(2);
  ASSERT_EQ(lights.locals.size(), 2u);
  EXPECT_EQ(lights.locals[0].position.x, 30.0f);
  EXPECT_LT(lights.locals[0].cosHalfAngle, -1.0f) << "a point light has no cone";
  EXPECT_EQ(lights.locals[1].position.x, 5.0f);
  // spotAngle is the full cone, so 60 degrees gives cos 30.
  EXPECT_NEAR(lights.locals[1].cosHalfAngle, 0.8660254f, 1e-5f);
  EXPECT_NEAR(lights.locals[1].direction.z, 1.0f, 1e-5f) << "a spot light shines along its forward axis";
}

}  // namespace
}  // namespace rt
