// Textures and sprites as fields of scene and template files.
//
//   "texture": "textures/atlas.png"                 a picture under assets/, loaded once per runtime
//   "sprite": {"texture": "textures/atlas.png", "rect": [0, 0, 16, 16], "pivot": [0.5, 0.5]}
//
// A sprite's rect is in the texture's pixels, counted from its lower-left corner as texture coordinates
// are; it must lie inside the texture. The pivot is a fraction of the rect ((0, 0) its lower-left corner).
#pragma once

#include <memory>
#include <string>

#include "runtime/object/component_registry.h"
#include "runtime/render/sprite.h"
#include "runtime/render/texture.h"

namespace rt {

// The texture at a path under assets/, shared by every field and material that names it; null (logged)
// when it cannot be read.
std::shared_ptr<Texture> LoadAssetTexture(Runtime& runtime, const std::string& path);

template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static bool Load(const Json& j, std::shared_ptr<Texture>& out, LoadContext& ctx);
  static void Copy(const std::shared_ptr<Texture>& src, std::shared_ptr<Texture>& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
  static bool Load(const Json& j, std::shared_ptr<Sprite>& out, LoadContext& ctx);
  static void Copy(const std::shared_ptr<Sprite>& src, std::shared_ptr<Sprite>& dst, CloneContext&) { dst = src; }
};

}  // namespace rt
