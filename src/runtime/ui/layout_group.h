// Layout groups place their object's children (those active, with a rectangle, not ignoring layout), in
// order, inside the object's rectangle less its padding:
//
// - HorizontalLayoutGroup: a row from the left, `spacing` apart; VerticalLayoutGroup: a column from the top.
//   A child's size along an axis the group controls is its preferred size (LayoutElement, else a nested
//   group's, else a text's, else the sprite's, else 0), at least its minimum; on an axis the group does
//   not control the child keeps its own size. Force-expand shares the room left over along the main axis
//   among the children and fills the cross axis; `childAlignment` places what is left over.
// - GridLayoutGroup: cells of `cellSize`, `spacing` apart, filling rows from the upper left; as many
//   columns as fit (Flexible), or a fixed number of columns or rows.
//
// Each group also has a preferred size of its own (its children's, spacing and padding), which a parent
// group uses. The UI's layout pass runs the groups from the canvas down, before drawing and hit-testing.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "runtime/object/object.h"
#include "runtime/ui/gui_style.h"

namespace rt {

class RectTransform;
class Font;

struct LayoutPadding {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

class LayoutGroup : public Component {
 public:
  // In a file: [left, right, top, bottom].
  glm::vec4 padding{0.0f};
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Writes the children's rectangles (anchors, position, size) inside `own`, the group's rectangle size.
  virtual void Arrange(glm::vec2 own, const Font& font) = 0;
  virtual glm::vec2 PreferredSize(const Font& font) const = 0;

  LayoutPadding pad() const { return {padding.x, padding.y, padding.z, padding.w}; }
  // The children the group places, in order.
  std::vector<RectTransform*> LaidOutChildren() const;
};

class AxisLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  void Arrange(glm::vec2 own, const Font& font) override;
  glm::vec2 PreferredSize(const Font& font) const override;

 protected:
  explicit AxisLayoutGroup(int mainAxis) : main_(mainAxis) {}
  template <class G>
  static void DescribeAxis(FieldTable<G>& f) {
    f.Field("padding", &G::padding)
        .Field("spacing", &G::spacing)
        .Field("childAlignment", &G::childAlignment)
        .Field("childControlWidth", &G::childControlWidth)
        .Field("childControlHeight", &G::childControlHeight)
        .Field("childForceExpandWidth", &G::childForceExpandWidth)
        .Field("childForceExpandHeight", &G::childForceExpandHeight);
  }

 private:
  glm::vec2 ChildSize(const RectTransform& child, const Font& font) const;
  bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  int main_;  // 0: a row, 1: a column
};

class HorizontalLayoutGroup : public AxisLayoutGroup {
 public:
  static constexpr std::string_view kTypeName = "HorizontalLayoutGroup";
  static void Describe(FieldTable<HorizontalLayoutGroup>& f) { DescribeAxis(f); }
  HorizontalLayoutGroup() : AxisLayoutGroup(0) {}
};

class VerticalLayoutGroup : public AxisLayoutGroup {
 public:
  static constexpr std::string_view kTypeName = "VerticalLayoutGroup";
  static void Describe(FieldTable<VerticalLayoutGroup>& f) { DescribeAxis(f); }
  VerticalLayoutGroup() : AxisLayoutGroup(1) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  static constexpr std::string_view kTypeName = "GridLayoutGroup";
  static void Describe(FieldTable<GridLayoutGroup>& f) {
    f.Field("padding", &GridLayoutGroup::padding)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("childAlignment", &GridLayoutGroup::childAlignment)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
  }

  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  glm::vec2 cellSize{100.0f};
  glm::vec2 spacing{0.0f};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void Arrange(glm::vec2 own, const Font& font) override;
  glm::vec2 PreferredSize(const Font& font) const override;
  // Columns for `count` children in a rectangle `width` wide: never less than 1.
  int Columns(std::size_t count, float width) const;
};

// The preferred size of a child for a layout group, by the rule above.
glm::vec2 PreferredSizeOf(const Object& object, const Font& font);

}  // namespace rt
