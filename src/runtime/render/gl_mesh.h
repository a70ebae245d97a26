// A mesh's copy on the GPU: one interleaved vertex buffer (position, normal, uv), one index buffer holding
// every sub-mesh one after another, and the vertex array that ties them to the shader's inputs.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/render/bounds.h"

namespace rt {

class Mesh;

class GlMesh {
 public:
  // Attribute slots every mesh shader declares.
  static constexpr unsigned kPositionSlot = 0;
  static constexpr unsigned kNormalSlot = 1;
  static constexpr unsigned kUvSlot = 2;

  GlMesh();
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  // Replaces the whole content. Normals and uvs that the mesh lacks read as zero.
  void Upload(const Mesh& mesh);
  int SubMeshCount() const { return static_cast<int>(ranges_.size()); }
  // The box around the uploaded vertices, measured here because a mesh's own bounds are only as fresh as
  // its last RecalculateBounds call.
  const Bounds& bounds() const { return bounds_; }
  // Binds this mesh's vertex array; Draw calls need it bound.
  void Bind() const;
  void Draw(int subMesh) const;

 private:
  struct Range {
    std::size_t firstIndex = 0;
    std::size_t count = 0;
  };

  unsigned vao_ = 0;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  std::vector<Range> ranges_;
  Bounds bounds_;
};

}  // namespace rt
