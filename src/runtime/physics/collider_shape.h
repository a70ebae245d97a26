// The geometry a collider asks for, as a plain value. The physics world compares it with what it built
// last time and rebuilds its own shape only when the two differ, so colliders stay free of physics types.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

namespace rt {

class Mesh;

struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };

  Kind kind = Kind::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};  // box edge lengths
  float radius = 0.5f;   // sphere and capsule
  float height = 2.0f;   // capsule, caps included, along the local axis `direction`
  int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
  const Mesh* mesh = nullptr;
  std::uint64_t meshVersion = 0;

  bool operator==(const ColliderShape&) const = default;
};

}  // namespace rt
