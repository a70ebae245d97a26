/*
 * Puts core's concrete component types into the one shared component registry, so a new core
 * component needs both its include and its own line here before scenes can name it.
 */
#include "core/core_components.h"

#include "core/camera_events_sender.h"
#include "core/chunk.h"
#include "core/chunk_extension.h"
#include "core/chunk_loader.h"
#include "core/chunk_manager.h"
#include "core/collider_events_sender.h"
#include "core/debugger.h"
#include "core/engine.h"
#include "core/terrain_generator.h"
#include "core/voxel.h"
#include "runtime/object/component_registry.h"

// ChunkMeshBuilder and ChunkStorage are not listed because they are abstract; the layers that
// implement them register the concrete types.
void RegisterCoreComponents() {
  rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
  registry.Register<Voxaria::Engine>();
  registry.Register<Voxaria::ChunkManager>();
  registry.Register<Voxaria::Voxel>();
  registry.Register<Voxaria::Debugger>();
  registry.Register<Voxaria::CameraEventsSender>();
  registry.Register<Voxaria::ColliderEventsSender>();
  registry.Register<Voxaria::Chunk>();
  registry.Register<Voxaria::ChunkExtension>();
  registry.Register<Voxaria::ChunkLoader>();
  registry.Register<Voxaria::TerrainGenerator>();
}
