// A sphere of `radius` around `center` in the object's space. A non-uniform scale uses its largest axis.
#pragma once

#include <string_view>

#include "runtime/physics/collider.h"

namespace rt {

class SphereCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "SphereCollider";
  static void Describe(FieldTable<SphereCollider>& f) {
    DescribeCollider(f);
    f.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
  }

  glm::vec3 center{0.0f};
  float radius = 0.5f;

  ColliderShape Shape() const override {
    return ColliderShape{.kind = ColliderShape::Kind::Sphere, .center = center, .radius = radius};
  }
};

}  // namespace rt
