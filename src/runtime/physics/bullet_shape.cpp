#include "runtime/physics/bullet_shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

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
// triangle. Concave shapes have no margin, so the bounds are the corners' own.
// The corners are finite (checked before), so std::min and std::max need no branch; two sets of running
// bounds, for the even and the odd indices, halve the wait of each step on the one before.
struct RunningBounds {
  std::array<btScalar, 3> low{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
  std::array<btScalar, 3> high{-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  void Take(const btScalar* corner) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], corner[axis]);
      high[axis] = std::max(high[axis], corner[axis]);
    }
  }
};

void SetBounds(BulletShape& built) {
  RunningBounds even, odd;
  const auto corner = [&built](int index) { return &built.vertices[3 * static_cast<std::size_t>(index)]; };
  const std::size_t count = built.indices.size();
  std::size_t i = 0;
  for (; i + 1 < count; i += 2) {
    even.Take(corner(built.indices[i]));
    odd.Take(corner(built.indices[i + 1]));
  }
  if (i < count) even.Take(corner(built.indices[i]));
  built.low = btVector3(std::min(even.low[0], odd.low[0]), std::min(even.low[1], odd.low[1]),
                        std::min(even.low[2], odd.low[2]));
  built.high = btVector3(std::max(even.high[0], odd.high[0]), std::max(even.high[1], odd.high[1]),
                         std::max(even.high[2], odd.high[2]));
  built.triangles->setPremadeAabb(built.low, built.high);
}

// The scale is baked into the vertices: a mesh shape with a local scaling would rebuild its tree anyway.
std::unique_ptr<BulletShape> MakeMesh(const MeshCollider& collider, glm::vec3 scale) {
  auto built = std::make_unique<BulletShape>();
  built->mesh = collider.sharedMesh;
  const Mesh& mesh = *collider.sharedMesh;
  // Chunk colliders hold thousands of corners: the arrays are sized once, not grown by every corner.
  built->vertices.resize(3 * mesh.VertexCount());
  btScalar* corner = built->vertices.data();
  for (const glm::vec3& v : mesh.vertices()) {
    for (int axis = 0; axis < 3; ++axis) corner[axis] = v[axis] * scale[axis];
    corner += 3;
  }
  if (!std::all_of(built->vertices.begin(), built->vertices.end(), [](btScalar x) { return std::isfinite(x); })) {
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
