/*
 * Keeps a mesh's arrays and checks index lists against its vertices. A setter that changes
 * something ends in Touch, which raises the version and calls the watchers. Vertices go in before
 * triangles, because indices are checked against the array held at that moment. Normals and bounds
 * do not follow by themselves: they are recalculated or set once the data they depend on is in
 * place, as MakeCubeMesh does.
 */
#include "runtime/render/mesh.h"

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>
#include <string>
#include <utility>

#include "runtime/log/log.h"

namespace rt {

namespace {

std::string MeshLabel(const std::string& name) { return "Mesh '" + name + "'"; }

// A zero vector stays zero, since dividing by its length would give NaN.
glm::vec3 NormalisedOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 0.0f ? v / length : glm::vec3(0.0f);
}

}  // namespace

// The version rises first, so a watcher that reads it sees the new number. Watchers run inside the
// setter's call and must not add or remove watchers of this mesh there, as that would invalidate
// the loop.
void Mesh::Touch() {
  ++version_;
  for (MeshWatcher* watcher : watchers_.list) watcher->OnMeshChanged();
}

// Erases the first match only: a watcher added twice has to be removed twice, and an unknown one
// is ignored.
void Mesh::RemoveWatcher(MeshWatcher& watcher) {
  const auto it = std::find(watchers_.list.begin(), watchers_.list.end(), &watcher);
  if (it != watchers_.list.end()) watchers_.list.erase(it);
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
  vertices_ = std::move(vertices);
  // Has to follow the assignment, as it compares with the new vertex count.
  DropDanglingSubMeshes();
  Touch();
}

void Mesh::SetUVs(std::vector<glm::vec2> uv) {
  uv_ = std::move(uv);
  Touch();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
  normals_ = std::move(normals);
  Touch();
}

void Mesh::SetSubMeshCount(int count) {
  if (count < 0) {
    Log::Error("{}: sub-mesh count {} refused", MeshLabel(name), count);
    return;
  }
  subMeshes_.resize(static_cast<std::size_t>(count));
  Touch();
}

// A bad sub-mesh number changes nothing and leaves the version alone; a bad list empties the
// sub-mesh, which does count as a change.
void Mesh::SetTriangles(std::vector<std::uint32_t> indices, int subMesh) {
  if (!ValidSubMesh(subMesh, "SetTriangles")) return;
  SubMesh& target = subMeshes_[static_cast<std::size_t>(subMesh)];
  if (ValidIndices(indices, subMesh)) {
    // Kept so that SetVertices can test the whole list with one comparison, and taken before the
    // move gives the list away.
    target.highestIndex = indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
    target.indices = std::move(indices);
  } else {
    target = SubMesh{};
  }
  Touch();
}

// The bound can cost a list that would still fit: set against 24 vertices, a list using only 0 to
// 3 records 23, so a later cut to 20 vertices drops it.
void Mesh::SetTrianglesTrusted(std::vector<std::uint32_t> indices, int subMesh) {
  if (!ValidSubMesh(subMesh, "SetTrianglesTrusted")) return;
  SubMesh& target = subMeshes_[static_cast<std::size_t>(subMesh)];
  // Not searched for: the last vertex is an upper bound, which is all a later, shorter vertex array needs.
  target.highestIndex = vertices_.empty() ? 0 : static_cast<std::uint32_t>(vertices_.size() - 1);
  target.indices = std::move(indices);
  Touch();
}

// The reference is to the live list, so a later change to the sub-mesh shows through it or
// invalidates it.
const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
  static const std::vector<std::uint32_t> kNone;
  if (!ValidSubMesh(subMesh, "GetTriangles")) return kNone;
  return subMeshes_[static_cast<std::size_t>(subMesh)].indices;
}

std::size_t Mesh::IndexCount() const {
  std::size_t total = 0;
  for (const SubMesh& s : subMeshes_) total += s.indices.size();
  return total;
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> sums(vertices_.size(), glm::vec3(0.0f));
  for (const SubMesh& s : subMeshes_) {
    // The bound i + 2 skips an incomplete last triangle, which the trusted setter does not rule
    // out.
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      const std::uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
      // The cross product's length is twice the triangle's area: summing it unnormalised weights by area.
      const glm::vec3 weighted = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      sums[a] += weighted;
      sums[b] += weighted;
      sums[c] += weighted;
    }
  }
  for (glm::vec3& n : sums) n = NormalisedOrZero(n);
  normals_ = std::move(sums);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
  } else {
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    glm::vec3 low = vertices_.front();
    glm::vec3 high = vertices_.front();
    for (const glm::vec3& v : vertices_) {
      low = glm::min(low, v);
      high = glm::max(high, v);
    }
    bounds_ = Bounds::FromMinMax(low, high);
  }
  Touch();
}

void Mesh::SetBounds(Bounds bounds) {
  bounds_ = bounds;
  Touch();
}

void Mesh::Clear() {
  vertices_.clear();
  uv_.clear();
  normals_.clear();
  subMeshes_.assign(1, SubMesh{});
  bounds_ = Bounds{};
  Touch();
}

bool Mesh::ValidSubMesh(int subMesh, const char* operation) const {
  if (subMesh >= 0 && subMesh < SubMeshCount()) return true;
  Log::Error("{}: {} on sub-mesh {} of {}", MeshLabel(name), operation, subMesh, SubMeshCount());
  return false;
}

// An empty list passes, which is how a caller clears a sub-mesh.
bool Mesh::ValidIndices(const std::vector<std::uint32_t>& indices, int subMesh) const {
  const std::string where = MeshLabel(name) + ", sub-mesh " + std::to_string(subMesh) + ": ";
  if (indices.size() % 3 != 0) {
    Log::Error("{}{} indices are not whole triangles; indices dropped", where, indices.size());
    return false;
  }
  for (const std::uint32_t index : indices) {
    if (index >= vertices_.size()) {
      Log::Error("{}index {} is out of range of {} vertices; indices dropped", where, index, vertices_.size());
      return false;
    }
  }
  return true;
}

// With a highest index of 23, a new array of 24 vertices keeps the sub-mesh and one of 23 drops
// it. The sub-mesh itself stays, emptied, so the numbers of the others do not shift.
void Mesh::DropDanglingSubMeshes() {
  for (std::size_t i = 0; i < subMeshes_.size(); ++i) {
    SubMesh& s = subMeshes_[i];
    if (s.indices.empty() || s.highestIndex < vertices_.size()) continue;
    Log::Error("{}, sub-mesh {}: index {} is out of range of the new {} vertices; indices dropped", MeshLabel(name), i,
               s.highestIndex, vertices_.size());
    s = SubMesh{};
  }
}

namespace {

// One face of the cube seen from outside: its normal, the direction that reads as "right" and the one
// that reads as "up" on it, chosen so that cross(up, right) is the normal (our clockwise front faces).
struct CubeFace {
  glm::vec3 normal, right, up;
};

constexpr std::array<CubeFace, 6> kCubeFaces = {{
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // up
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // down
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // forward
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // back
}};

// Corners bottom-left, top-left, top-right, bottom-right, as the texture square sees them.
constexpr std::array<glm::vec2, 4> kCornerUVs = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};

}  // namespace

std::shared_ptr<Mesh> MakeCubeMesh() {
  std::vector<glm::vec3> vertices, normals;
  std::vector<glm::vec2> uv;
  std::vector<std::uint32_t> indices;
  for (const CubeFace& face : kCubeFaces) {
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (const glm::vec2& corner : kCornerUVs) {
      // For the up face, corner (0, 0) gives (-0.5, 0.5, -0.5) and corner (1, 1) gives (0.5, 0.5,
      // 0.5).
      vertices.push_back(0.5f * face.normal + (corner.x - 0.5f) * face.right + (corner.y - 0.5f) * face.up);
      normals.push_back(face.normal);
      uv.push_back(corner);
    }
    // Two triangles share the diagonal from bottom-left to top-right; the second face starts at 4
    // and gets 4, 5, 6, 4, 6, 7.
    for (const std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + k);
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Cube";
  mesh->SetVertices(std::move(vertices));
  mesh->SetUVs(std::move(uv));
  mesh->SetNormals(std::move(normals));
  mesh->SetTriangles(std::move(indices), 0);
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace rt
