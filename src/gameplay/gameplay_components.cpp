#include "gameplay/gameplay_components.h"

#include "gameplay/character.h"
#include "gameplay/hud.h"
#include "runtime/object/component_registry.h"

void RegisterGameplayComponents() {
  rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
  registry.Register<Character>();
  registry.Register<HUD>();
}
