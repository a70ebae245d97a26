/*
 * Breaks a text into lines and places each by the alignment, or measures it unwrapped.
 */
#include "runtime/ui/text.h"

#include <algorithm>

#include "runtime/ui/font.h"
#include "runtime/ui/ui_rect.h"

namespace rt {

std::vector<Text::Line> Text::Layout(const Font& font, const UiRect& area) const {
  const float size = float(fontSize);
  // Zero asks for no wrapping, so a wrapped area is held to at least 1 to keep an empty one from
  // turning wrapping off.
  const float wrapWidth = horizontalOverflow == HorizontalOverflow::Wrap ? std::max(area.size.x, 1.0f) : 0.0f;
  std::vector<std::string> lines = font.BreakLines(text, size, wrapWidth);
  if (verticalOverflow == VerticalOverflow::Truncate) {
    // The small addition keeps a quotient that rounds just below a whole number, such as 2.9999
    // for three lines, from losing a line.
    const auto fitting = static_cast<std::size_t>(std::max(0.0f, area.size.y / std::max(lineHeight(), 1.0f) + 1e-3f));
    if (lines.size() > fitting) lines.resize(fitting);
  }
  // Alignment 5 gives column 2 and row 1: right, middle.
  const int column = static_cast<int>(alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
  const float block = float(lines.size()) * lineHeight();
  // Rows 0, 1 and 2 put none, half or all of the spare height above the block.
  float top = area.max().y - (area.size.y - block) * 0.5f * float(row);
  std::vector<Line> placed;
  for (std::string& line : lines) {
    const float width = font.LineWidth(line, size);
    const float left = area.min.x + (area.size.x - width) * 0.5f * float(column);
    placed.push_back(Line{std::move(line), glm::vec2(left, top), width});
    top -= lineHeight();
  }
  return placed;
}

glm::vec2 Text::PreferredSize(const Font& font) const {
  const std::vector<std::string> lines = font.BreakLines(text, float(fontSize), 0.0f);
  float widest = 0.0f;
  for (const std::string& line : lines) widest = std::max(widest, font.LineWidth(line, float(fontSize)));
  return glm::vec2(widest, float(lines.size()) * lineHeight());
}

}  // namespace rt
