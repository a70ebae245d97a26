// The face scan: which faces a map gives, in what order, with which indices, texture cells and winding.
#include "altworld/chunk_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <memory>
#include <vector>

#include "runtime/render/mesh.h"

namespace {

// Leaves the side maps unset, so voxels beyond the x and z edges are answered by the terrain rule
// from `origin` and `offsets`.
FaceScanInput InputFor(ChunkMap map, glm::vec3 origin = glm::vec3(0.0f), NoiseOffsets offsets = {}) {
  FaceScanInput input;
  input.map = std::make_shared<const ChunkMap>(std::move(map));
  input.origin = origin;
  input.offsets = offsets;
  return input;
}

ChunkMap Filled(int width, int height, std::uint8_t value) {
  ChunkMap map(width, height);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      for (int z = 0; z < width; ++z) map.Set(x, y, z, value);
  return map;
}

// A map of air seen from a side map of air: every neighbour outside it is answered by its side maps.
FaceScanInput Enclosed(ChunkMap map, std::uint8_t sides) {
  // The side maps copy the chunk's own width and height, because a side map of another size is not
  // read and the terrain rule would answer instead.
  FaceScanInput input = InputFor(std::move(map));
  for (auto& side : input.sides)
    side = std::make_shared<const ChunkMap>(Filled(input.map->width(), input.map->height(), sides));
  return input;
}

// Five faces rather than six: the bottom is never built. Each face has four vertices and two
// triangles, which gives 5 * 4 = 20 vertices and 5 * 6 = 30 indices.
TEST(ChunkGeometry, ASingleVoxelOnTheFloorHasFiveFacesInScanOrder) {
  ChunkMap map(3, 3);
  map.Set(1, 0, 1, 1);
  const ChunkGeometry g = BuildGeometry(Enclosed(std::move(map), 0));
  ASSERT_EQ(g.vertices.size(), 20u);
  EXPECT_EQ(g.uvs.size(), 20u);
  ASSERT_EQ(g.triangles.size(), 30u);
  struct Face {
    glm::vec3 corner, up;
  };
  const Face expected[] = {{{1, 0, 1}, {0, 1, 0}},   // -x
                           {{2, 0, 1}, {0, 1, 0}},   // +x
                           {{1, 1, 1}, {0, 0, 1}},   // +y
                           {{1, 0, 1}, {0, 1, 0}},   // -z
                           {{1, 0, 2}, {0, 1, 0}}};  // +z
  // Face f owns vertices 4f to 4f + 3, so the top face (f = 2) starts at vertex 8. Its first
  // vertex is the corner and the second is the corner plus the up vector.
  for (std::size_t f = 0; f < 5; ++f) {
    EXPECT_EQ(g.vertices[4 * f], expected[f].corner) << "face " << f;
    EXPECT_EQ(g.vertices[4 * f + 1] - g.vertices[4 * f], expected[f].up) << "face " << f;
  }
  // The first face is not reversed, the second is.
  EXPECT_EQ(std::vector<std::uint32_t>(g.triangles.begin(), g.triangles.begin() + 12),
            (std::vector<std::uint32_t>{1, 0, 2, 3, 2, 0, 4, 5, 6, 6, 7, 4}));
}

// Voxel (0, 0, 0) has the solid -x side map on one side and voxel (1, 0, 0) on the other, so
// neither x face is open. The bottom is never built, which leaves the top, with its corner at (0,
// 1, 0), as the first face of the scan.
TEST(ChunkGeometry, ABuildWhoseFirstFaceIsReversedStartsWithZeroOneTwo) {
  ChunkMap map(2, 2);  // a floor voxel hemmed in on x by solid neighbours: its first face is its top
  map.Set(0, 0, 0, 1);
  map.Set(1, 0, 0, 1);
  FaceScanInput input = Enclosed(std::move(map), 1);
  const ChunkGeometry g = BuildGeometry(input);
  ASSERT_GE(g.triangles.size(), 6u);
  EXPECT_EQ(g.vertices[0], glm::vec3(0, 1, 0));
  EXPECT_EQ(std::vector<std::uint32_t>(g.triangles.begin(), g.triangles.begin() + 6),
            (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
}

TEST(ChunkGeometry, FacesTakeTheirBlockTypesAtlasCell) {
  struct Case {
    std::uint8_t type;
    float umin;
  };
  // A cell is 0.0625, one sixteenth, wide. Type 1 starts at one sixteenth and ends at 0.125; type
  // 2 starts at five sixteenths and ends at 0.375. Both lie in the top row, with v from 0.9375 to
  // 1.
  for (const Case c : {Case{1, 0.0625f}, Case{2, 0.3125f}}) {
    ChunkGeometry g;
    BuildFace(c.type, glm::vec3(0.0f), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), false, g);
    const std::vector<glm::vec2> expected = {
        {c.umin, 0.9375f}, {c.umin, 1.0f}, {c.umin + 0.0625f, 1.0f}, {c.umin + 0.0625f, 0.9375f}};
    EXPECT_EQ(g.uvs, expected) << "type " << int(c.type);
  }
}

TEST(ChunkGeometry, OnlyTheOpenFacesOfASolidBlockAreBuilt) {
  struct Case {
    const char* what;
    std::uint8_t fill, sides;
    std::size_t faces;
  };
  // A 3 x 3 x 3 block has 9 faces on top and 9 on each side wall. Among air that makes 45 faces,
  // hence 180 vertices and 270 indices.
  const Case cases[] = {
      {"all air", 0, 0, 0},
      {"solid among solid neighbours: only the top", 1, 1, 9},
      {"solid among air: the top and the four sides, never the bottom", 1, 0, 9 + 4 * 9},
  };
  for (const Case& c : cases) {
    const ChunkGeometry g = BuildGeometry(Enclosed(Filled(3, 3, c.fill), c.sides));
    EXPECT_EQ(g.vertices.size(), 4 * c.faces) << c.what;
    EXPECT_EQ(g.triangles.size(), 6 * c.faces) << c.what;
  }
}

TEST(ChunkGeometry, ReadsAboveAndBelowTheChunkAsAir) {
  const FaceScanInput input = Enclosed(Filled(3, 3, 1), 1);
  // The x range takes in one column beyond each edge, where the side maps are solid, so the height
  // check has to come before the side maps for these reads to give 0.
  for (int x = -1; x <= 3; ++x) {
    EXPECT_EQ(ReadByte(input, x, -1, 1), 0);
    EXPECT_EQ(ReadByte(input, x, 3, 1), 0);
  }
  // Both bytes read as 0, yet the space below does not count as transparent while the space above
  // does. That difference is what suppresses bottom faces and keeps top ones.
  EXPECT_FALSE(IsTransparent(input, 1, -1, 1));
  EXPECT_TRUE(IsTransparent(input, 1, 3, 1));
}

// Terrain chunks: the edge of the loaded area shows no walls where the terrain goes on.
struct TerrainChunk {
  // Serves as the height too: Map passes it for both.
  static constexpr int kWidth = 20;
  NoiseOffsets offsets = DrawNoiseOffsets(99);
  glm::vec3 origin{20.0f, 0.0f, -40.0f};
  ChunkMap Map(glm::vec3 at) const { return CalculateMap(at, kWidth, kWidth, offsets); }
};

TEST(ChunkGeometry, WithoutNeighboursTheTerrainRuleGivesTheFacesTheirMapsWould) {
  const TerrainChunk t;
  const FaceScanInput alone = InputFor(t.Map(t.origin), t.origin, t.offsets);
  // Copies the input but shares the same map, so the two builds differ in their side maps alone.
  FaceScanInput beside = alone;
  const float w = float(TerrainChunk::kWidth);
  // The order must match that of `sides`: -x, +x, -z, +z.
  const glm::vec3 steps[4] = {{-w, 0, 0}, {w, 0, 0}, {0, 0, -w}, {0, 0, w}};
  for (std::size_t s = 0; s < 4; ++s) beside.sides[s] = std::make_shared<const ChunkMap>(t.Map(t.origin + steps[s]));
  const ChunkGeometry a = BuildGeometry(alone), b = BuildGeometry(beside);
  // Without this, two empty builds would compare equal and prove nothing.
  EXPECT_GT(a.vertices.size(), 0u);
  EXPECT_EQ(a.vertices, b.vertices);
  EXPECT_EQ(a.triangles, b.triangles);
}

TEST(ChunkGeometry, ANeighbourMapOfAnotherSizeIsNotRead) {
  const TerrainChunk t;
  const FaceScanInput alone = InputFor(t.Map(t.origin), t.origin, t.offsets);
  FaceScanInput odd = alone;
  // Solid on purpose: if these maps were read, they would hide walls at the chunk's edge and the
  // vertices would differ.
  for (auto& side : odd.sides) side = std::make_shared<const ChunkMap>(Filled(5, 5, 1));
  EXPECT_EQ(BuildGeometry(odd).vertices, BuildGeometry(alone).vertices);
}

TEST(ChunkGeometry, EveryTriangleFacesFromItsSolidVoxelToItsTransparentNeighbour) {
  const TerrainChunk t;
  const FaceScanInput input = InputFor(t.Map(t.origin), t.origin, t.offsets);
  const ChunkGeometry g = BuildGeometry(input);
  for (std::size_t i = 0; i < g.triangles.size(); i += 3) {
    const glm::vec3 a = g.vertices[g.triangles[i]], b = g.vertices[g.triangles[i + 1]],
                    c = g.vertices[g.triangles[i + 2]];
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    const glm::vec3 centre = (a + b + c) / 3.0f;
    // Half a step against the normal lands in the voxel that owns the face, half a step along it
    // in the neighbour. For the top of voxel (0, 0, 0) the centre has y = 1, so the steps give 0.5
    // and 1.5, which floor to 0 and 1. A reversed winding would swap the two and fail the checks
    // below.
    const glm::ivec3 inside = glm::ivec3(glm::floor(centre - 0.5f * normal));
    const glm::ivec3 outside = glm::ivec3(glm::floor(centre + 0.5f * normal));
    ASSERT_NE(ReadByte(input, inside.x, inside.y, inside.z), 0) << "triangle " << i / 3;
    ASSERT_TRUE(IsTransparent(input, outside.x, outside.y, outside.z)) << "triangle " << i / 3;
  }
}

// The build hands the mesh its normals instead of having the main thread recompute them: they must be
// the recomputed ones, bit for bit, with the bounds and every list in place.
TEST(ChunkGeometry, TheWrittenMeshHasTheNormalsItWouldRecompute) {
  const TerrainChunk t;
  const ChunkGeometry g = BuildGeometry(InputFor(t.Map(t.origin), t.origin, t.offsets));
  ASSERT_GT(g.vertices.size(), 0u);
  rt::Mesh written;
  WriteGeometry(g, written);
  EXPECT_EQ(written.vertices(), g.vertices);
  EXPECT_EQ(written.uv(), g.uvs);
  EXPECT_EQ(written.GetTriangles(0), g.triangles);
  // Normals and bounds are copied before the recalculation overwrites them in the mesh.
  const std::vector<glm::vec3> given = written.normals();
  const rt::Bounds bounds = written.bounds();
  written.RecalculateNormals();
  EXPECT_EQ(given, written.normals());
  written.RecalculateBounds();
  EXPECT_EQ(bounds.min(), written.bounds().min());
  EXPECT_EQ(bounds.max(), written.bounds().max());
}

// Of 8000 voxels 4000 are solid, and none touches another by a face. That gives 4000 * 6 faces
// less the 200 bottoms on the floor: 23800 faces and 95200 vertices, more than 16-bit indices can
// address.
TEST(ChunkGeometry, AMeshOfMoreThan65535VerticesKeepsItsIndices) {
  ChunkMap checkerboard(20, 20);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      for (int z = 0; z < 20; ++z) checkerboard.Set(x, y, z, (x + y + z) % 2 == 0 ? 1 : 0);
  ChunkGeometry g = BuildGeometry(Enclosed(std::move(checkerboard), 0));
  ASSERT_GT(g.vertices.size(), 65535u);
  // Copied first, because the lists are moved into the mesh below.
  const std::vector<std::uint32_t> indices = g.triangles;
  rt::Mesh mesh;
  mesh.SetVertices(std::move(g.vertices));
  mesh.SetTriangles(std::move(g.triangles), 0);
  EXPECT_EQ(mesh.GetTriangles(0), indices);
  EXPECT_GT(*std::max_element(indices.begin(), indices.end()), 65535u);
}

}  // namespace
