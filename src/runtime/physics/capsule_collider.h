// A capsule along one of the object's axes (`direction` 0 = x, 1 = y, 2 = z): `height` from end to end, caps
// included, and `radius` around the axis.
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
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
  }

  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ColliderShape Shape() const override {
    return ColliderShape{.kind = ColliderShape::Kind::Capsule,
                         .center = center,
                         .radius = radius,
                         .height = height,
                         .direction = direction};
  }
};

}  // namespace rt
