#include "core/chunk_manager.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/chunk.h"
#include "core/engine.h"
#include "core/spawn_cursor.h"
#include "runtime/log/log.h"

namespace Voxaria {

// The registry's maps are declared in the header, which cannot see the complete Chunk type.
rt::PerRuntime<std::unordered_map<std::string, rt::Handle<Chunk>>> ChunkManager::Chunks;
rt::PerRuntime<std::deque<rt::Handle<Chunk>>> ChunkManager::chunkUpdateQueue;
rt::PerRuntime<std::vector<rt::Handle<Chunk>>> ChunkManager::chunksToDestroy;

namespace {

constexpr int kSlotCount = 6;

ChunkManager* Instance() { return Engine::ChunkManagerInstance->get(); }

void RemoveFromQueue(const rt::Handle<Chunk>& chunk) {
  auto& queue = ChunkManager::chunkUpdateQueue.get();
  if (!queue.empty() && queue.front() == chunk) {
    queue.pop_front();
    return;
  }
  // Something replaced the front meanwhile; take the chunk out wherever it is.
  for (auto it = queue.begin(); it != queue.end(); ++it)
    if (*it == chunk) {
      queue.erase(it);
      return;
    }
}

// Every chunk the sequence may touch, the outermost neighbours included, lies inside the world.
bool SpawnAreaInWorld(const Index& origin, int range) {
  const std::int64_t reach = std::int64_t(range) + 1;
  for (const std::int64_t sign : {-1, 1}) {
    const std::int64_t x = origin.x + sign * reach, y = origin.y + sign * reach, z = origin.z + sign * reach;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX || z < INT32_MIN || z > INT32_MAX)
      return false;
    if (!Engine::ChunkIndexInWorld(Index(std::int32_t(x), std::int32_t(y), std::int32_t(z)))) return false;
  }
  return true;
}

}  // namespace

void ChunkManager::Describe(rt::FieldTable<ChunkManager>& f) { f.Field("ChunkObject", &ChunkManager::ChunkObject); }

// ---- start-up and per-frame step ----

void ChunkManager::OnCreate() {
  targetFrameDuration = 1.0f / float(Engine::TargetFPS.get());
  Chunks->clear();
  chunkUpdateQueue->clear();
  chunksToDestroy->clear();
  const rt::Object* chunkTemplate = ChunkObject.get();
  const glm::vec3 scale = chunkTemplate ? chunkTemplate->transform().localScale : glm::vec3(1.0f);
  Engine::ChunkScale = scale;
  if (const Chunk* chunk = chunkTemplate ? chunkTemplate->GetComponent<Chunk>() : nullptr) {
    if (rt::Object* container = chunk->MeshContainer.get()) container->transform().localScale = scale;
    if (rt::Object* collider = chunk->ChunkCollider.get()) collider->transform().localScale = scale;
  }
  // A world scene loaded again may find what the last one left mid-way: a sequence that was stopping,
  // a frame's save count, requests that will never be answered.
  StopSpawning = false;
  SavesThisFrame = 0;
  Chunk::CurrentChunkDataRequests = 0;
  doneSpawning = true;
  SpawningChunks = false;
  Initialized = true;
  frameStopwatch.emplace(runtime().workClock());
  frameStopwatch->Start();
}

void ChunkManager::OnUpdate() {
  // A new frame's removal budget, before any chunk's after-frame step.
  SavesThisFrame = 0;
  edgeRebuildsThisFrame = 0;
  // However StopSpawning was set, readiness routines that wait for voxels hear of it in this frame.
  if (StopSpawning) SpawnStopped->Raise();
  if (pendingSpawn == 1 && doneSpawning) {
    pendingSpawn = 0;
    StartSpawnSequence(pendingSpawnIndex);
  }
  if (!SpawningChunks && !processingChunkQueue && !chunkUpdateQueue->empty()) StartTask(ProcessChunkQueueLoop());
  ResetFrameStopwatch();
}

void ChunkManager::ResetFrameStopwatch() {
  // Bound afresh each frame: a test may have handed the runtime another work clock.
  frameStopwatch.emplace(runtime().workClock());
  frameStopwatch->Start();
}

bool ChunkManager::BudgetUsedUp() const {
  // TargetFPS 0 gives an infinite budget, which no elapsed time reaches.
  return frameStopwatch && frameStopwatch->ElapsedSeconds() >= double(targetFrameDuration);
}

// ---- registry ----

void ChunkManager::RegisterChunk(Chunk& chunk) {
  const std::string key = chunk.ChunkIndex.ToString();
  auto& chunks = Chunks.get();
  if (const auto it = chunks.find(key); it != chunks.end() && it->second) {
    rt::Log::Error("Voxaria: ChunkManager: a chunk is already registered at {}; the new chunk stays unregistered.",
                   key);
    return;
  }
  chunks[key] = rt::Handle<Chunk>(chunk);
}

void ChunkManager::UnregisterChunk(const Chunk& chunk) {
  auto& chunks = Chunks.get();
  // Only the listed chunk leaves: a refused second chunk at the same index must not take the first along.
  if (const auto it = chunks.find(chunk.ChunkIndex.ToString()); it != chunks.end() && it->second.get() == &chunk)
    chunks.erase(it);
}

Chunk* ChunkManager::GetChunkComponent(const Index& index) {
  const auto& chunks = Chunks.get();
  const auto it = chunks.find(index.ToString());
  return it == chunks.end() ? nullptr : it->second.get();
}

rt::Object* ChunkManager::GetChunk(const Index& index) {
  Chunk* chunk = GetChunkComponent(index);
  return chunk ? &chunk->object() : nullptr;
}

// ---- single chunks ----

Chunk* ChunkManager::CreateChunk(const Index& index, glm::quat rotation) {
  const rt::Object* chunkTemplate = ChunkObject.get();
  if (!chunkTemplate) {
    rt::Log::Error("Voxaria: ChunkManager has no chunk template (ChunkObject); no chunk is created at {}.",
                   index.ToString());
    return nullptr;
  }
  if (!chunkTemplate->GetComponent<Chunk>()) {
    rt::Log::Error("Voxaria: The chunk template {} carries no Voxaria.Chunk component; no chunk is created at {}.",
                   chunkTemplate->name, index.ToString());
    return nullptr;
  }
  if (!Engine::ChunkIndexInWorld(index)) {
    rt::Log::Error("Voxaria: Chunk index {} lies outside the world; no chunk is created.", index.ToString());
    return nullptr;
  }
  rt::Object* made = nullptr;
  try {
    made = &runtime().Instantiate(*chunkTemplate, index.ToVector(), rotation);
  } catch (const std::exception& e) {
    rt::Log::Error("Voxaria: No chunk is created at {}: {}.", index.ToString(), e.what());
    return nullptr;
  }
  Chunk* chunk = made->GetComponent<Chunk>();
  // A chunk that could not get its voxels (it has said so) is not registered: it must not stay.
  if (GetChunkComponent(index) != chunk) {
    runtime().Destroy(*made);
    return nullptr;
  }
  return chunk;
}

bool ChunkManager::ChunkTemplateUsable() const {
  const rt::Object* chunkTemplate = ChunkObject.get();
  return chunkTemplate && chunkTemplate->GetComponent<Chunk>();
}

Chunk* ChunkManager::ListedOrNewChunk(const Index& index, glm::quat rotation) {
  Chunk* listed = GetChunkComponent(index);
  return listed ? listed : CreateChunk(index, rotation);
}

rt::Object* ChunkManager::DoSpawnChunk(const Index& index) {
  Chunk* chunk = CreateChunk(index, transform().rotation());
  if (!chunk) return nullptr;
  AddChunkToUpdateQueue(*chunk);
  return &chunk->object();
}

rt::Object* ChunkManager::SpawnChunk(const Index& index) {
  if (rt::Object* listed = GetChunk(index)) return listed;
  ChunkManager* manager = Instance();
  if (!manager) {
    rt::Log::Error("Voxaria: ChunkManager.SpawnChunk: there is no chunk manager; no chunk is created at {}.",
                   index.ToString());
    return nullptr;
  }
  return manager->DoSpawnChunk(index);
}

rt::Object* ChunkManager::SpawnChunkFromServer(const Index& index) {
  if (rt::Object* listed = GetChunk(index)) return listed;
  rt::Object* made = SpawnChunk(index);
  if (!made) return nullptr;
  Chunk& chunk = *made->GetComponent<Chunk>();
  chunk.EnableTimeout = true;
  chunk.DisableMesh = true;
  return made;
}

void ChunkManager::AddChunkToUpdateQueue(Chunk& chunk) {
  auto& queue = chunkUpdateQueue.get();
  for (const rt::Handle<Chunk>& queued : queue)
    if (queued == &chunk) return;
  queue.emplace_back(chunk);
}

bool ChunkManager::MayRebuildAtTheEdge() {
  ChunkManager* manager = Instance();
  if (!manager) return true;
  if (manager->edgeRebuildsThisFrame > 0 && manager->BudgetUsedUp()) return false;
  ++manager->edgeRebuildsThisFrame;
  return true;
}

void ChunkManager::ProcessChunkQueue() {
  auto& queue = chunkUpdateQueue.get();
  if (queue.empty()) return;
  const rt::Handle<Chunk> front = queue.front();
  if (Chunk* chunk = front.get()) {
    if (!chunk->Empty && !chunk->DisableMesh) {
      chunk->FlaggedToUpdate = false;  // the first mesh is built from the voxels as they are now
      chunk->RebuildMesh();
    }
    chunk->Fresh = false;
  }
  RemoveFromQueue(front);
}

rt::Task ChunkManager::ProcessChunkQueueLoop() {
  processingChunkQueue = true;
  while (!chunkUpdateQueue->empty()) {
    if (SpawningChunks || StopSpawning) break;
    ProcessChunkQueue();
    if (BudgetUsedUp()) co_await rt::NextFrame{};
  }
  processingChunkQueue = false;
}

// ---- spawning around a point ----

void ChunkManager::SpawnChunks(const Index& index) {
  ChunkManager* manager = Instance();
  if (!manager || !Initialized) {
    rt::Log::Error("Voxaria: ChunkManager.SpawnChunks: the chunk manager has not started; no chunks spawn around {}.",
                   index.ToString());
    return;
  }
  if (!SpawnAreaInWorld(index, Engine::ChunkSpawnDistance)) {
    rt::Log::Error(
        "Voxaria: ChunkManager.SpawnChunks: the chunks around {} would lie outside the world; no chunks spawn.",
        index.ToString());
    return;
  }
  manager->TrySpawnChunks(index);
}

void ChunkManager::SpawnChunks(glm::vec3 position) {
  if (const std::optional<Index> index = Engine::PositionToChunkIndex(position)) SpawnChunks(*index);
}

void ChunkManager::TrySpawnChunks(const Index& index) {
  if (doneSpawning) {
    StartSpawnSequence(index);
    return;
  }
  pendingSpawnIndex = index;
  pendingSpawn = 1;
  StopSpawning = true;
  SpawnStopped->Raise();
  chunkUpdateQueue->clear();
}

void ChunkManager::StartSpawnSequence(const Index& index) {
  SpawningChunks = true;
  doneSpawning = false;
  StartTask(SpawnMissingChunks(index.x, index.y, index.z, Engine::ChunkSpawnDistance));
}

void ChunkManager::ListFarChunks(int originX, int originY, int originZ, int range) const {
  const std::int64_t limit = std::int64_t(range) + Engine::ChunkDespawnDistance.get();
  auto& far = chunksToDestroy.get();
  for (const auto& [key, handle] : Chunks.get()) {
    const Chunk* chunk = handle.get();
    if (!chunk) continue;
    const Index& at = chunk->ChunkIndex;
    const float dx = float(at.x) - float(originX);
    const float dz = float(at.z) - float(originZ);
    const float distance = std::sqrt(dx * dx + dz * dz);
    const std::int64_t dy = std::abs(std::int64_t(at.y) - originY);
    if (distance > float(limit) || dy > limit) far.push_back(handle);
  }
}

rt::Task ChunkManager::SpawnMissingChunks(int originX, int originY, int originZ, int range) {
  // One coroutine with its waits written out in place: awaiting a sub-task for every visit would nest
  // a stack frame per visit whenever the budget lets many visits run within one frame.
  const int heightRange = Engine::HeightRange;
  chunkUpdateQueue->clear();
  chunksToDestroy->clear();
  ListFarChunks(originX, originY, originZ, range);
  SpawnCursor cursor(Index(originX, originY, originZ), range, heightRange);
  for (;;) {
    Index position;
    const SpawnCursor::Step step = cursor.Next(position);
    if (step == SpawnCursor::Step::End) break;
    if (step == SpawnCursor::Step::LayerDone) {
      if (BudgetUsedUp()) co_await rt::NextFrame{};
      continue;
    }
    // A visit: drain the queue first, each first mesh followed by a budget test.
    while (!chunkUpdateQueue->empty()) {
      ProcessChunkQueue();
      if (BudgetUsedUp()) co_await rt::NextFrame{};
    }
    rt::Handle<Chunk> chunk = GetChunkComponent(position);
    if (chunk) {
      if (!TakeOverForVisit(*chunk)) continue;
      bool stop = false;
      bool givenUp = false;
      for (int slot = 0; slot < kSlotCount && !stop && chunk; ++slot) {
        // A neighbour that cannot be made (logged): without a usable template none can, and the sequence
        // ends like a stop request; otherwise memory ran out for this one, and only the visit is given up.
        if (!FillSlot(*chunk, slot)) {
          stop = !ChunkTemplateUsable();
          givenUp = true;
          break;
        }
        if (BudgetUsedUp()) co_await rt::NextFrame{};
        stop = StopSpawning;
      }
      if (stop) break;
      // The chunk went while the sequence waited; its position is prepared again by a later visit.
      if (!chunk || givenUp) continue;
    } else {
      chunk = CreateWithNeighbours(position);
      if (!chunk && !ChunkTemplateUsable()) break;
      if (!chunk) continue;
    }
    Prepare(*chunk);
    if (BudgetUsedUp()) co_await rt::NextFrame{};
    if (StopSpawning) break;
  }
  EndSequence();
}

bool ChunkManager::TakeOverForVisit(Chunk& chunk) {
  // A chunk flagged by an earlier sequence but still waiting for its removal is back in range.
  chunk.ClearRemovalFlag();
  if (chunk.DisableMesh || chunk.EnableTimeout) {
    // A chunk made for the server becomes an ordinary chunk of the world.
    chunk.DisableMesh = false;
    chunk.EnableTimeout = false;
    chunk.Fresh = true;
  }
  return chunk.Fresh;
}

bool ChunkManager::FillSlot(Chunk& chunk, int slot) {
  const std::optional<Index> at = chunk.ChunkIndex.GetAdjacentIndex(Direction(slot));
  Chunk* neighbour = ListedOrNewChunk(*at, transform().rotation());
  chunk.NeighborChunks[std::size_t(slot)] = neighbour;
  return neighbour != nullptr;
}

Chunk* ChunkManager::CreateWithNeighbours(const Index& position) {
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  Chunk* chunk = CreateChunk(position, identity);
  if (!chunk) return nullptr;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::optional<Index> at = chunk->ChunkIndex.GetAdjacentIndex(Direction(slot));
    chunk->NeighborChunks[std::size_t(slot)] = ListedOrNewChunk(*at, identity);
  }
  return chunk;
}

void ChunkManager::Prepare(Chunk& chunk) {
  try {
    // Voxels already there (the player's edits, a server's edits, an earlier visit) are kept: filling
    // again would drop edits and plant the trees twice.
    if (!chunk.VoxelsDone) chunk.CreateVoxel();
    chunk.AddToQueueWhenReady();
  } catch (const std::exception& e) {
    // One chunk's fault (memory ran out, a generator failed) costs that chunk alone, never the rest of
    // the sequence. Half-filled, it would be saved over what is stored for it; it goes instead, and a
    // later sequence makes it again.
    rt::Log::Error("Voxaria: Chunk {} could not be filled ({}); it is removed, and a later spawn makes it again.",
                   chunk.ChunkIndex.ToString(), e.what());
    chunk.VoxelsDone = false;
    runtime().Destroy(chunk.object());
  }
}

void ChunkManager::EndSequence() {
  SpawningChunks = false;
  // Meshes and textures are owned by the chunks and the asset cache through shared pointers: what no
  // chunk references any more was released when its chunk went, so there is nothing left to unload.
  doneSpawning = true;
  StopSpawning = false;
  for (const rt::Handle<Chunk>& far : chunksToDestroy.get())
    if (Chunk* chunk = far.get()) chunk->FlagToRemove();
}

}  // namespace Voxaria
