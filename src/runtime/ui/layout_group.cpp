/*
 * Computes where layout groups put their children and how large the groups would like to be. Sizes
 * are gathered bottom-up: a group's PreferredSize asks PreferredSizeOf for its children, which may
 * in turn ask a nested group. Arrange goes the other way, fitting those sizes into the rectangle
 * it is given and writing the result to the children. Rows and columns share one implementation
 * that works in main and cross axes, while the grid ignores its children's own sizes.
 */
#include "runtime/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "runtime/ui/image.h"
#include "runtime/ui/layout_element.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"

namespace rt {

namespace {

// Where the room left over goes, by the alignment: 0 before the children, 1 after them.
float AlignmentFraction(TextAnchor alignment, int axis) {
  // Relies on TextAnchor's row-by-row order: LowerCenter is 7, giving 0.5 on x (7 % 3 = 1) and 1
  // on y (7 / 3 = 2).
  const int step = axis == 0 ? static_cast<int>(alignment) % 3 : static_cast<int>(alignment) / 3;
  return 0.5f * float(step);
}

// A child's own size on an axis its group leaves alone: its size delta, unless its anchors stretch it.
float OwnSize(const RectTransform& child, int axis) {
  return child.anchorMin[axis] == child.anchorMax[axis] ? child.sizeDelta[axis] : child.size()[axis];
}

glm::vec2 OnAxis(int axis, float along, float across) {
  return axis == 0 ? glm::vec2(along, across) : glm::vec2(across, along);
}

// The first enabled source wins even if its answer is 0, so an object with both a group and a text
// is measured by the group.
float PreferredOnAxis(const Object& object, const Font& font, int axis) {
  if (const LayoutGroup* group = object.GetComponent<LayoutGroup>(); group && group->enabled())
    return group->PreferredSize(font)[axis];
  if (const Text* text = object.GetComponent<Text>(); text && text->enabled()) return text->PreferredSize(font)[axis];
  if (const Image* image = object.GetComponent<Image>(); image && image->enabled() && image->sprite)
    return axis == 0 ? image->sprite->rect().width : image->sprite->rect().height;
  return 0.0f;
}

}  // namespace

glm::vec2 PreferredSizeOf(const Object& object, const Font& font) {
  const LayoutElement* element = object.GetComponent<LayoutElement>();
  glm::vec2 size{0.0f};
  for (int axis = 0; axis < 2; ++axis) {
    const float preferred = !element ? -1.0f : axis == 0 ? element->preferredWidth : element->preferredHeight;
    const float minimum = !element ? -1.0f : axis == 0 ? element->minWidth : element->minHeight;
    // The axes are decided separately. A preferred width of 50 with a minimum of 80 gives 80; an
    // unset minimum of -1 never wins, as content sizes start at 0.
    size[axis] = std::max(preferred >= 0.0f ? preferred : PreferredOnAxis(object, font, axis), minimum);
  }
  return size;
}

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
  std::vector<RectTransform*> children;
  for (const auto& child : object().children()) {
    // A child waiting to be destroyed takes no room, so its siblings close up at once.
    if (!child->activeSelf() || child->destroyPending()) continue;
    const LayoutElement* element = child->GetComponent<LayoutElement>();
    if (element && element->ignoreLayout) continue;
    if (RectTransform* rect = child->GetComponent<RectTransform>()) children.push_back(rect);
  }
  return children;
}

// ---- rows and columns ----

glm::vec2 AxisLayoutGroup::ChildSize(const RectTransform& child, const Font& font) const {
  const glm::vec2 preferred = PreferredSizeOf(child.object(), font);
  return glm::vec2(Controls(0) ? preferred.x : OwnSize(child, 0), Controls(1) ? preferred.y : OwnSize(child, 1));
}

glm::vec2 AxisLayoutGroup::PreferredSize(const Font& font) const {
  const LayoutPadding p = pad();
  const std::vector<RectTransform*> children = LaidOutChildren();
  const int cross = 1 - main_;
  // The empty case is split off because size() is unsigned and size() - 1 would wrap round to a
  // huge number.
  float along = children.empty() ? 0.0f : spacing * float(children.size() - 1);
  float across = 0.0f;
  for (const RectTransform* child : children) {
    const glm::vec2 size = ChildSize(*child, font);
    along += size[main_];
    across = std::max(across, size[cross]);
  }
  return glm::vec2(p.left + p.right, p.top + p.bottom) + OnAxis(main_, along, across);
}

void AxisLayoutGroup::Arrange(glm::vec2 own, const Font& font) {
  const LayoutPadding p = pad();
  const glm::vec2 start(p.left, p.top);
  // Padding larger than the rectangle leaves an inner size of 0, not a negative one.
  const glm::vec2 inner = glm::max(own - glm::vec2(p.left + p.right, p.top + p.bottom), glm::vec2(0.0f));
  const std::vector<RectTransform*> children = LaidOutChildren();
  if (children.empty()) return;
  const int cross = 1 - main_;

  std::vector<glm::vec2> sizes;
  float total = spacing * float(children.size() - 1);
  for (const RectTransform* child : children) {
    sizes.push_back(ChildSize(*child, font));
    total += sizes.back()[main_];
  }
  // Three children of 80 with spacing 10 total 260; in 290 each gets 10 more. Setting total to the
  // full inner size leaves nothing for the alignment to shift.
  if (Controls(main_) && Expands(main_) && total < inner[main_]) {
    const float extra = (inner[main_] - total) / float(children.size());
    for (glm::vec2& size : sizes) size[main_] += extra;
    total = inner[main_];
  }
  // When the children do not fit, the start stays at the padding and they run over the far end,
  // whatever the alignment.
  float along = start[main_] + std::max(0.0f, inner[main_] - total) * AlignmentFraction(childAlignment, main_);
  for (std::size_t i = 0; i < children.size(); ++i) {
    glm::vec2 size = sizes[i];
    // A controlled child fills the cross axis or is capped to it; an uncontrolled one keeps its
    // size and may stick out.
    if (Controls(cross)) size[cross] = Expands(cross) ? inner[cross] : std::min(size[cross], inner[cross]);
    const float across = start[cross] + (inner[cross] - size[cross]) * AlignmentFraction(childAlignment, cross);
    children[i]->PlaceAtTopLeft(OnAxis(main_, along, across), size);
    along += size[main_] + spacing;
  }
}

// ---- grid ----

int GridLayoutGroup::Columns(std::size_t count, float width) const {
  const int n = static_cast<int>(count);
  switch (constraint) {
    case Constraint::FixedColumnCount:
      return std::max(1, constraintCount);
    case Constraint::FixedRowCount: {
      const int rows = std::max(1, constraintCount);
      // Rounds up so the children fit in the asked rows: 7 children in 3 rows need (7 + 2) / 3 = 3
      // columns.
      return std::max(1, (n + rows - 1) / rows);
    }
    case Constraint::Flexible:
      break;
  }
  const LayoutPadding p = pad();
  const float step = cellSize.x + spacing.x;
  // Cells that do not advance would make the division below meaningless, so all children go in one
  // row.
  if (step <= 0.0f) return std::max(1, n);
  // N columns have N - 1 gaps, so one gap is added to the width before dividing: 320 wide with
  // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small term keeps an exact fit from being
  // rounded down to 2.
  return std::max(1, static_cast<int>(std::floor((width - p.left - p.right + spacing.x + 1e-3f) / step)));
}

glm::vec2 GridLayoutGroup::PreferredSize(const Font& /*font*/) const {
  const LayoutPadding p = pad();
  const std::size_t n = LaidOutChildren().size();
  const RectTransform* own = GetComponent<RectTransform>();
  // Capped at the child count, so two children in a rectangle with room for five ask for two
  // columns.
  const int columns = std::min<int>(Columns(n, own ? own->size().x : 0.0f), std::max<int>(1, int(n)));
  const int rows = n == 0 ? 0 : (int(n) + columns - 1) / columns;
  const auto extent = [](int cells, float cell, float gap) {
    return cells == 0 ? 0.0f : cell * cells + gap * (cells - 1);
  };
  return glm::vec2(p.left + p.right + extent(n == 0 ? 0 : columns, cellSize.x, spacing.x),
                   p.top + p.bottom + extent(rows, cellSize.y, spacing.y));
}

void GridLayoutGroup::Arrange(glm::vec2 own, const Font& font) {
  const std::vector<RectTransform*> children = LaidOutChildren();
  if (children.empty()) return;
  const LayoutPadding p = pad();
  const int columns = Columns(children.size(), own.x);
  // PreferredSize takes its width from the object's rectangle, so `own` must be that rectangle's
  // size for the block and the cells to agree.
  const glm::vec2 block = PreferredSize(font) - glm::vec2(p.left + p.right, p.top + p.bottom);
  const glm::vec2 inner = own - glm::vec2(p.left + p.right, p.top + p.bottom);
  const glm::vec2 origin = glm::vec2(p.left, p.top) +
                           glm::max(inner - block, glm::vec2(0.0f)) *
                               glm::vec2(AlignmentFraction(childAlignment, 0), AlignmentFraction(childAlignment, 1));
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Row by row: with 3 columns, child 4 lands in column 1, row 1, counted from 0.
    const glm::vec2 cell(float(int(i) % columns), float(int(i) / columns));
    children[i]->PlaceAtTopLeft(origin + cell * (cellSize + spacing), cellSize);
  }
}

}  // namespace rt
