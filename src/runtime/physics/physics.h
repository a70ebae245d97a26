// The physics facade for game code: queries and settings of the current runtime's physics world.
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/vec3.hpp>

#include "runtime/physics/ray.h"

namespace rt::Physics {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr int kIgnoreRaycastLayer = 2;
// What a ray cast without a mask of its own meets: every layer but "Ignore Raycast".
constexpr std::uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

// The closest hit along the ray, triggers included; false (and `hit` cleared) when nothing is met or the
// runtime has no physics world. Mesh colliders are met from their front side only (the side their
// triangles face), and a box, sphere or capsule is not met by a ray that starts inside it.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
             std::uint32_t layerMask = kDefaultRaycastLayers);

// Objects on layers `a` and `b` stop (or start again) colliding with each other.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

glm::vec3 gravity();
void SetGravity(glm::vec3 gravity);

}  // namespace rt::Physics
