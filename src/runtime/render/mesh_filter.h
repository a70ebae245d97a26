// The mesh holder of an object: what its renderer draws and what a mesh collider may collide with.
#pragma once

#include <memory>
#include <string_view>

#include "runtime/object/object.h"
#include "runtime/render/mesh.h"
#include "runtime/render/mesh_file.h"

namespace rt {

class MeshFilter : public Component {
 public:
  static constexpr std::string_view kTypeName = "MeshFilter";
  // Meshes are shared between copies of a template, as in any engine: each chunk replaces its own. In a
  // file the mesh is a mesh file's path ("meshes/torch.obj").
  static void Describe(FieldTable<MeshFilter>& f) { f.Field("sharedMesh", &MeshFilter::sharedMesh); }

  std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace rt
