#include "altworld/chunk.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "altworld/world.h"
#include "runtime/async/lock.h"
#include "runtime/async/run_on_pool.h"
#include "runtime/log/log.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/loop/runtime.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/render/mesh.h"
#include "runtime/render/mesh_filter.h"

namespace {

// What every chunk of one runtime shares: the list of listed chunks with its lock, and the work queue.
struct ChunkShared {
  explicit ChunkShared(int processors) : queue(processors) {}
  rt::Lock lock;
  std::vector<rt::Handle<Chunk>> chunks;
  WorkQueue queue;
};

rt::PerRuntime<std::shared_ptr<ChunkShared>> gShared;

ChunkShared& Shared() {
  std::shared_ptr<ChunkShared>& shared = gShared.get();
  if (!shared) shared = std::make_shared<ChunkShared>(rt::Runtime::Current().background().processorCount());
  return *shared;
}

}  // namespace

// ---- shared ----

Chunk* Chunk::FirstListed(const std::function<bool(const Chunk&)>& test) {
  ChunkShared& shared = Shared();
  const auto held = shared.lock.Hold();
  for (const rt::Handle<Chunk>& handle : shared.chunks)
    if (Chunk* chunk = handle.get(); chunk && test(*chunk)) return chunk;
  return nullptr;
}

Chunk* Chunk::FindChunk(glm::vec3 pos) {
  const float w = float(width());
  return FirstListed([&](const Chunk& c) {
    const glm::vec3 o = c.cachedPosition;
    return o.x <= pos.x && o.z <= pos.z && pos.x < o.x + w && pos.z < o.z + w;
  });
}

std::vector<Chunk*> Chunk::ListedChunks() {
  std::vector<Chunk*> listed;
  FirstListed([&](const Chunk& c) {
    listed.push_back(const_cast<Chunk*>(&c));
    return false;
  });
  return listed;
}

int Chunk::width() {
  const World* world = World::currentWorld();
  return world ? world->chunkWidth : 0;
}

WorkQueue& Chunk::queue() { return Shared().queue; }

// ---- voxel queries ----

std::uint8_t Chunk::GetByte(int x, int y, int z) const {
  if (!map || y < 0 || y >= map->height()) return 0;
  if (map->Contains(x, y, z)) return map->At(x, y, z);
  const glm::vec3 q = glm::vec3(float(x), float(y), float(z)) + cachedPosition;
  const Chunk* holder = FindChunk(q);
  if (holder == this) return 0;
  if (!holder) return GetTheoreticalByte(q);
  return holder->GetByte(q);
}

std::uint8_t Chunk::GetByte(glm::vec3 pos) const {
  const glm::vec3 d = pos - cachedPosition;
  return GetByte(int(std::floor(d.x)), int(std::floor(d.y)), int(std::floor(d.z)));
}

std::uint8_t Chunk::GetTheoreticalByte(glm::vec3 pos) const {
  return ::GetTheoreticalByte(pos, map ? map->height() : height(), noiseOffsets);
}

void Chunk::CalculateMap() {
  map = std::make_shared<const ChunkMap>(::CalculateMap(cachedPosition, width(), height(), noiseOffsets));
}

// ---- life ----

void Chunk::OnStart() { StartTask(StartRoutine()); }

rt::Task Chunk::StartRoutine() {
  try {
    const World* world = World::currentWorld();
    if (!world) throw std::runtime_error("there is no world");
    noiseOffsets = DrawNoiseOffsets(world->seed);
    cachedPosition = transform().position();
    meshCollider = rt::Handle<rt::MeshCollider>(GetComponent<rt::MeshCollider>());
    meshFilter = rt::Handle<rt::MeshFilter>(GetComponent<rt::MeshFilter>());
    const rt::Handle<Chunk> self(this);
    co_await queue().Enqueue([self]() -> rt::Task {
      if (!self) throw std::runtime_error("the chunk is gone");
      return self->CreateVisualMesh();
    });
    Join();
  } catch (const std::exception& e) {
    rt::Log::Error("Chunk at ({}, {}, {}) did not start: {}", cachedPosition.x, cachedPosition.y, cachedPosition.z,
                   e.what());
    map.reset();
    meshing_ = false;
    runtime().Destroy(object());
  }
}

void Chunk::Join() {
  ChunkShared& shared = Shared();
  const auto held = shared.lock.Hold();
  shared.chunks.emplace_back(this);
  listed_ = true;
}

void Chunk::OnDestroy() {
  ChunkShared& shared = Shared();
  const auto held = shared.lock.Hold();
  std::erase_if(shared.chunks, [this](const rt::Handle<Chunk>& c) { return c.get() == this || !c; });
}

// ---- the mesh ----

// The map is a pure function of the chunk's origin, size and offsets, so the pool computes it in the same
// job as the scan, and the main thread only takes both back: a frame in which many chunks start stays short.
rt::Task Chunk::CreateVisualMesh() {
  meshing_ = true;
  visualMesh = std::make_shared<rt::Mesh>();
  FaceScanInput input = SnapshotForScan();
  auto build = rt::RunOnPool([input = std::move(input), w = width()]() mutable {
    if (!input.map) input.map = std::make_shared<const ChunkMap>(::CalculateMap(input.origin, w, w, input.offsets));
    return std::make_pair(input.map, BuildGeometry(input));
  });
  auto [built, geometry] = co_await build;
  map = std::move(built);
  ApplyGeometry(std::move(geometry));
  meshing_ = false;
}

// The build reads only this: the maps are never written again, and the neighbours' maps stay alive as
// long as the build holds them, also when their chunks are destroyed meanwhile. A chunk without its map
// yet gets it computed by the build.
FaceScanInput Chunk::SnapshotForScan() const {
  const int w = width();
  if (w < 1) throw std::runtime_error("there is no world");
  FaceScanInput input;
  input.map = map;
  input.origin = cachedPosition;
  input.offsets = noiseOffsets;
  const float fw = float(w);
  const glm::vec3 beside[4] = {{-fw, 0, 0}, {fw, 0, 0}, {0, 0, -fw}, {0, 0, fw}};
  for (std::size_t side = 0; side < 4; ++side) {
    const glm::vec3 origin = cachedPosition + beside[side];
    const Chunk* neighbour = FindChunk(origin);
    if (neighbour && neighbour->map && neighbour->cachedPosition == origin) input.sides[side] = neighbour->map;
  }
  return input;
}

void Chunk::ApplyGeometry(ChunkGeometry geometry) {
  WriteGeometry(std::move(geometry), *visualMesh);
  if (!meshFilter) throw std::runtime_error("the chunk has no MeshFilter");
  if (!meshCollider) throw std::runtime_error("the chunk has no MeshCollider");
  meshFilter->sharedMesh = visualMesh;
  meshCollider->SetMesh(visualMesh);
}
