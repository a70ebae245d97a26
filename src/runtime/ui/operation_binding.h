// A call from data to a named public operation of a component: what a button does when it is clicked,
// set in a scene or template file as
//   {"target": "Inventory", "component": "Voxaria.InventoryScript", "operation": "SaveGame"}
// "target" is an object path of the scene (or "." and "A/B" inside a template, which follow into every
// copy). A component type or an operation that does not exist is reported when the file loads.
#pragma once

#include <string>

#include "runtime/object/component_registry.h"
#include "runtime/object/handle.h"

namespace rt {

class Object;

struct OperationBinding {
  Handle<Object> target;
  std::string component;
  std::string operation;

  // Calls the operation on the target's first component of that type. A missing target, component or
  // operation is logged; so is an exception the operation throws.
  void Invoke() const;
};

template <>
struct FieldCodec<OperationBinding> {
  static bool Load(const Json& j, OperationBinding& out, LoadContext& ctx);
  static void Copy(const OperationBinding& src, OperationBinding& dst, CloneContext& ctx);
};

}  // namespace rt
