// A text drawn in its rectangle with the user interface's font (font.h), at `fontSize` pixels of the
// canvas, aligned by one of the nine anchors. With horizontal Wrap, lines break between words to fit the
// width; with vertical Truncate, lines that do not fit the height entirely are not shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/graphic.h"
#include "runtime/ui/gui_style.h"
#include "runtime/ui/ui_rect.h"

namespace rt {

class Font;

class Text : public Graphic {
 public:
  static constexpr std::string_view kTypeName = "Text";
  static void Describe(FieldTable<Text>& f) {
    f.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("raycastTarget", &Text::raycastTarget);
  }

  enum class HorizontalOverflow { Wrap = 0, Overflow = 1 };
  enum class VerticalOverflow { Truncate = 0, Overflow = 1 };

  Text() { color = glm::vec4(0.196f, 0.196f, 0.196f, 1.0f); }

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  float lineSpacing = 1.0f;

  struct Line {
    std::string text;
    glm::vec2 origin;  // the line's upper-left corner, canvas units (y up)
    float width;
  };
  // The lines as they are drawn in `area`, placed by the alignment.
  std::vector<Line> Layout(const Font& font, const UiRect& area) const;
  // The size the text takes unwrapped: its widest line, and its lines' height.
  glm::vec2 PreferredSize(const Font& font) const;
  float lineHeight() const { return float(fontSize) * lineSpacing; }
};

}  // namespace rt
