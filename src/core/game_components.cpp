/*
 * Fills the component registry in three stages: the runtime's own types, then the world's core,
 * meshing and persistence types listed here, then the gameplay types through their own function.
 * The types are listed by hand, so a new world component needs its header included and a line in
 * the list.
 */
#include "core/game_components.h"

#include "core/chunk.h"
#include "core/chunk_extension.h"
#include "core/chunk_loader.h"
#include "core/camera_events_sender.h"
#include "core/chunk_manager.h"
#include "core/collider_events_sender.h"
#include "core/debugger.h"
#include "core/engine.h"
#include "core/terrain_generator.h"
#include "core/voxel.h"
#include "gameplay/gameplay_components.h"
#include "meshing/chunk_mesh_creator.h"
#include "meshing/example_terrain_generator.h"
#include "meshing/example_terrain_generator_with_trees.h"
#include "meshing/flat_terrain_generator.h"
#include "persistence/chunk_data_files.h"
#include "runtime/object/component_registry.h"
#include "runtime/runtime_components.h"

void RegisterGameComponents() {
  rt::RegisterRuntimeComponents();
  [[maybe_unused]] rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
  // Register gets nothing but the type, so what it records has to come from the class itself, such
  // as Engine's kTypeName and Describe. That is why the full class definitions are included above.
  registry.Register<Voxaria::Engine>();
  registry.Register<Voxaria::ChunkManager>();
  registry.Register<Voxaria::Voxel>();
  registry.Register<Voxaria::Debugger>();
  registry.Register<Voxaria::CameraEventsSender>();
  registry.Register<Voxaria::ColliderEventsSender>();
  registry.Register<Voxaria::Chunk>();
  registry.Register<Voxaria::ChunkExtension>();
  registry.Register<Voxaria::ChunkLoader>();
  registry.Register<Voxaria::ChunkMeshCreator>();
  registry.Register<Voxaria::TerrainGenerator>();
  registry.Register<Voxaria::ExampleTerrainGenerator>();
  registry.Register<Voxaria::ExampleTerrainGeneratorWithTrees>();
  registry.Register<Voxaria::FlatTerrainGenerator>();
  registry.Register<Voxaria::ChunkDataFiles>();
  RegisterGameplayComponents();
}
