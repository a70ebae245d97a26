// What a collision event tells the components of one of the two objects that touch.
#pragma once

#include <glm/vec3.hpp>

namespace rt {

class Collider;

struct Collision {
  Collider* collider = nullptr;  // the other object's collider
  glm::vec3 point{0.0f};         // where they touch, in world space
  glm::vec3 normal{0.0f};        // points from the other collider towards the receiver
};

}  // namespace rt
