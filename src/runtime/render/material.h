// What a renderer draws one sub-mesh with: a shader by name, an optional main texture and a tint.
#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "runtime/render/texture.h"

namespace rt {

struct Material {
  std::string name;
  std::string shader = "Mobile/Diffuse";
  std::shared_ptr<Texture> mainTexture;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  // Pixels with alpha below one half are discarded (leaves, plants, glass holes) instead of blended.
  bool alphaCutout = false;
};

}  // namespace rt
