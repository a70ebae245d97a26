/*
 * Builds materials from JSON and gives a renderer its own copy of its first material when asked
 * for one.
 */
#include "runtime/render/mesh_renderer.h"

#include "runtime/loop/runtime.h"
#include "runtime/render/texture_field.h"

namespace rt {

bool FieldCodec<std::shared_ptr<Material>>::Load(const Json& j, std::shared_ptr<Material>& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_object()) return false;
  auto material = std::make_shared<Material>();
  material->name = j.value("name", "");
  material->shader = j.value("shader", material->shader);
  material->alphaCutout = j.value("alphaCutout", false);
  // Failing here leaves the caller's pointer as it was, since it is assigned only at the end.
  if (j.contains("color") && !FieldCodec<glm::vec4>::Load(j["color"], material->color, ctx)) return false;
  if (j.contains("texture")) {
    if (!j["texture"].is_string()) return false;
    const std::string path = j["texture"].get<std::string>();
    material->mainTexture = LoadAssetTexture(*ctx.runtime, path);
    // A texture that does not load is reported, but the material is kept without it.
    if (!material->mainTexture) ctx.Error("cannot load texture \"" + path + "\"");
  }
  out = std::move(material);
  return true;
}

}  // namespace rt

namespace rt {

// The copy replaces slot 0, so edits stay off the shared material. Later calls return the same
// copy until slot 0 holds something else, which is then copied afresh. The main texture remains
// shared.
std::shared_ptr<Material> MeshRenderer::material() {
  if (ownMaterial_ && !sharedMaterials.empty() && sharedMaterials[0] == ownMaterial_) return ownMaterial_;
  ownMaterial_ = sharedMaterials.empty() || !sharedMaterials[0] ? std::make_shared<Material>()
                                                                  : std::make_shared<Material>(*sharedMaterials[0]);
  if (sharedMaterials.empty())
    sharedMaterials.push_back(ownMaterial_);
  else
    sharedMaterials[0] = ownMaterial_;
  return ownMaterial_;
}

}  // namespace rt
