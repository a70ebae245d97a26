/*
 * Keeps the collider registered as a watcher of whichever mesh it currently holds.
 */
#include "runtime/physics/mesh_collider.h"

#include "runtime/loop/runtime.h"
#include "runtime/physics/physics_world.h"

namespace rt {

MeshCollider::~MeshCollider() {
  if (sharedMesh.mesh_) sharedMesh.mesh_->RemoveWatcher(*this);
}

MeshCollider::MeshSlot& MeshCollider::MeshSlot::operator=(std::shared_ptr<Mesh> mesh) {
  if (mesh_ == mesh) return *this;
  // Must precede the move, which overwrites the only pointer here to the old mesh and may release
  // it.
  if (mesh_) mesh_->RemoveWatcher(owner_);
  mesh_ = std::move(mesh);
  if (mesh_) mesh_->AddWatcher(owner_);
  owner_.NoteChanged();
  return *this;
}

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh = std::move(mesh);
  if (PhysicsWorld* world = runtime().GetService<PhysicsWorld>()) world->Sync(*this);
}

}  // namespace rt
