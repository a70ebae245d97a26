// One thing that happened to the input devices, as every backend reports it.
#pragma once

#include <glm/vec2.hpp>

#include "runtime/input/key_code.h"

namespace rt {

struct InputEvent {
  enum class Kind {
    KeyDown,
    KeyUp,
    ButtonDown,  // mouse button 0 left, 1 right, 2 middle
    ButtonUp,
    PointerTo,     // the pointer is now at `position`
    PointerBy,     // the pointer moved by `position` while it stays put (a locked cursor)
    PointerPlace,  // the pointer is put at `position` without moving there (a finger landing)
    TouchDown,     // finger `finger` touches at `position`
    TouchMove,
    TouchUp,
    Quit,  // the player or the system asks the program to end
  };

  Kind kind = Kind::Quit;
  KeyCode key = KeyCode::None;
  int button = 0;
  int finger = 0;
  // Pixels, origin at the bottom left of the screen, y up. A delta for PointerBy.
  glm::vec2 position{0.0f};
};

}  // namespace rt
