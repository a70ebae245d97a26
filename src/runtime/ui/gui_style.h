// How an immediate-GUI element shows its text: size, colour, where in its rectangle.
#pragma once

#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct GuiStyle {
  std::string name;  // "label", "box", "button", "window", or the game's own
  int fontSize = 0;  // 0: the default size
  glm::vec4 textColor{1.0f, 1.0f, 1.0f, 1.0f};
  TextAnchor alignment = TextAnchor::UpperLeft;

  // The styles each element has unless the game gives another.
  static GuiStyle Label() { return {"label", 0, glm::vec4(1.0f), TextAnchor::UpperLeft}; }
  static GuiStyle Box() { return {"box", 0, glm::vec4(1.0f), TextAnchor::UpperCenter}; }
  static GuiStyle Button() { return {"button", 0, glm::vec4(1.0f), TextAnchor::MiddleCenter}; }
  static GuiStyle Window() { return {"window", 0, glm::vec4(1.0f), TextAnchor::UpperCenter}; }
  // One of the four by name, in any letter case ("Box"); nothing for another name.
  static std::optional<GuiStyle> Named(std::string_view name);
};

}  // namespace rt
