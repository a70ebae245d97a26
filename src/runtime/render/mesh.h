// CPU-side mesh data: positions, texture coordinates, normals and any number of sub-meshes, each an
// index list drawn with its own material.
//
// Winding: a triangle (a, b, c) faces the side its normal cross(b - a, c - a) points to, which in our
// axes (x right, y up, z forward) means clockwise seen from the front.
//
// Every change bumps Version(), so a GPU backend uploads a mesh again only when it really changed. The
// arrays are reached through setters for that reason; they take their vector by value, so a caller that
// moves its buffers in (the chunk mesher does, thousands of times) copies nothing.
//
// Invariant: every index of every sub-mesh is below VertexCount(). SetTriangles refuses lists that break
// it, and SetVertices drops the sub-meshes that a shorter vertex array would leave dangling. The one
// exception is SetTrianglesTrusted, for a writer that built its lists against the vertices it has just set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "runtime/render/bounds.h"

namespace rt {

// Told of every change of a mesh it watches: a mesh collider watches its mesh, so that the physics world
// looks again only at colliders whose meshes changed.
class MeshWatcher {
 public:
  virtual void OnMeshChanged() = 0;

 protected:
  ~MeshWatcher() = default;
};

class Mesh {
 public:
  std::string name;

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  std::size_t VertexCount() const { return vertices_.size(); }
  bool Empty() const { return vertices_.empty(); }

  void SetVertices(std::vector<glm::vec3> vertices);
  void SetUVs(std::vector<glm::vec2> uv);
  void SetNormals(std::vector<glm::vec3> normals);

  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Growing adds empty sub-meshes; shrinking drops the last ones. A negative count is refused.
  void SetSubMeshCount(int count);
  // Refused (logged, the sub-mesh left empty) unless the count is a multiple of 3 and every index names
  // an existing vertex.
  void SetTriangles(std::vector<std::uint32_t> indices, int subMesh);
  // The same without looking at the indices, for a writer that made them itself against the vertex array
  // it has just set (the chunk mesher writes thousands of lists): the caller promises whole triangles and
  // every index below VertexCount(). The sub-mesh number is still checked. Every other caller, and every
  // list that comes from outside, goes through SetTriangles.
  void SetTrianglesTrusted(std::vector<std::uint32_t> indices, int subMesh);
  // An unknown sub-mesh reads as an empty list.
  const std::vector<std::uint32_t>& GetTriangles(int subMesh) const;
  std::size_t IndexCount() const;

  // Per-vertex normals: the area-weighted sum of the normals of the triangles that use each vertex,
  // normalised; a vertex that no triangle uses (or whose triangles cancel out) gets (0, 0, 0).
  void RecalculateNormals();
  void RecalculateBounds();
  // For a writer that knows the bounds of the vertices it has set, as RecalculateBounds would find them.
  void SetBounds(Bounds bounds);
  Bounds bounds() const { return bounds_; }

  // Empties everything but the name; the sub-mesh count returns to 1, as for a new mesh.
  void Clear();

  std::uint64_t Version() const { return version_; }

  // A watcher must stop watching before it goes; a copy of a mesh starts with no watchers.
  void AddWatcher(MeshWatcher& watcher) { watchers_.list.push_back(&watcher); }
  void RemoveWatcher(MeshWatcher& watcher);

 private:
  struct Watchers {
    std::vector<MeshWatcher*> list;
    Watchers() = default;
    Watchers(const Watchers&) {}
    Watchers& operator=(const Watchers&) { return *this; }
  };

  struct SubMesh {
    std::vector<std::uint32_t> indices;
    std::uint32_t highestIndex = 0;  // meaningful only when indices is not empty
  };

  bool ValidSubMesh(int subMesh, const char* operation) const;
  bool ValidIndices(const std::vector<std::uint32_t>& indices, int subMesh) const;
  void DropDanglingSubMeshes();
  void Touch();

  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec2> uv_;
  std::vector<glm::vec3> normals_;
  std::vector<SubMesh> subMeshes_ = std::vector<SubMesh>(1);
  Bounds bounds_;
  std::uint64_t version_ = 0;
  Watchers watchers_;
};

// A unit cube centred on the origin: 24 vertices, faces in the order up, down, right, left, forward,
// back, each with its own normals and a full 0..1 texture square seen upright from outside.
std::shared_ptr<Mesh> MakeCubeMesh();

}  // namespace rt
