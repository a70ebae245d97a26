// The chunk registry, the update queue and the spawn sequence around the player.
//
// One ChunkManager sits on the world scene's engine object next to Voxaria::Engine (which finds it there
// at world start). It knows every live chunk by its grid index, creates single chunks on request, holds
// the queue through which every chunk gets its first mesh, and keeps the world populated around one
// centre chunk with a resumable spawn sequence.
//
// One work budget per frame: the stopwatch restarts at the end of the manager's per-frame step, and the
// spawn sequence and the queue loop wait one frame whenever 1 / Engine::TargetFPS seconds of work have
// gone by since (TargetFPS 0: no budget, everything runs in the frame it starts).
//
// Contents:
//   statics (registry, queue, spawn flags)
//   start-up and per-frame step
//   registry: RegisterChunk, UnregisterChunk, GetChunkComponent, GetChunk
//   single chunks: SpawnChunk, SpawnChunkFromServer, the update queue
//   spawning around a point: SpawnChunks, the spawn sequence and its visits, EndSequence
#pragma once

#include <cstdint>
#include <deque>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/index.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"
#include "runtime/tasks/task.h"
#include "runtime/time/clock.h"

namespace Voxaria {

class Chunk;

class ChunkManager : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ChunkManager";
  static void Describe(rt::FieldTable<ChunkManager>& f);

  // ---- statics (one set per runtime) ----
  // Handles need the complete Chunk type, so these three are only declared here; chunk_manager.cpp
  // defines them.
  // Every live chunk under the text form of its chunk index ("x,y,z").
  static rt::PerRuntime<std::unordered_map<std::string, rt::Handle<Chunk>>> Chunks;
  // Chunks waiting for their first mesh, front first, each at most once.
  static rt::PerRuntime<std::deque<rt::Handle<Chunk>>> chunkUpdateQueue;
  // The far chunks found when the running spawn sequence began; flagged for removal at its end.
  static rt::PerRuntime<std::vector<rt::Handle<Chunk>>> chunksToDestroy;
  // Chunks saved by removal in this frame; removal keeps within Engine::MaxChunkSaves.
  static inline rt::PerRuntime<int> SavesThisFrame;
  static inline rt::PerRuntime<bool> SpawningChunks;  // a spawn sequence runs
  static inline rt::PerRuntime<bool> StopSpawning;    // the running sequence and waiting readiness routines stop
  // Raised when a request sets StopSpawning, and in every frame that begins with it set: waiting readiness
  // routines look at it then rather than every frame.
  static inline rt::PerRuntime<rt::Signal> SpawnStopped;
  static inline rt::PerRuntime<bool> Initialized;

  // ---- editor-set ----
  // The chunk template every chunk is created from; its renderer's materials decide which sub-mesh
  // indices the block table may use.
  rt::Handle<rt::Object> ChunkObject;

  // ---- instance state ----
  bool doneSpawning = false;  // no sequence runs
  Index pendingSpawnIndex;    // centre of the request waiting for the running sequence to end
  bool processingChunkQueue = false;
  int pendingSpawn = 0;  // 1 while a request waits
  int edgeRebuildsThisFrame = 0;
  float targetFrameDuration = 0.0f;

  // Start-up: empty registry and queue, the chunk scale, idle spawn state. The engine component on the
  // same object comes first and has published its settings by then.
  void OnCreate() override;
  // Starts a waiting spawn request and the queue loop, then restarts the frame's budget stopwatch.
  void OnUpdate() override;

  // ---- registry ----
  // An index holds one chunk: registering a listed index is refused with an error line.
  static void RegisterChunk(Chunk& chunk);
  // Removes the entry only when it is this very chunk.
  static void UnregisterChunk(const Chunk& chunk);
  static Chunk* GetChunkComponent(const Index& index);
  static Chunk* GetChunkComponent(int x, int y, int z) { return GetChunkComponent(Index(x, y, z)); }
  static rt::Object* GetChunk(const Index& index);
  static rt::Object* GetChunk(int x, int y, int z) { return GetChunk(Index(x, y, z)); }

  // ---- single chunks ----
  // The listed chunk's object, or a new chunk queued at once for its first mesh (with no voxels of its
  // own: the caller fills them). None, with an error line, when no chunk can be made there.
  static rt::Object* SpawnChunk(const Index& index);
  static rt::Object* SpawnChunk(int x, int y, int z) { return SpawnChunk(Index(x, y, z)); }
  // As SpawnChunk, but a new chunk is for the server's use: never meshed, and it times out.
  static rt::Object* SpawnChunkFromServer(const Index& index);
  static rt::Object* SpawnChunkFromServer(int x, int y, int z) { return SpawnChunkFromServer(Index(x, y, z)); }
  static void AddChunkToUpdateQueue(Chunk& chunk);
  // Whether a first-mesh-less chunk that no queue paces (one at the edge of the prepared world, which a
  // tree reached into) may be rebuilt after this frame: while the frame's budget lasts, and always the
  // first such rebuild of a frame, so that none waits for ever.
  static bool MayRebuildAtTheEdge();

  // ---- spawning around a point ----
  // A spawn request around chunk (x, y, z). A request made while a sequence runs stops it and waits;
  // the manager starts it once the running sequence has ended.
  static void SpawnChunks(int x, int y, int z) { SpawnChunks(Index(x, y, z)); }
  static void SpawnChunks(const Index& index);
  // The same around the chunk that holds a world position.
  static void SpawnChunks(float x, float y, float z) { SpawnChunks(glm::vec3(x, y, z)); }
  static void SpawnChunks(glm::vec3 position);

 private:
  void TrySpawnChunks(const Index& index);
  void StartSpawnSequence(const Index& index);
  rt::Task SpawnMissingChunks(int originX, int originY, int originZ, int range);
  // The steps of a visit that need no wait. TakeOverForVisit makes a chunk made for the server an
  // ordinary one and clears a waiting removal; it tells whether the chunk still needs preparing.
  bool TakeOverForVisit(Chunk& chunk);
  // The listed or a new neighbour into the slot; false (logged) when none could be made.
  bool FillSlot(Chunk& chunk, int slot);
  Chunk* CreateWithNeighbours(const Index& position);
  // Voxels (unless it has them) and the readiness routine.
  void Prepare(Chunk& chunk);
  void ListFarChunks(int originX, int originY, int originZ, int range) const;
  void EndSequence();

  rt::Object* DoSpawnChunk(const Index& index);
  // A new chunk object from ChunkObject at the index; none (logged) when it cannot be made.
  Chunk* CreateChunk(const Index& index, glm::quat rotation);
  // The listed chunk at the index, or a new one made with the rotation.
  Chunk* ListedOrNewChunk(const Index& index, glm::quat rotation);
  // The chunk template exists and carries a Chunk: whether any chunk can be made at all.
  bool ChunkTemplateUsable() const;
  void ProcessChunkQueue();
  rt::Task ProcessChunkQueueLoop();

  void ResetFrameStopwatch();
  bool BudgetUsedUp() const;

  // Made on start-up from the runtime's work clock, which tests replace.
  std::optional<rt::Stopwatch> frameStopwatch;
};

}  // namespace Voxaria
