// A rectangle in GUI pixels: origin at the top left of the screen, y down, as immediate GUIs place things.
#pragma once

#include <glm/vec2.hpp>

namespace rt {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  glm::vec2 position() const { return {x, y}; }
  glm::vec2 size() const { return {width, height}; }
  // Left and top edges inside, right and bottom edges outside, so neighbouring rects never share a point.
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

}  // namespace rt
