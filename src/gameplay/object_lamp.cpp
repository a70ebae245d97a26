/*
 * Searches the object tree recursively when the component is created and keeps the material found,
 * so later readers need no search.
 */
#include "gameplay/object_lamp.h"

#include "runtime/render/mesh_renderer.h"

std::shared_ptr<rt::Material> ObjectLamp::FindMaterial(rt::Object& root) {
  if (rt::MeshRenderer* renderer = root.GetComponent<rt::MeshRenderer>()) return renderer->material();
  for (const auto& child : root.children())
    if (std::shared_ptr<rt::Material> found = FindMaterial(*child)) return found;
  return nullptr;
}

void ObjectLamp::OnCreate() { material_ = FindMaterial(object()); }
