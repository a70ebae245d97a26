// A chunk: a cube of SideLength³ voxel ids at one place of the chunk grid, linked to the six chunks that
// share its faces.
//
// Every voxel read and write of the world goes through a chunk. A position past a face continues in the
// neighbour on that side (the walk resolves x, then y, then z, one chunk per step); where a needed
// neighbour is missing a read gives kUnloadedVoxel and a write is dropped. Nothing ever touches memory
// outside the voxel array: the "simple" accessors refuse positions outside the chunk and say so.
//
// Contents:
//   fields (life flags, editor-set templates, neighbour slots)
//   creation (placement, registration)
//   voxel access (walking and simple forms)
//   neighbours (GetNeighbors, ConnectNeighbors, UpdateNeighborsIfNeeded)
//   filling (ClearVoxelData, CreateVoxel)
//   life (per-frame and after-frame steps, readiness, rebuild, removal, saving, data requests)
//   position conversions inside the chunk
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/chunk_mesh_builder.h"
#include "core/index.h"
#include "core/voxel.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"
#include "runtime/tasks/task.h"

namespace Voxaria {

class Chunk : public rt::Component {
 public:
  // Writes to the life flags keep the chunk's after-frame step (and its neighbours' readiness) in step:
  // the step runs only while the chunk has something to do after a frame.
  struct LifeChanged {
    void operator()(Chunk& chunk) const { chunk.RefreshAfterFrameStep(); }
  };
  struct VoxelsChanged {
    void operator()(Chunk& chunk) const { chunk.VoxelsArrived(); }
  };

  static constexpr std::string_view kTypeName = "Voxaria.Chunk";
  static void Describe(rt::FieldTable<Chunk>& f) {
    f.Field("MeshContainer", &Chunk::MeshContainer).Field("ChunkCollider", &Chunk::ChunkCollider);
  }

  // ---- where the chunk is and where it stands in its life ----
  Index ChunkIndex;
  bool DisableMesh = false;                                            // no mesh is ever built for it
  bool Empty = false;                                                  // every voxel is 0
  rt::Notified<bool, Chunk, LifeChanged> EnableTimeout{*this, false};  // Lifetime counts; the chunk times out
  rt::Notified<bool, Chunk, LifeChanged> FlaggedToUpdate{*this, false};
  rt::Notified<bool, Chunk, VoxelsChanged> VoxelsDone{*this, false};  // loaded, generated or received
  bool Fresh = true;                                                  // not yet through the update queue
  float Lifetime = 0.0f;

  // ---- editor-set templates for the extra children that the mesh builder makes ----
  rt::Handle<rt::Object> MeshContainer;
  rt::Handle<rt::Object> ChunkCollider;

  // The mesh builder of the same object (the ChunkMeshCreator), through the interface core defines.
  rt::Handle<ChunkMeshBuilder> meshCreator;

  // Indexed by Direction: up, down, right, left, forward, back. A destroyed neighbour reads as empty.
  std::array<rt::Handle<Chunk>, 6> NeighborChunks;

  // Chunk-data requests sent to the server and not yet answered.
  static inline rt::PerRuntime<int> CurrentChunkDataRequests{0};
  // An answer arrived (or will never come): one request slot is free again. The count never goes below 0.
  static void ReleaseChunkDataRequest();

  // ---- creation ----
  // Takes the grid index from the object's position, sizes and zeroes the voxels, registers the chunk and
  // moves the object to its world position. Without memory for the voxels it holds none and is never
  // registered: the chunk manager then destroys it.
  void OnCreate() override;
  void OnDestroy() override;

  int SideLength() const { return sideLength_; }
  int squaredSideLength() const { return squaredSideLength_; }
  int GetDataLength() const { return static_cast<int>(voxelData_.size()); }
  // Flat order: x + y·S + z·S², x varying fastest. Bulk readers and writers (the save files, the
  // network) use these; the array's length never changes outside ClearVoxelData and creation.
  std::span<const std::uint16_t> VoxelData() const { return voxelData_; }
  std::span<std::uint16_t> MutableVoxelData() { return voxelData_; }

  // ---- voxel access that follows neighbours ----
  std::uint16_t GetVoxel(int x, int y, int z) const;
  std::uint16_t GetVoxel(const Index& index) const { return GetVoxel(index.x, index.y, index.z); }
  // With updateMesh the chunk that receives the voxel, and its neighbours on the borders the voxel
  // touches, are flagged for a rebuild after the frame.
  void SetVoxel(int x, int y, int z, std::uint16_t data, bool updateMesh);
  void SetVoxel(const Index& index, std::uint16_t data, bool updateMesh) {
    SetVoxel(index.x, index.y, index.z, data, updateMesh);
  }

  // ---- voxel access inside this chunk only: a position outside is refused (none / false, logged) ----
  std::optional<std::uint16_t> GetVoxelSimple(int x, int y, int z) const;
  std::optional<std::uint16_t> GetVoxelSimple(const Index& index) const {
    return GetVoxelSimple(index.x, index.y, index.z);
  }
  std::optional<std::uint16_t> GetVoxelSimple(int arrayIndex) const;
  bool SetVoxelSimple(int x, int y, int z, std::uint16_t data);
  bool SetVoxelSimple(const Index& index, std::uint16_t data) {
    return SetVoxelSimple(index.x, index.y, index.z, data);
  }
  bool SetVoxelSimple(int arrayIndex, std::uint16_t data);

  // One step in a direction; a value outside the six directions logs an error and gives (x, y, z).
  Index GetAdjacentIndex(int x, int y, int z, Direction direction) const;
  Index GetAdjacentIndex(const Index& index, Direction direction) const {
    return GetAdjacentIndex(index.x, index.y, index.z, direction);
  }

  // World position of the chunk's local point (x, y, z), a voxel's centre; the index may lie outside.
  glm::vec3 VoxelIndexToPosition(int x, int y, int z) const;
  glm::vec3 VoxelIndexToPosition(const Index& index) const { return VoxelIndexToPosition(index.x, index.y, index.z); }

  // ---- neighbours ----
  // Flags the neighbours that share the border at (x, y, z), at most one per axis.
  void UpdateNeighborsIfNeeded(int x, int y, int z);
  // Fills empty slots from the chunk registry; true when all six are filled.
  bool GetNeighbors();
  // After a mesh build: a meshed neighbour that does not link back yet learns of this chunk and is
  // queued again, so its faces towards this chunk are rebuilt.
  void ConnectNeighbors();

  // ---- filling ----
  void ClearVoxelData();
  // Stored voxels when saving is on and some exist, otherwise the terrain generator; VoxelsDone after.
  void CreateVoxel();
  // Loads this chunk's stored voxels; false when none are stored.
  bool TryLoadVoxelData();
  // Queues the chunk for its first mesh once it and its present neighbours have voxels.
  void AddToQueueWhenReady();

  // ---- life ----
  void FlagToUpdate() { FlaggedToUpdate = true; }
  // Saved (within the per-frame budget) and destroyed after a frame.
  void FlagToRemove() {
    flaggedToRemove = true;
    RefreshAfterFrameStep();
  }
  bool IsFlaggedToRemove() const { return flaggedToRemove; }
  // A spawn sequence found the chunk back in range before its removal came.
  void ClearRemovalFlag() {
    flaggedToRemove = false;
    RefreshAfterFrameStep();
  }
  // The mesh creator's rebuild, then ConnectNeighbors.
  void RebuildMesh();
  // After a frame in which the chunk has something to do (a timeout that counts, a rebuild, a removal):
  // timeout, rebuild, removal, in that order. The chunk manager starts each frame's removal budget.
  void OnLateUpdate() override;
  // For a client that takes this chunk's voxels from the server: waits for a connection, a free request
  // slot and the network object, then asks. Run it with StartTask on the chunk. A joined device's
  // CreateVoxel starts it (once per chunk); the answer fills the chunk and sets VoxelsDone.
  rt::Task RequestVoxelData();

  // ---- position conversions ----
  // A world position in this chunk's local space, each component rounded (halves to even). None, with
  // an error line, for a position that is not finite or whose index leaves 32 bits.
  std::optional<Index> PositionToVoxelIndex(glm::vec3 position) const;
  // The position first moved 0.25 world units along the normal (returnAdjacent) or against it: the cell
  // in front of a face that a ray met, or the voxel behind it.
  std::optional<Index> PositionToVoxelIndex(glm::vec3 position, glm::vec3 normal, bool returnAdjacent) const;

 private:
  // The chunk that holds (x, y, z) after the walk, with the position made local to it; null when a
  // needed neighbour is missing.
  // Sizes and zeroes the voxels; false (logged, the chunk then holds none) when memory ran out.
  bool AllocateVoxels();
  const Chunk* Walk(int& x, int& y, int& z) const;
  Chunk* Walk(int& x, int& y, int& z);
  bool Contains(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < sideLength_ && y < sideLength_ && z < sideLength_;
  }
  int FlatIndex(int x, int y, int z) const { return x + y * sideLength_ + z * squaredSideLength_; }
  bool HasBuiltMesh() const;
  void LogOutside(int x, int y, int z, std::string_view operation) const;

  rt::Task AddToQueueWhenReadyRoutine();
  void AskServerOnce();
  bool PresentNeighboursHaveVoxels() const;
  void RefreshAfterFrameStep();
  void VoxelsArrived();
  void WakeChunksAround() const;
  bool WaitsForAFirstMesh() const;
  void CountLifetime();
  void RebuildIfFlagged();
  void RemoveIfFlagged();
  void SaveChunkData();

  bool flaggedToRemove = false;
  int sideLength_ = 0;
  int squaredSideLength_ = 0;
  std::vector<std::uint16_t> voxelData_;
  // The readiness routine that is waiting, if any: a second start while it waits adds nothing it would
  // not do itself.
  rt::TaskId readinessTask_ = 0;
  bool dataRequested_ = false;  // a joined device has asked the server for this chunk's voxels
  // Raised when this chunk or a chunk around it gets its voxels or goes: what the readiness routine waits
  // for, rather than looking every frame.
  rt::Signal neighbourhoodChanged_;
};

}  // namespace Voxaria
