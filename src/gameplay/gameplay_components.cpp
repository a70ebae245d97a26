/*
 * Enters the gameplay component types in the one shared registry. A new component class needs its
 * header included here and its own Register line.
 */
#include "gameplay/gameplay_components.h"

#include "gameplay/char_control.h"
#include "gameplay/character.h"
#include "gameplay/character_controller.h"
#include "gameplay/creatures.h"
#include "gameplay/event_hands.h"
#include "gameplay/example_inventory.h"
#include "gameplay/frame_rate_display.h"
#include "gameplay/game_state.h"
#include "gameplay/hud.h"
#include "gameplay/inventory_script.h"
#include "gameplay/mouse_look.h"
#include "gameplay/object_lamp.h"
#include "gameplay/pickups.h"
#include "gameplay/spawn_on_ground.h"
#include "runtime/object/component_registry.h"

void RegisterGameplayComponents() {
  rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
  registry.Register<Voxaria::CharControl>();
  registry.Register<Voxaria::MouseLook>();
  // The registered name is kTypeName, which carries the namespace prefix here but not for types
  // such as EventHands.
  registry.Register<Voxaria::ExampleInventory>();
  registry.Register<GameState>();
  registry.Register<EventHands>();
  registry.Register<FrameRateDisplay>();
  registry.Register<ObjectLamp>();
  // Has no behaviour, but scenes that name it need this entry to load.
  registry.Register<CharacterController>();
  registry.Register<SpawnOnGround>();
  registry.Register<Character>();
  registry.Register<HUD>();
  registry.Register<ItemRot>();
  registry.Register<Food>();
  registry.Register<HealthPotion>();
  // A type of its own because MobsAI looks for the probe among its object's children.
  registry.Register<MobAICollision>();
  registry.Register<MobsAI>();
  registry.Register<AICore>();
  registry.Register<Voxaria::InventoryScript>();
  registry.Register<CellInfo>();
}
