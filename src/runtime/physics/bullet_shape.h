// Bullet's shape for one collider, with the triangle data a mesh shape points into. Internal to the
// physics world; game code never sees Bullet types.
#pragma once

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace rt {

class Collider;
class Mesh;

struct BulletShape {
  // Null for a mesh until CookMeshShape has built its triangle tree.
  std::unique_ptr<btCollisionShape> shape;
  // A mesh shape reads its triangles from here, so they live as long as it does.
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  // Which mesh edges are inside a flat or convex surface: contacts there are turned to the face's normal,
  // so a body sliding over a floor of many quads (a chunk) does not bump on the seams.
  std::unique_ptr<btTriangleInfoMap> edges;
  // Held so that a replaced mesh cannot be freed and another one made at its address while this
  // shape still stands for it.
  std::shared_ptr<Mesh> mesh;
  // A mesh's bounds, in the shape's own space.
  btVector3 low, high;

  bool NeedsCooking() const { return !shape; }
};

// The collider's geometry with the object's scale applied, centred on its own origin (the collider's
// `center` is placed by the caller). Null when there is nothing to collide with. A mesh comes checked and
// copied but not cooked: its triangle tree and inner-edge data, which cost far more than the copy, are
// left to CookMeshShape.
std::unique_ptr<BulletShape> BuildBulletShape(const Collider& collider, glm::vec3 scale);

// Builds a mesh's triangle tree and inner-edge data; nothing for a shape that has them.
void CookMeshShape(BulletShape& built);

inline btVector3 ToBullet(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 FromBullet(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

}  // namespace rt
