/*
 * Turns anchors, pivot and offsets into a rectangle, and works back from a wanted size or corner
 * to those values.
 */
#include "runtime/ui/rect_transform.h"

namespace rt {

UiRect RectTransform::Place(const UiRect& parent) const {
  const glm::vec2 lo = parent.min + anchorMin * parent.size;
  const glm::vec2 hi = parent.min + anchorMax * parent.size;
  const glm::vec2 size = hi - lo + sizeDelta;
  const glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  return UiRect{pivotAt - pivot * size, size};
}

void RectTransform::SetSize(glm::vec2 size) {
  // Solves Place for sizeDelta: with anchors 0 and 1 in a parent 200 wide, a size of 150 gives 150
  // - 200 = -50.
  sizeDelta = size - (anchorMax - anchorMin) * parentRect_.size;
  rect_.size = size;
}

void RectTransform::PlaceAtTopLeft(glm::vec2 offset, glm::vec2 size) {
  anchorMin = anchorMax = glm::vec2(0.0f, 1.0f);
  sizeDelta = size;
  anchoredPosition = glm::vec2(offset.x + pivot.x * size.x, -(offset.y + (1.0f - pivot.y) * size.y));
}

}  // namespace rt
