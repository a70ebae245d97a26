// What the user interface draws: images and texts. Each is drawn over its object's rectangle, in the
// tree's order (a parent before its children, children in order), and a graphic that is a raycast
// target catches the pointer where it is drawn. A disabled graphic is neither drawn nor hit.
#pragma once

#include <glm/vec4.hpp>

#include "runtime/object/object.h"

namespace rt {

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  bool raycastTarget = true;
};

}  // namespace rt
