// Selection in the three modes, Shift ranges, the selection-change event and the selected rows.
#include "list_view_fixture.h"
#include "listview/list_view_errors.h"
#include "runtime/ui/image.h"

namespace Quorlix::ListView {
namespace {

// A one-column list of `rows` rows r0, r1, ... and a handler counting selection-change events.
class SelectionTest : public ListViewTest {
 protected:
  // The mode is set before the rows are added. The name tells lists apart in tests that make more
  // than one.
  ListViewManager& MakeRows(int rows, ListSelectionMode mode, const std::string& name = "ListView") {
    ListViewManager& view = MakeList(Columns({"Name"}), 1, name);
    view.listSelection = mode;
    for (int i = 0; i < rows; ++i) view.AddRow({rt::Value("r" + std::to_string(i))});
    return view;
  }
  // The event is shared by all lists, so the counter rises for a click in any of them. A second
  // call in the same test would count each click twice.
  void CountEvents() {
    ListViewManager::SelectionChangeEvent->Subscribe([this] { ++events; });
  }
  // Walks the panel's children, so the result holds display positions in rising order, whatever
  // the order of the clicks.
  static std::vector<int> SelectedPositions(ListViewManager& view) {
    std::vector<int> positions;
    for (int p = 0; p < static_cast<int>(view.listPanel->childCount()); ++p)
      if (IsSelected(view, view.GetGuidAtIndex(p))) positions.push_back(p);
    return positions;
  }
  int events = 0;
};

TEST_F(SelectionTest, ModeOneKeepsAtMostOneRow) {
  ListViewManager& view = MakeRows(3, ListSelectionMode::One);
  CountEvents();
  // Each pair is a clicked row and the selection expected after it. The click on 2 replaces row 1,
  // the second click on 2 clears it, and the click on 0 starts again from nothing.
  const std::vector<std::pair<int, std::vector<int>>> clicks = {{1, {1}}, {2, {2}}, {2, {}}, {0, {0}}};
  for (const auto& [row, selected] : clicks) {
    ClickRow(view, row);
    EXPECT_EQ(SelectedPositions(view), selected) << "after a click on r" << row;
  }
  // One event for each click: moving the selection from r1 to r2 raises one event, not one for
  // each row changed, and clearing it counts too.
  EXPECT_EQ(events, 4);
}

TEST_F(SelectionTest, ModeOneRefusesAnUnknownRowBeforeDeselectingAnything) {
  ListViewManager& view = MakeRows(3, ListSelectionMode::One);
  CountEvents();
  ClickRow(view, 1);
  // In this mode a click deselects the other rows. The Guid must be looked up before that, or a
  // failed call would lose the selection of r1.
  EXPECT_THROW(view.OnSelectionEvent(rt::Guid::NewGuid(), 0), KeyNotFoundError);
  EXPECT_EQ(SelectedPositions(view), (std::vector<int>{1}));
  EXPECT_EQ(events, 1);
}

// Without Shift each click flips its own row and leaves the others alone, and deselecting raises
// the event just as selecting does.
TEST_F(SelectionTest, ModeManyTogglesSingleRowsWithoutShift) {
  ListViewManager& view = MakeRows(3, ListSelectionMode::Many);
  CountEvents();
  ClickRow(view, 0);
  ClickRow(view, 2);
  EXPECT_EQ(SelectedPositions(view), (std::vector<int>{0, 2}));
  ClickRow(view, 0);
  EXPECT_EQ(SelectedPositions(view), (std::vector<int>{2}));
  EXPECT_EQ(events, 3);
}

// Both Shift keys, held throughout, then released and pressed again.
TEST_F(SelectionTest, ShiftClicksSelectSpansAndNeverDeselect) {
  // Subscribed once, outside the loop, because a handler added on each pass would double the count
  // for the second key. Each pass then compares with its own starting value.
  CountEvents();
  for (rt::KeyCode shift : {rt::KeyCode::LeftShift, rt::KeyCode::RightShift}) {
    ListViewManager& view = MakeRows(8, ListSelectionMode::Many, "List" + std::to_string(int(shift)));
    const int eventsBefore = events;
    Press(shift);
    // The first click under Shift has nothing to span to and selects just its own row.
    ClickRow(view, 2);
    EXPECT_EQ(SelectedPositions(view), (std::vector<int>{2}));
    ClickRow(view, 5);
    EXPECT_EQ(SelectedPositions(view), (std::vector<int>{2, 3, 4, 5}));
    // The span runs from the lowest to the highest row clicked under this Shift. The clicks 2, 5
    // and 0 therefore give 0 to 5, though 0 was clicked last.
    ClickRow(view, 0);
    EXPECT_EQ(SelectedPositions(view), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ClickRow(view, 3);  // inside the span: nothing is deselected, and the event still comes
    EXPECT_EQ(SelectedPositions(view), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    Release(shift);
    EXPECT_TRUE(view.shiftDownSelections.empty());
    Press(shift);
    // Releasing Shift forgot the earlier clicks, so 7 is selected alone and 6 stays out. The rows
    // already selected remain so.
    ClickRow(view, 7);
    EXPECT_EQ(SelectedPositions(view), (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));
    Release(shift);
    // Four clicks in the first span and one in the second. Pressing and releasing the key raises
    // nothing.
    EXPECT_EQ(events - eventsBefore, 5);
  }
}

TEST_F(SelectionTest, AShiftRangeIsClampedToTheRowsThatExist) {
  ListViewManager& view = MakeRows(6, ListSelectionMode::Many);
  CountEvents();
  Press(rt::KeyCode::LeftShift);
  ClickRow(view, 5);
  // The last row goes first, since position 5 would no longer exist once row 4 had been removed.
  // The click remembered at 5 outlives both removals.
  view.RemoveAt(5);
  view.RemoveAt(4);
  ClickRow(view, 1);  // the span 1..5 now reaches past the last row, 3
  EXPECT_EQ(SelectedPositions(view), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(events, 2);
}

// In this mode a click is ignored altogether, so handlers are not told of it either.
TEST_F(SelectionTest, ModeNoneSelectsNothingAndRaisesNoEvent) {
  ListViewManager& view = MakeRows(3, ListSelectionMode::None);
  CountEvents();
  ClickRow(view, 1);
  EXPECT_TRUE(SelectedPositions(view).empty());
  EXPECT_EQ(events, 0);
}

// Selection made through the list's own methods, including the removal of the selected row, stays
// silent. The event belongs to clicks.
TEST_F(SelectionTest, ProgrammaticSelectionRaisesNoEvent) {
  ListViewManager& view = MakeRows(4, ListSelectionMode::Many);
  CountEvents();
  view.SetRowSelection(view.GetGuidAtIndex(1), true);
  view.SetRowSelection(2, true);
  EXPECT_EQ(SelectedPositions(view), (std::vector<int>{1, 2}));
  view.SelectAll();
  EXPECT_EQ(SelectedPositions(view), (std::vector<int>{0, 1, 2, 3}));
  view.DeselectAll();
  EXPECT_TRUE(SelectedPositions(view).empty());
  view.SetRowSelection(0, true);
  view.RemoveSelected();
  EXPECT_EQ(view.listData.size(), 3u);
  EXPECT_EQ(events, 0);
}

// The lists are in different modes and share the one event, so each handler hears of both clicks.
TEST_F(SelectionTest, EveryHandledClickInAnyListRaisesTheEventForEveryHandler) {
  ListViewManager& first = MakeRows(2, ListSelectionMode::Many, "First");
  ListViewManager& second = MakeRows(2, ListSelectionMode::One, "Second");
  int other = 0;
  CountEvents();
  ListViewManager::SelectionChangeEvent->Subscribe([&] { ++other; });
  ClickRow(first, 0);
  ClickRow(second, 1);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(other, 2);
}

TEST_F(SelectionTest, SelectedFollowsTheRowModelOrderNotTheDisplay) {
  // The list starts empty so that the rows can be added with Guids the test knows.
  ListViewManager& view = MakeRows(0, ListSelectionMode::Many);
  std::vector<rt::Guid> g;
  for (const char* name : {"c", "a", "b"}) {
    g.push_back(rt::Guid::NewGuid());
    view.AddRow({rt::Value(name)}, g.back());
  }
  // The display is now a, b, c while the row models stay in the order c, a, b. Clicking all three
  // from the top must still yield the Guids in the order they were added.
  view.Sort("Name");
  for (int p = 0; p < 3; ++p) ClickRow(view, p);
  EXPECT_EQ(SelectedGuids(view), g);
  view.Remove(g[1]);
  EXPECT_EQ(SelectedGuids(view), (std::vector<rt::Guid>{g[0], g[2]}));
}

TEST_F(SelectionTest, SelectedIsASnapshotFromItsFirstAdvance) {
  ListViewManager& view = MakeRows(3, ListSelectionMode::Many);
  view.SelectAll();
  // This only makes the enumerator. The selection is not read until MoveNext is first called.
  SelectedRows before = view.Selected();
  view.SetRowSelection(0, false);  // before the first advance: left out
  std::vector<rt::Guid> yielded;
  ASSERT_TRUE(before.MoveNext());
  yielded.push_back(before.Current());
  view.SetRowSelection(2, false);  // after it: still yielded
  while (before.MoveNext()) yielded.push_back(before.Current());
  // Rows 1 and 2 are yielded, though row 2 is no longer selected by then: the snapshot had already
  // been taken.
  EXPECT_EQ(yielded, (std::vector<rt::Guid>{view.GetGuidAtIndex(1), view.GetGuidAtIndex(2)}));
  EXPECT_THROW(before.Reset(), NotSupportedError);
}

TEST_F(SelectionTest, RowColoursFollowTheSelection) {
  ListViewManager& view = MakeRows(2, ListSelectionMode::Many);
  ClickRow(view, 1);
  // The expected colours are written out, which pins the list's default values: a dark, partly
  // transparent grey when selected and opaque white after the second click.
  EXPECT_EQ(RowAt(view, 1).background->color, glm::vec4(0.1f, 0.1f, 0.1f, 0.4f));
  ClickRow(view, 1);
  EXPECT_EQ(RowAt(view, 1).background->color, glm::vec4(1.0f));
}

}  // namespace
}  // namespace Quorlix::ListView
