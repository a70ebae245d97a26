#include "meshing/block_face_table.h"

#include <algorithm>
#include <string>

#include "core/engine.h"
#include "meshing/cube_face.h"
#include "runtime/log/log.h"
#include "runtime/render/mesh.h"

namespace Voxaria {

namespace {

// The exposure rule has a row and a column per transparency; a number from a template outside them would
// index past the rule, so it is reported and drawn as solid.
Transparency Checked(Transparency t, std::size_t id) {
  if (int(t) >= int(Transparency::solid) && int(t) <= int(Transparency::transparent)) return t;
  rt::Log::Error("Voxaria: Block {} has the unknown transparency {}; it is treated as solid.", id, int(t));
  return Transparency::solid;
}

// A vertex of a block's own mesh turned about the vertical axis; an unknown rotation leaves it as it is.
glm::vec3 Turned(glm::vec3 v, MeshRotation rotation) {
  switch (rotation) {
    case MeshRotation::back:
      return {-v.x, v.y, -v.z};
    case MeshRotation::left:
      return {-v.z, v.y, v.x};
    case MeshRotation::right:
      return {v.z, v.y, -v.x};
    case MeshRotation::none:
      break;
  }
  return v;
}

}  // namespace

void BlockFaceTable::Reset(int materialCount) {
  materialCount_ = materialCount;
  textureUnit_ = Engine::TextureUnit;
  padding_ = Engine::TexturePadding;
  entries_.resize(Engine::Blocks->size());
  reportedOutside_.clear();
  if (++stamp_ == 0) {
    // After four billion rebuilds the stamps wrap: forget every entry for real once.
    for (Entry& entry : entries_) entry.stamp = 0;
    stamp_ = 1;
  }
  outside_ = BlockFaces{};
  outside_.asNeighbour = EmptyBlockTransparency();
}

Transparency BlockFaceTable::EmptyBlockTransparency() {
  // Without a type for id 0 (the world start reports that), empty space shows every face that does
  // not touch a solid block, so the world is drawn rather than hidden.
  if (entries_.empty()) return Transparency::semiTransparent;
  const Voxel* empty = Engine::GetVoxelType(0);
  return empty ? Checked(empty->VTransparency, 0) : Transparency::semiTransparent;
}

void BlockFaceTable::Fill(std::size_t id, Entry& entry) {
  entry.stamp = stamp_;
  BlockFaces& faces = entry.faces;
  faces = BlockFaces{};
  const auto voxelId = static_cast<std::uint16_t>(id);
  const Voxel* type = Engine::GetVoxelType(voxelId);
  // The empty block is never drawn, only looked through: it needs (and usually has) no textures.
  faces.drawable = id != 0 && type && type->VSubmeshIndex >= 0 && type->VSubmeshIndex < materialCount_;
  if (!faces.drawable) {
    faces.asNeighbour = id == 0 && type ? Checked(type->VTransparency, id) : EmptyBlockTransparency();
    return;
  }
  faces.customMesh = type->VCustomMesh;
  faces.transparency = Checked(type->VTransparency, id);
  faces.asNeighbour = faces.transparency;
  faces.collider = type->VColliderType;
  faces.submesh = type->VSubmeshIndex;
  if (faces.customMesh) return PrepareCustomMesh(id, *type, faces.mesh);
  for (int side = 0; side < 6; ++side)
    faces.uv[std::size_t(side)] =
        CubeFaceUVs(Engine::GetTextureOffset(voxelId, static_cast<FaceSide>(side)), textureUnit_, padding_);
}

void BlockFaceTable::PrepareCustomMesh(std::size_t id, const Voxel& type, CustomBlockMesh& out) {
  const rt::Mesh* mesh = type.VMesh.get();
  // A missing mesh is reported for every voxel that would have used it, by the mesher.
  if (!mesh) return;
  if (mesh->uv().size() != mesh->VertexCount()) {
    // Mesh files are checked when they load; this is a mesh made in code. Without one coordinate per
    // vertex the chunk's lists would fall out of step, so the block is left out.
    rt::Log::Error("Voxaria: The mesh of block {} has {} texture coordinates for {} vertices; the block is not drawn.",
                   id, mesh->uv().size(), mesh->VertexCount());
    out.state = CustomBlockMesh::State::malformed;
    return;
  }
  out.vertices.clear();
  for (const glm::vec3& v : mesh->vertices()) out.vertices.push_back(Turned(v, type.VRotation));
  out.uvs = mesh->uv();
  out.indices.clear();
  for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
    const std::vector<std::uint32_t>& triangles = mesh->GetTriangles(sub);
    out.indices.insert(out.indices.end(), triangles.begin(), triangles.end());
  }
  out.state = CustomBlockMesh::State::ready;
}

const BlockFaces& BlockFaceTable::OutsideTable(std::uint16_t id) {
  if (std::find(reportedOutside_.begin(), reportedOutside_.end(), id) == reportedOutside_.end()) {
    reportedOutside_.push_back(id);
    Engine::GetVoxelType(id);  // reports the invalid id, once per rebuild
  }
  return outside_;
}

}  // namespace Voxaria
