/*
 * Hands the registry returned by Instance() the four component classes one at a time; another
 * class becomes known to it through its own Register line.
 */
#include "altworld/altworld_components.h"

#include "altworld/chunk.h"
#include "altworld/keyboard_mover.h"
#include "altworld/player_io.h"
#include "altworld/world.h"
#include "runtime/object/component_registry.h"

void RegisterAltworldComponents() {
  rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
  registry.Register<World>();
  registry.Register<Chunk>();
  registry.Register<PlayerIO>();
  registry.Register<KeyboardMover>();
}
