// A chunk of the second world: a cube of chunkWidth voxels whose bytes come from the terrain rule and
// whose one mesh is built once, its face scan on a pool thread. A chunk joins the shared chunk list, the
// only way other chunks and the world find it, once its mesh is applied.
//
// Life of a chunk: created by the world from its template; its start routine draws the noise offsets,
// waits for a slot of the work queue, builds the map and the mesh and joins the list; the world
// destroys it when it has drifted out of range, and it leaves the list then. A chunk destroyed while its
// scan runs never uploads and never joins; its slot is released all the same. A start routine that fails
// logs an error, frees the map and destroys the chunk, so that the world may fill the cell again.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "altworld/chunk_geometry.h"
#include "altworld/terrain.h"
#include "altworld/work_queue.h"
#include "runtime/object/object.h"
#include "runtime/tasks/task.h"

namespace rt {
class Mesh;
class MeshCollider;
class MeshFilter;
}  // namespace rt

class Chunk : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Chunk";

  // ---- shared by every chunk of a runtime ----
  // The listed chunk whose footprint (x in [origin.x, origin.x + width), z likewise; y plays no part)
  // holds pos, or none. Takes the chunk-list lock.
  static Chunk* FindChunk(glm::vec3 pos);
  // The first listed chunk, in list order, that `test` accepts; `test` runs under the chunk-list lock.
  static Chunk* FirstListed(const std::function<bool(const Chunk&)>& test);
  // The listed chunks, in the order they joined (a copy taken under the lock).
  static std::vector<Chunk*> ListedChunks();
  // The current world's chunkWidth; 0 when there is no world.
  static int width();
  static int height() { return width(); }
  // The one work queue, with as many slots as the runtime has processors.
  static WorkQueue& queue();

  // ---- per chunk ----
  std::shared_ptr<const ChunkMap> map;
  rt::Handle<rt::MeshCollider> meshCollider;
  rt::Handle<rt::MeshFilter> meshFilter;
  NoiseOffsets noiseOffsets;
  glm::vec3 cachedPosition{0.0f};
  std::shared_ptr<rt::Mesh> visualMesh;

  // The byte at chunk-local (x, y, z), which may lie outside the chunk (see ReadByte); beside it the
  // listed neighbour answers, or the terrain rule where there is none.
  std::uint8_t GetByte(int x, int y, int z) const;
  // The byte of the voxel holding world position pos, each axis floored.
  std::uint8_t GetByte(glm::vec3 pos) const;
  std::uint8_t GetTheoreticalByte(glm::vec3 pos) const;
  // Computes the map here and now. The start routine leaves it to the mesh build, which computes it on
  // the pool.
  void CalculateMap();
  // The mesh build: the map (unless the chunk has one already) and the face scan on a pool thread, the
  // upload on the main thread. Completes once the map is set and the mesh given to the mesh filter and
  // the mesh collider; fails with the first error.
  rt::Task CreateVisualMesh();

  bool listed() const { return listed_; }
  // True from the moment the build holds a slot of the work queue until it has been applied.
  bool meshing() const { return meshing_; }

  void OnStart() override;
  void OnDestroy() override;

 private:
  rt::Task StartRoutine();
  FaceScanInput SnapshotForScan() const;
  void ApplyGeometry(ChunkGeometry geometry);
  void Join();

  bool listed_ = false;
  bool meshing_ = false;
};
