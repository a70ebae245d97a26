// A picture, or a plain rectangle of its colour when it has no sprite, stretched over its rectangle and
// tinted by its colour.
#pragma once

#include <string_view>

#include "runtime/ui/graphic.h"
#include "runtime/ui/sprite.h"

namespace rt {

class Image : public Graphic {
 public:
  static constexpr std::string_view kTypeName = "Image";
  static void Describe(FieldTable<Image>& f) {
    f.Field("sprite", &Image::sprite).Field("color", &Image::color).Field("raycastTarget", &Image::raycastTarget);
  }

  Sprite sprite;
};

}  // namespace rt
