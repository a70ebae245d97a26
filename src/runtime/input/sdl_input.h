// Input from SDL2. The window code pumps SDL's event queue and hands each event to HandleEvent; the
// InputService collects them at the start of the next frame.
//
// Pointer positions are turned from SDL's window pixels (origin top left, y down) into the game's (origin
// bottom left, y up) with the screen's height. While the cursor is locked SDL runs in relative mouse mode
// and only the motion counts.
#pragma once

#include <vector>

#include "runtime/input/input_backend.h"
#include "runtime/platform/screen.h"

union SDL_Event;

namespace rt {

class SdlInput : public InputBackend {
 public:
  // `screen` is the runtime's, kept up to date by the window; it must outlive this backend.
  explicit SdlInput(const Screen& screen) : screen_(screen) {}

  void HandleEvent(const SDL_Event& event);

  std::vector<InputEvent> TakeEvents(std::int64_t frame) override;
  void ApplyCursor(bool visible, bool locked) override;

 private:
  void HandleKey(const SDL_Event& event);
  void HandleButton(const SDL_Event& event);
  void HandleMotion(const SDL_Event& event);
  void HandleFinger(const SDL_Event& event);
  glm::vec2 FromWindow(float x, float y) const;

  const Screen& screen_;
  bool locked_ = false;
  std::vector<InputEvent> pending_;
};

}  // namespace rt
