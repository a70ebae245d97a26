/*
 * Packs a mesh's separate arrays into GPU buffers and draws them one sub-mesh at a time. The
 * constructor fixes the vertex layout once in the vertex array; Upload then only refills the same
 * buffers and records where each sub-mesh's indices lie. Draw reads those ranges and relies on
 * Bind having been called first.
 */
#include "runtime/render/gl_mesh.h"

#include <epoxy/gl.h>

#include <glm/common.hpp>

#include "runtime/render/mesh.h"

namespace rt {

namespace {

// The buffer's layout, 32 bytes a vertex: position at 0, normal at 12, uv at 24. DescribeAttribute
// takes its stride and offsets from this struct.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

std::vector<Vertex> Interleave(const Mesh& mesh) {
  std::vector<Vertex> out(mesh.VertexCount(), Vertex{glm::vec3(0.0f), glm::vec3(0.0f), glm::vec2(0.0f)});
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].position = mesh.vertices()[i];
    if (i < mesh.normals().size()) out[i].normal = mesh.normals()[i];
    if (i < mesh.uv().size()) out[i].uv = mesh.uv()[i];
  }
  return out;
}

Bounds Measure(const std::vector<glm::vec3>& vertices) {
  // front() needs an element, so an empty mesh gets default bounds.
  if (vertices.empty()) return Bounds{};
  glm::vec3 low = vertices.front();
  glm::vec3 high = vertices.front();
  for (const glm::vec3& v : vertices) {
    low = glm::min(low, v);
    high = glm::max(high, v);
  }
  return Bounds::FromMinMax(low, high);
}

// GL records the buffer bound to GL_ARRAY_BUFFER at this call, so both it and the vertex array
// must be bound beforehand. The pointer argument is really a byte offset into that buffer.
void DescribeAttribute(GLuint slot, GLint components, std::size_t offset) {
  glEnableVertexAttribArray(slot);
  glVertexAttribPointer(slot, components, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
}

}  // namespace

GlMesh::GlMesh() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  DescribeAttribute(kPositionSlot, 3, offsetof(Vertex, position));
  DescribeAttribute(kNormalSlot, 3, offsetof(Vertex, normal));
  DescribeAttribute(kUvSlot, 2, offsetof(Vertex, uv));
  // The index buffer binding is part of the vertex array's state.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindVertexArray(0);
}

GlMesh::~GlMesh() {
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vao_);
}

void GlMesh::Upload(const Mesh& mesh) {
  const std::vector<Vertex> vertices = Interleave(mesh);
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh.IndexCount());
  ranges_.clear();
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    const std::vector<std::uint32_t>& part = mesh.GetTriangles(s);
    // Taken before the insert, so indices.size() is where this part starts. Parts of 6 and 12
    // indices give {0, 6} and {6, 12}, and Draw(1) starts at byte 24.
    ranges_.push_back(Range{indices.size(), part.size()});
    indices.insert(indices.end(), part.begin(), part.end());
  }
  // Binding the vertex array also brings back its index buffer, which the second glBufferData
  // fills. The GL_ARRAY_BUFFER binding is not part of that state and has to be set separately.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  bounds_ = Measure(mesh.vertices());
}

void GlMesh::Bind() const { glBindVertexArray(vao_); }

void GlMesh::Draw(int subMesh) const {
  if (subMesh < 0 || subMesh >= SubMeshCount()) return;
  const Range& range = ranges_[static_cast<std::size_t>(subMesh)];
  if (range.count == 0) return;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(range.firstIndex * sizeof(std::uint32_t)));
}

}  // namespace rt
