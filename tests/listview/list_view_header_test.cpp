// The header binding, sorting and the sort icons.
#include "list_view_fixture.h"
#include "listview/list_view_errors.h"
#include "runtime/ui/layout_element.h"

namespace Quorlix::ListView {
namespace {

// Numbered(3) gives Column0, Column1 and Column2; the titles are distinct, so the duplicate check
// cannot interfere with the cases about counts.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> titles;
  for (int i = 0; i < count; ++i) titles.push_back("Column" + std::to_string(i));
  return titles;
}

// Counts active children and not all of them, because surplus header elements are switched off at
// once but remain children until the frame ends.
int ActiveHeaderElements(const ListViewManager& view) {
  int active = 0;
  for (std::size_t i = 0; i < view.header->childCount(); ++i) active += view.header->GetChild(i)->activeSelf();
  return active;
}

// The limit is on columns: 33 are refused even with 40 header elements to hold them. A duplicate
// title is found later, on the way through, so for A, B, A the first two stay bound and the other
// elements are switched off.
TEST_F(ListViewTest, HeaderBindingTable) {
  const struct {
    std::vector<std::string> titles;
    int headerElements;
    const char* error;  // logged at creation, and raised by a later binding
    int bound;
    int active;
  } cases[] = {
      {Numbered(32), 32, nullptr, 32, 32},
      // refused before anything changes: the header elements stay as the scene made them
      {Numbered(33), 33, "Add additional HeaderElement prefabs as children of Header", 0, 33},
      {Numbered(33), 40, "Add additional HeaderElement prefabs as children of Header", 0, 40},
      {{"A", "B", "A"}, 5, "ListView header elements must have distinct Text properties.", 2, 2},
      {Numbered(5), 3, nullptr, 3, 3},  // too few header elements: the rest stay unbound, quietly
      {Numbered(2), 4, nullptr, 2, 2},
  };
  for (const auto& c : cases) {
    // Clears the lines of earlier cases, as each case checks the log for its own error or for
    // none.
    runtime.logger().ClearLines();
    ListViewManager& view = MakeList(Columns(c.titles), c.headerElements);
    SCOPED_TRACE(std::to_string(c.titles.size()) + " columns, " + std::to_string(c.headerElements) + " elements");
    EXPECT_EQ(static_cast<int>(view.headerElements.size()), c.bound);
    EXPECT_EQ(ActiveHeaderElements(view), c.active);
    for (int i = 0; i < c.bound; ++i) {
      EXPECT_EQ(HeaderAt(view, i).text, c.titles[static_cast<std::size_t>(i)]);
      EXPECT_EQ(HeaderAt(view, i).object().GetSiblingIndex(), static_cast<std::size_t>(i));
    }
    if (c.error) {
      // At creation the message goes to the log behind a prefix; the direct call below throws the
      // bare message to its caller.
      EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Error, std::string("ListView ListView: ") + c.error));
      EXPECT_EQ(ErrorOf([&] { view.BindHeader(); }), c.error);
    } else {
      EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 0);
    }
    // The frame completes the destruction, so the next case does not run beside the old list.
    runtime.Destroy(view.object());
    Frame();
  }
}

// Destruction is deferred: all five elements are still children right after binding, and the three
// without a column go with the frame. Code that counts the header's children within that frame
// must allow for them.
TEST_F(ListViewTest, UnboundHeaderElementsAreDestroyedAtTheEndOfTheFrame) {
  ListViewManager& view = MakeList(Columns({"A", "B"}), 5);
  EXPECT_EQ(view.header->childCount(), 5u);
  Frame();
  EXPECT_EQ(view.header->childCount(), 2u);
}

TEST_F(ListViewTest, BindingCopiesTitleTypeAndWidthAndShowsThem) {
  std::vector<HeaderElementInfo> columns = Columns({"Name", "Size"});
  columns[1].dataType = ColumnDataType::Int;
  columns[1].preferredWidth = 80.0f;
  ListViewManager& view = MakeList(columns, 2);
  const HeaderElement& size = HeaderAt(view, 1);
  EXPECT_EQ(size.dataType, ColumnDataType::Int);
  EXPECT_FLOAT_EQ(size.preferredWidth, 80.0f);
  // The width has to reach the layout element as well as the header's own field, since the layout
  // reads it from there.
  EXPECT_FLOAT_EQ(size.GetComponent<rt::LayoutElement>()->preferredWidth, 80.0f);
  EXPECT_EQ(size.object().Find("Text")->GetComponent<rt::Text>()->text, "Size");
  EXPECT_EQ(size.listView.get(), &view);
  // Empty means not sorted by this column yet, which is different from false, the descending
  // state.
  EXPECT_FALSE(size.sortAscending.has_value());
}

// Rows added with x = 2, 1, 2, 3.
class SortTest : public ListViewTest {
 protected:
  static std::vector<HeaderElementInfo> IntAndText() {
    std::vector<HeaderElementInfo> columns = Columns({"x", "name"});
    columns[0].dataType = ColumnDataType::Int;  // no format string: any kind of value can be shown
    return columns;
  }
  // Row i is named "r" plus i and has GUID g[i], so `g` is the model order that the sorted
  // displays are compared with.
  SortTest() : view(MakeList(IntAndText(), 2)) {
    int n = 0;
    for (int x : {2, 1, 2, 3}) {
      g.push_back(rt::Guid::NewGuid());
      view.AddRow({rt::Value(x), rt::Value("r" + std::to_string(n++))}, g.back());
    }
  }
  ListViewManager& view;
  std::vector<rt::Guid> g;
};

// Descending is not ascending reversed: the two rows with x = 2, g[0] and g[2], keep that order
// both ways. A plain reversal would give g[3], g[2], g[0], g[1].
TEST_F(SortTest, EqualValuesKeepTheRowModelOrderInBothDirections) {
  view.Sort("x", true);
  EXPECT_EQ(DisplayOrder(view), (std::vector<rt::Guid>{g[1], g[0], g[2], g[3]}));
  view.Sort("x", false);
  EXPECT_EQ(DisplayOrder(view), (std::vector<rt::Guid>{g[3], g[0], g[2], g[1]}));
  view.Sort("x");  // ascending
  EXPECT_EQ(DisplayOrder(view), (std::vector<rt::Guid>{g[1], g[0], g[2], g[3]}));
  // Only the display moved.
  std::vector<rt::Guid> model;
  for (const auto& [guid, fields] : view.listData) model.push_back(guid);
  EXPECT_EQ(model, g);
  // The index counts displayed rows: g[1] is on top after the ascending sort, while g[0] is still
  // first in the model.
  EXPECT_EQ(view.GetGuidAtIndex(0), g[1]);
}

// With x = 0 the row belongs at the top of an ascending sort, but adding a row does not sort
// again. The icon still shows the last sort, so it does not promise that the rows are in order
// now.
TEST_F(SortTest, ARowAddedAfterASortGoesToTheBottom) {
  view.Sort("x", true);
  const rt::Guid late = rt::Guid::NewGuid();
  view.AddRow({rt::Value(0), rt::Value("late")}, late);
  EXPECT_EQ(DisplayOrder(view).back(), late);
  EXPECT_EQ(Icons(view, 0), "asc");
}

TEST_F(SortTest, UnsortableColumnsAreRefusedWithNothingMoved) {
  // A sort that works comes first, so there is a display order and an icon for the refused sorts
  // to leave intact.
  view.Sort("name", false);
  const std::vector<rt::Guid> before = DisplayOrder(view);
  // The column has no format string, so the cell accepts the double; it is the sort that cannot
  // compare it with the integers.
  view.UpdateRowField(g[2], "x", rt::Value(2.0));  // a double among 32-bit integers
  EXPECT_THROW(view.Sort("x", true), ArgumentError);
  // Column keys are case-sensitive: "X" does not find "x".
  EXPECT_EQ(ErrorOf([&] { view.Sort("X"); }), "Key not in listview: X");
  // Both refusals must come before a row is moved or an icon is changed, so name still shows as
  // descending.
  EXPECT_EQ(DisplayOrder(view), before);
  EXPECT_EQ(Icons(view, 0), "none");
  EXPECT_EQ(Icons(view, 1), "desc");
}

// A comparison by character code would put Apple and Banana before apple. The English collation
// keeps equal letters together with the lower case first, and as it ranks all five texts
// differently, descending is the exact reverse.
TEST_F(ListViewTest, TextsSortByTheLocaleCollation) {
  ListViewManager& view = MakeList({"Fruit"});
  for (const char* fruit : {"cherry", "banana", "Apple", "apple", "Banana"}) view.AddRow({rt::Value(fruit)});
  view.Sort("Fruit");
  EXPECT_EQ(ColumnTexts(view, 0), (std::vector<std::string>{"apple", "Apple", "banana", "Banana", "cherry"}));
  view.Sort("Fruit", false);
  EXPECT_EQ(ColumnTexts(view, 0), (std::vector<std::string>{"cherry", "Banana", "banana", "Apple", "apple"}));
}

// With no rows to compare, the sort still records its column and direction in the header.
TEST_F(ListViewTest, AnEmptyListSortsAndStillShowsTheIcons) {
  ListViewManager& view = MakeList({"A", "B"});
  view.Sort("B", false);
  EXPECT_EQ(Icons(view, 0), "none");
  EXPECT_EQ(Icons(view, 1), "desc");
}

TEST_F(SortTest, HeaderClicksAlternateAndResetTheOtherColumns) {
  // After the click on column 1, column 0 starts again at ascending. Its last direction was
  // ascending too, so had it been remembered, the fifth click would show descending.
  const std::vector<std::pair<int, std::vector<std::string>>> clicks = {
      {0, {"asc", "none"}}, {0, {"desc", "none"}}, {0, {"asc", "none"}}, {1, {"none", "asc"}}, {0, {"asc", "none"}},
  };
  for (const auto& [column, icons] : clicks) {
    ClickHeader(view, column);
    EXPECT_EQ((std::vector<std::string>{Icons(view, 0), Icons(view, 1)}), icons);
  }
  EXPECT_EQ(DisplayOrder(view), (std::vector<rt::Guid>{g[1], g[0], g[2], g[3]}));
}

TEST_F(SortTest, RebindingTheHeaderStillSortsOncePerClick) {
  // The header was already bound when the list was created, so these calls make three bindings in
  // all; the first click must still act as a first click and sort ascending.
  view.BindHeader();
  view.BindHeader();
  ClickHeader(view, 0);
  EXPECT_EQ(HeaderAt(view, 0).sortAscending, std::optional<bool>(true));
  EXPECT_EQ(DisplayOrder(view), (std::vector<rt::Guid>{g[1], g[0], g[2], g[3]}));
}

// Two clicks set up descending, and the text put among the integers makes the third one fail. The
// header must then keep its direction and icon, or it would claim an order the rows do not have.
// The error stays inside the click and does not reach the test.
TEST_F(SortTest, AClickWhoseSortFailsLeavesTheHeaderAsItWas) {
  ClickHeader(view, 0);
  ClickHeader(view, 0);  // descending now
  const std::vector<rt::Guid> before = DisplayOrder(view);
  view.UpdateRowField(g[0], "x", rt::Value("two"));
  ClickHeader(view, 0);  // would sort ascending; the values have no order
  EXPECT_EQ(HeaderAt(view, 0).sortAscending, std::optional<bool>(false));
  EXPECT_EQ(Icons(view, 0), "desc");
  EXPECT_EQ(DisplayOrder(view), before);
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 1);  // the click's failure is logged
}

}  // namespace
}  // namespace Quorlix::ListView
