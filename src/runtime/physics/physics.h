// The physics facade for game code: queries and settings of the current runtime's physics world.
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/vec3.hpp>

#include "runtime/physics/ray.h"

namespace rt::Physics {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// The closest hit along the ray, triggers included; false (and `hit` cleared) when nothing is met or the
// runtime has no physics world.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY, std::uint32_t layerMask = kAllLayers);

// Objects on layers `a` and `b` stop (or start again) colliding with each other.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

glm::vec3 gravity();
void SetGravity(glm::vec3 gravity);

}  // namespace rt::Physics
