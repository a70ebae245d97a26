#include "runtime/render/texture_field.h"

#include "runtime/loop/runtime.h"
#include "runtime/scene/asset_store.h"

namespace rt {

std::shared_ptr<Texture> LoadAssetTexture(Runtime& runtime, const std::string& path) {
  AssetStore& assets = runtime.assets();
  return assets.Cached<Texture>("texture:" + path, [&] { return Texture::LoadPng(assets.PathOf(path)); });
}

bool FieldCodec<std::shared_ptr<Texture>>::Load(const Json& j, std::shared_ptr<Texture>& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_string() || !ctx.runtime) return false;
  const std::string path = j.get<std::string>();
  out = LoadAssetTexture(*ctx.runtime, path);
  if (!out) ctx.Error("cannot load texture \"" + path + "\"");
  return true;
}

}  // namespace rt
