/*
 * Turns a chunk's voxel bytes into quads in chunk-local coordinates. BuildGeometry visits the
 * solid voxels, IsTransparent asks ReadByte about the six cells around each, and BuildFace appends
 * a quad where the answer lets the face show. ReadByte tries the chunk's own map, then a side map,
 * then the terrain rule, so a missing neighbour still gives an answer. WriteGeometry then hands
 * the finished lists to the mesh. The input's own map must be set before the scan starts.
 */
#include "altworld/chunk_geometry.h"

#include <glm/geometric.hpp>
#include <utility>

#include "runtime/render/mesh.h"

namespace {

// The neighbour map that holds local (x, y, z) beside this chunk, with the index translated into it.
const ChunkMap* SideMap(const FaceScanInput& input, int& x, int& z) {
  const int w = input.map->width();
  // Taken before x or z is shifted, so a shift cannot satisfy a later test. Diagonal cells,
  // outside on both axes, match no side and go to the terrain rule. With w = 16, x = -1 becomes 15
  // in the MinusX map.
  const bool xInside = x >= 0 && x < w, zInside = z >= 0 && z < w;
  int side = -1;
  if (zInside && x < 0) side = FaceScanInput::MinusX, x += w;
  if (zInside && x >= w && side < 0) side = FaceScanInput::PlusX, x -= w;
  if (xInside && z < 0) side = FaceScanInput::MinusZ, z += w;
  if (xInside && z >= w) side = FaceScanInput::PlusZ, z -= w;
  if (side < 0) return nullptr;
  const ChunkMap* map = input.sides[std::size_t(side)].get();
  // The shift by w is only right for a map of equal size.
  if (!map || map->width() != w || map->height() != input.map->height()) return nullptr;
  return map;
}

}  // namespace

std::uint8_t ReadByte(const FaceScanInput& input, int x, int y, int z) {
  const ChunkMap& map = *input.map;
  if (y < 0 || y >= map.height()) return 0;
  if (map.Contains(x, y, z)) return map.At(x, y, z);
  // SideMap shifts these copies; the terrain rule below still needs the unshifted x and z.
  int sx = x, sz = z;
  if (const ChunkMap* side = SideMap(input, sx, sz); side && side->Contains(sx, y, sz)) return side->At(sx, y, sz);
  const glm::vec3 pos = glm::vec3(float(x), float(y), float(z)) + input.origin;
  return GetTheoreticalByte(pos, map.height(), input.offsets);
}

bool IsTransparent(const FaceScanInput& input, int x, int y, int z) {
  // Keeps the underside of the bottom layer from getting faces, although ReadByte returns 0 there.
  if (y < 0) return false;
  return ReadByte(input, x, y, z) == 0;
}

void BuildFace(std::uint8_t blockType, glm::vec3 corner, glm::vec3 up, glm::vec3 right, bool reversed,
               ChunkGeometry& geometry) {
  const auto n = static_cast<std::uint32_t>(geometry.vertices.size());
  geometry.vertices.push_back(corner);
  geometry.vertices.push_back(corner + up);
  geometry.vertices.push_back(corner + up + right);
  geometry.vertices.push_back(corner + right);
  // Block types count from 1: type 1 spans u 0.0625 to 0.125, type 2 starts at 0.3125.
  const float umin = 0.0625f + float(blockType - 1) * 0.25f;
  const float vmin = 0.9375f;
  geometry.uvs.emplace_back(umin, vmin);
  geometry.uvs.emplace_back(umin, vmin + 0.0625f);
  geometry.uvs.emplace_back(umin + 0.0625f, vmin + 0.0625f);
  geometry.uvs.emplace_back(umin + 0.0625f, vmin);
  if (reversed)
    geometry.triangles.insert(geometry.triangles.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
  else
    geometry.triangles.insert(geometry.triangles.end(), {n + 1, n, n + 2, n + 3, n + 2, n});
  // Follows the winding chosen above; up and right are perpendicular unit vectors in kFaces, so
  // the product already has length 1.
  const glm::vec3 normal = reversed ? glm::cross(up, right) : -glm::cross(up, right);
  geometry.normals.insert(geometry.normals.end(), 4, normal);
}

namespace {

// One side of a unit voxel: the cell to test, and the quad relative to the voxel's minimum corner.
// `reversed` must make the normal point toward `neighbour`: for -z, up x right is already (0, 0,
// -1), so it is true.
struct FaceRule {
  glm::ivec3 neighbour;
  glm::vec3 corner;
  glm::vec3 up;
  glm::vec3 right;
  bool reversed;
};

// In the scan's order: -x, +x, -y, +y, -z, +z.
const FaceRule kFaces[6] = {
    {{-1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, false}, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, true},
    {{0, -1, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, false}, {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, true},
    {{0, 0, -1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, true},  {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, false},
};

}  // namespace

ChunkGeometry BuildGeometry(const FaceScanInput& input) {
  ChunkGeometry geometry;
  const ChunkMap& map = *input.map;
  for (int x = 0; x < map.width(); ++x)
    for (int y = 0; y < map.height(); ++y)
      for (int z = 0; z < map.width(); ++z) {
        const std::uint8_t block = map.At(x, y, z);
        if (block == 0) continue;
        const glm::vec3 at = glm::vec3(float(x), float(y), float(z));
        for (const FaceRule& face : kFaces) {
          const glm::ivec3 n = glm::ivec3(x, y, z) + face.neighbour;
          if (IsTransparent(input, n.x, n.y, n.z))
            BuildFace(block, at + face.corner, face.up, face.right, face.reversed, geometry);
        }
      }
  return geometry;
}

void WriteGeometry(ChunkGeometry geometry, rt::Mesh& mesh) {
  mesh.SetVertices(std::move(geometry.vertices));
  mesh.SetUVs(std::move(geometry.uvs));
  mesh.SetTriangles(std::move(geometry.triangles), 0);
  mesh.RecalculateBounds();
  mesh.SetNormals(std::move(geometry.normals));
}
