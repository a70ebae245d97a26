// A capsule along the object's y axis: `height` from end to end (caps included), `radius` around the axis.
#pragma once

#include <string_view>

#include "runtime/physics/collider.h"

namespace rt {

class CapsuleCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "CapsuleCollider";
  static void Describe(FieldTable<CapsuleCollider>& f) {
    DescribeCollider(f);
    f.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height);
  }

  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;

  ColliderShape Shape() const override {
    return ColliderShape{.kind = ColliderShape::Kind::Capsule, .center = center, .radius = radius, .height = height};
  }
};

}  // namespace rt
