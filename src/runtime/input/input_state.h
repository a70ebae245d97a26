// What the input devices look like in this frame: held keys and buttons, what went down or up since the
// previous frame, the pointer and its motion, the touches.
//
// A key pressed and released within one frame reads as down and up in that frame, and not held.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/input/input_event.h"
#include "runtime/input/key_code.h"
#include "runtime/input/touch.h"

namespace rt {

class InputState {
 public:
  static constexpr int kMouseButtons = 3;
  // "Mouse X" and "Mouse Y" per pixel of pointer motion.
  static constexpr float kMouseSensitivity = 0.1f;
  // Fingers on the screen at once, as a phone's touch screen tracks them (Android devices report ten).
  // A further finger is ignored until one of these lifts; this also keeps every touch look-up short.
  static constexpr int kMaxTouches = 10;

  // Forgets this frame's edges, motion and finished touches; what is held stays held.
  void BeginFrame();
  void Apply(const InputEvent& event);

  bool Key(KeyCode key) const { return Get(keys_.held, key); }
  bool KeyDown(KeyCode key) const { return Get(keys_.down, key); }
  bool KeyUp(KeyCode key) const { return Get(keys_.up, key); }

  // Buttons outside 0..2 are never pressed.
  bool Button(int button) const { return Get(buttons_.held, button); }
  bool ButtonDown(int button) const { return Get(buttons_.down, button); }
  bool ButtonUp(int button) const { return Get(buttons_.up, button); }

  glm::vec2 pointer() const { return pointer_; }
  glm::vec2 pointerDelta() const { return pointerDelta_; }
  const std::vector<Touch>& touches() const { return touches_; }
  // Fingers that landed in this frame while kMaxTouches were down already, and were ignored.
  int ignoredTouches() const { return ignoredTouches_; }

  // "Horizontal", "Vertical", "Mouse X", "Mouse Y"; nothing for another name. The movement axes add the
  // on-screen stick's value to the keys'.
  std::optional<float> Axis(std::string_view name) const;
  void SetStick(glm::vec2 value) { stick_ = value; }

 private:
  template <std::size_t N>
  struct Edges {
    std::array<bool, N> held{};
    std::array<bool, N> down{};
    std::array<bool, N> up{};
    void Press(std::size_t i);
    void Release(std::size_t i);
    void ClearEdges();
  };
  template <std::size_t N, class I>
  static bool Get(const std::array<bool, N>& bits, I index);

  float KeyPair(KeyCode negative, KeyCode positive) const;
  void ApplyTouch(const InputEvent& event);
  Touch* FindTouch(int finger);
  int TouchesDown() const;

  Edges<kKeyCodeCount> keys_;
  Edges<kMouseButtons> buttons_;
  glm::vec2 pointer_{0.0f};
  glm::vec2 pointerDelta_{0.0f};
  std::vector<Touch> touches_;
  int ignoredTouches_ = 0;
  glm::vec2 stick_{0.0f};
};

template <std::size_t N, class I>
bool InputState::Get(const std::array<bool, N>& bits, I index) {
  const auto i = static_cast<int>(index);
  return i >= 0 && i < static_cast<int>(N) && bits[static_cast<std::size_t>(i)];
}

}  // namespace rt
