/*
 * Hands over to one registration function per folder, the runtime's own first and then the game's.
 * The main function calls it before it builds the runtime; a further folder needs its own call
 * added here.
 */
#include "app/game_components.h"

#include "altworld/altworld_components.h"
#include "core/core_components.h"
#include "gameplay/gameplay_components.h"
#include "listview/listview_components.h"
#include "meshing/meshing_components.h"
#include "network/network_components.h"
#include "persistence/persistence_components.h"
#include "shell/shell_components.h"
#include "runtime/runtime_components.h"

void RegisterGameComponents() {
  rt::RegisterRuntimeComponents();
  RegisterCoreComponents();
  RegisterMeshingComponents();
  RegisterPersistenceComponents();
  RegisterGameplayComponents();
  RegisterNetworkComponents();
  RegisterAltworldComponents();
  RegisterShellComponents();
  RegisterListviewComponents();
}
