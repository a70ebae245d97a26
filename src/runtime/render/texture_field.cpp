/*
 * Loads texture and sprite fields from JSON, sharing textures through the runtime's AssetStore. A
 * Load that returns false means the JSON has the wrong shape, which the caller reports; a picture
 * that cannot be loaded is reported here and returns true, so it is not reported twice.
 */
#include "runtime/render/texture_field.h"

#include "runtime/loop/runtime.h"
#include "runtime/scene/asset_store.h"

namespace rt {

std::shared_ptr<Texture> LoadAssetTexture(Runtime& runtime, const std::string& path) {
  AssetStore& assets = runtime.assets();
  // The prefix keeps texture entries apart from other cached things that might use the same path
  // as their key.
  return assets.Cached<Texture>("texture:" + path, [&] { return Texture::LoadPng(assets.PathOf(path)); });
}

bool FieldCodec<std::shared_ptr<Texture>>::Load(const Json& j, std::shared_ptr<Texture>& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_string()) return false;
  const std::string path = j.get<std::string>();
  out = LoadAssetTexture(*ctx.runtime, path);
  if (!out) ctx.Error("cannot load texture \"" + path + "\"");
  return true;
}

bool FieldCodec<std::shared_ptr<Sprite>>::Load(const Json& j, std::shared_ptr<Sprite>& out, LoadContext& ctx) {
  // Cleared first, so each failure below leaves no sprite rather than the previous one.
  out = nullptr;
  if (j.is_null()) return true;
  if (!j.is_object() || !j.contains("texture") || !j.contains("rect")) return false;
  std::shared_ptr<Texture> texture;
  glm::vec4 rect{0.0f};
  // Without a "pivot" the sprite turns about its centre.
  glm::vec2 pivot{0.5f};
  if (!FieldCodec<std::shared_ptr<Texture>>::Load(j["texture"], texture, ctx)) return false;
  if (!FieldCodec<glm::vec4>::Load(j["rect"], rect, ctx)) return false;
  if (j.contains("pivot") && !FieldCodec<glm::vec2>::Load(j["pivot"], pivot, ctx)) return false;
  if (!texture) return true;  // already reported
  // The four numbers are x, y, width and height, not two corners.
  out = Sprite::Create(texture, PixelRect{rect.x, rect.y, rect.z, rect.w}, pivot);
  if (!out) ctx.Error("bad sprite");
  return true;
}

}  // namespace rt
