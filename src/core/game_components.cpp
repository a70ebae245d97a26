#include "core/game_components.h"

#include "runtime/object/component_registry.h"
#include "runtime/runtime_components.h"

void RegisterGameComponents() {
  rt::RegisterRuntimeComponents();
  [[maybe_unused]] rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
}
