// Rays and what a ray cast meets: shared by the physics queries and the camera.
#pragma once

#include <glm/vec3.hpp>

namespace rt {

class Collider;
class Object;

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;

  // The object that carries the collider met; null when nothing was met.
  Object* object() const;
};

}  // namespace rt
