// A static triangle mesh made of every sub-mesh of `sharedMesh`, placed by the object's transform (scale
// included). Replacing the mesh, or changing the one it holds, rebuilds the collider before the next
// physics step (SetMesh rebuilds it at once); a mesh without triangles gives no collider at all. On a
// static object the costly part, the triangle tree, waits until something first comes near (see
// PhysicsWorld). Mesh colliders never join a Rigidbody's shape: on a moving object they follow it.
#pragma once

#include <memory>
#include <string_view>

#include "runtime/physics/collider.h"
#include "runtime/render/mesh.h"

namespace rt {

class MeshCollider : public Collider, private MeshWatcher {
 public:
  static constexpr std::string_view kTypeName = "MeshCollider";
  // The mesh is made at run time (chunks build theirs), so only the trigger flag comes from files.
  static void Describe(FieldTable<MeshCollider>& f) { DescribeCollider(f); }

  MeshCollider() = default;
  ~MeshCollider() override;

  // Reads as the shared mesh; assigning it, or changing the mesh it holds, tells the physics world.
  class MeshSlot {
   public:
    explicit MeshSlot(MeshCollider& owner) : owner_(owner) {}
    MeshSlot(const MeshSlot&) = delete;
    MeshSlot& operator=(std::shared_ptr<Mesh> mesh);
    MeshSlot& operator=(const MeshSlot& other) { return *this = other.mesh_; }
    operator const std::shared_ptr<Mesh>&() const { return mesh_; }
    Mesh* get() const { return mesh_.get(); }
    Mesh* operator->() const { return mesh_.get(); }
    Mesh& operator*() const { return *mesh_; }
    explicit operator bool() const { return mesh_ != nullptr; }
    friend bool operator==(const MeshSlot& a, const std::shared_ptr<Mesh>& b) { return a.mesh_ == b; }
    friend bool operator==(const MeshSlot& a, std::nullptr_t) { return a.mesh_ == nullptr; }

   private:
    friend class MeshCollider;
    MeshCollider& owner_;
    std::shared_ptr<Mesh> mesh_;
  };
  MeshSlot sharedMesh{*this};

  // Sets sharedMesh and checks and copies it into the collider at once rather than at the next physics
  // step: the cost of a big mesh then falls in the caller's frame, inside whatever work budget it keeps.
  void SetMesh(std::shared_ptr<Mesh> mesh);

  ColliderShape Shape() const override {
    return ColliderShape{.kind = ColliderShape::Kind::Mesh,
                         .mesh = sharedMesh.get(),
                         .meshVersion = sharedMesh ? sharedMesh->Version() : 0};
  }
  bool HasGeometry() const override { return sharedMesh && !sharedMesh->Empty() && sharedMesh->IndexCount() >= 3; }

 private:
  void OnMeshChanged() override { NoteChanged(); }
};

}  // namespace rt
