// The mesher's pass: a chunk's voxel ids, the layers of its six neighbours that touch it and the block
// face table in; plain lists of vertices, texture coordinates and triangle indices out. It touches no
// object or component, so tests, benchmarks and background work can call it on plain data. The
// ChunkMeshCreator gathers its input from a chunk and writes its lists into the chunk's meshes.
//
// What the lists hold:
//   - render geometry: one textured quad per visible cube face with its face's normal, one triangle list
//     per material, blocks with a mesh of their own copied in whole (with the normals the block face
//     table worked out for that mesh). A render mesh stays below the 16-bit vertex limit that
//     mobile GPUs index with: past it the geometry so far is moved to `spilled` (one mesh container each,
//     in order) and the pass goes on in empty render lists, whose indices start at 0 again;
//   - the solid collider: a quad per drawn face of a cube-collider block, the mesh of a mesh-collider
//     block, the cube of a custom block with a cube collider;
//   - the no-collide collider: a voxel-sized cube per block the player walks through, so that the voxel
//     ray cast still hits it.
// Collider geometry is not split: it is gathered over the whole pass, and carries no normals (collision
// never reads them).
//
// Contents:
//   NeighbourLayer, ChunkMeshInput: what the pass reads
//   ChunkMeshLists: what it writes
//   MeshPassScratch: the working memory one pass needs, kept for the next one (one per runtime or thread)
//   BuildChunkMeshLists: the pass
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <span>
#include <vector>

#include "meshing/block_face_table.h"

namespace Voxaria {

// The layer of a neighbour chunk that touches the chunk being meshed: side² ids, the one at (a, b) being
// ids[a * stepA + b * stepB], where (a, b) is (x, z) for the neighbours up and down, (y, z) for right and
// left, and (x, y) for forward and back. The forward and back layers are contiguous (stepA 1, stepB
// side). No ids: that neighbour is not loaded.
struct NeighbourLayer {
  const std::uint16_t* ids = nullptr;
  std::ptrdiff_t stepA = 0;
  std::ptrdiff_t stepB = 0;
};

struct ChunkMeshInput {
  std::span<const std::uint16_t> voxels;  // side³ ids, at x + y·side + z·side²
  int side = 0;
  int bound = 0;                             // only voxels with all three coordinates below it are meshed
  std::array<NeighbourLayer, 6> neighbours;  // indexed by Direction
  bool showBorderFaces = false;              // faces towards a neighbour that is not loaded are drawn
  bool generateColliders = false;
  // The one-voxel cube of voxel-sized colliders, centred on its origin.
  std::span<const glm::vec3> cubeVertices;
  std::span<const std::uint32_t> cubeIndices;
};

// The corners' lowest and highest coordinates, gathered as they are written; empty while low > high.
struct CornerBounds {
  glm::vec3 low{std::numeric_limits<float>::infinity()};
  glm::vec3 high{-std::numeric_limits<float>::infinity()};
  void Take(glm::vec3 lowest, glm::vec3 highest) {
    low = glm::min(low, lowest);
    high = glm::max(high, highest);
  }
};

// A render mesh's lists: vertices, one texture coordinate and one normal each, one triangle list per
// material, and the vertices' bounds. Every index names a vertex of the same lists, so the mesh takes
// them without checking.
struct RenderLists {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec3> normals;
  std::vector<std::vector<std::uint32_t>> triangles;
  CornerBounds bounds;
};

struct ChunkMeshLists {
  // A render mesh never holds more vertices than this; the spill keeps it so.
  static constexpr std::size_t kSpillAfterFaceAbove = 65530;  // a cube face past this ends the mesh
  static constexpr std::size_t kVertexIndexLimit = 65535;     // a custom mesh reaching this starts a new one

  // The render geometry before each spill, in order.
  std::vector<RenderLists> spilled;
  // The render geometry after the last spill: list i of submeshTriangles becomes sub-mesh i.
  std::vector<std::vector<std::uint32_t>> submeshTriangles;
  std::vector<glm::vec2> renderUVs;
  std::vector<glm::vec3> renderNormals;
  std::vector<glm::vec3> renderVertices;
  CornerBounds renderBounds;
  std::vector<std::uint32_t> colliderTriangles;
  std::vector<glm::vec3> colliderVertices;
  std::vector<std::uint32_t> noCollideTriangles;
  std::vector<glm::vec3> noCollideVertices;
  // The sizes of renderVertices, colliderVertices and noCollideVertices: the next quad's first index.
  int renderVertexCount = 0;
  int colliderVertexCount = 0;
  int noCollideVertexCount = 0;
  // Voxels left out because their id has no block type or names no material: how many, and their ids in
  // the order they were met.
  int skippedCount = 0;
  std::vector<std::uint16_t> skippedIds;

  // Empties every list (keeping one triangle list per material) for a pass.
  void Start(std::size_t materialCount);
  // Moves the render lists to `spilled` and starts them again empty.
  void Spill();
  // Empties every list, as after a mesh write.
  void Clear();
};

// The pass's working memory. Its size follows the chunk's side, not its contents, so one per runtime (or
// per thread) serves every chunk: the pass resizes what it needs and leaves the rest for the next one.
struct MeshPassScratch {
  // One segment of a row of voxels as bit masks, one bit per voxel (chunk_mesh_pass.cpp describes the layout).
  struct RowBits {
    std::uint64_t hidesOpaque = 0;  // a solid or semi-transparent cube's face towards these is hidden
    std::uint64_t hidesClear = 0;   // a transparent cube's face towards these is hidden
    std::uint64_t unloaded = 0;     // in a chunk that is not loaded
    std::uint64_t opaqueCubes = 0;  // drawable cubes, solid or semi-transparent
    std::uint64_t clearCubes = 0;   // drawable cubes, transparent
    std::uint64_t visit = 0;        // voxels visited whatever their faces
  };
  std::vector<RowBits> rows;
  std::vector<std::uint8_t> codes;     // per id, how it fills the rows
  std::vector<std::uint64_t> pending;  // per segment of the chunk's rows, the voxels to visit
  std::vector<std::uint8_t> endCodes;
  std::vector<RowBits> endBits;
  std::vector<std::uint8_t> layerCodes;
  std::vector<std::size_t> sharedRows;
  // For callers: the neighbour layers that had to be copied rather than pointed at, and the cube's lists.
  std::array<std::vector<std::uint16_t>, 6> copiedLayers;
  std::vector<glm::vec3> cubeVertices;
  std::vector<std::uint32_t> cubeIndices;
};

// Appends the chunk's geometry to `out`, which Start has prepared with one triangle list per material of
// the table's last StartRebuild. The table fills the entries it does not hold yet (or no longer holds
// good) from the engine's block table, reporting bad ids as it goes; a custom block without a mesh is
// reported for every voxel.
void BuildChunkMeshLists(const ChunkMeshInput& input, BlockFaceTable& table, MeshPassScratch& scratch,
                         ChunkMeshLists& out);

}  // namespace Voxaria
