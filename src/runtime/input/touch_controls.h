// On-screen controls for touch screens, folded into the keys, buttons and axes the keyboard and mouse
// give, so the game asks one input layer:
//
// - a finger that lands on the left half of the screen holds the movement stick, centred where it
//   landed: its offset, as a fraction of the stick's radius (at most 1 in length), adds to the axes
//   "Horizontal" and "Vertical";
// - a finger that lands on the jump button (low on the right) presses Space for that one frame;
// - any other finger (the right half, or anywhere on the retained user interface) is the pointer: it
//   moves the pointer to where it lands without counting that jump as motion, holds mouse button 0 while
//   it stays down, and its drag is the pointer's motion, so it also turns the view ("Mouse X", "Mouse Y")
//   and a short tap clicks. One finger points at a time.
//
// The controls are shown once a touch has been seen. The same rules apply to the window's fingers and to
// scripted touch events; the window's own emulated mouse events for touches are dropped (SdlInput).
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

#include "runtime/input/input_event.h"

namespace rt {

class TouchControls {
 public:
  // Where the controls are on a screen of `screen` pixels (origin bottom left, y up).
  struct Layout {
    float stickRadius;
    glm::vec2 stickRest;  // where the stick is drawn while no finger holds it
    glm::vec2 jumpCentre;
    float jumpRadius;
  };
  static Layout LayoutFor(glm::vec2 screen);

  // Events to apply at the start of a frame, before the backend's: the release of last frame's jump.
  std::vector<InputEvent> BeginFrame();
  // Events a touch event stands for, to apply right after it.
  std::vector<InputEvent> Translate(const InputEvent& touch, glm::vec2 screen);

  // A point where a landing finger only points (the retained user interface), asked at each landing.
  void SetPointerOnlyAt(std::function<bool(glm::vec2)> test) { pointerOnlyAt_ = std::move(test); }

  glm::vec2 stick() const;  // each component -1..1
  bool visible() const { return visible_; }
  // The stick's centre and the finger on it, while a finger holds it.
  std::optional<glm::vec2> stickCentre() const { return stickFinger_ ? std::optional(stickOrigin_) : std::nullopt; }
  glm::vec2 stickFingerAt() const { return stickAt_; }
  bool jumpHeld() const { return jumpFinger_.has_value(); }

 private:
  std::vector<InputEvent> Land(const InputEvent& touch, glm::vec2 screen);

  std::function<bool(glm::vec2)> pointerOnlyAt_;
  bool visible_ = false;
  bool jumpPressed_ = false;  // Space went down this frame
  float stickRadius_ = 1.0f;
  std::optional<int> stickFinger_;
  glm::vec2 stickOrigin_{0.0f};
  glm::vec2 stickAt_{0.0f};
  std::optional<int> pointerFinger_;
  std::optional<int> jumpFinger_;
};

}  // namespace rt
