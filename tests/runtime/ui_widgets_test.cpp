/*
 * Covers the interface's larger pieces: click bindings read from JSON templates, scrolling,
 * sibling order and text. The binding tests write template files into a fresh folder, start a
 * runtime on it and look at both the resulting objects and the logged errors. The other tests
 * build their nodes in code and step frames, because rectangles, hit tests and draw items are read
 * from a finished layout. Expected positions follow from the 800 x 600 screen, in which centred
 * boxes lie around (400, 300).
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/scene/asset_store.h"
#include "runtime/ui/font.h"
#include "runtime/ui/layout_group.h"
#include "runtime/ui/rect_mask.h"
#include "runtime/ui/scroll_rect.h"
#include "runtime/ui/text.h"
#include "temp_folder.h"
#include "ui_fixture.h"

namespace {

struct Counter : rt::Component {
  // The name by which the JSON templates below refer to this component.
  static constexpr std::string_view kTypeName = "Test.Counter";
  // Publishes the method under a string, which is how a binding in a file finds it. A method that
  // is not published cannot be bound.
  static void Describe(rt::FieldTable<Counter>& f) { f.Operation("Bump", &Counter::Bump); }
  void Bump() { ++count; }
  int count = 0;
};

// ---- bindings from data ----

class UiBindings : public ::testing::Test {
 protected:
  UiBindings() {
    rt::RegisterRuntimeComponents();
    // Must come before a template is loaded, since the loader looks component types up by name.
    rt::ComponentRegistry::Instance().Register<Counter>();
    // An output stream does not create missing folders, so without this the template files would
    // not be written.
    std::filesystem::create_directories(folder.path() / "templates");
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder.path() / name) << text; }
  // The counter sits on the root and the button on a child, while the target is ".". A counted
  // click therefore shows that "." means the template's root and not the object that holds the
  // button.
  static std::string ButtonTemplate(const std::string& component, const std::string& operation) {
    return R"({"name": "Cell", "components": [{"type": "Test.Counter"}], "children": [{"name": "Button",
      "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button", "fields": {"onClick":
      [{"target": ".", "component": ")" +
           component + R"(", "operation": ")" + operation + R"("}]}}]}]})";
  }
  rt::testing_support::TempFolder folder;
};

TEST_F(UiBindings, AClickCallsTheNamedOperationOnEveryCopyOfATemplate) {
  Write("templates/cell.json", ButtonTemplate("Test.Counter", "Bump"));
  rt::TestRuntime runtime(rt::TestRuntimeOptions{folder.path()});
  rt::Object* cell = runtime.assets().Template("cell");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 0);
  // Each copy must have its binding pointed at its own root. If the copies shared a target, the
  // clicks below would add up in one counter, or land in the template's.
  rt::Object& first = runtime.Instantiate(*cell);
  rt::Object& second = runtime.Instantiate(*cell);
  first.Find("Button")->GetComponent<rt::Button>()->Click();
  second.Find("Button")->GetComponent<rt::Button>()->Click();
  second.Find("Button")->GetComponent<rt::Button>()->Click();
  EXPECT_EQ(first.GetComponent<Counter>()->count, 1);
  EXPECT_EQ(second.GetComponent<Counter>()->count, 2);
  EXPECT_EQ(cell->GetComponent<Counter>()->count, 0);
}

TEST_F(UiBindings, UnknownNamesAreReportedWhenTheFileLoads) {
  struct Case {
    std::string component, operation, error;
  };
  // A misspelt operation, an unknown type, and a method that exists in C++ but is not published as
  // an operation.
  const std::vector<Case> cases{
      {"Test.Counter", "Bumpp", "a binding names \"Bumpp\", which Test.Counter has no operation of"},
      {"Test.Nothing", "Bump", "a binding names the unknown component type \"Test.Nothing\""},
      {"Button", "Click", "a binding names \"Click\", which Button has no operation of"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].error);
    const std::string name = "bad" + std::to_string(i);
    Write("templates/" + name + ".json", ButtonTemplate(cases[i].component, cases[i].operation));
    // A new runtime, and so a new log, for each case: an error from an earlier file cannot satisfy
    // the check.
    rt::TestRuntime runtime(rt::TestRuntimeOptions{folder.path()});
    // May be null for a file with a bad binding, hence the test before the click.
    rt::Object* cell = runtime.assets().Template(name);
    EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Error, name + ".json: " + cases[i].error));
    // A click then says what is wrong instead of calling anything.
    if (cell) runtime.Instantiate(*cell).Find("Button")->GetComponent<rt::Button>()->Click();
  }
}

TEST_F(UiBindings, ATargetWithoutTheComponentIsReportedAtLoad) {
  Write("templates/stray.json", R"({"name": "Stray", "components": [{"type": "Button", "fields": {"onClick":
      [{"target": ".", "component": "Test.Counter", "operation": "Bump"}]}}]})");
  rt::TestRuntime runtime(rt::TestRuntimeOptions{folder.path()});
  // The bad binding costs an error line but not the template, which is still loaded.
  ASSERT_NE(runtime.assets().Template("stray"), nullptr);
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 1);
  // Compares the end of the last line logged, so the binding error must also be the latest entry.
  EXPECT_TRUE(runtime.logger().Lines().back().text.ends_with("a binding's target \"Stray\" has no Test.Counter"));
}

// ---- scroll view ----

class ScrollView : public UiTest {
 protected:
  ScrollView() {
    viewport = &Node(*canvasObject, "Viewport", glm::vec2(100, 100));
    viewport->object().AddComponent<rt::RectMask2D>();
    viewport->object().AddComponent<rt::Image>();
    // 300 high in a viewport of 100, which leaves a scroll range of 200.
    content = &Node(viewport->object(), "Content", glm::vec2(100, 300));
    // Hung from the viewport's upper-left corner, so the tops meet when nothing is scrolled and a
    // change of height moves only the lower edge.
    content->anchorMin = content->anchorMax = content->pivot = glm::vec2(0, 1);
    scroll = &viewport->object().AddComponent<rt::ScrollRect>();
    scroll->content = rt::Handle<rt::RectTransform>(content);
    scroll->horizontal = false;
  }
  // How far the content's top lies above the viewport's.
  float Scrolled() const { return content->rect().max().y - viewport->rect().max().y; }

  rt::RectTransform* viewport = nullptr;
  rt::RectTransform* content = nullptr;
  rt::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollView, ContentStaysOverTheViewport) {
  struct Step {
    glm::vec2 by;
    float scrolled;
    float position;
  };
  Frame();
  // The steps add up and are held within 0 to 200: 50, then 1050 cut to 200, then 170, then cut to
  // 0, then 10. The position is the offset divided by 200, so 170 gives 0.85. The 80 sideways in
  // the last step must have no effect.
  for (const Step& step : {Step{{0, 50}, 50, 0.25f}, Step{{0, 1000}, 200, 1}, Step{{0, -30}, 170, 0.85f},
                           Step{{0, -5000}, 0, 0}, Step{{80, 10}, 10, 0.05f}}) {
    scroll->ScrollBy(step.by);
    Frame();
    EXPECT_FLOAT_EQ(Scrolled(), step.scrolled);
    EXPECT_NEAR(scroll->verticalScroll(), step.position, 1e-5);
    EXPECT_FLOAT_EQ(content->rect().min.x, viewport->rect().min.x) << "horizontal scrolling is off";
  }
  // Content that shrinks below the viewport's height rests against its top.
  content->sizeDelta.y = 40;
  Frame();
  EXPECT_FLOAT_EQ(Scrolled(), 0);
  // Content 40 high has no range to scroll in a viewport of 100, so this is swallowed whole.
  scroll->ScrollBy(glm::vec2(0, 25));
  Frame();
  EXPECT_FLOAT_EQ(Scrolled(), 0);
}

TEST_F(ScrollView, DraggingScrollsInsteadOfClickingAndTheMaskHidesWhatLiesOutside) {
  int clicks = 0, hidden = 0;
  rt::RectTransform& cell = Node(content->object(), "Cell", glm::vec2(100, 50));
  cell.anchorMin = cell.anchorMax = cell.pivot = glm::vec2(0, 1);
  ButtonWithImage(cell).Subscribe([&] { ++clicks; });
  // Spans 150 to 200 below the content's top, while the viewport shows only the first 100.
  rt::RectTransform& below = Node(content->object(), "Below", glm::vec2(100, 50), glm::vec2(0, -150));
  below.anchorMin = below.anchorMax = below.pivot = glm::vec2(0, 1);
  ButtonWithImage(below).Subscribe([&] { ++hidden; });
  Frame();
  // Kept as a value, since the drag below moves the cell's rectangle.
  const glm::vec2 cellCentre = cell.rect().center();
  // 150 below the content's top: outside the viewport, so masked away.
  EXPECT_EQ(ui->HitTest(below.rect().center()), nullptr);
  Click(below.rect().center());
  EXPECT_EQ(hidden, 0);
  Click(cellCentre);
  EXPECT_EQ(clicks, 1);
  Press(cellCentre);
  script->MoveTo(cellCentre + glm::vec2(0, 30));
  Frame();
  Release();
  EXPECT_EQ(clicks, 1) << "a drag is no click";
  // The content follows the pointer pixel for pixel.
  EXPECT_FLOAT_EQ(Scrolled(), 30);
  // Clipped draw items: the hidden cell's image is cut to nothing visible inside the viewport.
  for (const rt::UiDrawItem& item : ui->DrawList()) {
    // The viewport is 100 high in the middle of 600, so no clip may reach outside 250 to 350.
    EXPECT_GE(item.clip.y, 250.0f);
    EXPECT_LE(item.clip.y + item.clip.height, 350.0f);
  }
}

// ---- sibling order ----

TEST_F(UiTest, SiblingMovesReorderChildrenAndTheDrawing) {
  rt::RectTransform& panel = Node(*canvasObject, "Panel", glm::vec2(300, 300));
  // All four lie on the same spot, so the hit tests below are decided by sibling order alone.
  for (const char* name : {"A", "B", "C", "D"})
    Node(panel.object(), name, glm::vec2(10, 10)).object().AddComponent<rt::Image>();
  const auto names = [&] {
    std::string out;
    for (const auto& child : panel.object().children()) out += child->name;
    return out;
  };
  struct Move {
    const char* who;
    std::size_t to;
    const char* after;
  };
  // The moves build on each other, and the index is the place the child has afterwards. From ABCD,
  // D to 1 gives ADBC; an index past the end, 99, means last; B to 2 is where it already stands
  // and changes nothing.
  for (const Move& m : {Move{"D", 1, "ADBC"}, Move{"A", 99, "DBCA"}, Move{"C", 0, "CDBA"}, Move{"B", 2, "CDBA"},
                        Move{"D", 3, "CBAD"}}) {
    panel.object().Find(m.who)->SetSiblingIndex(m.to);
    EXPECT_EQ(names(), m.after) << "moving " << m.who;
  }
  EXPECT_EQ(panel.object().Find("A")->GetSiblingIndex(), 2u);
  Frame();
  const std::vector<rt::UiDrawItem> items = ui->DrawList();
  ASSERT_EQ(items.size(), 4u);
  // The last child is drawn last, so the pointer finds it first.
  EXPECT_EQ(ui->HitTest(glm::vec2(400, 300)), panel.object().Find("D")->GetComponent<rt::Image>());
  panel.object().Find("B")->SetAsLastSibling();
  Frame();
  EXPECT_EQ(ui->HitTest(glm::vec2(400, 300)), panel.object().Find("B")->GetComponent<rt::Image>());
  // A second root, so that moving the canvas to the end is a real change.
  runtime.CreateObject("Second");
  canvasObject->SetAsLastSibling();
  EXPECT_EQ(runtime.roots().back().get(), canvasObject);
  EXPECT_EQ(canvasObject->GetSiblingIndex(), runtime.roots().size() - 1);
}

// ---- text ----

TEST_F(UiTest, TextIsMeasuredWithTheFontAndBrokenIntoLinesThatFit) {
  const rt::Font& font = ui->font();
  EXPECT_FALSE(rt::Font::DefaultPath(runtime).empty()) << "a TrueType font file is found";
  EXPECT_LT(font.LineWidth("iiii", 20), font.LineWidth("WWWW", 20));
  // Widths add up across a split and, below, grow in proportion to the font size.
  EXPECT_NEAR(font.LineWidth("abcd", 20), font.LineWidth("ab", 20) + font.LineWidth("cd", 20), 1e-3);
  EXPECT_NEAR(font.LineWidth("abcd", 40), 2 * font.LineWidth("abcd", 20), 1e-3);

  const float fits = font.LineWidth("hello world", 20);
  // A line exactly as wide as the limit still fits, and the space at the break belongs to neither
  // line.
  EXPECT_EQ(font.BreakLines("hello world again", 20, fits), (std::vector<std::string>{"hello world", "again"}));
  // A width of 0 turns wrapping off: only the newline splits, and the words are not cut into
  // letters.
  EXPECT_EQ(font.BreakLines("one\ntwo", 20, 0), (std::vector<std::string>{"one", "two"}));
  const std::vector<std::string> cut = font.BreakLines("abcdefghij", 20, font.LineWidth("abcd", 20));
  // A word too long for a line is cut inside, and the remainder gets a line of its own.
  EXPECT_EQ(cut, (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // Empty text still makes one line, an empty one.
  EXPECT_EQ(font.BreakLines("", 20, 10), (std::vector<std::string>{""}));
}

TEST_F(UiTest, TextLinesAreAlignedInTheirRectangleAndCutAtItsHeight) {
  rt::RectTransform& box = Node(*canvasObject, "Label", glm::vec2(200, 50));
  auto& text = box.object().AddComponent<rt::Text>();
  text.text = "Save\nMain menu\nNew world";
  text.fontSize = 20;
  text.alignment = rt::TextAnchor::MiddleCenter;
  EXPECT_NEAR(text.PreferredSize(ui->font()).x, ui->font().LineWidth("Main menu", 20), 1e-3);
  // Three lines of 20: the line height equals the font size, and the box's height of 50 plays no
  // part.
  EXPECT_FLOAT_EQ(text.PreferredSize(ui->font()).y, 60);
  Frame();
  std::vector<rt::UiDrawItem> items = ui->DrawList();
  ASSERT_EQ(items.size(), 2u) << "a third line of 20 does not fit in 50";
  EXPECT_EQ(items[0].text, "Save");
  EXPECT_EQ(items[1].text, "Main menu");
  // Centred: the block of two lines sits 5 below the top of the 50-high box (y = 275 from the top).
  EXPECT_FLOAT_EQ(items[0].rect.y, 280);
  EXPECT_NEAR(items[1].rect.x + items[1].rect.width / 2, 400, 1e-3);
  EXPECT_FLOAT_EQ(items[1].fontSize, 20);
  // Lines past the lower edge are now kept, so the third one comes back.
  text.verticalOverflow = rt::Text::VerticalOverflow::Overflow;
  text.alignment = rt::TextAnchor::UpperLeft;
  Frame();
  items = ui->DrawList();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_FLOAT_EQ(items[2].rect.x, 300);
  // The box's top is at 300 - 25 = 275, and the two lines above take 40.
  EXPECT_FLOAT_EQ(items[2].rect.y, 315);
}

}  // namespace
