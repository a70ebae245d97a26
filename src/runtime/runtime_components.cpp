#include "runtime/runtime_components.h"

#include "runtime/object/component_registry.h"
#include "runtime/render/light.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"

namespace rt {

void RegisterRuntimeComponents() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.Register<MeshFilter>();
  registry.Register<MeshRenderer>();
  registry.Register<Light>();
}

}  // namespace rt
