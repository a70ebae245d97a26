// A picture for the user interface: a rectangle of a texture, in texture pixels from its lower-left
// corner (as texture coordinates count), with a pivot inside that rectangle.
//
// In a scene or template file: a texture path ("textures/ui/frame.png", the whole texture) or
// {"texture": "textures/blocks.png", "rect": [x, y, width, height], "pivot": [0.5, 0.5]}.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "runtime/object/component_registry.h"
#include "runtime/render/texture.h"

namespace rt {

struct Sprite {
  std::shared_ptr<Texture> texture;
  glm::vec2 origin{0.0f};  // lower-left corner, texture pixels
  glm::vec2 size{0.0f};
  glm::vec2 pivot{0.5f};

  // The whole texture.
  static Sprite Whole(std::shared_ptr<Texture> texture);
  // A part of it. Nothing checks that the rectangle lies inside the texture: see InsideTexture.
  static Sprite Create(std::shared_ptr<Texture> texture, glm::vec2 origin, glm::vec2 size, glm::vec2 pivot);

  bool valid() const { return texture && size.x > 0.0f && size.y > 0.0f; }
  bool InsideTexture() const;
  // Texture coordinates of the lower-left and upper-right corners.
  glm::vec2 uvMin() const;
  glm::vec2 uvMax() const;
  bool operator==(const Sprite&) const = default;
};

template <>
struct FieldCodec<Sprite> {
  static bool Load(const Json& j, Sprite& out, LoadContext& ctx);
  static void Copy(const Sprite& src, Sprite& dst, CloneContext&) { dst = src; }
};

}  // namespace rt
