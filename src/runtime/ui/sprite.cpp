/*
 * Builds sprites from textures or JSON and converts their pixel rectangles to texture coordinates.
 * Loading starts from the whole texture, then lets an optional "rect" and "pivot" replace parts of
 * it.
 */
#include "runtime/ui/sprite.h"

#include "runtime/render/texture_field.h"

namespace rt {

Sprite Sprite::Whole(std::shared_ptr<Texture> texture) {
  // Without a texture the size is zero, which makes valid() false.
  const glm::vec2 size = texture ? glm::vec2(float(texture->width()), float(texture->height())) : glm::vec2(0.0f);
  return Create(std::move(texture), glm::vec2(0.0f), size, glm::vec2(0.5f));
}

Sprite Sprite::Create(std::shared_ptr<Texture> texture, glm::vec2 origin, glm::vec2 size, glm::vec2 pivot) {
  return Sprite{std::move(texture), origin, size, pivot};
}

bool Sprite::InsideTexture() const {
  if (!valid()) return false;
  const glm::vec2 extent(float(texture->width()), float(texture->height()));
  return origin.x >= 0.0f && origin.y >= 0.0f && origin.x + size.x <= extent.x && origin.y + size.y <= extent.y;
}

glm::vec2 Sprite::uvMin() const {
  // Guards the division; together with uvMax's fallback of 1, an unusable sprite spans the full
  // coordinate range.
  if (!valid() || texture->width() <= 0 || texture->height() <= 0) return glm::vec2(0.0f);
  return origin / glm::vec2(float(texture->width()), float(texture->height()));
}

glm::vec2 Sprite::uvMax() const {
  if (!valid() || texture->width() <= 0 || texture->height() <= 0) return glm::vec2(1.0f);
  // In a texture 64 pixels wide, origin 16 and size 32 end at 48 / 64 = 0.75.
  return (origin + size) / glm::vec2(float(texture->width()), float(texture->height()));
}

bool FieldCodec<Sprite>::Load(const Json& j, Sprite& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = Sprite{};
    return true;
  }
  const Json& path = j.is_object() ? j.value("texture", Json()) : j;
  std::shared_ptr<Texture> texture;
  if (!FieldCodec<std::shared_ptr<Texture>>::Load(path, texture, ctx)) return false;
  out = Sprite::Whole(texture);
  if (!j.is_object()) return true;
  if (j.contains("rect")) {
    glm::vec4 r{0.0f};
    if (!FieldCodec<glm::vec4>::Load(j["rect"], r, ctx)) return false;
    // The rectangle is taken as given, even beyond the texture's edges; InsideTexture tells.
    out.origin = glm::vec2(r.x, r.y);
    out.size = glm::vec2(r.z, r.w);
  }
  // A missing pivot keeps the centre set by Whole.
  return !j.contains("pivot") || FieldCodec<glm::vec2>::Load(j["pivot"], out.pivot, ctx);
}

}  // namespace rt
