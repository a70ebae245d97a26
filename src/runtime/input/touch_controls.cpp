/*
 * Gives a landing finger one of three roles, stick, jump or pointer, and returns the key, button
 * and pointer events it stands for. Land picks the role and stores the finger's id; Translate
 * matches later moves and lifts against the stored ids. The stick makes no events and is read
 * through stick() instead. BeginFrame has to run before a frame's touches, as it releases the
 * Space pressed in the frame before.
 */
#include "runtime/input/touch_controls.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <utility>

namespace rt {

namespace {

constexpr float kStickRadius = 0.15f;  // of the screen's height
constexpr float kJumpRadius = 0.09f;
// Also fractions of the height, measured from the edges to the button's centre: at 1920 by 1080
// the centre is (1747.2, 237.6) and the radius 97.2.
constexpr float kJumpFromRight = 0.16f;
constexpr float kJumpFromBottom = 0.22f;

}  // namespace

TouchControls::Layout TouchControls::LayoutFor(glm::vec2 screen) {
  const float h = screen.y;
  return Layout{kStickRadius * h, glm::vec2(0.25f * h, 0.25f * h),
                glm::vec2(screen.x - kJumpFromRight * h, kJumpFromBottom * h), kJumpRadius * h};
}

std::vector<InputEvent> TouchControls::BeginFrame() {
  // Clearing the flag sends the release once, even if the finger is still on the button.
  if (!std::exchange(jumpPressed_, false)) return {};
  return {InputEvent{.kind = InputEvent::Kind::KeyUp, .key = KeyCode::Space}};
}

std::vector<InputEvent> TouchControls::Translate(const InputEvent& touch, glm::vec2 screen) {
  using Kind = InputEvent::Kind;
  const int finger = touch.finger;
  if (touch.kind == Kind::TouchDown) return Land(touch, screen);
  if (touch.kind == Kind::TouchMove) {
    if (stickFinger_ == finger) stickAt_ = touch.position;
    if (pointerFinger_ == finger) return {InputEvent{.kind = Kind::PointerTo, .position = touch.position}};
    return {};
  }
  if (touch.kind != Kind::TouchUp) return {};
  if (stickFinger_ == finger) stickFinger_.reset();
  if (jumpFinger_ == finger) jumpFinger_.reset();
  if (pointerFinger_ != finger) return {};
  pointerFinger_.reset();
  return {InputEvent{.kind = Kind::ButtonUp, .button = 0}};
}

std::vector<InputEvent> TouchControls::Land(const InputEvent& touch, glm::vec2 screen) {
  using Kind = InputEvent::Kind;
  visible_ = true;
  const Layout layout = LayoutFor(screen);
  const glm::vec2 at = touch.position;
  const bool onInterface = pointerOnlyAt_ && pointerOnlyAt_(at);
  // Tested before the stick, because on a very narrow screen the button reaches into the left
  // half.
  if (!onInterface && glm::distance(at, layout.jumpCentre) <= layout.jumpRadius) {
    jumpFinger_ = touch.finger;
    // A second landing on the button in the same frame takes over jumpFinger_ but presses no
    // second Space.
    if (std::exchange(jumpPressed_, true)) return {};
    return {InputEvent{.kind = Kind::KeyDown, .key = KeyCode::Space}};
  }
  if (!onInterface && at.x < 0.5f * screen.x && !stickFinger_) {
    stickFinger_ = touch.finger;
    stickOrigin_ = stickAt_ = at;
    // At least one pixel, so that stick() does not divide by zero on a screen of no height.
    stickRadius_ = std::max(layout.stickRadius, 1.0f);
    return {};
  }
  // A finger on the left half also gets here when the stick is already held. With the pointer
  // taken too, it is ignored.
  if (pointerFinger_) return {};
  pointerFinger_ = touch.finger;
  return {InputEvent{.kind = Kind::PointerPlace, .position = at}, InputEvent{.kind = Kind::ButtonDown, .button = 0}};
}

glm::vec2 TouchControls::stick() const {
  if (!stickFinger_) return glm::vec2(0.0f);
  const glm::vec2 offset = (stickAt_ - stickOrigin_) / stickRadius_;
  const float length = glm::length(offset);
  // With a radius of 150, a drag of 75 to the right gives (0.5, 0), and one of 300 is cut from (2,
  // 0) to (1, 0).
  return length > 1.0f ? offset / length : offset;
}

}  // namespace rt
