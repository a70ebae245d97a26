#include "runtime/runtime_components.h"

#include "runtime/net/network.h"
#include "runtime/object/component_registry.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/capsule_collider.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/physics/sphere_collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/light.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"

namespace rt {

void RegisterRuntimeComponents() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.Register<MeshFilter>();
  registry.Register<MeshRenderer>();
  registry.Register<Light>();
  registry.Register<Camera>();
  registry.Register<BoxCollider>();
  registry.Register<SphereCollider>();
  registry.Register<CapsuleCollider>();
  registry.Register<MeshCollider>();
  registry.Register<Rigidbody>();
  registry.Register<NetworkView>();
}

}  // namespace rt
