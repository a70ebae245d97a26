// Where a user-interface object sits inside its parent's rectangle.
//
// The anchors are fractions of the parent's rectangle (0, 0 its lower-left corner, 1, 1 its upper-right);
// the size is the distance between the anchors plus `sizeDelta`; the pivot, a fraction of the object's
// own rectangle, is placed at the anchors' pivot point plus `anchoredPosition`. With both anchors at one
// point, `sizeDelta` is simply the size. A layout group writes its children's anchors, position and size.
//
// The rectangle in canvas units is computed by the UI's layout pass (UiService), once in the event step
// and again before drawing; `rect()` reads the last one.
#pragma once

#include <glm/vec2.hpp>
#include <string_view>

#include "runtime/object/object.h"
#include "runtime/ui/ui_rect.h"

namespace rt {

class RectTransform : public Component {
 public:
  static constexpr std::string_view kTypeName = "RectTransform";
  static void Describe(FieldTable<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
  }

  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  // The rectangle inside a parent rectangle, by the rules above.
  UiRect Place(const UiRect& parent) const;
  // Sets sizeDelta so that the size inside the parent of the last layout is `size` on both axes.
  void SetSize(glm::vec2 size);
  // Anchors at the parent's upper-left corner, and the rectangle at `offset` from it (y down) with `size`:
  // how a layout group places a child.
  void PlaceAtTopLeft(glm::vec2 offset, glm::vec2 size);

  // The last layout's rectangle in canvas units, and the parent rectangle it was placed in.
  const UiRect& rect() const { return rect_; }
  glm::vec2 size() const { return rect_.size; }
  const UiRect& parentRect() const { return parentRect_; }
  void SetComputed(const UiRect& rect, const UiRect& parent) {
    rect_ = rect;
    parentRect_ = parent;
  }

 private:
  UiRect rect_;
  UiRect parentRect_;
};

}  // namespace rt
