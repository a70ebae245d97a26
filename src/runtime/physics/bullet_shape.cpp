#include "runtime/physics/bullet_shape.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "runtime/log/log.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/physics/mesh_edge_info.h"

namespace rt {

namespace {

constexpr float kDefaultMargin = 0.04f;
constexpr float kSmallest = 1e-4f;  // a zero-sized shape would divide by zero inside the solver

float MaxAxis(glm::vec3 v) { return std::max({v.x, v.y, v.z}); }

std::unique_ptr<btCollisionShape> MakeBox(const ColliderShape& s, glm::vec3 scale) {
  const glm::vec3 half = glm::max(glm::abs(s.size * scale) * 0.5f, glm::vec3(kSmallest));
  auto box = std::make_unique<btBoxShape>(ToBullet(half));
  // Bullet keeps the margin inside the box; a box thinner than two margins needs a smaller one.
  box->setMargin(std::min(kDefaultMargin, 0.5f * std::min({half.x, half.y, half.z})));
  return box;
}

std::unique_ptr<btCollisionShape> MakeSphere(const ColliderShape& s, glm::vec3 scale) {
  return std::make_unique<btSphereShape>(std::max(std::abs(s.radius) * MaxAxis(scale), kSmallest));
}

// The axis a capsule runs along; anything but 0, 1 or 2 is refused in favour of the upright y axis.
int CapsuleAxis(const Collider& collider, int direction) {
  if (direction >= 0 && direction <= 2) return direction;
  Log::Warning("CapsuleCollider on \"{}\": direction {} is not 0 (x), 1 (y) or 2 (z); using 1", collider.object().name,
               direction);
  return 1;
}

std::unique_ptr<btCollisionShape> MakeCapsule(const Collider& collider, const ColliderShape& s, glm::vec3 scale) {
  const int axis = CapsuleAxis(collider, s.direction);
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float radius = std::max(std::abs(s.radius) * across, kSmallest);
  const float straight = std::max(0.0f, std::abs(s.height) * scale[axis] - 2.0f * radius);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
  return std::make_unique<btCapsuleShape>(radius, straight);
}

// Given its bounds, Bullet's mesh shape skips finding them itself, which takes six passes over every
// triangle. Concave shapes have no margin, so the bounds are the vertices' own: the triangles' corners in
// every mesh the game makes, where each vertex belongs to a triangle, and otherwise a larger box, which
// only makes the shape's box looser. The vertices are finite (checked before), so min and max need no
// care for NaN. Four vertices (twelve numbers) at a time, number k of each step in running bound k, which
// belongs to axis k % 3; with SSE the twelve bounds are three registers each way.
struct TwelveBounds {
  static constexpr std::size_t kStep = 12;
  std::array<btScalar, kStep> low, high;

  TwelveBounds() {
    low.fill(BT_LARGE_FLOAT);
    high.fill(-BT_LARGE_FLOAT);
  }

  // Takes `count` numbers (whole vertices), a whole step at a time and then the last few.
  void Take(const btScalar* numbers, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128 low0 = _mm_loadu_ps(&low[0]), low1 = _mm_loadu_ps(&low[4]), low2 = _mm_loadu_ps(&low[8]);
    __m128 high0 = _mm_loadu_ps(&high[0]), high1 = _mm_loadu_ps(&high[4]), high2 = _mm_loadu_ps(&high[8]);
    for (; i + kStep <= count; i += kStep) {
      const __m128 a = _mm_loadu_ps(numbers + i), b = _mm_loadu_ps(numbers + i + 4), c = _mm_loadu_ps(numbers + i + 8);
      low0 = _mm_min_ps(low0, a), low1 = _mm_min_ps(low1, b), low2 = _mm_min_ps(low2, c);
      high0 = _mm_max_ps(high0, a), high1 = _mm_max_ps(high1, b), high2 = _mm_max_ps(high2, c);
    }
    _mm_storeu_ps(&low[0], low0), _mm_storeu_ps(&low[4], low1), _mm_storeu_ps(&low[8], low2);
    _mm_storeu_ps(&high[0], high0), _mm_storeu_ps(&high[4], high1), _mm_storeu_ps(&high[8], high2);
#endif
    for (; i + kStep <= count; i += kStep) TakeStep(numbers + i, kStep);
    TakeStep(numbers + i, count - i);  // the last vertices, fewer than four
  }

  void TakeStep(const btScalar* numbers, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      low[k] = std::min(low[k], numbers[k]);
      high[k] = std::max(high[k], numbers[k]);
    }
  }
};

void SetBounds(BulletShape& built) {
  TwelveBounds bounds;
  bounds.Take(built.vertices.data(), built.vertices.size());
  std::array<btScalar, 3> low = {bounds.low[0], bounds.low[1], bounds.low[2]};
  std::array<btScalar, 3> high = {bounds.high[0], bounds.high[1], bounds.high[2]};
  for (std::size_t k = 3; k < TwelveBounds::kStep; ++k) {
    low[k % 3] = std::min(low[k % 3], bounds.low[k]);
    high[k % 3] = std::max(high[k % 3], bounds.high[k]);
  }
  built.low = btVector3(low[0], low[1], low[2]);
  built.high = btVector3(high[0], high[1], high[2]);
  built.triangles->setPremadeAabb(built.low, built.high);
}

// The corners with the scale applied, three numbers each. Chunk colliders hold thousands of corners: the
// array is sized once, and an unscaled mesh (every chunk) is copied whole.
void CopyCorners(const std::vector<glm::vec3>& corners, glm::vec3 scale, std::vector<btScalar>& out) {
  static_assert(sizeof(glm::vec3) == 3 * sizeof(btScalar), "corners are copied as plain numbers");
  out.resize(3 * corners.size());
  if (scale == glm::vec3(1.0f)) {
    std::memcpy(out.data(), corners.data(), out.size() * sizeof(btScalar));
    return;
  }
  btScalar* corner = out.data();
  for (const glm::vec3& v : corners) {
    for (int axis = 0; axis < 3; ++axis) corner[axis] = v[axis] * scale[axis];
    corner += 3;
  }
}

// A float is finite when its exponent bits are not all set. Looked at as integers, without stopping early,
// the test runs several numbers at a time.
bool AllFinite(const std::vector<btScalar>& numbers) {
  static_assert(sizeof(btScalar) == sizeof(std::uint32_t), "the test reads single-precision numbers");
  constexpr std::uint32_t kExponent = 0x7f800000u;
  std::uint32_t notFinite = 0;
  for (const btScalar x : numbers)
    notFinite |= std::uint32_t((std::bit_cast<std::uint32_t>(x) & kExponent) == kExponent);
  return notFinite == 0;
}

// The scale is baked into the vertices: a mesh shape with a local scaling would rebuild its tree anyway.
std::unique_ptr<BulletShape> MakeMesh(const MeshCollider& collider, glm::vec3 scale) {
  auto built = std::make_unique<BulletShape>();
  built->mesh = collider.sharedMesh;
  const Mesh& mesh = *collider.sharedMesh;
  CopyCorners(mesh.vertices(), scale, built->vertices);
  if (!AllFinite(built->vertices)) {
    Log::Warning("MeshCollider on \"{}\": mesh \"{}\" has a vertex that is not a number; no collider",
                 collider.object().name, mesh.name);
    return nullptr;
  }
  built->indices.reserve(mesh.IndexCount());
  for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
    const std::vector<std::uint32_t>& triangles = mesh.GetTriangles(sub);
    built->indices.insert(built->indices.end(), triangles.begin(), triangles.end());
  }
  if (built->indices.size() < 3) return nullptr;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(built->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(built->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(mesh.VertexCount());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(built->vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  built->triangles = std::make_unique<btTriangleIndexVertexArray>();
  built->triangles->addIndexedMesh(part, PHY_INTEGER);
  SetBounds(*built);
  return built;
}

}  // namespace

void CookMeshShape(BulletShape& built) {
  if (built.shape) return;
  auto shape = std::make_unique<btBvhTriangleMeshShape>(built.triangles.get(), true);
  built.edges = std::make_unique<btTriangleInfoMap>();
  BuildMeshEdgeInfo(built.vertices, built.indices, *built.edges);
  shape->setTriangleInfoMap(built.edges.get());
  built.shape = std::move(shape);
}

std::unique_ptr<BulletShape> BuildBulletShape(const Collider& collider, glm::vec3 scale) {
  if (!collider.HasGeometry()) return nullptr;
  scale = glm::abs(scale);
  const ColliderShape s = collider.Shape();
  if (s.kind == ColliderShape::Kind::Mesh) {
    const auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider);
    if (!meshCollider || !meshCollider->sharedMesh) {
      Log::Warning("MeshCollider on \"{}\" has no mesh", collider.object().name);
      return nullptr;
    }
    return MakeMesh(*meshCollider, scale);
  }
  auto built = std::make_unique<BulletShape>();
  built->shape = s.kind == ColliderShape::Kind::Box      ? MakeBox(s, scale)
                 : s.kind == ColliderShape::Kind::Sphere ? MakeSphere(s, scale)
                                                         : MakeCapsule(collider, s, scale);
  return built;
}

}  // namespace rt
