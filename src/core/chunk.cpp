#include "core/chunk.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/chunk_manager.h"
#include "core/chunk_storage.h"
#include "core/engine.h"
#include "core/grid_rounding.h"
#include "core/position_text.h"
#include "core/server_link.h"
#include "core/terrain_generator.h"
#include "runtime/log/log.h"
#include "runtime/net/network.h"
#include "runtime/platform/device.h"
#include "runtime/render/mesh_filter.h"

namespace Voxaria {

namespace {

constexpr int kSlotCount = 6;

constexpr Index kSlotOffsets[kSlotCount] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

constexpr int Opposite(int slot) { return slot % 2 == 0 ? slot + 1 : slot - 1; }

constexpr int Slot(Direction d) { return static_cast<int>(d); }

// While a chunk generates, the meshed chunks its writes flag (trees reaching across) are noted, so that
// their rebuilds run right after the generation, inside the spawn sequence's frame budget, rather than
// all together in the late update outside it.
rt::PerRuntime<bool> generating{false};
rt::PerRuntime<std::vector<rt::Handle<Chunk>>> flaggedWhileGenerating;

void FlagForRebuild(Chunk& chunk) {
  chunk.FlaggedToUpdate = true;
  if (!generating || chunk.Fresh) return;
  auto& noted = flaggedWhileGenerating.get();
  if (std::find(noted.begin(), noted.end(), &chunk) == noted.end()) noted.emplace_back(chunk);
}

// Generates the chunk's voxels and hands back the meshed chunks that the generation flagged.
std::vector<rt::Handle<Chunk>> GenerateNotingFlagged(TerrainGenerator& generator) {
  struct Noting {
    Noting() {
      flaggedWhileGenerating->clear();
      generating = true;
    }
    ~Noting() { generating = false; }
  } noting;
  generator.InitializeGenerator();
  return std::exchange(flaggedWhileGenerating.get(), {});
}

// One step of the walk: the neighbour slot to move into and the position there, or none when (x, y, z)
// already lies in a chunk of side s. The axes are resolved x first, then y, then z.
struct WalkStep {
  int slot = -1;
};

bool ConnectedAsClient(rt::Runtime& runtime) {
  const rt::Network* net = rt::Network::Of(runtime);
  return net && net->isClient();
}

WalkStep NextStep(int& x, int& y, int& z, int s) {
  if (x < 0) return x += s, WalkStep{Slot(Direction::left)};
  if (x >= s) return x -= s, WalkStep{Slot(Direction::right)};
  if (y < 0) return y += s, WalkStep{Slot(Direction::down)};
  if (y >= s) return y -= s, WalkStep{Slot(Direction::up)};
  if (z < 0) return z += s, WalkStep{Slot(Direction::back)};
  if (z >= s) return z -= s, WalkStep{Slot(Direction::forward)};
  return {};
}

}  // namespace

// ---- creation ----

void Chunk::OnCreate() {
  ChunkIndex = Index(transform().position());
  sideLength_ = Engine::ChunkSideLength;
  if (sideLength_ < 1) {
    // Nothing can be stored; the walk then reads every voxel as unloaded and drops every write.
    rt::Log::Error("Voxaria: Chunk {}: the chunk side length {} is below 1; the chunk holds no voxels.",
                   ChunkIndex.ToString(), sideLength_);
    sideLength_ = 0;
  }
  squaredSideLength_ = sideLength_ * sideLength_;
  NeighborChunks = {};
  meshCreator = rt::Handle<ChunkMeshBuilder>(GetComponent<ChunkMeshBuilder>());
  Fresh = true;
  RefreshAfterFrameStep();
  // The voxels come first: a registered chunk is one that neighbours, trees and edits write into.
  if (!AllocateVoxels()) return;
  ChunkManager::RegisterChunk(*this);
  const glm::vec3 grid = ChunkIndex.ToVector() * float(sideLength_);
  transform().SetPosition(grid * transform().localScale());
}

bool Chunk::AllocateVoxels() {
  const std::size_t count = std::size_t(squaredSideLength_) * std::size_t(sideLength_);
  try {
    voxelData_.assign(count, 0);
    return true;
  } catch (const std::bad_alloc&) {
    // Holding nothing, it reads as unloaded and drops writes, like a chunk of side length 0.
    sideLength_ = 0;
    squaredSideLength_ = 0;
    rt::Log::Error("Voxaria: Chunk {}: there is no memory for its {} voxels; it is not made.", ChunkIndex.ToString(),
                   count);
    return false;
  }
}

void Chunk::OnDestroy() {
  ChunkManager::UnregisterChunk(*this);
  WakeChunksAround();  // a neighbour slot that goes empty no longer holds a chunk back
}

// ---- voxel access that follows neighbours ----

const Chunk* Chunk::Walk(int& x, int& y, int& z) const {
  const Chunk* current = this;
  for (;;) {
    if (current->sideLength_ < 1) return nullptr;
    const WalkStep step = NextStep(x, y, z, current->sideLength_);
    if (step.slot < 0) return current;
    current = current->NeighborChunks[std::size_t(step.slot)].get();
    if (!current) return nullptr;
  }
}

Chunk* Chunk::Walk(int& x, int& y, int& z) { return const_cast<Chunk*>(std::as_const(*this).Walk(x, y, z)); }

std::uint16_t Chunk::GetVoxel(int x, int y, int z) const {
  const Chunk* holder = Walk(x, y, z);
  return holder ? holder->voxelData_[std::size_t(holder->FlatIndex(x, y, z))] : kUnloadedVoxel;
}

void Chunk::SetVoxel(int x, int y, int z, std::uint16_t data, bool updateMesh) {
  Chunk* holder = Walk(x, y, z);
  if (!holder) return;
  holder->voxelData_[std::size_t(holder->FlatIndex(x, y, z))] = data;
  if (!updateMesh) return;
  holder->UpdateNeighborsIfNeeded(x, y, z);
  FlagForRebuild(*holder);
  // A tree reaching up into a chunk of air: the queue skips chunks marked empty, and the late update
  // would then build the flagged chunk's first mesh outside the frame budget. Unmarked, the queue
  // builds the same mesh within it. With meshes switched off the late update builds nothing either, so
  // the mark stays.
  if (data != 0 && Engine::GenerateMeshes) holder->Empty = false;
}

// ---- voxel access inside this chunk only ----

void Chunk::LogOutside(int x, int y, int z, std::string_view operation) const {
  rt::Log::Error("Voxaria: Chunk {}: {} at ({}, {}, {}) lies outside the chunk; refused.", ChunkIndex.ToString(),
                 operation, x, y, z);
}

std::optional<std::uint16_t> Chunk::GetVoxelSimple(int x, int y, int z) const {
  if (!Contains(x, y, z)) {
    LogOutside(x, y, z, "GetVoxelSimple");
    return std::nullopt;
  }
  return voxelData_[std::size_t(FlatIndex(x, y, z))];
}

std::optional<std::uint16_t> Chunk::GetVoxelSimple(int arrayIndex) const {
  if (arrayIndex < 0 || arrayIndex >= GetDataLength()) {
    rt::Log::Error("Voxaria: Chunk {}: GetVoxelSimple at array index {} lies outside the chunk; refused.",
                   ChunkIndex.ToString(), arrayIndex);
    return std::nullopt;
  }
  return voxelData_[std::size_t(arrayIndex)];
}

bool Chunk::SetVoxelSimple(int x, int y, int z, std::uint16_t data) {
  if (!Contains(x, y, z)) {
    LogOutside(x, y, z, "SetVoxelSimple");
    return false;
  }
  voxelData_[std::size_t(FlatIndex(x, y, z))] = data;
  return true;
}

bool Chunk::SetVoxelSimple(int arrayIndex, std::uint16_t data) {
  if (arrayIndex < 0 || arrayIndex >= GetDataLength()) {
    rt::Log::Error("Voxaria: Chunk {}: SetVoxelSimple at array index {} lies outside the chunk; refused.",
                   ChunkIndex.ToString(), arrayIndex);
    return false;
  }
  voxelData_[std::size_t(arrayIndex)] = data;
  return true;
}

Index Chunk::GetAdjacentIndex(int x, int y, int z, Direction direction) const {
  const int slot = Slot(direction);
  if (slot < 0 || slot >= kSlotCount) {
    rt::Log::Error("Chunk.GetAdjacentIndex failed! Returning default index.");
    return {x, y, z};
  }
  const Index& step = kSlotOffsets[slot];
  return {x + step.x, y + step.y, z + step.z};
}

glm::vec3 Chunk::VoxelIndexToPosition(int x, int y, int z) const {
  return transform().TransformPoint(glm::vec3(float(x), float(y), float(z)));
}

// ---- neighbours ----

void Chunk::UpdateNeighborsIfNeeded(int x, int y, int z) {
  const int last = sideLength_ - 1;
  const auto flag = [this](Direction low, Direction high, int at, int lastAt) {
    Chunk* lowChunk = NeighborChunks[std::size_t(Slot(low))].get();
    Chunk* highChunk = NeighborChunks[std::size_t(Slot(high))].get();
    if (at == 0 && lowChunk)
      FlagForRebuild(*lowChunk);
    else if (at == lastAt && highChunk)
      FlagForRebuild(*highChunk);
  };
  flag(Direction::left, Direction::right, x, last);
  flag(Direction::down, Direction::up, y, last);
  flag(Direction::back, Direction::forward, z, last);
}

bool Chunk::GetNeighbors() {
  bool allFilled = true;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    rt::Handle<Chunk>& neighbour = NeighborChunks[std::size_t(slot)];
    if (!neighbour) {
      const Index& step = kSlotOffsets[slot];
      neighbour = ChunkManager::GetChunkComponent(ChunkIndex.x + step.x, ChunkIndex.y + step.y, ChunkIndex.z + step.z);
    }
    allFilled = allFilled && bool(neighbour);
  }
  return allFilled;
}

bool Chunk::HasBuiltMesh() const {
  const auto* filter = GetComponent<rt::MeshFilter>();
  return filter && filter->sharedMesh;
}

void Chunk::ConnectNeighbors() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Chunk* neighbour = NeighborChunks[std::size_t(slot)].get();
    if (!neighbour || !neighbour->HasBuiltMesh()) continue;
    rt::Handle<Chunk>& backLink = neighbour->NeighborChunks[std::size_t(Opposite(slot))];
    if (backLink) continue;
    neighbour->AddToQueueWhenReady();
    backLink = rt::Handle<Chunk>(this);
  }
}

// ---- filling ----

void Chunk::ClearVoxelData() { voxelData_.assign(std::size_t(squaredSideLength_) * std::size_t(sideLength_), 0); }

void Chunk::CreateVoxel() {
  GetNeighbors();
  // A joined device shares the host's world: its voxels come from the host, never from its own seed.
  if (ConnectedAsClient(runtime())) return AskServerOnce();
  if (Engine::SaveVoxelData && TryLoadVoxelData()) return;
  auto* generator = GetComponent<TerrainGenerator>();
  if (!generator) {
    // A chunk template without a generator cannot fill its voxels; the chunk stays empty but takes part
    // in the world's life like any other, so its neighbours are not held back waiting for it.
    rt::Log::Error("Voxaria: Chunk {} has no terrain generator; it stays empty.", ChunkIndex.ToString());
    Empty = true;
    VoxelsDone = true;
    return;
  }
  // The late update would make the same rebuilds later in this frame, from the same voxels or newer.
  for (const rt::Handle<Chunk>& flagged : GenerateNotingFlagged(*generator))
    if (Chunk* reached = flagged.get(); reached && reached->isActiveAndEnabled()) reached->RebuildIfFlagged();
}

bool Chunk::TryLoadVoxelData() {
  auto* files = GetComponent<ChunkStorage>();
  if (!files) {
    rt::Log::Error("Voxaria: Chunk {} has no ChunkDataFiles component; its stored voxels cannot be loaded.",
                   ChunkIndex.ToString());
    return false;
  }
  return files->LoadData();
}

// ---- life ----

void Chunk::ReleaseChunkDataRequest() {
  int& open = CurrentChunkDataRequests.get();
  if (open > 0) --open;
}

void Chunk::AddToQueueWhenReady() {
  if (readinessTask_ != 0 && runtime().tasks().IsRunning(readinessTask_)) {
    // A routine already waits and checks whenever voxels arrive around; only the check a new one would
    // make at once is left.
    if (VoxelsDone && PresentNeighboursHaveVoxels()) ChunkManager::AddChunkToUpdateQueue(*this);
    return;
  }
  readinessTask_ = StartTask(AddToQueueWhenReadyRoutine());
}

bool Chunk::PresentNeighboursHaveVoxels() const {
  for (const rt::Handle<Chunk>& slot : NeighborChunks) {
    const Chunk* neighbour = slot.get();
    if (neighbour && !neighbour->VoxelsDone) return false;
  }
  return true;
}

rt::Task Chunk::AddToQueueWhenReadyRoutine() {
  for (;;) {
    if (VoxelsDone && PresentNeighboursHaveVoxels()) {
      ChunkManager::AddChunkToUpdateQueue(*this);
      co_return;
    }
    // A new spawn request replaces the sequence: the chunk stays Fresh and is prepared again later.
    if (ChunkManager::StopSpawning) co_return;
    // Only voxels arriving here or around, a neighbour going, or a stop can change the answer.
    co_await rt::WaitSignals{&neighbourhoodChanged_, &ChunkManager::SpawnStopped.get()};
  }
}

void Chunk::VoxelsArrived() {
  if (VoxelsDone) WakeChunksAround();
}

// This chunk and the six at the grid positions around it, whose slots may hold it.
void Chunk::WakeChunksAround() const {
  const_cast<rt::Signal&>(neighbourhoodChanged_).Raise();
  if (!ChunkManager::Initialized) return;
  for (const Index& step : kSlotOffsets)
    if (Chunk* around =
            ChunkManager::GetChunkComponent(ChunkIndex.x + step.x, ChunkIndex.y + step.y, ChunkIndex.z + step.z))
      around->neighbourhoodChanged_.Raise();
}

void Chunk::RefreshAfterFrameStep() {
  SetHookActive(rt::ComponentList::LateUpdate, EnableTimeout || FlaggedToUpdate || flaggedToRemove);
}

void Chunk::RebuildMesh() {
  ChunkMeshBuilder* creator = meshCreator.get();
  if (!creator) {
    rt::Log::Error("Voxaria: Chunk {} has no ChunkMeshCreator; no mesh is built.", ChunkIndex.ToString());
    return;
  }
  creator->RebuildMesh();
  ConnectNeighbors();
}

void Chunk::OnLateUpdate() {
  CountLifetime();
  RebuildIfFlagged();
  RemoveIfFlagged();
  RefreshAfterFrameStep();
}

void Chunk::CountLifetime() {
  if (!Engine::EnableChunkTimeout || !EnableTimeout) return;
  Lifetime += runtime().time().deltaTime;
  if (Lifetime > Engine::ChunkTimeout) flaggedToRemove = true;
}

void Chunk::RebuildIfFlagged() {
  // Without voxels (or meshes) the flag stays set and the rebuild happens in a later frame. A chunk that
  // waits for its first mesh (a neighbour's tree reaching in flags it) gets it from the update queue,
  // within the frame budget and from the same voxels: a rebuild here would be thrown away.
  if (!FlaggedToUpdate || !VoxelsDone || DisableMesh || !Engine::GenerateMeshes || WaitsForAFirstMesh()) return;
  // The edge of a fresh world holds dozens of these at once when its sequence ends: they share the
  // frame's chunk budget with first meshes instead of all landing in one frame. The flag stays set, and
  // with it the after-frame step, until the chunk's turn.
  if (Fresh && !ChunkManager::MayRebuildAtTheEdge()) return;
  FlaggedToUpdate = false;
  RebuildMesh();
}

// Queued, or a spawn sequence runs that may still prepare the neighbours it waits for. A Fresh chunk
// whose readiness no running sequence will complete (the outer ring, whose outward neighbours never get
// voxels) is rebuilt after the frame like any other, so what a tree wrote into it is drawn.
bool Chunk::WaitsForAFirstMesh() const {
  if (!Fresh) return false;
  if (ChunkManager::SpawningChunks) return true;
  const auto& queue = ChunkManager::chunkUpdateQueue.get();
  return std::any_of(queue.begin(), queue.end(), [this](const rt::Handle<Chunk>& q) { return q.get() == this; });
}

void Chunk::RemoveIfFlagged() {
  if (!flaggedToRemove) return;
  if (Engine::SaveVoxelData) {
    // A world save reads the chunks while it runs, and each frame saves at most MaxChunkSaves of them:
    // the chunk stays, flagged, visible and editable, and is tried again after the next frame.
    if (ChunkStorage::SavingChunks) return;
    int& saves = ChunkManager::SavesThisFrame.get();
    if (saves >= Engine::MaxChunkSaves) return;
    ++saves;
    SaveChunkData();
  }
  runtime().Destroy(object());
}

void Chunk::SaveChunkData() {
  if (!Engine::SaveVoxelData) {
    rt::Log::Warning("Voxaria: Saving is disabled. You can enable it in the Engine Settings.");
    return;
  }
  if (rt::device::IsWebPlayer()) return;
  // A chunk whose voxels were never filled (a neighbour made only to fill a slot) holds air where the
  // stored world may hold terrain: saving it would overwrite that terrain.
  if (!VoxelsDone) return;
  auto* files = GetComponent<ChunkStorage>();
  if (!files) {
    rt::Log::Error("Voxaria: Chunk {} has no ChunkDataFiles component; it is not saved.", ChunkIndex.ToString());
    return;
  }
  files->SaveData();
}

rt::Task Chunk::RequestVoxelData() {
  // Until the peer is a connected client no request can be open.
  while (!ConnectedAsClient(runtime())) {
    CurrentChunkDataRequests = 0;
    co_await rt::NextFrame{};
  }
  const int limit = Engine::MaxChunkDataRequests;
  while (limit != 0 && CurrentChunkDataRequests >= limit) co_await rt::NextFrame{};
  // The network object follows the connection from the host; the request goes through it.
  while (!NetworkServerLink() && ConnectedAsClient(runtime())) co_await rt::NextFrame{};
  ServerLink* link = NetworkServerLink();
  if (!link) {
    rt::Log::Warning("Voxaria: Chunk {}: the connection went before its voxels could be requested.",
                     ChunkIndex.ToString());
    dataRequested_ = false;
    co_return;
  }
  ++CurrentChunkDataRequests.get();
  link->RequestChunkData(ChunkIndex);
}

void Chunk::AskServerOnce() {
  if (std::exchange(dataRequested_, true)) return;
  StartTask(RequestVoxelData());
}

ServerLink* NetworkServerLink() {
  const rt::Object* network = Engine::VoxariaNetwork->get();
  return network ? network->GetComponent<ServerLink>() : nullptr;
}

// ---- position conversions ----

std::optional<Index> Chunk::PositionToVoxelIndex(glm::vec3 position) const {
  const glm::vec3 local = transform().InverseTransformPoint(position);
  const auto x = RoundHalfToEven(local.x), y = RoundHalfToEven(local.y), z = RoundHalfToEven(local.z);
  if (!x || !y || !z) {
    rt::Log::Error("Voxaria: Chunk {}: the position {} has no voxel index; refused.", ChunkIndex.ToString(),
                   PositionText(position));
    return std::nullopt;
  }
  return Index(*x, *y, *z);
}

std::optional<Index> Chunk::PositionToVoxelIndex(glm::vec3 position, glm::vec3 normal, bool returnAdjacent) const {
  constexpr float kIntoCell = 0.25f;
  return PositionToVoxelIndex(position + normal * (returnAdjacent ? kIntoCell : -kIntoCell));
}

}  // namespace Voxaria
