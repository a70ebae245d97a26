/*
 * Finds a built-in style by comparing a lower-cased copy of the name with the four.
 */
#include "runtime/ui/gui_style.h"

#include <algorithm>
#include <cctype>

namespace rt {

std::optional<GuiStyle> GuiStyle::Named(std::string_view name) {
  std::string lower(name);
  // std::tolower is undefined for negative values, hence unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const GuiStyle& style : {Label(), Box(), Button(), Window()})
    if (style.name == lower) return style;
  return std::nullopt;
}

}  // namespace rt
