// A rectangle of a texture with a pivot: what a UI image or an icon shows.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <optional>

#include "runtime/render/texture.h"

namespace rt {

// In texture pixels from the texture's lower-left corner.
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const PixelRect&) const = default;
};

class Sprite {
 public:
  // Null (logged) when there is no texture, or the rect is empty or leaves the texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, PixelRect rect, glm::vec2 pivot);

  const std::shared_ptr<const Texture>& texture() const { return texture_; }
  const PixelRect& rect() const { return rect_; }
  glm::vec2 pivot() const { return pivot_; }
  // The rect as texture coordinates: lower-left and upper-right corners in 0..1.
  glm::vec2 uvMin() const;
  glm::vec2 uvMax() const;

 private:
  Sprite(std::shared_ptr<const Texture> texture, PixelRect rect, glm::vec2 pivot)
      : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}

  std::shared_ptr<const Texture> texture_;
  PixelRect rect_;
  glm::vec2 pivot_{0.0f};
};

}  // namespace rt
