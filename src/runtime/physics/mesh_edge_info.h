// Which edges of a triangle mesh lie inside its surface, and at what angle the two triangles meet there:
// the data Bullet's contact adjustment reads to turn a contact on an inner edge to the face's normal (so a
// body sliding over a floor of many quads does not bump on the seams). Internal to the physics world.
//
// It computes what Bullet's btGenerateInternalEdgeInfo computes, but finds the triangles that share an
// edge through a table of the mesh's edges instead of asking the mesh's tree for every triangle's
// neighbours, which cost more than building the whole collider.
#pragma once

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btScalar.h>

#include <vector>

namespace rt {

// `vertices` holds x, y, z per vertex; `indices` three per triangle, all within the vertices. Vertices
// closer than the map's vertex threshold count as one.
void BuildMeshEdgeInfo(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                       btTriangleInfoMap& edges);

}  // namespace rt
