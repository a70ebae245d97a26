/*
 * Cuts sprites out of textures and turns their pixel rects into texture coordinates. Create is the
 * only way to get a new Sprite, and it checks the rect against the texture's size at that moment;
 * uvMin and uvMax divide by the size the texture has when they are called.
 */
#include "runtime/render/sprite.h"

#include <cmath>

#include "runtime/log/log.h"

namespace rt {

namespace {

// Edges may touch the border: in a texture 16 pixels wide, x 8 with width 8 passes and width 9
// does not.
bool Inside(const PixelRect& r, const Texture& t) {
  const bool finite = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
  return finite && r.width > 0.0f && r.height > 0.0f && r.x >= 0.0f && r.y >= 0.0f &&
         r.x + r.width <= float(t.width()) && r.y + r.height <= float(t.height());
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, PixelRect rect, glm::vec2 pivot) {
  if (!texture) {
    Log::Error("Sprite: no texture to cut a sprite from");
    return nullptr;
  }
  if (!Inside(rect, *texture)) {
    Log::Error("Sprite: the rect ({}, {}, {} x {}) does not lie inside the texture '{}' of {} x {} pixels", rect.x,
               rect.y, rect.width, rect.height, texture->name, texture->width(), texture->height());
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot));
}

glm::vec2 Sprite::uvMin() const {
  return {rect_.x / float(texture_->width()), rect_.y / float(texture_->height())};
}

// For the rect (16, 0, 16 x 16) in a 64 x 32 texture the corners are (0.25, 0) and (0.5, 0.5).
glm::vec2 Sprite::uvMax() const {
  return {(rect_.x + rect_.width) / float(texture_->width()), (rect_.y + rect_.height) / float(texture_->height())};
}

}  // namespace rt
