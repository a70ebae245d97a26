// The demonstration components: the keyboard example, the mirror of the selection and the preview.
#include "list_view_fixture.h"
#include "listview/list_view_example.h"
#include "listview/preview_window_controller.h"
#include "listview/selected_database_controller.h"

namespace Quorlix::ListView {
namespace {

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// A one-column list and the example component that edits it from the keyboard. The list is
// assigned before the first frame, so the component has it by the time it first handles a key.
class ExampleTest : public ListViewTest {
 protected:
  ExampleTest() : view(MakeList({"Name"})) {
    example = &runtime.CreateObject("Example").AddComponent<ListViewExample>();
    example->listViewManager = &view;
    // Space adds rows by physics step and not by frame, so a different step length would make the
    // row counts unpredictable.
    runtime.time().fixedDeltaTime = 1.0f / 60.0f;
  }
  // Exactly one physics step per frame.
  void Step() { runtime.Step(1.0 / 60.0); }
  // Press and release take a frame each, so one tap runs two steps. A key that acts on the press
  // alone must therefore do its work once per tap.
  void Tap(rt::KeyCode key) {
    script->Press(key);
    Step();
    script->Release(key);
    Step();
  }

  ListViewManager& view;
  ListViewExample* example = nullptr;
};

TEST_F(ExampleTest, RandomLettersAreLowerCaseLettersOfTheAskedCount) {
  // The letters are random, so many draws are checked; a wrong length stops the test before its
  // characters are looked at.
  for (int i = 0; i < 200; ++i) {
    const std::string letters = example->RandomLetters(4);
    ASSERT_EQ(letters.size(), 4u);
    for (char c : letters) EXPECT_TRUE(IsLowerLetter(c)) << letters;
  }
}

// Five steps with the key down give five rows, and the sixth step, after the release, adds none.
TEST_F(ExampleTest, SpaceHeldAddsARowInEveryPhysicsStep) {
  script->Press(rt::KeyCode::Space);
  for (int i = 0; i < 5; ++i) Step();
  script->Release(rt::KeyCode::Space);
  Step();
  ASSERT_EQ(view.listData.size(), 5u);
  for (const auto& [guid, fields] : view.listData) {
    // Version 4 marks a randomly generated GUID, which the rows get because the example adds them
    // itself.
    EXPECT_EQ(guid.version(), 4);
    const std::string& name = *fields.Find("Name")->As<std::string>();
    EXPECT_EQ(name.size(), 4u);
  }
}

// The steps build on each other: 0 removes the first row, U rewrites the new first row, P logs the
// two selected rows, and Backspace removes those two, leaving one.
TEST_F(ExampleTest, KeysRemoveUpdateAndLogRows) {
  for (const char* name : {"abcd", "efgh", "ijkl", "mnop"}) view.AddRow({rt::Value(name)});
  Tap(rt::KeyCode::Alpha0);
  EXPECT_EQ(ColumnTexts(view, 0), (std::vector<std::string>{"efgh", "ijkl", "mnop"}));
  Tap(rt::KeyCode::U);
  // The new name is random, so the test can pin down its length and that it differs, but not the
  // text itself.
  EXPECT_NE(CellText(view, 0, 0), "efgh");
  EXPECT_EQ(CellText(view, 0, 0).size(), 4u);

  view.SetRowSelection(1, true);
  view.SetRowSelection(2, true);
  // Drops earlier output, so that the two lines counted below come from P alone.
  runtime.logger().ClearLines();
  Tap(rt::KeyCode::P);
  const auto& lines = runtime.logger().Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, rt::LogLevel::Info);
  // Fields are written in the order title, selection, GUID, and each one ends in a comma and a
  // space, the last included.
  EXPECT_EQ(lines[0].text, "Name=ijkl, __Selected__=True, __Guid__=" + view.GetGuidAtIndex(1).ToString() + ", ");
  EXPECT_EQ(lines[1].text, "Name=mnop, __Selected__=True, __Guid__=" + view.GetGuidAtIndex(2).ToString() + ", ");

  Tap(rt::KeyCode::Backspace);
  EXPECT_EQ(view.listData.size(), 1u);
  // The row objects must go along with the model's rows; the tap's frames give destroyed objects
  // time to leave the panel.
  EXPECT_EQ(view.listPanel->childCount(), 1u);
}

// Both keys need a first row. Without one each logs an error, and nothing escapes from the frame.
TEST_F(ExampleTest, KeysOnAnEmptyListAreLoggedAndChangeNothing) {
  Tap(rt::KeyCode::Alpha0);
  Tap(rt::KeyCode::U);
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 2);
  EXPECT_TRUE(view.listData.empty());
}

// A source list (a "Name" column) and the mirror on the controller's object.
class MirrorTest : public ListViewTest {
 protected:
  MirrorTest() : source(MakeList(Columns({"Name"}), 1, "Source")), mirror(MakeList(Columns({"Name"}), 1, "Mirror")) {
    controller = &mirror.object().AddComponent<SelectedDatabaseController>();
    controller->listViewManager = &source;
    for (const char* name : {"A", "B", "C"}) {
      // The GUIDs are kept in the order the rows are added, so g[0] is A, g[1] is B and g[2] is C.
      g.push_back(rt::Guid::NewGuid());
      source.AddRow({rt::Value(name)}, g.back());
    }
    Frame();  // the controller subscribes before its first frame
  }
  std::vector<std::string> MirrorNames() { return ColumnTexts(mirror, 0); }

  ListViewManager& source;
  ListViewManager& mirror;
  SelectedDatabaseController* controller = nullptr;
  std::vector<rt::Guid> g;
};

// A newly selected row goes below those already mirrored, so clicking B and then A gives B, A
// although the source holds A first. A deselected row leaves without disturbing the others.
TEST_F(MirrorTest, TheMirrorHoldsTheSelectedRowsUnderTheirGuids) {
  ClickRow(source, 1);  // B
  ClickRow(source, 0);  // A
  EXPECT_EQ(MirrorNames(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(mirror.GetGuidAtIndex(0), g[1]);
  ClickRow(source, 1);  // B again: deselected
  EXPECT_EQ(MirrorNames(), (std::vector<std::string>{"A"}));
  ClickRow(source, 0);
  EXPECT_TRUE(MirrorNames().empty());
}

// SetRowSelection raises no selection event, so C and A wait until the click on B raises one. All
// three then arrive together as A, B, C and not in the order they were selected.
TEST_F(MirrorTest, SeveralRowsArriveInTheSourceModelOrder) {
  source.SetRowSelection(2, true);
  source.SetRowSelection(0, true);  // no event yet
  EXPECT_TRUE(MirrorNames().empty());
  ClickRow(source, 1);
  EXPECT_EQ(MirrorNames(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(MirrorTest, ADestroyedControllerNoLongerListens) {
  // The event is shared by all lists, so the test compares counts before and after instead of
  // expecting a fixed number.
  const std::size_t handlers = ListViewManager::SelectionChangeEvent->handlerCount();
  runtime.Destroy(mirror.object());
  // Destruction completes at the end of the frame; `mirror` and `controller` must not be used
  // after it.
  Frame();
  EXPECT_EQ(ListViewManager::SelectionChangeEvent->handlerCount(), handlers - 1);
  ClickRow(source, 0);
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 0);
}

// The controller looks for "Name", which this list lacks. Its failure has to end up as one logged
// error and must not keep the handler subscribed after it from running.
TEST_F(MirrorTest, ASourceWithoutNameIsLoggedAndOtherHandlersStillRun) {
  ListViewManager& other = MakeList(Columns({"Title"}), 1, "Other");
  other.AddRow({rt::Value("x")});
  controller->listViewManager = &other;
  int later = 0;
  ListViewManager::SelectionChangeEvent->Subscribe([&] { ++later; });
  ClickRow(other, 0);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 1);
  EXPECT_TRUE(MirrorNames().empty());
}

// The preview beside "LoadList_ListView", under one parent.
class PreviewTest : public ListViewTest {
 protected:
  // The controller is handed neither the list nor the text, so the object names and the shared
  // parent matter here: renaming or moving an object can break the link.
  PreviewTest() {
    rt::Object& screen = runtime.CreateObject("Screen");
    list = &MakeList(Columns({"Name"}), 1, "LoadList_ListView");
    list->object().SetParent(&screen, false);
    rt::Object& window = runtime.CreateObject("PreviewWindow", &screen);
    text = &runtime.CreateObject("Text", &window).AddComponent<rt::Text>();
    window.AddComponent<PreviewWindowController>();
    list->listSelection = ListSelectionMode::One;
    for (const char* name : {"A", "B"}) list->AddRow({rt::Value(name)});
    // A marker set before the first frame, which tells a text the controller wrote from one it
    // never touched.
    text->text = "untouched";
    Frame();
  }
  ListViewManager* list = nullptr;
  rt::Text* text = nullptr;
};

// In mode One a click on B moves the selection from A to B, and a second click on B clears it,
// which must empty the text.
TEST_F(PreviewTest, ShowsTheSelectedRowOrNothing) {
  ClickRow(*list, 0);
  EXPECT_EQ(text->text, "Loading A...");
  ClickRow(*list, 1);
  EXPECT_EQ(text->text, "Loading B...");
  ClickRow(*list, 1);
  EXPECT_EQ(text->text, "");
}

TEST_F(PreviewTest, WithSeveralSelectedTheLastInModelOrderShows) {
  // A is clicked last, but B comes later in the model, so B is the one shown.
  list->listSelection = ListSelectionMode::Many;
  ClickRow(*list, 1);
  ClickRow(*list, 0);
  EXPECT_EQ(text->text, "Loading B...");
}

}  // namespace
}  // namespace Quorlix::ListView
