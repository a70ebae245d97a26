// A picture, or a plain rectangle of its colour when it has no sprite, stretched over its rectangle and
// tinted by its colour.
#pragma once

#include <memory>
#include <string_view>

#include "runtime/render/sprite.h"
#include "runtime/render/texture_field.h"
#include "runtime/ui/graphic.h"

namespace rt {

class Image : public Graphic {
 public:
  static constexpr std::string_view kTypeName = "Image";
  static void Describe(FieldTable<Image>& f) {
    f.Field("sprite", &Image::sprite).Field("color", &Image::color).Field("raycastTarget", &Image::raycastTarget);
  }

  std::shared_ptr<Sprite> sprite;  // none: a plain rectangle
};

}  // namespace rt
