/*
 * Loads a light's fields from JSON through the component registry, finding each by its name, then
 * reads the typed members back.
 */
#include "runtime/render/light.h"

#include <gtest/gtest.h>

#include "runtime/runtime_components.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

TEST(LightTest, SceneFieldsLoadByName) {
  RegisterRuntimeComponents();
  const ComponentType* type = ComponentRegistry::Instance().Find("Light");
  ASSERT_NE(type, nullptr);
  const auto component = type->create();
  // A cast to a reference throws if the registry created something other than a Light.
  auto& light = dynamic_cast<Light&>(*component);
  const Json fields = Json::parse(R"({"type": 2, "color": [1, 0.5, 0, 1], "intensity": 2.5, "range": 15,
                                      "spotAngle": 45})");
  LoadContext ctx;
  for (const auto& [name, value] : fields.items()) {
    const FieldInfo* field = type->FindField(name);
    ASSERT_NE(field, nullptr) << name;
    EXPECT_TRUE(field->load(light, value, ctx)) << name;
  }
  // The number 2 in the JSON becomes Spot. The other values are exact in binary, so plain equality
  // holds.
  EXPECT_EQ(light.type, Light::Type::Spot);
  EXPECT_EQ(light.color, glm::vec4(1, 0.5f, 0, 1));
  EXPECT_EQ(light.intensity, 2.5f);
  EXPECT_EQ(light.range, 15.0f);
  EXPECT_EQ(light.spotAngle, 45.0f);
}

}  // namespace
}  // namespace rt
