// Where an InputService gets its events from: the SDL window, or a script.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/input/input_event.h"

namespace rt {

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // The events for `frame` (1 is the first frame the service polls), in the order they happened.
  virtual std::vector<InputEvent> TakeEvents(std::int64_t frame) = 0;
  // The game changed the cursor's visibility or lock; a windowed backend applies it to the system cursor.
  virtual void ApplyCursor(bool /*visible*/, bool /*locked*/) {}
};

}  // namespace rt
