// Turns a chunk's voxel ids into its render mesh: one textured quad per visible cube face, one sub-mesh
// per material of the chunk's renderer.
//
// Each rebuild recomputes everything from the voxels (no incremental update, no merging of faces). The
// lists below collect one rebuild; the mesh write hands them to the mesh and leaves them empty, so
// between rebuilds every list is empty and every counter is 0.
//
// Contents:
//   RebuildMesh: the steps of one rebuild, in order
//   the voxel loop and the face exposure rule
//   AddFaceQuad: the geometry and texture coordinates of one face
//   ApplyMeshData: the mesh write
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "core/chunk.h"
#include "core/voxel.h"
#include "meshing/block_face_table.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"
#include "runtime/render/mesh.h"

namespace Voxaria {

class ChunkMeshCreator : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ChunkMeshCreator";

  // ---- what one rebuild collects ----
  std::vector<std::vector<std::uint32_t>> submeshTriangles;  // list i becomes sub-mesh i
  // Collider geometry: the solid mesh goes to the chunk's own collider, the no-collide mesh to a child
  // on the no-collide layer. Filled by the collider rules, which are not part of the mesher yet.
  std::vector<std::uint32_t> noCollideTriangles;
  std::vector<glm::vec3> noCollideVertices;
  std::vector<std::uint32_t> colliderTriangles;
  std::vector<glm::vec3> colliderVertices;
  std::vector<glm::vec2> renderUVs;
  std::vector<glm::vec3> renderVertices;

  rt::Handle<Chunk> chunk;
  // The one-voxel cube, centred on its origin, used for voxel-sized colliders. Meshes cannot be set from
  // template files yet, so the colliders will supply it.
  std::shared_ptr<rt::Mesh> Cube;
  int renderVertexCount = 0;
  bool initialized = false;
  rt::Handle<rt::Object> noCollideObject;
  int noCollideVertexCount = 0;
  int sideLength = 0;
  int colliderVertexCount = 0;

  // Rebuilds the chunk's meshes from its voxels.
  void RebuildMesh();
  // Caches the chunk, its side length and one triangle list per material of the renderer.
  void Initialize();
  // True when all six neighbours of the voxel are solid (a missing neighbour chunk counts as block 0).
  bool CheckAllAdjacent(int x, int y, int z) const;

  // The two halves of a rebuild after its preparation, public so that a benchmark can time them apart.
  // BuildMeshData runs the voxel loop into the lists; ApplyMeshData writes them into `target` and
  // empties them.
  void BuildMeshData();
  void ApplyMeshData(rt::Mesh& target);

 private:
  struct VoxelPass;
  // Appends one cube face: four corners, their texture coordinates and two triangles.
  void AddFaceQuad(const BlockFaces& block, int side, int x, int y, int z);
  void DestroyChildren();
  void ReserveLikeLastRebuild();
  void ClearMeshData();
  void ReportSkipped(const std::vector<std::uint16_t>& skippedIds, int skippedCount) const;
  std::shared_ptr<rt::Mesh> OwnRenderMesh();

  // The sizes of the last rebuild, so the next one reserves once instead of growing its lists.
  std::size_t lastVertexCount_ = 0;
  std::vector<std::size_t> lastTriangleCounts_;

  // Shared by every chunk of the runtime: rebuilds run one at a time on the main thread.
  static inline rt::PerRuntime<BlockFaceTable> blockFaces;
};

}  // namespace Voxaria
