// Rows: adding, removing, updating and what the cells show.
#include "list_view_fixture.h"
#include "listview/list_view_errors.h"
#include "runtime/ui/image.h"
#include "runtime/ui/layout_element.h"

namespace Quorlix::ListView {
namespace {

using Type = ColumnDataType;

// Three rows make the panel 78 high, so a row counts for 26. Removing rows shrinks it again, down
// to 0 for an empty list.
TEST_F(ListViewTest, PanelHeightFollowsTheRowCount) {
  ListViewManager& view = MakeList({"A"});
  for (const char* name : {"x", "y", "z"}) view.AddRow({rt::Value(name)});
  EXPECT_FLOAT_EQ(view.listPanelRect->sizeDelta.y, 78.0f);
  // The width is read while rows exist, to show at the end that adding and removing rows changes
  // the height alone.
  const float width = view.listPanelRect->sizeDelta.x;
  while (!view.listData.empty()) view.RemoveAt(0);
  EXPECT_FLOAT_EQ(view.listPanelRect->sizeDelta.y, 0.0f);
  EXPECT_FLOAT_EQ(view.listPanelRect->sizeDelta.x, width);
}

// Nothing is made or kept by an add that fails, whatever the reason.
TEST_F(ListViewTest, AFailedAddLeavesNothingBehind) {
  // The second column is an Int with a number format, so a value of another kind makes a cell that
  // cannot be written. That failure comes later than the check on the number of values.
  std::vector<HeaderElementInfo> columns = Columns({"Name", "Count"});
  columns[1].dataType = Type::Int;
  columns[1].formatString = "N0";
  ListViewManager& view = MakeList(columns, 2);
  const rt::Guid kept = rt::Guid::NewGuid();
  view.AddRow({rt::Value("a"), rt::Value(1)}, kept);
  // The count of root objects would give away a row object that was made but never put under the
  // panel.
  const std::size_t roots = runtime.roots().size();

  // A null message means that any error will do. Where a text is given, it must match exactly.
  const struct {
    const char* what;
    std::function<void()> add;
    const char* message;
  } cases[] = {
      {"one value too few", [&] { view.AddRow({rt::Value("b")}); }, "fieldData does not match the size of the table!"},
      {"one value too many",
       [&] {
         view.AddRow({rt::Value("b"), rt::Value(2), rt::Value(3)});
       },
       "fieldData does not match the size of the table!"},
      {"a Guid already there",
       [&] {
         // Two values fit the two columns, so the refusal can come only from the Guid, which
         // already belongs to row "a".
         view.AddRow({rt::Value("b"), rt::Value(2)}, kept);
       },
       nullptr},
      {"a cell that cannot be written",
       [&] {
         // 2.0 is a double, and the Int column with its "N0" format does not convert it, although
         // the number is whole.
         view.AddRow({rt::Value("b"), rt::Value(2.0)});
       },
       nullptr},
      {"a text in a String column's place taken by a number",
       [&] {
         view.AddRow({rt::Value(5), rt::Value(2)});
       },
       nullptr},
  };
  // All the cases run against the same list. Whatever one of them left behind would also show in
  // the counts of those after it.
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.add);
    EXPECT_FALSE(error.empty()) << c.what;
    if (c.message) {
      EXPECT_EQ(error, c.message) << c.what;
    }
    // The panel's children, the row objects, the row models and the runtime's roots are counted
    // separately, because an add touches each of them and must undo or avoid all four.
    EXPECT_EQ(view.listPanel->childCount(), 1u) << c.what;
    EXPECT_EQ(view.rowObjects.size(), 1u) << c.what;
    EXPECT_EQ(view.listData.size(), 1u) << c.what;
    EXPECT_EQ(runtime.roots().size(), roots) << c.what;
  }
  EXPECT_EQ(CellText(view, 0, 0), "a");
}

// The row model keeps its own entries beside the columns, under the same kind of key. A column
// titled "__Guid__" would share a key with the row's own Guid, so the add is refused even though
// the number of values is right.
TEST_F(ListViewTest, AColumnTitledWithAReservedKeyRefusesEveryAdd) {
  ListViewManager& view = MakeList({"Name", "__Guid__"});
  EXPECT_THROW(view.AddRow({rt::Value("a"), rt::Value("b")}), ArgumentError);
  EXPECT_EQ(view.listPanel->childCount(), 0u);
  EXPECT_TRUE(view.listData.empty());
}

// The entry order is that of the header, then the two reserved entries. The titles B, A, C are out
// of alphabetical order, so a model that sorted its keys would fail here.
TEST_F(ListViewTest, ANewRowModelListsColumnsThenSelectionThenGuid) {
  std::vector<HeaderElementInfo> columns = Columns({"B", "A", "C"});
  columns[1].dataType = Type::Int;
  columns[2].dataType = Type::Bool;
  ListViewManager& view = MakeList(columns, 3);
  const rt::Guid g = rt::Guid::NewGuid();
  view.AddRow({rt::Value("b"), rt::Value(1), rt::Value(true)}, g);
  const auto& entries = view.listData.Find(g)->entries();
  ASSERT_EQ(entries.size(), 5u);
  const std::vector<std::string> keys = {entries[0].first, entries[1].first, entries[2].first, entries[3].first,
                                         entries[4].first};
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "A", "C", "__Selected__", "__Guid__"}));
  EXPECT_EQ(entries[1].second, rt::Value(1));
  // A new row starts with a selection entry of false, not without one.
  EXPECT_EQ(entries[3].second, rt::Value(false));
  EXPECT_EQ(entries[4].second, rt::Value(g));
  EXPECT_EQ(view.GetGuidAtIndex(0), g);
  // The Row component carries the same Guid as the model, which ties the object on display to its
  // data.
  EXPECT_EQ(RowAt(view, 0).guid, g);
  EXPECT_FALSE(RowAt(view, 0).isSelected);
}

// One row across every data type, with and without format strings: what each cell shows, where it
// sits and how wide it is.
TEST_F(ListViewTest, CellsShowTheirColumnsFormattingAlignmentAndWidth) {
  // Some cells ignore their format: the Bool shows "True" despite "N2", and the TimeSpan shows
  // 01:30:00 despite "hh". An Int column takes 32-bit and 64-bit integers alike. 2.25 is exact in
  // binary, so "2.3" under "F1" shows that a half is rounded away from zero. A null in a String
  // column gives an empty text.
  const struct {
    Type type;
    const char* format;
    rt::Value value;
    const char* text;
  } cells[] = {
      {Type::String, "", rt::Value("plain"), "plain"},
      {Type::String, "", rt::Value(), ""},
      {Type::Bool, "N2", rt::Value(true), "True"},
      {Type::Int, "N0", rt::Value(12345), "12,345"},
      {Type::Int, "", rt::Value(std::int64_t{12345}), "12345"},
      {Type::Float, "F1", rt::Value(2.25f), "2.3"},
      {Type::Double, "0.000", rt::Value(3.14159), "3.142"},
      {Type::DateTime, "yyyy-MM-dd", rt::Value(*rt::DateTime::FromParts(2026, 12, 30)), "2026-12-30"},
      {Type::TimeSpan, "hh", rt::Value(rt::TimeSpan::FromParts(0, 1, 30, 0)), "01:30:00"},
  };
  std::vector<HeaderElementInfo> columns;
  FieldData values;
  // Each column gets its own width, and the alignment alternates, so that settings applied to a
  // neighbouring column would show. Column 3, for example, is 53 wide and aligned to the right.
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    HeaderElementInfo c;
    c.text = "c" + std::to_string(i);
    c.dataType = cells[i].type;
    c.formatString = cells[i].format;
    c.preferredWidth = 50.0f + static_cast<float>(i);
    c.horizontalAlignment = i % 2 ? ColumnAlignment::Right : ColumnAlignment::Left;
    columns.push_back(c);
    values.push_back(cells[i].value);
  }
  ListViewManager& view = MakeList(columns, static_cast<int>(columns.size()));
  view.AddRow(values);
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    const rt::Object& cell = *RowAt(view, 0).rowElements[i];
    EXPECT_EQ(Row::CellText(cell)->text, cells[i].text) << "column " << i;
    EXPECT_EQ(Row::CellText(cell)->alignment, i % 2 ? rt::TextAnchor::MiddleRight : rt::TextAnchor::MiddleLeft);
    EXPECT_FLOAT_EQ(cell.GetComponentInChildren<rt::LayoutElement>(true)->preferredWidth, 50.0f + float(i));
    // The cells hang directly under the row object that the list keeps for this Guid.
    EXPECT_EQ(cell.parent(), view.rowObjects.at(view.GetGuidAtIndex(0)).get());
  }
}

// Rows can be rewritten by Guid or by position, with a full list of values, a set of named fields
// or a single field. This test goes through these forms on one list, so each step starts from the
// values the last one left.
TEST_F(ListViewTest, UpdateFormsRewriteTheRow) {
  ListViewManager& view = MakeList({"Name", "Note"});
  view.AddRow({rt::Value("a"), rt::Value("1")});
  view.AddRow({rt::Value("b"), rt::Value("2")});
  const rt::Guid top = view.GetGuidAtIndex(0);

  view.UpdateRow(top, FieldData{rt::Value("A"), rt::Value("one")});
  EXPECT_EQ(ColumnTexts(view, 0), (std::vector<std::string>{"A", "b"}));
  view.UpdateRow(1, FieldData{rt::Value("B"), rt::Value("two")});
  EXPECT_EQ(ColumnTexts(view, 1), (std::vector<std::string>{"one", "two"}));
  // A list of values must cover all the columns. One value for two columns is refused and the row
  // still shows "A".
  EXPECT_EQ(ErrorOf([&] { view.UpdateRow(0, FieldData{rt::Value("x")}); }),
            "fieldData does not match the size of the table!");
  EXPECT_EQ(CellText(view, 0, 0), "A");

  // A key that is no column is kept in the model and shown nowhere.
  RowFields extra;
  // Named fields are merged into the model: those not mentioned, here Name and Note, keep their
  // values.
  extra.Put("Hidden", rt::Value(42));
  view.UpdateRow(top, extra);
  EXPECT_EQ(*view.listData.Find(top)->Find("Hidden"), rt::Value(42));
  EXPECT_EQ(CellText(view, 0, 0), "A");
  EXPECT_EQ(CellText(view, 0, 1), "one");

  // Updating one field writes every cell of the row again.
  Row::CellText(*RowAt(view, 0).rowElements[0])->text = "scribbled";
  // The scribble went into the cell's text alone and the model still holds "A", so "A" comes back
  // although only Note is updated.
  view.UpdateRowField(0, "Note", rt::Value("uno"));
  EXPECT_EQ(CellText(view, 0, 0), "A");
  EXPECT_EQ(CellText(view, 0, 1), "uno");
  // "Hidden" was added after the columns and the reserved entries, and stays last when Note is
  // written again, because a new value for a known key does not move it.
  EXPECT_EQ(view.listData.Find(top)->entries().back().first, "Hidden");  // keys keep their first place
}

// An unknown Guid and a bad position give different errors: KeyNotFoundError for the one,
// ArgumentOutOfRangeError for the other.
TEST_F(ListViewTest, UnknownRowsAndPositionsAreRefusedBeforeAnythingChanges) {
  ListViewManager& view = MakeList({"Name"});
  view.AddRow({rt::Value("a")});
  const rt::Guid stranger = rt::Guid::NewGuid();
  EXPECT_THROW(view.Remove(stranger), KeyNotFoundError);
  EXPECT_THROW(view.UpdateRow(stranger, FieldData{rt::Value("x")}), KeyNotFoundError);
  EXPECT_THROW(view.UpdateRowField(stranger, "Name", rt::Value("x")), KeyNotFoundError);
  EXPECT_THROW(view.SetRowSelection(stranger, true), KeyNotFoundError);
  // With one row only position 0 exists, so -1 and 1 are the nearest positions outside on either
  // side.
  for (int position : {-1, 1}) {
    EXPECT_THROW(view.GetGuidAtIndex(position), ArgumentOutOfRangeError);
    EXPECT_THROW(view.RemoveAt(position), ArgumentOutOfRangeError);
    EXPECT_THROW(view.UpdateRow(position, FieldData{rt::Value("x")}), ArgumentOutOfRangeError);
    EXPECT_THROW(view.SetRowSelection(position, true), ArgumentOutOfRangeError);
  }
  EXPECT_EQ(CellText(view, 0, 0), "a");
  EXPECT_EQ(view.listData.size(), 1u);
}

// The model's own entries stay what they must be: a truth value, and the row's own Guid.
TEST_F(ListViewTest, ReservedEntriesOfTheWrongKindAreRefusedBeforeAnythingChanges) {
  ListViewManager& view = MakeList({"Name"});
  view.AddRow({rt::Value("a")});
  const rt::Guid g = view.GetGuidAtIndex(0);
  RowFields bad;
  // The good "Name" entry comes before the bad one. An update that wrote entries as it went would
  // have changed the name before it reached the error, so all entries have to be checked first.
  bad.Put("Name", rt::Value("changed"));
  bad.Put("__Selected__", rt::Value("yes"));
  EXPECT_THROW(view.UpdateRow(g, bad), ArgumentError);
  EXPECT_THROW(view.UpdateRowField(g, "__Selected__", rt::Value(1)), ArgumentError);
  // The Guid entry may not be changed to another Guid, nor, in the next call, be replaced by the
  // text form of the right one.
  EXPECT_THROW(view.UpdateRowField(g, "__Guid__", rt::Value(rt::Guid::NewGuid())), ArgumentError);
  EXPECT_THROW(view.UpdateRowField(g, "__Guid__", rt::Value(g.ToString())), ArgumentError);
  EXPECT_EQ(*view.listData.Find(g)->Find("Name"), rt::Value("a"));
  EXPECT_EQ(CellText(view, 0, 0), "a");
  EXPECT_FALSE(IsSelected(view, g));

  // Right kinds go through: the selection follows the model, and the Guid may be written as it is.
  view.UpdateRowField(g, "__Selected__", rt::Value(true));
  EXPECT_TRUE(IsSelected(view, g));
  view.UpdateRowField(g, "__Guid__", rt::Value(g));
  EXPECT_EQ(view.GetGuidAtIndex(0), g);
}

// An update writes the whole model first and then the cells from left to right, with no rollback.
// The 1.5 fails in the Int column, which leaves the first cell new, the last cell old and the
// model new throughout.
TEST_F(ListViewTest, AFailingCellInAnUpdateKeepsTheNewModelAndLaterCellsOld) {
  std::vector<HeaderElementInfo> columns = Columns({"A", "B", "C"});
  columns[1].dataType = Type::Int;
  columns[1].formatString = "N0";
  ListViewManager& view = MakeList(columns, 3);
  view.AddRow({rt::Value("a"), rt::Value(1), rt::Value("c")});
  EXPECT_THROW(view.UpdateRow(0, FieldData{rt::Value("A"), rt::Value(1.5), rt::Value("C")}), InvalidCastError);
  // The model already holds the new "C" while the cell still shows "c".
  EXPECT_EQ(*view.listData.Find(view.GetGuidAtIndex(0))->Find("C"), rt::Value("C"));
  EXPECT_EQ(CellText(view, 0, 0), "A");
  EXPECT_EQ(CellText(view, 0, 2), "c");
}

// Removed rows leave the panel at once: later calls in the same frame see only the living rows.
TEST_F(ListViewTest, ARemovedRowIsGoneFromThePanelInTheSameFrame) {
  ListViewManager& view = MakeList({"Name"});
  for (const char* name : {"d", "c", "b", "a"}) view.AddRow({rt::Value(name)});
  // Rows are displayed in the order they were added, so position 1 is "c".
  const rt::Guid second = view.GetGuidAtIndex(1);
  view.Remove(second);
  EXPECT_EQ(view.listPanel->childCount(), 3u);
  EXPECT_EQ(ColumnTexts(view, 0), (std::vector<std::string>{"d", "b", "a"}));
  view.RemoveAt(2);  // the row now displayed last, "a"
  EXPECT_EQ(ColumnTexts(view, 0), (std::vector<std::string>{"d", "b"}));
  // Still in the same frame. A removed row that lingered under the panel would take part in the
  // sort or shift the positions read back.
  view.Sort("Name");
  EXPECT_EQ(ColumnTexts(view, 0), (std::vector<std::string>{"b", "d"}));
  // Letting the frame end must not take away anything more: the two living rows stay.
  Frame();
  EXPECT_EQ(view.listPanel->childCount(), 2u);
}

// Adding a row does not paint its background. The first call that sets the selection does, and
// from then on the row has one of the list's two colours.
TEST_F(ListViewTest, NewRowsKeepTheirTemplateColourUntilTheirSelectionIsSet) {
  ListViewManager& view = MakeList({"Name"});
  view.AddRow({rt::Value("a")});
  const glm::vec4 templateColour = Template("listview_row")->GetComponent<rt::Image>()->color;
  // The reference is taken once and read after each change, so the same image must be recoloured,
  // not replaced.
  const rt::Image& background = *RowAt(view, 0).background;
  EXPECT_EQ(background.color, templateColour);
  view.SetRowSelection(0, true);
  EXPECT_EQ(background.color, view.selectedColor);
  view.SetRowSelection(0, false);
  // Deselecting gives the list's unselected colour and does not go back to the template's.
  EXPECT_EQ(background.color, view.unselectedColor);
}

}  // namespace
}  // namespace Quorlix::ListView
