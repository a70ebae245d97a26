// The geometry of one face of a cube block: its four corners around the block's centre and their texture
// coordinates. The chunk mesher and the block held in the player's hand draw cubes from the same table, so a
// block looks the same in the world and in the hand.
#pragma once

#include <array>
#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Voxaria {

// Faces reach 0.0001 past the cube's edges within their own plane (kCubeFaceEdge) while lying exactly on
// its surface (kCubeFaceHalf), so neighbouring faces overlap a little and no hairline gaps show between them.
inline constexpr float kCubeFaceEdge = 0.5001f;
inline constexpr float kCubeFaceHalf = 0.5f;

// Corner offsets from the block's centre, per FaceSide, in corner order. For every side
// (corner 1 - corner 0) x (corner 3 - corner 0) points out of the block, and on the four side faces
// corners 0 and 1 are the upper edge. A face's triangles are corners (0, 1, 3) and (1, 2, 3).
inline constexpr std::array<std::array<glm::vec3, 4>, 6> kCubeFaceCorners = {{
    // up
    {{{-kCubeFaceEdge, kCubeFaceHalf, kCubeFaceEdge},
      {kCubeFaceEdge, kCubeFaceHalf, kCubeFaceEdge},
      {kCubeFaceEdge, kCubeFaceHalf, -kCubeFaceEdge},
      {-kCubeFaceEdge, kCubeFaceHalf, -kCubeFaceEdge}}},
    // down
    {{{-kCubeFaceEdge, -kCubeFaceHalf, -kCubeFaceEdge},
      {kCubeFaceEdge, -kCubeFaceHalf, -kCubeFaceEdge},
      {kCubeFaceEdge, -kCubeFaceHalf, kCubeFaceEdge},
      {-kCubeFaceEdge, -kCubeFaceHalf, kCubeFaceEdge}}},
    // right
    {{{kCubeFaceHalf, kCubeFaceEdge, -kCubeFaceEdge},
      {kCubeFaceHalf, kCubeFaceEdge, kCubeFaceEdge},
      {kCubeFaceHalf, -kCubeFaceEdge, kCubeFaceEdge},
      {kCubeFaceHalf, -kCubeFaceEdge, -kCubeFaceEdge}}},
    // left
    {{{-kCubeFaceHalf, kCubeFaceEdge, kCubeFaceEdge},
      {-kCubeFaceHalf, kCubeFaceEdge, -kCubeFaceEdge},
      {-kCubeFaceHalf, -kCubeFaceEdge, -kCubeFaceEdge},
      {-kCubeFaceHalf, -kCubeFaceEdge, kCubeFaceEdge}}},
    // forward
    {{{kCubeFaceEdge, kCubeFaceEdge, kCubeFaceHalf},
      {-kCubeFaceEdge, kCubeFaceEdge, kCubeFaceHalf},
      {-kCubeFaceEdge, -kCubeFaceEdge, kCubeFaceHalf},
      {kCubeFaceEdge, -kCubeFaceEdge, kCubeFaceHalf}}},
    // back
    {{{-kCubeFaceEdge, kCubeFaceEdge, -kCubeFaceHalf},
      {kCubeFaceEdge, kCubeFaceEdge, -kCubeFaceHalf},
      {kCubeFaceEdge, -kCubeFaceEdge, -kCubeFaceHalf},
      {-kCubeFaceEdge, -kCubeFaceEdge, -kCubeFaceHalf}}},
}};

// The way each face shows, per FaceSide: (corner 1 - corner 0) x (corner 3 - corner 0), normalised. Every
// corner of a face takes it, as a normal recalculated from the face's two triangles would be.
inline constexpr std::array<glm::vec3, 6> kCubeFaceNormals = {{
    {0.0f, 1.0f, 0.0f},   // up
    {0.0f, -1.0f, 0.0f},  // down
    {1.0f, 0.0f, 0.0f},   // right
    {-1.0f, 0.0f, 0.0f},  // left
    {0.0f, 0.0f, 1.0f},   // forward
    {0.0f, 0.0f, -1.0f},  // back
}};

// Per FaceSide, the lowest and the highest coordinates of the face's corners around the block's centre: a
// face at `centre` reaches from centre + low to centre + high, exactly as its corners do, since adding the
// same centre keeps the order of the coordinates.
struct CubeFaceExtent {
  glm::vec3 low, high;
};
inline constexpr std::array<CubeFaceExtent, 6> kCubeFaceExtents = [] {
  std::array<CubeFaceExtent, 6> extents{};
  for (std::size_t side = 0; side < 6; ++side) {
    glm::vec3 low = kCubeFaceCorners[side][0], high = low;
    for (const glm::vec3& corner : kCubeFaceCorners[side])
      for (int axis = 0; axis < 3; ++axis) {
        low[axis] = corner[axis] < low[axis] ? corner[axis] : low[axis];
        high[axis] = corner[axis] > high[axis] ? corner[axis] : high[axis];
      }
    extents[side] = {low, high};
  }
  return extents;
}();

// Each face shows its atlas cell inset by the padding on every edge; corners 0 and 1 take the larger v,
// which on the side faces is their upper edge. `cell` is the cell's column and row, `unit` a cell's size in
// texture coordinates and `padding` the inset as a fraction of a cell.
inline std::array<glm::vec2, 4> CubeFaceUVs(glm::vec2 cell, float unit, float padding) {
  const float u = unit * cell.x;
  const float v = unit * cell.y;
  const float p = unit * padding;
  return {glm::vec2(u + p, v + unit - p), glm::vec2(u + unit - p, v + unit - p), glm::vec2(u + unit - p, v + p),
          glm::vec2(u + p, v + p)};
}

}  // namespace Voxaria
