// A scroll view: `content` moves inside `viewport` (its own rectangle when none is set), by dragging the
// pointer across it, by the wheel, or from code. The content never leaves the viewport uncovered: along
// each scrolling axis its edges stay at or beyond the viewport's, and content smaller than the viewport
// rests against the viewport's top (or left) edge. The clamp runs in every layout pass, so content that
// shrinks is pulled back into place.
#pragma once

#include <glm/vec2.hpp>
#include <string_view>

#include "runtime/object/handle.h"
#include "runtime/object/object.h"
#include "runtime/ui/ui_rect.h"

namespace rt {

class RectTransform;

class ScrollRect : public Component {
 public:
  static constexpr std::string_view kTypeName = "ScrollRect";
  static void Describe(FieldTable<ScrollRect>& f) {
    f.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  }

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  float scrollSensitivity = 20.0f;  // canvas units per wheel step

  // Moves the content by `delta` canvas units (y up: a positive y shows what lies further down), on the
  // axes that scroll; the next layout pass clamps it.
  void ScrollBy(glm::vec2 delta);
  // 0 at the top, 1 at the bottom of the scrollable range, from the last layout; 0 when nothing scrolls.
  float verticalScroll() const;

  // For the layout pass: the viewport rectangle and the content's rectangle inside it; returns how far
  // the content must move to stay clamped, and moves it.
  glm::vec2 Clamp(const UiRect& viewportRect, const UiRect& contentRect);
  const RectTransform* viewportOrSelf() const;

 private:
  UiRect lastViewport_;
  UiRect lastContent_;
};

}  // namespace rt
