/*
 * Registers a new collider with the physics world, if the runtime has one, and looks up the
 * Rigidbody it belongs to.
 */
#include "runtime/physics/collider.h"

#include "runtime/loop/runtime.h"
#include "runtime/physics/physics_world.h"
#include "runtime/physics/rigidbody.h"

namespace rt {

Rigidbody* Collider::attachedRigidbody() const { return object().GetComponentInParent<Rigidbody>(); }

void Collider::OnCreate() {
  if (PhysicsWorld* world = runtime().GetService<PhysicsWorld>()) world->Register(*this);
}

}  // namespace rt
