// A light source in the scene. Switching it on and off is the component's own enabled flag.
#pragma once

#include <glm/vec4.hpp>
#include <string_view>

#include "runtime/object/object.h"

namespace rt {

class Light : public Component {
 public:
  // Scene files write the number.
  enum class Type { Directional = 0, Point = 1, Spot = 2 };

  static constexpr std::string_view kTypeName = "Light";
  static void Describe(FieldTable<Light>& f);

  Type type = Type::Point;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;
  float range = 10.0f;      // point and spot lights reach this far, in world units
  float spotAngle = 30.0f;  // full cone angle of a spot light, in degrees
};

}  // namespace rt
