// A rectangle of the retained user interface: canvas units, origin at the canvas's bottom-left corner,
// y up (the pointer's orientation, so hit-tests need no flip).
#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace rt {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  // Left and bottom edges inside, right and top edges outside, so neighbouring cells never share a point.
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x < min.x + size.x && p.y >= min.y && p.y < min.y + size.y;
  }
  UiRect Intersect(const UiRect& other) const {
    const glm::vec2 lo = glm::max(min, other.min);
    const glm::vec2 hi = glm::max(lo, glm::min(max(), other.max()));
    return UiRect{lo, hi - lo};
  }
  bool operator==(const UiRect&) const = default;
};

}  // namespace rt
