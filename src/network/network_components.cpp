/*
 * Adds the connection starter, its failure notice and the server and client halves of the network
 * object to the one shared component registry.
 */
#include "network/network_components.h"

#include "network/connection_initializer.h"
#include "network/voxaria_client.h"
#include "network/voxaria_server.h"
#include "runtime/object/component_registry.h"

void RegisterNetworkComponents() {
  rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
  registry.Register<Voxaria::ConnectionInitializer>();
  registry.Register<Voxaria::ConnectionFailureNotice>();
  registry.Register<Voxaria::VoxariaServer>();
  registry.Register<Voxaria::VoxariaClient>();
}
