// What the world needs of its save files: a chunk's own stored voxels, and the world-wide operations.
//
// The save files (persistence/chunk_data_files.h) implement both; core calls them only through these
// interfaces, so it never depends on the layer above it:
//   - ChunkStorage sits beside the Chunk on every chunk object and loads or saves that chunk.
//   - WorldStorage is installed once, when the save files register their components; without it (a
//     program that links no save files) the world starts and plays, and a world save only says why it
//     cannot run.
#pragma once

#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"
#include "runtime/tasks/task.h"

namespace Voxaria {

class ChunkStorage : public rt::Component {
 public:
  // A world save task is saving chunks; chunk removal waits while it is set.
  static inline rt::PerRuntime<bool> SavingChunks{false};

  // Fills the chunk beside this component from what is stored for it; false when nothing usable is stored.
  virtual bool LoadData() = 0;
  // Keeps the chunk's current voxels for the next write of the files.
  virtual void SaveData() = 0;
};

class WorldStorage {
 public:
  virtual ~WorldStorage() = default;
  // World start: whatever an earlier world left in the caches is dropped.
  virtual void ResetCaches() = 0;
  // Saves every registered chunk and writes the files, spread over frames.
  virtual rt::Task SaveAllChunks() = 0;
  // The same within the call.
  virtual void SaveAllChunksInstant() = 0;

  // The installed storage; null when none is.
  static WorldStorage* Installed() { return installed_; }
  static void Install(WorldStorage& storage) { installed_ = &storage; }

 private:
  // Code, not state: the same for every runtime of the process, like the component registry.
  static inline WorldStorage* installed_ = nullptr;
};

}  // namespace Voxaria
