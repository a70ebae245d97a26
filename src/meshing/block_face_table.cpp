#include "meshing/block_face_table.h"

#include <algorithm>
#include <glm/common.hpp>
#include <string>

#include "core/engine.h"
#include "meshing/cube_face.h"
#include "runtime/log/log.h"
#include "runtime/render/mesh.h"

namespace Voxaria {

namespace {

// The exposure rule has a row and a column per transparency; a number from a template outside them would
// index past the rule, so it is reported and drawn as solid.
Transparency Checked(Transparency t, std::size_t id, bool& complained) {
  if (int(t) >= int(Transparency::solid) && int(t) <= int(Transparency::transparent)) return t;
  rt::Log::Error("Voxaria: Block {} has the unknown transparency {}; it is treated as solid.", id, int(t));
  complained = true;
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

// The normals a mesh of these triangles gets from its own winding, worked out once per block rather than
// once per voxel: each voxel's copy is only moved, so its normals are the same.
std::vector<glm::vec3> NormalsOf(const std::string& name, const std::vector<glm::vec3>& vertices,
                                 const std::vector<std::uint32_t>& indices) {
  rt::Mesh turned;
  turned.name = name;
  turned.SetVertices(vertices);
  turned.SetTriangles(indices, 0);  // taken from a mesh, which keeps them whole and in range
  turned.RecalculateNormals();
  return turned.normals();
}

}  // namespace

// ---- a rebuild's start ----

void BlockFaceTable::StartRebuild(int materialCount) {
  blocks_ = &Engine::Blocks.get();
  const float unit = Engine::TextureUnit;
  const float padding = Engine::TexturePadding;
  if (blocks_->size() != entries_.size()) entries_.resize(blocks_->size());
  if (materialCount != materialCount_ || unit != textureUnit_ || padding != padding_) {
    // Every drawn entry's material check and texture coordinates depend on these.
    materialCount_ = materialCount;
    textureUnit_ = unit;
    padding_ = padding;
    ForgetAllButTheEmptyBlock();
  }
  reportedOutside_.clear();
  if (++rebuild_ == 0) {
    // After four billion rebuilds the counter wraps: every entry is checked again once.
    for (Entry& entry : entries_) entry.checked = 0;
    rebuild_ = 1;
  }
  // Every entry that is not drawn reads as the empty block, so they all change with it.
  const Transparency empty = EmptyBlockTransparency();
  if (empty != emptyTransparency_) {
    emptyTransparency_ = empty;
    ForgetAllButTheEmptyBlock();
  }
  outside_ = BlockFaces{};
  outside_.asNeighbour = empty;
}

Transparency BlockFaceTable::EmptyBlockTransparency() {
  // Without a type for id 0 (the world start reports that), empty space shows every face that does
  // not touch a solid block, so the world is drawn rather than hidden.
  return entries_.empty() ? Transparency::semiTransparent : Get(0).asNeighbour;
}

// The empty block's entry depends on nothing but its own type, which its check compares.
void BlockFaceTable::ForgetAllButTheEmptyBlock() {
  for (std::size_t id = 1; id < entries_.size(); ++id) entries_[id].filled = false;
}

// ---- an entry ----

void BlockFaceTable::Check(std::size_t id, Entry& entry) {
  if (StillGood(id, entry))
    entry.checked = rebuild_;
  else
    Fill(id, entry);
}

bool BlockFaceTable::StillGood(std::size_t id, const Entry& entry) const {
  if (!entry.filled || entry.refillEachRebuild) return false;
  const Voxel* type = entry.source.type.get();
  return type && (*blocks_)[id] == entry.source.block && entry.source.SameAs(*type);
}

void BlockFaceTable::Fill(std::size_t id, Entry& entry) {
  entry.checked = rebuild_;
  entry.filled = true;
  entry.faces = BlockFaces{};
  entry.source = Source{};
  Voxel* const type = Engine::GetVoxelType(static_cast<std::uint16_t>(id));  // says what is wrong with the id
  entry.refillEachRebuild = !type;
  if (type) {
    entry.source.block = (*blocks_)[id];
    entry.source.type = rt::Handle<Voxel>(type);
    entry.source.Take(*type);
  }
  FillFaces(id, type, entry);
}

void BlockFaceTable::FillFaces(std::size_t id, const Voxel* type, Entry& entry) {
  BlockFaces& faces = entry.faces;
  bool complained = false;
  // The empty block is never drawn, only looked through: it needs (and usually has) no textures.
  faces.drawable = id != 0 && type && type->VSubmeshIndex >= 0 && type->VSubmeshIndex < materialCount_;
  if (!faces.drawable) {
    if (id == 0)
      faces.asNeighbour = type ? Checked(type->VTransparency, id, complained) : Transparency::semiTransparent;
    else
      faces.asNeighbour = emptyTransparency_;
    entry.refillEachRebuild = entry.refillEachRebuild || complained;
    return;
  }
  faces.customMesh = type->VCustomMesh;
  faces.transparency = Checked(type->VTransparency, id, complained);
  faces.asNeighbour = faces.transparency;
  faces.collider = type->VColliderType;
  faces.submesh = type->VSubmeshIndex;
  if (faces.customMesh) {
    complained = !PrepareCustomMesh(id, *type, faces.mesh) || complained;
  } else {
    const auto voxelId = static_cast<std::uint16_t>(id);
    for (int side = 0; side < 6; ++side)
      faces.uv[std::size_t(side)] =
          CubeFaceUVs(Engine::GetTextureOffset(voxelId, static_cast<FaceSide>(side)), textureUnit_, padding_);
    complained = complained || type->VTexture.empty();  // each look-up above warned about it
  }
  entry.refillEachRebuild = entry.refillEachRebuild || complained;
}

// False when the mesh was reported as unusable.
bool BlockFaceTable::PrepareCustomMesh(std::size_t id, const Voxel& type, CustomBlockMesh& out) {
  const rt::Mesh* mesh = type.VMesh.get();
  // A missing mesh is reported for every voxel that would have used it, by the mesher.
  if (!mesh) return true;
  if (mesh->uv().size() != mesh->VertexCount()) {
    // Mesh files are checked when they load; this is a mesh made in code. Without one coordinate per
    // vertex the chunk's lists would fall out of step, so the block is left out.
    rt::Log::Error("Voxaria: The mesh of block {} has {} texture coordinates for {} vertices; the block is not drawn.",
                   id, mesh->uv().size(), mesh->VertexCount());
    out.state = CustomBlockMesh::State::malformed;
    return false;
  }
  out.vertices.clear();
  for (const glm::vec3& v : mesh->vertices()) out.vertices.push_back(Turned(v, type.VRotation));
  out.uvs = mesh->uv();
  out.indices.clear();
  for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
    const std::vector<std::uint32_t>& triangles = mesh->GetTriangles(sub);
    out.indices.insert(out.indices.end(), triangles.begin(), triangles.end());
  }
  out.normals = NormalsOf(mesh->name, out.vertices, out.indices);
  out.low = out.vertices.empty() ? glm::vec3(0.0f) : out.vertices.front();
  out.high = out.low;
  for (const glm::vec3& v : out.vertices) {
    out.low = glm::min(out.low, v);
    out.high = glm::max(out.high, v);
  }
  out.state = CustomBlockMesh::State::ready;
  return true;
}

// ---- what an entry was made from ----

void BlockFaceTable::Source::Take(const Voxel& now) {
  collider = now.VColliderType;
  customMesh = now.VCustomMesh;
  customSides = now.VCustomSides;
  mesh = now.VMesh;
  meshVersion = now.VMesh ? now.VMesh->Version() : 0;
  rotation = now.VRotation;
  submesh = now.VSubmeshIndex;
  texture = now.VTexture;
  transparency = now.VTransparency;
}

bool BlockFaceTable::Source::SameAs(const Voxel& now) const {
  return collider == now.VColliderType && customMesh == now.VCustomMesh && customSides == now.VCustomSides &&
         mesh == now.VMesh && (!mesh || meshVersion == mesh->Version()) && rotation == now.VRotation &&
         submesh == now.VSubmeshIndex && transparency == now.VTransparency && texture == now.VTexture;
}

const BlockFaces& BlockFaceTable::OutsideTable(std::uint16_t id) {
  if (std::find(reportedOutside_.begin(), reportedOutside_.end(), id) == reportedOutside_.end()) {
    reportedOutside_.push_back(id);
    Engine::GetVoxelType(id);  // reports the invalid id, once per rebuild
  }
  return outside_;
}

}  // namespace Voxaria
