// The physics service: a Bullet world that mirrors the scene's colliders and rigid bodies.
//
// Each physics step (FixedStep, after the fixed-step hooks):
//   1. sync: new, changed, moved, enabled and disabled colliders and bodies are brought into the Bullet
//      world (a mesh collider whose mesh was replaced or changed is rebuilt; an object moved by its
//      transform is moved; a changed layer or collision matrix refilters its pairs);
//   2. static mesh colliders that a body could reach within the step are cooked (below);
//   3. Bullet steps once by the fixed step;
//   4. every dynamic body's object takes the body's position, rotation and velocity;
//   5. trigger and collision events go out (see ContactTracker).
// Ray casts sync first too, so they see a mesh replaced or an object moved since the last step.
//
// A static mesh collider is checked and copied when its mesh is set, but its triangle tree and inner-edge
// data, which cost far more, are built only when first needed: when a body (or a collider following one)
// comes within reach of its bounds, or a ray enters them before meeting anything nearer. A loaded world
// has hundreds of chunk colliders and bodies touch a handful. It takes part in physics (Contains) either way.
//
// Pairs are filtered as the game expects of an engine: colliders whose object layers ignore each other
// (LayerTable) never touch, two colliders of the same body never touch, and a pair needs at least one side
// on a Rigidbody, so static scenery (chunk against chunk) costs nothing. Trigger events need a body (a
// kinematic one will do) on one side; collision events need a body that the solver moves.
//
// A body that would move more than half its thinnest size in a step is swept between steps and stops at
// the first thing it would pass through.
//
// Mesh colliders smooth their inner edges: a body sliding over a floor of many triangles (a chunk's quads)
// meets the face, not the seams between them.
//
// A body's shape is made of the non-trigger box, sphere and capsule colliders on its object and its
// descendants, and is filtered by the layer of the body's object. Triggers and mesh colliders under a
// body are separate objects that follow it.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

#include "runtime/loop/service.h"
#include "runtime/physics/ray.h"

namespace rt {

class Runtime;
class Collider;
class Rigidbody;

class PhysicsWorld : public Service {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(float dt) override;
  void OnComponentDestroyed(Component& component) override;

  // Colliders and bodies join when they are created (their create hook calls these).
  void Register(Collider& collider);
  void Register(Rigidbody& body);

  // Brings one collider up to date now, as the next physics step would: a mesh collider whose mesh was
  // just set or changed is checked and copied here, so that the caller's frame, which may keep a work
  // budget, pays for it rather than the next physics step.
  void Sync(Collider& collider);

  // The closest collider (triggers included) along the ray within `maxDistance` whose object's layer is
  // in `layerMask`.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask);

  glm::vec3 gravity() const;
  void SetGravity(glm::vec3 gravity);

  // Whether the collider takes part in physics right now (enabled, active, with geometry, synced).
  bool Contains(const Collider& collider) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
