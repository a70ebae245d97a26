/*
 * Adds the mesher and the three terrain generators to the process-wide component registry; a
 * further component type of this layer needs its own Register line here to be registered with
 * them.
 */
#include "meshing/meshing_components.h"

#include "meshing/chunk_mesh_creator.h"
#include "meshing/example_terrain_generator.h"
#include "meshing/example_terrain_generator_with_trees.h"
#include "meshing/flat_terrain_generator.h"
#include "runtime/object/component_registry.h"

void RegisterMeshingComponents() {
  rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
  registry.Register<Voxaria::ChunkMeshCreator>();
  registry.Register<Voxaria::ExampleTerrainGenerator>();
  registry.Register<Voxaria::ExampleTerrainGeneratorWithTrees>();
  registry.Register<Voxaria::FlatTerrainGenerator>();
}
