/*
 * Connects the save files to the engine: registers their component type and installs a stateless
 * adapter that forwards the world's storage calls to the static functions of ChunkDataFiles.
 */
#include "persistence/persistence_components.h"

#include "core/chunk_storage.h"
#include "persistence/chunk_data_files.h"
#include "runtime/object/component_registry.h"

namespace {

// The world-wide operations of the save files, as the world calls them.
class RegionFileStorage final : public Voxaria::WorldStorage {
 public:
  void ResetCaches() override { Voxaria::ChunkDataFiles::ResetRegionCaches(); }
  rt::Task SaveAllChunks() override { return Voxaria::ChunkDataFiles::SaveAllChunks(); }
  void SaveAllChunksInstant() override { Voxaria::ChunkDataFiles::SaveAllChunksInstant(); }
};

}  // namespace

void RegisterPersistenceComponents() {
  rt::ComponentRegistry::Instance().Register<Voxaria::ChunkDataFiles>();
  // Built on the first call; a later call installs the same object again.
  static RegionFileStorage storage;
  Voxaria::WorldStorage::Install(storage);
}
