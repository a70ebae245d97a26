// Turns a chunk's voxel ids into its meshes: the render mesh (one textured quad per visible cube face,
// one sub-mesh per material of the chunk's renderer, blocks with a mesh of their own copied in whole),
// the solid collider (the chunk's own mesh collider) and the no-collide collider (a child on layer 26,
// which the player walks through and the voxel ray cast still hits).
//
// Each rebuild recomputes everything from the voxels (no incremental update, no merging of faces). The
// lists below collect one rebuild; the mesh write hands them to the meshes and leaves them empty, so
// between rebuilds every list is empty and every counter is 0.
//
// A render mesh stays below the 16-bit vertex limit that mobile GPUs index with: past it the geometry
// so far moves into a mesh container child and the rebuild goes on in empty render lists. Collider
// geometry is not split: it is gathered over the whole rebuild and written once at the end, so a chunk
// that spills keeps every collider.
//
// Contents:
//   RebuildMesh: the steps of one rebuild, in order
//   the voxel loop, the face exposure rule and the enclosure test
//   AddCubeFaces, AddFaceQuad: the geometry, collider quad and texture coordinates of the faces of a cube
//   AddCustomMesh, AddCubeColliderMesh: blocks with their own mesh, voxel-sized colliders
//   SpillToMeshContainer, ApplyMeshData: the mesh writes
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "core/chunk.h"
#include "core/chunk_mesh_builder.h"
#include "core/voxel.h"
#include "meshing/block_face_table.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"
#include "runtime/render/mesh.h"

namespace Voxaria {

class ChunkMeshCreator : public ChunkMeshBuilder {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ChunkMeshCreator";

  // A render mesh never holds more vertices than this; the spill keeps it so.
  static constexpr std::size_t kSpillAfterFaceAbove = 65530;  // a cube face past this ends the mesh
  static constexpr std::size_t kVertexIndexLimit = 65535;     // a custom mesh reaching this starts a new one

  // ---- what one rebuild collects ----
  std::vector<std::vector<std::uint32_t>> submeshTriangles;  // list i becomes sub-mesh i
  std::vector<std::uint32_t> noCollideTriangles;
  std::vector<glm::vec3> noCollideVertices;
  std::vector<std::uint32_t> colliderTriangles;
  std::vector<glm::vec3> colliderVertices;
  std::vector<glm::vec2> renderUVs;
  std::vector<glm::vec3> renderVertices;

  rt::Handle<Chunk> chunk;
  // The one-voxel cube, centred on its origin, used for voxel-sized colliders; the runtime's unit cube
  // unless something else is set before the first rebuild.
  std::shared_ptr<rt::Mesh> Cube;
  int renderVertexCount = 0;
  bool initialized = false;
  rt::Handle<rt::Object> noCollideObject;
  int noCollideVertexCount = 0;
  int sideLength = 0;
  int colliderVertexCount = 0;

  // Rebuilds the chunk's meshes from its voxels.
  void RebuildMesh() override;
  // Caches the chunk, its side length and one triangle list per material of the renderer.
  void Initialize();
  // True when all six neighbours of the voxel are solid (a missing neighbour chunk counts as block 0).
  bool CheckAllAdjacent(int x, int y, int z) const;

  // The two halves of a rebuild after its preparation, public so that a benchmark can time them apart.
  // BuildMeshData runs the voxel loop into the lists (spilling into containers as it goes);
  // ApplyMeshData writes what is left into `target`, writes the colliders, and empties every list.
  void BuildMeshData();
  void ApplyMeshData(rt::Mesh& target);

  // The Cube mesh at voxel (x, y, z), into the solid collider (true) or the no-collide collider (false).
  void AddCubeColliderMesh(int x, int y, int z, bool solid);
  // Moves the render geometry collected so far into a new mesh container child of the chunk.
  void SpillToMeshContainer();

 private:
  struct VoxelPass;
  // Appends one cube face: four corners, their texture coordinates and two triangles, and for collider
  // type cube the face's quad in the solid collider.
  void AddFaceQuad(const BlockFaces& block, int side, int x, int y, int z);
  // The faces of one cube: bit f of `faces` set adds the face kFaceOrder[f] of the voxel loop.
  void AddCubeFaces(const BlockFaces& block, unsigned faces, int x, int y, int z);
  // Appends a block's own mesh, turned and moved to the voxel, and its collider.
  void AddCustomMesh(std::uint16_t id, const BlockFaces& block, int x, int y, int z);
  void AddCustomMeshCollider(const BlockFaces& block, glm::vec3 centre, int x, int y, int z);

  void DestroyChildren();
  void PrepareCube();
  void ReserveLikeLastRebuild();
  void ReportSkipped(const std::vector<std::uint16_t>& skippedIds, int skippedCount) const;
  std::shared_ptr<rt::Mesh> OwnRenderMesh();
  rt::Object* MakeMeshContainer();
  void WriteRenderMesh(rt::Mesh& target);
  void WriteColliders();
  void WriteNoCollideChild(std::shared_ptr<rt::Mesh> mesh);
  void ClearRenderData();
  void ClearMeshData();

  // Settings read once per rebuild: every read of a per-runtime static costs a look-up.
  bool generateColliders_ = false;
  bool spillRefused_ = false;  // no usable container this rebuild: the render lists simply grow
  // One segment of a row of voxels as bit masks, one bit per voxel; the layout is described with the
  // voxel loop.
  struct RowBits {
    std::uint64_t hidesOpaque = 0;  // a solid or semi-transparent cube's face towards these is hidden
    std::uint64_t hidesClear = 0;   // a transparent cube's face towards these is hidden
    std::uint64_t unloaded = 0;     // in a chunk that is not loaded
    std::uint64_t opaqueCubes = 0;  // drawable cubes, solid or semi-transparent
    std::uint64_t clearCubes = 0;   // drawable cubes, transparent
    std::uint64_t visit = 0;        // voxels visited whatever their faces (see the voxel loop)
  };
  std::vector<RowBits> rowBits_;            // the voxel loop's rows, kept between rebuilds
  std::vector<std::uint8_t> blockCodes_;    // the voxel loop's per-id row code, kept between rebuilds
  std::vector<std::uint64_t> pendingBits_;  // the voxel loop's voxels to visit, kept between rebuilds
  std::vector<glm::vec3> cubeVertices_;
  std::vector<std::uint32_t> cubeIndices_;

  // The sizes of the last write, so the next rebuild reserves once instead of growing its lists.
  std::size_t lastVertexCount_ = 0;
  std::vector<std::size_t> lastTriangleCounts_;

  // Shared by every chunk of the runtime: rebuilds run one at a time on the main thread.
  static inline rt::PerRuntime<BlockFaceTable> blockFaces;
};

}  // namespace Voxaria
