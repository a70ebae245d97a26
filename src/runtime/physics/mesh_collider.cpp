#include "runtime/physics/mesh_collider.h"

#include "runtime/loop/runtime.h"
#include "runtime/physics/physics_world.h"

namespace rt {

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh = std::move(mesh);
  if (PhysicsWorld* world = runtime().GetService<PhysicsWorld>()) world->Sync(*this);
}

}  // namespace rt
