/*
 * Checks where the interface's layout puts rectangles, from layout groups through anchors and
 * pivots to the scaling of a whole canvas. Each test builds a small tree under the fixture's
 * canvas, steps one frame so that the layout runs, and then compares the resulting rectangles with
 * numbers worked out by hand. The cases for groups and for canvas scaling come from tables, while
 * the nested and flexible layouts have tests of their own. Group placements are compared in the
 * parent's frame with y down, whereas the rectangles themselves have y up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ui/layout_element.h"
#include "runtime/ui/layout_group.h"
#include "ui_fixture.h"

namespace {

// Where a child sits in its parent: offset of its upper-left corner from the parent's (y down), and size.
struct Placement {
  glm::vec2 offset;
  glm::vec2 size;
  // Compares the floats exactly, which suits the whole numbers expected in these tests.
  bool operator==(const Placement&) const = default;
};

// Lets GoogleTest print a readable placement when a comparison fails; without it the raw bytes
// would be shown.
std::ostream& operator<<(std::ostream& out, const Placement& p) {
  return out << "(" << p.offset.x << ", " << p.offset.y << ") " << p.size.x << " x " << p.size.y;
}

Placement PlacementIn(const rt::RectTransform& parent, const rt::RectTransform& child) {
  // With y up, the top edge is max().y, so parent top minus child top gives a distance downwards.
  // The 300 x 200 panel has its upper-left corner at (250, 400); a child whose corner is at (260,
  // 392) has the offset (10, 8).
  return Placement{glm::vec2(child.rect().min.x - parent.rect().min.x, parent.rect().max().y - child.rect().max().y),
                   child.size()};
}

enum class Kind { Row, Column, Grid };

struct LayoutCase {
  std::string name;
  Kind kind;
  glm::vec4 padding;  // left, right, top, bottom
  float spacing;
  // In a grid the cell size decides instead, so the grid case gives 1 x 1 here and still expects
  // cells of 40 x 30.
  std::vector<glm::vec2> preferred;  // one child each, from a layout element
  // Needs one entry for each preferred size, since the test indexes both lists with the same
  // number.
  std::vector<Placement> expected;
  glm::vec2 expectedPreferred;  // the group's own preferred size
  rt::TextAnchor alignment = rt::TextAnchor::UpperLeft;
  // Stretches the children across the group's direction: their height in a row, their width in a
  // column. Grids ignore it.
  bool expandCross = false;
};

class LayoutGroups : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutGroups, PlaceChildrenFromPreferredSizesSpacingAndPadding) {
  const LayoutCase& c = GetParam();
  rt::RectTransform& panel = Node(*canvasObject, "Panel", glm::vec2(300, 200));
  rt::LayoutGroup* group = nullptr;
  // Cell size and column count are fixed here for grid cases; only the spacing, padding and
  // alignment come from the table.
  if (c.kind == Kind::Grid) {
    auto& grid = panel.object().AddComponent<rt::GridLayoutGroup>();
    grid.cellSize = glm::vec2(40, 30);
    grid.spacing = glm::vec2(c.spacing);
    grid.constraint = rt::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 3;
    group = &grid;
  } else {
    // The two group types share only a base, so one branch is cast to it to give the conditional a
    // common type.
    rt::AxisLayoutGroup* axis =
        c.kind == Kind::Row
            ? static_cast<rt::AxisLayoutGroup*>(&panel.object().AddComponent<rt::HorizontalLayoutGroup>())
            : &panel.object().AddComponent<rt::VerticalLayoutGroup>();
    axis->spacing = c.spacing;
    (c.kind == Kind::Row ? axis->childForceExpandHeight : axis->childForceExpandWidth) = c.expandCross;
    group = axis;
  }
  group->padding = c.padding;
  group->childAlignment = c.alignment;
  std::vector<rt::RectTransform*> children;
  for (std::size_t i = 0; i < c.preferred.size(); ++i) {
    // The size of 7 x 7 and the offset of (3, 3) are there to be overwritten: a child that the
    // group left alone would not match its expected placement.
    rt::RectTransform& child = Node(panel.object(), "child" + std::to_string(i), glm::vec2(7, 7), glm::vec2(3, 3));
    auto& element = child.object().AddComponent<rt::LayoutElement>();
    element.preferredWidth = c.preferred[i].x;
    element.preferredHeight = c.preferred[i].y;
    children.push_back(&child);
  }
  Frame();
  for (std::size_t i = 0; i < children.size(); ++i)
    EXPECT_EQ(PlacementIn(panel, *children[i]), c.expected[i]) << "child " << i;
  // Padding plus content, whatever the panel's real size: the first row gives 10 + 50 + 4 + 30 + 5
  // = 99 wide and 8 + 40 = 48 high, and the grid 10 + 3 * 40 + 2 * 5 + 10 = 150 by 10 + 2 * 30 + 5
  // + 10 = 85.
  EXPECT_EQ(group->PreferredSize(ui->font()), c.expectedPreferred);
}

// The panel is 300 x 200. In the first row the second child starts at 10 + 50 + 4 = 64. The filled
// row leaves 200 - 10 - 20 = 170 for height. The centred row is 90 wide, so it starts at (300 -
// 90) / 2 = 105, and each child is centred by its own height: (200 - 20) / 2 = 90 and (200 - 40) /
// 2 = 80. From the lower right, the 32-high block ends at 200 - 6 = 194 and so starts at 162,
// while the right edges meet at 300 - 4 = 296. In the grid, columns are 45 apart and rows 35.
INSTANTIATE_TEST_SUITE_P(Ui, LayoutGroups,
                         ::testing::Values(LayoutCase{"Row",
                                                      Kind::Row,
                                                      {10, 5, 8, 0},
                                                      4,
                                                      {{50, 20}, {30, 40}},
                                                      {{{10, 8}, {50, 20}}, {{64, 8}, {30, 40}}},
                                                      {99, 48}},
                                           LayoutCase{"RowFillingItsHeight",
                                                      Kind::Row,
                                                      {0, 0, 10, 20},
                                                      0,
                                                      {{50, 20}, {30, 40}},
                                                      {{{0, 10}, {50, 170}}, {{50, 10}, {30, 170}}},
                                                      {80, 70},
                                                      rt::TextAnchor::UpperLeft,
                                                      true},
                                           LayoutCase{"RowCentred",
                                                      Kind::Row,
                                                      {0, 0, 0, 0},
                                                      10,
                                                      {{50, 20}, {30, 40}},
                                                      {{{105, 90}, {50, 20}}, {{165, 80}, {30, 40}}},
                                                      {90, 40},
                                                      rt::TextAnchor::MiddleCenter},
                                           LayoutCase{"Column",
                                                      Kind::Column,
                                                      {2, 0, 6, 0},
                                                      3,
                                                      {{40, 10}, {60, 20}, {10, 5}},
                                                      {{{2, 6}, {40, 10}}, {{2, 19}, {60, 20}}, {{2, 42}, {10, 5}}},
                                                      {62, 47}},
                                           LayoutCase{"ColumnFromTheLowerRight",
                                                      Kind::Column,
                                                      {0, 4, 0, 6},
                                                      2,
                                                      {{40, 10}, {60, 20}},
                                                      {{{256, 162}, {40, 10}}, {{236, 174}, {60, 20}}},
                                                      {64, 38},
                                                      rt::TextAnchor::LowerRight},
                                           LayoutCase{"GridOfThreeColumns",
                                                      Kind::Grid,
                                                      {10, 10, 10, 10},
                                                      5,
                                                      {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
                                                      {{{10, 10}, {40, 30}},
                                                       {{55, 10}, {40, 30}},
                                                       {{100, 10}, {40, 30}},
                                                       {{10, 45}, {40, 30}},
                                                       {{55, 45}, {40, 30}}},
                                                      {150, 85}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(UiTest, FlexibleGridFitsAsManyColumnsAsTheWidthHolds) {
  rt::RectTransform& panel = Node(*canvasObject, "Panel", glm::vec2(300, 200));
  auto& grid = panel.object().AddComponent<rt::GridLayoutGroup>();
  grid.cellSize = glm::vec2(40, 30);
  grid.spacing = glm::vec2(5, 5);
  grid.padding = glm::vec4(10, 10, 0, 0);
  std::vector<rt::RectTransform*> cells;
  // Seven cells, one more than a line holds, so that the last one must wrap.
  for (int i = 0; i < 7; ++i) cells.push_back(&Node(panel.object(), "cell", glm::vec2(1, 1)));
  Frame();
  EXPECT_EQ(grid.Columns(7, 300), 6);  // (280 + 5) / 45
  // The sixth cell starts at 10 + 5 * 45 = 235 and ends at 275, inside the right padding that
  // begins at 290.
  EXPECT_EQ(PlacementIn(panel, *cells[5]), (Placement{{235, 0}, {40, 30}}));
  // The next line starts at the left padding again, one cell height and one gap down: 30 + 5 = 35.
  EXPECT_EQ(PlacementIn(panel, *cells[6]), (Placement{{10, 35}, {40, 30}}));
}

// The inventory's shape: a column of rows, each row as wide as its fixed-size cells; inactive and
// ignoring children take no place.
TEST_F(UiTest, NestedGroupsTakeTheirPreferredSizeFromTheirChildren) {
  rt::RectTransform& list = Node(*canvasObject, "List", glm::vec2(500, 300));
  list.object().AddComponent<rt::VerticalLayoutGroup>().spacing = 2;
  std::vector<rt::RectTransform*> rows;
  for (int r = 0; r < 2; ++r) {
    rt::RectTransform& row = Node(list.object(), "row", glm::vec2(1, 1));
    row.object().AddComponent<rt::HorizontalLayoutGroup>();
    // Three cells in the first row and two in the second, so the rows must come out with different
    // widths.
    for (int c = 0; c < 3 - r; ++c) {
      auto& element = Node(row.object(), "cell", glm::vec2(1, 1)).object().AddComponent<rt::LayoutElement>();
      element.preferredWidth = 73;
      element.preferredHeight = 32;
    }
    rows.push_back(&row);
  }
  // Added to the shorter row: if either this child or the next one were counted, the row would not
  // keep the width of its two cells.
  Node(rows[1]->object(), "hidden", glm::vec2(1, 1)).object().SetActive(false);
  auto& ignored = Node(rows[1]->object(), "ignored", glm::vec2(9, 9)).object().AddComponent<rt::LayoutElement>();
  ignored.ignoreLayout = true;
  Frame();
  // The width is 3 * 73 = 219, not the list's 500, so the size travels up from the cells. The
  // second row is 2 * 73 = 146 wide and starts at 32 + 2 = 34.
  EXPECT_EQ(PlacementIn(list, *rows[0]), (Placement{{0, 0}, {219, 32}}));
  EXPECT_EQ(PlacementIn(list, *rows[1]), (Placement{{0, 34}, {146, 32}}));
  // An ignored child keeps the size it was given.
  EXPECT_EQ(ignored.GetComponent<rt::RectTransform>()->size(), glm::vec2(9, 9));
}

TEST_F(UiTest, AnchorsPivotAndSizeDeltaPlaceARectangleInItsParent) {
  // With the anchors on opposite corners, the size is a difference from the parent's: 800 - 20 =
  // 780 by 600 - 40 = 560, centred, which leaves margins of 10 and 20.
  rt::RectTransform& stretched = Node(*canvasObject, "Stretched", glm::vec2(-20, -40));
  stretched.anchorMin = glm::vec2(0, 0);
  stretched.anchorMax = glm::vec2(1, 1);
  rt::RectTransform& corner = Node(stretched.object(), "Corner", glm::vec2(100, 50), glm::vec2(5, -5));
  // Both anchors on the parent's upper-left corner, (10, 580), so the size is now absolute. The
  // offset puts the pivot at (15, 575), and a height of 50 puts the lower edge at 525.
  corner.anchorMin = corner.anchorMax = glm::vec2(0, 1);
  corner.pivot = glm::vec2(0, 1);
  Frame();
  EXPECT_EQ(stretched.rect(), (rt::UiRect{{10, 20}, {780, 560}}));
  EXPECT_EQ(corner.rect(), (rt::UiRect{{15, 525}, {100, 50}}));
  // The pivot stays at (15, 575), so the rectangle grows right and down and its lower edge moves
  // to 575 - 128 = 447.
  corner.SetSize(glm::vec2(438, 128));
  Frame();
  EXPECT_EQ(corner.sizeDelta, glm::vec2(438, 128));
  EXPECT_EQ(corner.rect(), (rt::UiRect{{15, 447}, {438, 128}}));
}

struct ScreenCase {
  rt::Screen screen;
  // 0 follows the width, 1 follows the height, and values between blend the two scales.
  float match;
  float expectedScale;
};

class CanvasScaling : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScaling, KeepsTheReferenceLayoutOnOtherScreens) {
  const ScreenCase& c = GetParam();
  runtime.screen() = c.screen;
  canvas->matchWidthOrHeight = c.match;
  rt::RectTransform& box = Node(*canvasObject, "Box", glm::vec2(100, 50));
  box.object().AddComponent<rt::Image>();
  Frame();
  // The reference is 800 x 600. A 1600 x 600 screen is 2 times as wide and 1 time as high; halfway
  // gives 2^0.5 * 1^0.5 = 1.414, a geometric mean and not the average of 1.5.
  EXPECT_FLOAT_EQ(canvas->ScaleFor(glm::vec2(c.screen.width, c.screen.height)), c.expectedScale);
  const std::vector<rt::UiDrawItem> items = ui->DrawList();
  ASSERT_EQ(items.size(), 1u);
  // Draw items are in screen pixels, so the canvas units have already been multiplied by the
  // scale.
  EXPECT_NEAR(items[0].rect.width, 100 * c.expectedScale, 1e-3);
  EXPECT_NEAR(items[0].rect.height, 50 * c.expectedScale, 1e-3);
  // Still centred on the screen, in drawing pixels (origin top left).
  EXPECT_NEAR(items[0].rect.x + items[0].rect.width / 2, c.screen.width / 2.0, 1e-3);
  EXPECT_NEAR(items[0].rect.y + items[0].rect.height / 2, c.screen.height / 2.0, 1e-3);
  // The box reaches 50 units to each side, so 49 hits and 51 misses. At scale 2 those are 98 and
  // 102 pixels from the centre.
  EXPECT_EQ(ui->HitTest(glm::vec2(c.screen.width / 2.0f + 49.0f * c.expectedScale, c.screen.height / 2.0f)),
            box.GetComponent<rt::Image>());
  EXPECT_EQ(ui->HitTest(glm::vec2(c.screen.width / 2.0f + 51.0f * c.expectedScale, c.screen.height / 2.0f)), nullptr);
}

// The first two screens keep the reference's proportions, so both directions agree on the scale;
// the wide one tells the match values apart.
INSTANTIATE_TEST_SUITE_P(Ui, CanvasScaling,
                         ::testing::Values(ScreenCase{{1600, 1200}, 0.5f, 2.0f}, ScreenCase{{400, 300}, 0.5f, 0.5f},
                                           ScreenCase{{1600, 600}, 0.0f, 2.0f}, ScreenCase{{1600, 600}, 1.0f, 1.0f},
                                           ScreenCase{{1600, 600}, 0.5f, 1.41421356f}));

}  // namespace
