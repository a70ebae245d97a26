// The chunk registry and update queue: every live chunk by its grid index, the queue through which each
// chunk gets its first mesh, and the spawn sequence around the player. It sits on the world scene's
// engine object next to Voxaria::Engine, which finds it there at world start.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"

namespace Voxaria {

class Chunk;

class ChunkManager : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ChunkManager";
  static void Describe(rt::FieldTable<ChunkManager>& f);

  // ---- the registry's statics (one set per runtime) ----
  // Handles need the complete Chunk type, so these three are only declared here; chunk.cpp defines them.
  // Every live chunk under the text form of its chunk index ("x,y,z").
  static rt::PerRuntime<std::unordered_map<std::string, rt::Handle<Chunk>>> Chunks;
  // Chunks waiting for their first mesh, front first, each at most once.
  static rt::PerRuntime<std::deque<rt::Handle<Chunk>>> chunkUpdateQueue;
  static rt::PerRuntime<std::vector<rt::Handle<Chunk>>> chunksToDestroy;
  // Chunks saved by removal in this frame; removal keeps within Engine::MaxChunkSaves.
  static inline rt::PerRuntime<int> SavesThisFrame;
  static inline rt::PerRuntime<bool> SpawningChunks;
  static inline rt::PerRuntime<bool> StopSpawning;
  static inline rt::PerRuntime<bool> Initialized;

  // ---- editor-set ----
  // The chunk template every chunk is created from; its renderer's materials decide which sub-mesh
  // indices the block table may use.
  rt::Handle<rt::Object> ChunkObject;
};

}  // namespace Voxaria
