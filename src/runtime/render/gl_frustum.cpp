#include "runtime/render/gl_frustum.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace rt {

GlFrustum::GlFrustum(const glm::mat4& viewProjection) {
  // Each plane is the fourth row of the matrix plus or minus one of the other three (Gribb and Hartmann).
  const glm::mat4 rows = glm::transpose(viewProjection);
  for (int axis = 0; axis < 3; ++axis) {
    planes_[static_cast<std::size_t>(axis * 2)] = rows[3] + rows[axis];
    planes_[static_cast<std::size_t>(axis * 2 + 1)] = rows[3] - rows[axis];
  }
}

bool GlFrustum::MayContain(const Bounds& worldBox) const {
  for (const glm::vec4& plane : planes_) {
    const glm::vec3 normal(plane);
    // The box's reach along the plane's normal: how far its surface can get from its centre that way.
    const float reach = glm::dot(worldBox.extents, glm::abs(normal));
    if (glm::dot(normal, worldBox.center) + plane.w + reach < 0.0f) return false;
  }
  return true;
}

Bounds TransformBounds(const Bounds& local, const glm::mat4& model) {
  const glm::vec3 center(model * glm::vec4(local.center, 1.0f));
  const glm::mat3 linear(model);
  glm::vec3 extents(0.0f);
  for (int column = 0; column < 3; ++column) extents += glm::abs(linear[column]) * local.extents[column];
  return Bounds{center, extents};
}

}  // namespace rt
