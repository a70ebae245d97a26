// The mesh holder of an object: what its renderer draws and what a mesh collider may collide with.
#pragma once

#include <memory>
#include <string_view>

#include "runtime/object/object.h"
#include "runtime/render/mesh.h"

namespace rt {

class MeshFilter : public Component {
 public:
  static constexpr std::string_view kTypeName = "MeshFilter";
  // Meshes are shared between copies of a template, as in any engine: each chunk replaces its own.
  static void Describe(FieldTable<MeshFilter>&) {}

  std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace rt
