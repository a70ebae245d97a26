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
  btVector3 normal;             // unit, by the corners' winding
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
    const btVector3 cross = (tri.corner[1] - tri.corner[0]).cross(tri.corner[2] - tri.corner[0]);
    const bool folded =
        tri.welded[0] == tri.welded[1] || tri.welded[1] == tri.welded[2] || tri.welded[2] == tri.welded[0];
    tri.usable = cross.length2() >= degenerate && !folded;
    if (tri.usable) tri.normal = cross.normalized();
  }
  return triangles;
}

// ---- edges ----

// The direction across a triangle's side, in the triangle's plane, pointing into the triangle.
btVector3 Inward(const Triangle& tri, int side) {
  const btVector3& from = tri.corner[std::size_t(kSides[std::size_t(side)][0])];
  const btVector3& to = tri.corner[std::size_t(kSides[std::size_t(side)][1])];
  const btVector3& opposite = tri.corner[std::size_t(3 - kSides[std::size_t(side)][0] - kSides[std::size_t(side)][1])];
  btVector3 across = (to - from).normalized().cross(tri.normal).normalize();
  if (across.dot(opposite - from) < 0) across *= -1;
  return across;
}

// One side of one triangle. The uses of the same edge form a list in mesh order, from the first use on.
struct EdgeUse {
  int low, high;  // welded vertex numbers, low < high
  int triangle;
  int side;
  bool forward;      // the triangle's winding runs along the side from low to high
  btVector3 inward;  // Inward() of the side
  int first;         // the edge's first use
  int next = -1;     // the edge's next use
};

std::vector<EdgeUse> LinkEdges(const std::vector<Triangle>& triangles) {
  std::vector<EdgeUse> uses;
  uses.reserve(triangles.size() * 3);
  std::vector<int> last(triangles.size() * 3, -1);  // for each first use, the latest use so far
  IndexTable table(triangles.size() * 3);
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    const Triangle& tri = triangles[t];
    if (!tri.usable) continue;
    for (int side = 0; side < 3; ++side) {
      const int a = tri.welded[std::size_t(kSides[std::size_t(side)][0])];
      const int b = tri.welded[std::size_t(kSides[std::size_t(side)][1])];
      const int low = std::min(a, b), high = std::max(a, b);
      const int at = int(uses.size());
      int& first = table.Find(std::uint64_t(std::uint32_t(low)) << 32 | std::uint32_t(high), [&](int use) {
        return uses[std::size_t(use)].low == low && uses[std::size_t(use)].high == high;
      });
      if (first < 0) first = at;
      uses.push_back({low, high, int(t), side, a == low, Inward(tri, side), first});
      if (last[std::size_t(first)] >= 0) uses[std::size_t(last[std::size_t(first)])].next = at;
      last[std::size_t(first)] = at;
    }
  }
  return uses;
}

// ---- one edge of one triangle ----

// How triangle A meets triangle B along A's side: the angle between them (signed, convex positive) and
// whether B's normal is flipped against the turned normal of A, written into A's info.
void DescribeSharedEdge(const Triangle& a, const EdgeUse& useA, const Triangle& b, const EdgeUse& useB,
                        btScalar planarEpsilon, btTriangleInfo& info) {
  // B's normal as seen from A: by B's corners taken against A's direction along the edge, which is B's
  // own winding when the two run along it in opposite directions (a consistently wound mesh).
  const btVector3 normalB = useA.forward == useB.forward ? -b.normal : b.normal;
  const btVector3& intoA = useA.inward;
  const btVector3& intoB = useB.inward;

  btScalar corrected = 0;
  bool convex = false;
  btVector3 fold = intoA.cross(intoB);
  if (fold.length2() >= planarEpsilon) {
    fold.normalize();
    const btVector3 reference = fold.cross(intoA).normalized();
    const btScalar between = btAtan2(intoB.dot(reference), intoB.dot(intoA));
    convex = a.normal.dot(intoB) < 0;
    corrected = convex ? SIMD_PI - between : -(SIMD_PI - between);
  }

  const int side = useA.side;
  const auto& va = a.corner;
  // The side as Bullet stores it (V0 - V1, V2 - V0, V1 - V2): the axis the turn is measured about.
  const btVector3 axis = side == 0 ? va[0] - va[1] : side == 1 ? va[1] - va[2] : va[2] - va[0];
  // No turn leaves the normal as it is (and spares the common flat case a rotation).
  const btVector3 turned = corrected == 0 ? a.normal : quatRotate(btQuaternion(axis, -corrected), a.normal);
  if (turned.dot(normalB) < 0) info.m_flags |= kSwapFlag[std::size_t(side)];
  if (convex) info.m_flags |= kConvexFlag[std::size_t(side)];
  btScalar& angle = side == 0 ? info.m_edgeV0V1Angle : side == 1 ? info.m_edgeV1V2Angle : info.m_edgeV2V0Angle;
  angle = -corrected;
}

bool HasCorner(const Triangle& tri, int weldedVertex) {
  return tri.welded[0] == weldedVertex || tri.welded[1] == weldedVertex || tri.welded[2] == weldedVertex;
}

// Two triangles on the same three vertices are a doubled face, which says nothing about an edge.
bool SameFace(const Triangle& a, const Triangle& b) {
  return HasCorner(b, a.welded[0]) && HasCorner(b, a.welded[1]) && HasCorner(b, a.welded[2]);
}

}  // namespace

void BuildMeshEdgeInfo(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                       btTriangleInfoMap& edges) {
  const double cell = std::sqrt(double(edges.m_equalVertexThreshold));
  if (!(cell > 0.0)) return;  // nothing counts as shared
  const std::vector<Triangle> triangles =
      ReadTriangles(vertices, indices, WeldVertices(vertices, cell), edges.m_equalVertexThreshold);
  const std::vector<EdgeUse> uses = LinkEdges(triangles);
  // Filled here and handed to the map once per triangle: the map's look-ups cost more than the geometry.
  std::vector<btTriangleInfo> infos(triangles.size());
  std::vector<bool> shares(triangles.size(), false);
  // Each triangle learns about each of its sides from the other triangles on it (where more than two
  // meet, the last in mesh order has the final say, as any one choice would).
  for (const EdgeUse& use : uses) {
    const Triangle& a = triangles[std::size_t(use.triangle)];
    for (int other = use.first; other >= 0; other = uses[std::size_t(other)].next) {
      const EdgeUse& otherUse = uses[std::size_t(other)];
      const Triangle& b = triangles[std::size_t(otherUse.triangle)];
      if (&a == &b || SameFace(a, b)) continue;
      DescribeSharedEdge(a, use, b, otherUse, edges.m_planarEpsilon, infos[std::size_t(use.triangle)]);
      shares[std::size_t(use.triangle)] = true;
    }
  }
  for (std::size_t t = 0; t < triangles.size(); ++t)
    if (shares[t]) edges.insert(btHashInt(int(t)), infos[t]);
}

}  // namespace rt
