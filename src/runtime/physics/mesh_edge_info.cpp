#include "runtime/physics/mesh_edge_info.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace rt {

// ---- contents ----
// 1. welding: one number per distinct vertex position
// 2. the edges every usable triangle has, linked so that the triangles on each edge find each other
// 3. one triangle's info for one shared edge, as Bullet's contact adjustment reads it

namespace {

// A triangle's sides in the order Bullet names them: V0V1, V1V2, V2V0.
constexpr std::array<std::array<int, 2>, 3> kSides = {{{0, 1}, {1, 2}, {2, 0}}};
constexpr std::array<int, 3> kConvexFlag = {TRI_INFO_V0V1_CONVEX, TRI_INFO_V1V2_CONVEX, TRI_INFO_V2V0_CONVEX};
constexpr std::array<int, 3> kSwapFlag = {TRI_INFO_V0V1_SWAP_NORMALB, TRI_INFO_V1V2_SWAP_NORMALB,
                                          TRI_INFO_V2V0_SWAP_NORMALB};

struct Triangle {
  std::array<btVector3, 3> corner;
  std::array<int, 3> welded{};  // the corners' vertex numbers after welding
  bool usable = false;          // neither degenerate nor folded onto itself
};

// A fixed-size open-addressing table of indices into the caller's arrays, for one mesh's vertices or
// edges: far cheaper than sorting them or a node-based map, and one mesh is all it ever holds.
class IndexTable {
 public:
  explicit IndexTable(std::size_t count) : entries_(std::bit_ceil(2 * count + 2), -1) {}
  // The entry for which `same` holds among those with this hash, or the free entry (-1) where the caller
  // puts a new one.
  template <class Same>
  int& Find(std::uint64_t hash, const Same& same) {
    const std::size_t mask = entries_.size() - 1;
    for (std::size_t at = Mix(hash) & mask;; at = (at + 1) & mask) {
      int& entry = entries_[at];
      if (entry < 0 || same(entry)) return entry;
    }
  }

 private:
  static std::uint64_t Mix(std::uint64_t x) {  // spreads nearby keys (grid corners) over the table
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
  }
  std::vector<int> entries_;
};

// ---- welding ----

// Vertices in the same cell of a grid as fine as the sharing threshold are one vertex, numbered by the
// first of them. Grid meshes (chunks) have corners exactly on whole or half units, in the middle of cells.
std::vector<int> WeldVertices(const std::vector<btScalar>& vertices, double cell) {
  using Cell = std::array<std::int64_t, 3>;
  const std::size_t count = vertices.size() / 3;
  std::vector<Cell> cells(count);
  std::vector<int> welded(count);
  IndexTable table(count);
  for (std::size_t v = 0; v < count; ++v) {
    Cell& at = cells[v];
    for (std::size_t axis = 0; axis < 3; ++axis) at[axis] = std::llround(vertices[3 * v + axis] / cell);
    const std::uint64_t hash =
        std::uint64_t(at[0]) * 73856093u ^ std::uint64_t(at[1]) * 19349663u ^ std::uint64_t(at[2]) * 83492791u;
    int& first = table.Find(hash, [&](int other) { return cells[std::size_t(other)] == at; });
    if (first < 0) first = int(v);
    welded[v] = first;
  }
  return welded;
}

std::vector<Triangle> ReadTriangles(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                                    const std::vector<int>& welded, btScalar degenerate) {
  std::vector<Triangle> triangles(indices.size() / 3);
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    Triangle& tri = triangles[t];
    for (std::size_t c = 0; c < 3; ++c) {
      const std::size_t v = std::size_t(indices[3 * t + c]);
      tri.corner[c] = btVector3(vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]);
      tri.welded[c] = welded[v];
    }
    const btScalar area = (tri.corner[1] - tri.corner[0]).cross(tri.corner[2] - tri.corner[0]).length2();
    const bool folded =
        tri.welded[0] == tri.welded[1] || tri.welded[1] == tri.welded[2] || tri.welded[2] == tri.welded[0];
    tri.usable = area >= degenerate && !folded;
  }
  return triangles;
}

// ---- edges ----

// One side of one triangle. The uses of the same edge form a list in mesh order, from the first use on.
struct EdgeUse {
  int low, high;  // welded vertex numbers, low < high
  int triangle;
  int side;
  int first;      // the edge's first use
  int next = -1;  // the edge's next use
};

std::vector<EdgeUse> LinkEdges(const std::vector<Triangle>& triangles) {
  std::vector<EdgeUse> uses;
  uses.reserve(triangles.size() * 3);
  std::vector<int> last(triangles.size() * 3, -1);  // for each first use, the latest use so far
  IndexTable table(triangles.size() * 3);
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    if (!triangles[t].usable) continue;
    for (int side = 0; side < 3; ++side) {
      const int a = triangles[t].welded[std::size_t(kSides[std::size_t(side)][0])];
      const int b = triangles[t].welded[std::size_t(kSides[std::size_t(side)][1])];
      const int low = std::min(a, b), high = std::max(a, b);
      const int at = int(uses.size());
      int& first = table.Find(std::uint64_t(std::uint32_t(low)) << 32 | std::uint32_t(high), [&](int use) {
        return uses[std::size_t(use)].low == low && uses[std::size_t(use)].high == high;
      });
      if (first < 0) first = at;
      uses.push_back({low, high, int(t), side, first});
      if (last[std::size_t(first)] >= 0) uses[std::size_t(last[std::size_t(first)])].next = at;
      last[std::size_t(first)] = at;
    }
  }
  return uses;
}

// ---- one edge of one triangle ----

int CornerWith(const Triangle& tri, int weldedVertex) {
  for (int c = 0; c < 3; ++c)
    if (tri.welded[std::size_t(c)] == weldedVertex) return c;
  return -1;
}

btVector3 Normal(const btVector3& a, const btVector3& b, const btVector3& c) {
  return (b - a).cross(c - a).normalized();
}

// The direction across the edge, in the triangle's plane, pointing into the triangle.
btVector3 Inward(const btVector3& edge, const btVector3& normal, const btVector3& toInside) {
  btVector3 across = edge.cross(normal).normalize();
  if (across.dot(toInside) < 0) across *= -1;
  return across;
}

btTriangleInfo& InfoOf(btTriangleInfoMap& edges, int triangle) {
  // One sub-part only, so the key is the triangle's number.
  const btHashInt key(triangle);
  if (btTriangleInfo* found = edges.find(key)) return *found;
  edges.insert(key, btTriangleInfo());
  return *edges.find(key);
}

// How triangle `a` meets triangle `b` along a's side `side`: the angle between them (signed, convex
// positive) and whether b's normal is flipped against the turned normal of a.
void DescribeSharedEdge(const Triangle& a, int side, const Triangle& b, int triangleA, btTriangleInfoMap& edges) {
  const int a0 = kSides[std::size_t(side)][0], a1 = kSides[std::size_t(side)][1];
  const int otherA = 3 - a0 - a1;
  const int b0 = CornerWith(b, a.welded[std::size_t(a0)]), b1 = CornerWith(b, a.welded[std::size_t(a1)]);
  const int otherB = 3 - b0 - b1;
  const auto& va = a.corner;
  const auto& vb = b.corner;

  const btVector3 normalA = Normal(va[0], va[1], va[2]);
  const btVector3 normalB = Normal(vb[std::size_t(b1)], vb[std::size_t(b0)], vb[std::size_t(otherB)]);
  const btVector3 edge = (va[std::size_t(a1)] - va[std::size_t(a0)]).normalized();
  const btVector3 intoA = Inward(edge, normalA, va[std::size_t(otherA)] - va[std::size_t(a0)]);
  const btVector3 intoB = Inward(edge, normalB, vb[std::size_t(otherB)] - vb[std::size_t(b0)]);

  btScalar corrected = 0;
  bool convex = false;
  btVector3 fold = intoA.cross(intoB);
  if (fold.length2() >= edges.m_planarEpsilon) {
    fold.normalize();
    const btVector3 reference = fold.cross(intoA).normalized();
    const btScalar between = btAtan2(intoB.dot(reference), intoB.dot(intoA));
    convex = normalA.dot(intoB) < 0;
    corrected = convex ? SIMD_PI - between : -(SIMD_PI - between);
  }

  btTriangleInfo& info = InfoOf(edges, triangleA);
  // The side as Bullet stores it (V0 - V1, V2 - V0, V1 - V2): the axis the turn is measured about.
  const btVector3 axis = side == 0 ? va[0] - va[1] : side == 1 ? va[1] - va[2] : va[2] - va[0];
  // No turn leaves the normal as it is (and spares the common flat case a rotation).
  const btVector3 turned = corrected == 0 ? normalA : quatRotate(btQuaternion(axis, -corrected), normalA);
  if (turned.dot(normalB) < 0) info.m_flags |= kSwapFlag[std::size_t(side)];
  if (convex) info.m_flags |= kConvexFlag[std::size_t(side)];
  btScalar& angle = side == 0 ? info.m_edgeV0V1Angle : side == 1 ? info.m_edgeV1V2Angle : info.m_edgeV2V0Angle;
  angle = -corrected;
}

// Two triangles on the same three vertices are a doubled face, which says nothing about an edge.
bool SameFace(const Triangle& a, const Triangle& b) {
  return CornerWith(b, a.welded[0]) >= 0 && CornerWith(b, a.welded[1]) >= 0 && CornerWith(b, a.welded[2]) >= 0;
}

}  // namespace

void BuildMeshEdgeInfo(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                       btTriangleInfoMap& edges) {
  const double cell = std::sqrt(double(edges.m_equalVertexThreshold));
  if (!(cell > 0.0)) return;  // nothing counts as shared
  const std::vector<Triangle> triangles =
      ReadTriangles(vertices, indices, WeldVertices(vertices, cell), edges.m_equalVertexThreshold);
  const std::vector<EdgeUse> uses = LinkEdges(triangles);
  // Each triangle learns about each of its sides from the other triangles on it (where more than two
  // meet, the last in mesh order has the final say, as any one choice would).
  for (const EdgeUse& use : uses) {
    const Triangle& a = triangles[std::size_t(use.triangle)];
    for (int other = use.first; other >= 0; other = uses[std::size_t(other)].next) {
      const Triangle& b = triangles[std::size_t(uses[std::size_t(other)].triangle)];
      if (&a == &b || SameFace(a, b)) continue;
      DescribeSharedEdge(a, use.side, b, use.triangle, edges);
    }
  }
}

}  // namespace rt
