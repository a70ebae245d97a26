// The face scan of a chunk's mesh build: one textured quad for every face of a solid voxel whose
// neighbour on that side is transparent. It runs on a pool thread, so it reads only what its input holds:
// the chunk's own map, the maps of the four chunks beside it that were listed when the build began, and
// the terrain settings for every other voxel. Each map is read within its own size.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "altworld/terrain.h"

namespace rt {
class Mesh;
}

struct ChunkGeometry {
  std::vector<glm::vec3> vertices;       // four per face, none shared
  std::vector<glm::vec2> uvs;            // one per vertex
  std::vector<std::uint32_t> triangles;  // six per face
  // One per vertex: its face's normal, toward the transparent neighbour. These are exactly the normals a
  // mesh recomputes from the triangles, as no vertex is shared, so the main thread need not recompute them.
  std::vector<glm::vec3> normals;
};

// Everything one scan reads, fixed when the build begins.
struct FaceScanInput {
  enum Side { MinusX, PlusX, MinusZ, PlusZ };
  std::shared_ptr<const ChunkMap> map;
  // The map of the chunk beside this one on each side, or none: the terrain rule answers there. A map is
  // used only when it has this chunk's size.
  std::array<std::shared_ptr<const ChunkMap>, 4> sides;
  glm::vec3 origin{0.0f};
  NoiseOffsets offsets;
};

// The byte at chunk-local (x, y, z), which may lie outside the chunk: 0 above and below it; this chunk's
// map inside it; beside it the neighbour's map or, without one, the terrain rule at that position.
std::uint8_t ReadByte(const FaceScanInput& input, int x, int y, int z);

// Below the chunk counts as opaque, above it as air.
bool IsTransparent(const FaceScanInput& input, int x, int y, int z);

// Appends the quad corner, corner + up, corner + up + right, corner + right, textured from the atlas cell
// of `blockType`, with two triangles facing the side that `reversed` names (up x right when reversed, its
// opposite otherwise) and that side's normal at each corner.
void BuildFace(std::uint8_t blockType, glm::vec3 corner, glm::vec3 up, glm::vec3 right, bool reversed,
               ChunkGeometry& geometry);

// The whole scan, voxel by voxel (x outer, z inner), each voxel's faces in the order -x, +x, -y, +y, -z, +z.
ChunkGeometry BuildGeometry(const FaceScanInput& input);

// The main thread's part of a build: writes the scan's lists into `mesh` in the order vertices, texture
// coordinates, indices, then the bounds and the normals.
void WriteGeometry(ChunkGeometry geometry, rt::Mesh& mesh);
