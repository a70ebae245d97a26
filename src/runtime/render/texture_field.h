// A texture in a scene or template file: its path under assets/ ("textures/atlas.png"), or null. Each
// file is loaded once per runtime and shared.
#pragma once

#include <memory>

#include "runtime/object/component_registry.h"
#include "runtime/render/texture.h"

namespace rt {

// The texture at `path` under the runtime's assets, loaded on first use; null (logged) when it cannot be read.
std::shared_ptr<Texture> LoadAssetTexture(Runtime& runtime, const std::string& path);

template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static bool Load(const Json& j, std::shared_ptr<Texture>& out, LoadContext& ctx);
  static void Copy(const std::shared_ptr<Texture>& src, std::shared_ptr<Texture>& dst, CloneContext&) { dst = src; }
};

}  // namespace rt
