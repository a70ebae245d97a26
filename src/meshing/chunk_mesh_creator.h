// Turns a chunk's voxel ids into its meshes: the render mesh (one sub-mesh per material of the chunk's
// renderer), mesh containers for geometry past the 16-bit vertex limit, the solid collider (the chunk's
// own mesh collider) and the no-collide collider (a child on layer 26, which the player walks through and
// the voxel ray cast still hits).
//
// A rebuild gathers the pass's input from the chunk and its neighbours, runs the pass
// (chunk_mesh_pass.h) into `lists`, and writes the lists into the engine's meshes, leaving them empty:
// between rebuilds every list is empty and every counter is 0. Each rebuild recomputes everything from
// the voxels (no incremental update, no merging of faces). The pass's working memory and the block face
// table are shared by every chunk of the runtime, since rebuilds run one at a time on the main thread.
//
// Contents:
//   GatherMeshInput: the pass's input from a chunk
//   RebuildMesh: the steps of one rebuild, in order
//   the mesh writes: containers, the chunk's own render mesh, the colliders
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/chunk.h"
#include "core/chunk_mesh_builder.h"
#include "meshing/block_face_table.h"
#include "meshing/chunk_mesh_pass.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"
#include "runtime/render/mesh.h"

namespace rt {
class MeshCollider;
class MeshFilter;
class MeshRenderer;
}  // namespace rt

namespace Voxaria {

// The chunk's voxels and the layers of its neighbours that touch it, read where they lie; a neighbour of
// another side length is copied into `scratch` through the chunk's walk. Bound is the side; the settings
// and the cube are left for the caller.
ChunkMeshInput GatherMeshInput(const Chunk& chunk, MeshPassScratch& scratch);

class ChunkMeshCreator : public ChunkMeshBuilder {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ChunkMeshCreator";

  // What one rebuild collects.
  ChunkMeshLists lists;

  rt::Handle<Chunk> chunk;
  // The one-voxel cube, centred on its origin, used for voxel-sized colliders; the runtime's unit cube
  // unless something else is set before the first rebuild.
  std::shared_ptr<rt::Mesh> Cube;
  bool initialized = false;
  rt::Handle<rt::Object> noCollideObject;
  int sideLength = 0;

  // Rebuilds the chunk's meshes from its voxels.
  void RebuildMesh() override;
  // Caches the chunk, its side length and one triangle list per material of the renderer.
  void Initialize();
  // True when all six neighbours of the voxel are solid (a missing neighbour chunk counts as block 0).
  bool CheckAllAdjacent(int x, int y, int z) const;

  // The two halves of a rebuild after its preparation. BuildMeshData runs the pass into the lists and
  // moves spilled geometry into mesh containers; ApplyMeshData writes what is left into `target`, writes
  // the colliders, and empties every list.
  void BuildMeshData();
  void ApplyMeshData(rt::Mesh& target);

 private:
  void DestroyChildren();
  bool NothingToWrite() const;
  bool HoldsNothing(const rt::Mesh& target) const;
  void PrepareCube(MeshPassScratch& scratch);
  void ReserveLikeLastRebuild();
  void ReportSkipped() const;
  void WriteSpilled();
  void KeepSpilledInOwnMesh(std::size_t firstKept);
  std::shared_ptr<rt::Mesh> OwnRenderMesh();
  rt::Object* MakeMeshContainer();
  void WriteRenderMesh(rt::Mesh& target, RenderLists geometry);
  void WriteColliders();
  void WriteNoCollideChild(std::shared_ptr<rt::Mesh> mesh);

  // The object's own components, looked up on first use and kept while they live: a look-up tries every
  // component of the object in turn, and a rebuild asks for each of them.
  template <class T>
  T* Own(rt::Handle<T>& kept) const;

  // Settings read once per rebuild: every read of a per-runtime static costs a look-up.
  bool generateColliders_ = false;
  mutable rt::Handle<rt::MeshFilter> filter_;
  mutable rt::Handle<rt::MeshRenderer> renderer_;
  mutable rt::Handle<rt::MeshCollider> collider_;

  // The sizes of the last write, so the next rebuild reserves once instead of growing its lists.
  std::size_t lastVertexCount_ = 0;
  std::vector<std::size_t> lastTriangleCounts_;
  std::size_t lastColliderVertexCount_ = 0;
  std::size_t lastColliderIndexCount_ = 0;

  // Shared by every chunk of the runtime: rebuilds run one at a time on the main thread.
  static inline rt::PerRuntime<BlockFaceTable> blockFaces;
  static inline rt::PerRuntime<MeshPassScratch> passScratch;
  static inline rt::PerRuntime<std::shared_ptr<rt::Mesh>> unitCube;
};

}  // namespace Voxaria
