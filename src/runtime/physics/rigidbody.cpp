/*
 * Registers a created body with the physics world, if the runtime has one.
 */
#include "runtime/physics/rigidbody.h"

#include "runtime/loop/runtime.h"
#include "runtime/physics/physics_world.h"

namespace rt {

void Rigidbody::OnCreate() {
  if (PhysicsWorld* world = runtime().GetService<PhysicsWorld>()) world->Register(*this);
}

}  // namespace rt
