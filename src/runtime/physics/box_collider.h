// A box, `size` long on each local axis, centred on `center` in the object's space.
#pragma once

#include <string_view>

#include "runtime/physics/collider.h"

namespace rt {

class BoxCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "BoxCollider";
  static void Describe(FieldTable<BoxCollider>& f) {
    DescribeCollider(f);
    f.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
  }

  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};

  ColliderShape Shape() const override {
    return ColliderShape{.kind = ColliderShape::Kind::Box, .center = center, .size = size};
  }
};

}  // namespace rt
