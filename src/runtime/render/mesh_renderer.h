// Draws the object's mesh, one material per sub-mesh.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/object/object.h"
#include "runtime/render/material.h"

namespace rt {

// A material in a scene or template file: {"name": "blocks", "shader": "Mobile/Diffuse",
// "texture": "textures/atlas.png", "color": [1, 1, 1, 1], "alphaCutout": false}. Textures are loaded once.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static bool Load(const Json& j, std::shared_ptr<Material>& out, LoadContext& ctx);
  static void Copy(const std::shared_ptr<Material>& src, std::shared_ptr<Material>& dst, CloneContext&) { dst = src; }
};

class MeshRenderer : public Component {
 public:
  static constexpr std::string_view kTypeName = "MeshRenderer";
  static void Describe(FieldTable<MeshRenderer>& f) { f.Field("sharedMaterials", &MeshRenderer::sharedMaterials); }

  std::vector<std::shared_ptr<Material>> sharedMaterials;

  // This renderer's own copy of its first material, made on first use (a new default material when it has
  // none) and put in its place, so that changing it changes no other renderer that shared the original.
  std::shared_ptr<Material> material();

 private:
  std::shared_ptr<Material> ownMaterial_;
};

}  // namespace rt
