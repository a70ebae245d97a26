// How log lines show a world position: "(x, y, z)", each component with six decimals.
#pragma once

#include <fmt/format.h>

#include <glm/vec3.hpp>
#include <string>

inline std::string PositionText(glm::vec3 position) {
  return fmt::format("({:f}, {:f}, {:f})", position.x, position.y, position.z);
}
