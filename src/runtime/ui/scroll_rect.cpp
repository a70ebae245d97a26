/*
 * Moves a scroll view's content through its anchoredPosition and keeps it within bounds. ScrollBy
 * adds the movement unchecked; Clamp, run by the layout pass, corrects it and stores both
 * rectangles, from which verticalScroll answers.
 */
#include "runtime/ui/scroll_rect.h"

#include <algorithm>

#include "runtime/ui/rect_transform.h"

namespace rt {

namespace {

// How far a span [lo, hi) must move to cover the view [viewLo, viewHi), or to rest at its `restAtHigh`
// edge when it is the smaller.
float ClampSpan(float lo, float hi, float viewLo, float viewHi, bool restAtHigh) {
  if (hi - lo <= viewHi - viewLo) return restAtHigh ? viewHi - hi : viewLo - lo;
  // The span is longer than the view here, so at most one of its ends can leave a gap.
  if (lo > viewLo) return viewLo - lo;
  if (hi < viewHi) return viewHi - hi;
  return 0.0f;
}

}  // namespace

void ScrollRect::ScrollBy(glm::vec2 delta) {
  RectTransform* moved = content.get();
  if (!moved) return;
  if (horizontal) moved->anchoredPosition.x += delta.x;
  if (vertical) moved->anchoredPosition.y += delta.y;
}

float ScrollRect::verticalScroll() const {
  const float range = lastContent_.size.y - lastViewport_.size.y;
  if (range <= 0.0f) return 0.0f;
  // Content 300 high in a view 100 high, with its top 50 above the view's: -50 / -200 = 0.25.
  return std::clamp((lastViewport_.max().y - lastContent_.max().y) / -range, 0.0f, 1.0f);
}

glm::vec2 ScrollRect::Clamp(const UiRect& viewportRect, const UiRect& contentRect) {
  glm::vec2 shift{0.0f};
  if (horizontal)
    shift.x = ClampSpan(contentRect.min.x, contentRect.max().x, viewportRect.min.x, viewportRect.max().x, false);
  if (vertical)
    shift.y = ClampSpan(contentRect.min.y, contentRect.max().y, viewportRect.min.y, viewportRect.max().y, true);
  if (RectTransform* moved = content.get()) moved->anchoredPosition += shift;
  lastViewport_ = viewportRect;
  // Stored with the shift applied, so verticalScroll reports the clamped position.
  lastContent_ = UiRect{contentRect.min + shift, contentRect.size};
  return shift;
}

const RectTransform* ScrollRect::viewportOrSelf() const {
  if (const RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

}  // namespace rt
