// Names the mesh file a block is drawn with, on a block template next to its Voxaria.Voxel:
//
//   { "type": "Voxaria.BlockMesh", "fields": { "File": "meshes/cross_red_flower.obj" } }
//
// The file is read and checked when the template loads, and the mesh becomes the block type's VMesh, so
// everything that draws the block (chunk meshes, the held block) finds it where it always looks.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/object/object.h"
#include "runtime/render/mesh.h"

namespace Voxaria {

// A mesh file named in a template, and the mesh read from it (null when the file is missing or broken).
struct BlockMeshReference {
  std::string file;
  std::shared_ptr<rt::Mesh> mesh;
};

class BlockMesh : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.BlockMesh";
  static void Describe(rt::FieldTable<BlockMesh>& f) { f.Field("File", &BlockMesh::File); }

  BlockMeshReference File;
};

}  // namespace Voxaria

namespace rt {

// Reads the file as the template loads and, once the template's whole tree exists, hands the mesh to the
// block type on the template's root.
template <>
struct FieldCodec<Voxaria::BlockMeshReference> {
  static bool Load(const Json& j, Voxaria::BlockMeshReference& out, LoadContext& ctx);
  static void Copy(const Voxaria::BlockMeshReference& src, Voxaria::BlockMeshReference& dst, CloneContext&) {
    dst = src;
  }
};

}  // namespace rt
