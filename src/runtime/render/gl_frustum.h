// The six planes of a camera's view volume, for skipping meshes that cannot be on screen. Most of a loaded
// world is behind or beside the player; not drawing it is the cheapest speed-up a CPU renderer can get.
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "runtime/render/bounds.h"

namespace rt {

class GlFrustum {
 public:
  // From a combined projection * view matrix in OpenGL's clip space.
  explicit GlFrustum(const glm::mat4& viewProjection);

  // False only when the box lies wholly outside one plane; boxes near a corner may pass, which is safe.
  bool MayContain(const Bounds& worldBox) const;

 private:
  std::array<glm::vec4, 6> planes_;  // xyz = inward normal, w = offset
};

// The axis-aligned box around a local box carried through `model` (rotation and scale included).
Bounds TransformBounds(const Bounds& local, const glm::mat4& model);

}  // namespace rt
