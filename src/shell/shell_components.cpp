#include "shell/shell_components.h"

#include "runtime/object/component_registry.h"
#include "shell/menu_manager.h"

void RegisterShellComponents() {
  rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
  registry.Register<MenuManager>();
}
