/*
 * Sends scripted presses and moves through the interface and checks who receives them: which
 * target is hit, when a press and release make a click, and which presses belong to the interface.
 * It then covers the handlers of buttons and toggles, including ones that throw or destroy their
 * own button, and the order of canvases that decides what lies on top. Handlers bump local
 * counters or append to local lists, and those are compared after the frames that deliver the
 * input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ui/rect_mask.h"
#include "runtime/ui/toggle.h"
#include "ui_fixture.h"

namespace {

// Two overlapping buttons, the front one drawn later; the press lands where both are.
struct HitCase {
  // Becomes part of the test's name through the generator below, so it must be unique and hold
  // only characters that GoogleTest accepts in names.
  std::string name;
  // Copied to the image's raycastTarget; the button itself stays as it is.
  bool frontIsTarget;
  bool frontEnabled;
  bool frontMaskedAway;  // the front button lies in a mask that does not cover the press
  bool frontWins;
};

class HitTesting : public UiTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTesting, TheTopmostTargetUnderThePointerGetsThePress) {
  const HitCase& c = GetParam();
  int back = 0, front = 0;
  ButtonWithImage(Node(*canvasObject, "Back", glm::vec2(200, 200))).Subscribe([&] { ++back; });
  // When masked away, the mask is 10 x 10 around (250, 300) and the front button's offset of 150
  // brings it back to (400, 300). So the front button lies under the press in all the cases, and
  // only the mask differs.
  rt::RectTransform& mask = Node(*canvasObject, "Mask", c.frontMaskedAway ? glm::vec2(10, 10) : glm::vec2(400, 400),
                                 c.frontMaskedAway ? glm::vec2(-150, 0) : glm::vec2(0, 0));
  mask.object().AddComponent<rt::RectMask2D>();
  rt::RectTransform& frontRect = Node(mask.object(), "Front", glm::vec2(100, 100));
  frontRect.anchoredPosition = c.frontMaskedAway ? glm::vec2(150, 0) : glm::vec2(0, 0);
  rt::Button& frontButton = ButtonWithImage(frontRect);
  frontButton.Subscribe([&] { ++front; });
  auto* image = frontRect.GetComponent<rt::Image>();
  image->raycastTarget = c.frontIsTarget;
  image->SetEnabled(c.frontEnabled);

  Click(glm::vec2(400, 300));
  // Exactly one of the two gets the click: a front button that is passed over lets the press
  // through to the one behind.
  EXPECT_EQ(front, c.frontWins ? 1 : 0);
  EXPECT_EQ(back, c.frontWins ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Ui, HitTesting,
                         ::testing::Values(HitCase{"FrontWins", true, true, false, true},
                                           HitCase{"NotATarget", false, true, false, false},
                                           HitCase{"Disabled", true, false, false, false},
                                           HitCase{"MaskedAway", true, true, true, false}),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

TEST_F(UiTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
  int a = 0, b = 0;
  ButtonWithImage(Node(*canvasObject, "A", glm::vec2(100, 100), glm::vec2(-200, 0))).Subscribe([&] { ++a; });
  ButtonWithImage(Node(*canvasObject, "B", glm::vec2(100, 100), glm::vec2(200, 0))).Subscribe([&] { ++b; });
  // A covers x from 150 to 250 and B from 550 to 650, so this press is on A and the release on B.
  Press(glm::vec2(200, 300));
  script->MoveTo(glm::vec2(600, 300));
  Release();
  // Neither the button that was pressed nor the one under the release is clicked.
  EXPECT_EQ(a + b, 0);
  // Pressed and released within one frame still counts.
  script->MoveTo(glm::vec2(600, 300));
  script->PressButton(0);
  script->ReleaseButton(0);
  // Both events are queued before this single step, so the click must not depend on seeing the
  // button held at the end of a frame.
  Frame();
  EXPECT_EQ(b, 1);
  // A press that begins off the interface clicks nothing where it ends.
  Press(glm::vec2(400, 500));
  script->MoveTo(glm::vec2(200, 300));
  Release();
  EXPECT_EQ(a, 0);
}

TEST_F(UiTest, APressOnTheInterfaceBelongsToItUntilReleased) {
  ButtonWithImage(Node(*canvasObject, "Button", glm::vec2(100, 100)));
  Press(glm::vec2(400, 300));
  EXPECT_TRUE(ui->PressOnUi(0));
  EXPECT_TRUE(rt::Ui::PointerOverUi());
  // The press keeps its owner while the pointer moves away, so the two questions below get
  // different answers.
  script->MoveTo(glm::vec2(50, 50));  // dragged off the button, still held
  Frame();
  EXPECT_TRUE(rt::Ui::PressOnUi(0));
  EXPECT_FALSE(rt::Ui::PointerOverUi());
  Release();
  EXPECT_TRUE(rt::Ui::PressOnUi(0)) << "the release frame still belongs to the interface";
  Frame();
  EXPECT_FALSE(rt::Ui::PressOnUi(0));
  // The right button on the interface too; a press beside it is the world's.
  script->MoveTo(glm::vec2(400, 300));
  script->PressButton(1);
  Frame();
  EXPECT_TRUE(rt::Ui::PressOnUi(1));
  script->ReleaseButton(1);
  Frame();
  // The first frame is the release frame, which still counts as the interface's; the second one
  // ends that.
  Frame();
  Press(glm::vec2(50, 50));
  EXPECT_FALSE(rt::Ui::PressOnUi(0));
  EXPECT_FALSE(rt::Ui::PressOnUi(1));
}

TEST_F(UiTest, ATokenUnsubscribesItsHandlerOnly) {
  rt::Button& button = ButtonWithImage(Node(*canvasObject, "Button", glm::vec2(100, 100)));
  std::vector<std::string> calls;
  // The token names this one subscription, and the handler stays subscribed until the token is
  // handed back.
  const rt::SubscriptionToken first = button.Subscribe([&] { calls.push_back("first"); });
  button.Subscribe([&] { calls.push_back("second"); });
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(button.Unsubscribe(first));
  // A token that was already used is refused and changes nothing.
  EXPECT_FALSE(button.Unsubscribe(first));
  calls.clear();
  Click(glm::vec2(400, 300));
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
  button.interactable = false;
  Click(glm::vec2(400, 300));
  // Calling Click() directly is blocked as well, not just the pointer, so the list keeps its
  // single entry.
  button.Click();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(UiTest, HandlersMayDestroyTheirButtonOrUnsubscribeOthersWhileTheClickRuns) {
  rt::Button& button = ButtonWithImage(Node(*canvasObject, "Button", glm::vec2(100, 100)));
  // The button is destroyed by its own click, so the later checks go through a handle, which turns
  // false once the object is gone, and not through the reference.
  rt::Handle<rt::Object> object(&button.object());
  int later = 0, third = 0;
  rt::SubscriptionToken thirdToken = 0;
  // Takes effect only after the handlers have run: the next one still reaches the object and its
  // Button through the handle.
  button.Subscribe([&] { runtime.Destroy(*object); });
  button.Subscribe([&] {
    ++later;
    // Captured by reference, because the token is assigned only after this handler has been
    // subscribed.
    object->GetComponent<rt::Button>()->Unsubscribe(thirdToken);
  });
  thirdToken = button.Subscribe([&] { ++third; });
  // The exception must end up in the log and not leave the frame that delivers the click.
  button.Subscribe([] { throw std::runtime_error("boom"); });
  Click(glm::vec2(400, 300));
  EXPECT_EQ(later, 1);
  // It was subscribed when the click began, but it was unsubscribed before its turn and is
  // skipped.
  EXPECT_EQ(third, 0);
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Error, "UI: a click handler failed: boom"));
  EXPECT_FALSE(object);
  Click(glm::vec2(400, 300));  // nothing there any more
  EXPECT_EQ(later, 1);
}

TEST_F(UiTest, AToggleFlipsShowsItsGraphicAndTellsItsHandlers) {
  rt::RectTransform& rect = Node(*canvasObject, "Toggle", glm::vec2(100, 100));
  rect.object().AddComponent<rt::Image>();
  rt::Object& check = runtime.CreateObject("Check", &rect.object());
  auto& toggle = rect.object().AddComponent<rt::Toggle>();
  toggle.graphic = rt::Handle<rt::Object>(&check);
  // Sets the starting state, so the first click below turns the toggle on.
  toggle.SetIsOnWithoutNotify(false);
  std::vector<bool> seen;
  toggle.Subscribe([&](bool on) { seen.push_back(on); });
  Click(glm::vec2(400, 300));
  Click(glm::vec2(400, 300));
  toggle.SetIsOn(false);  // no change, no call
  // On from the first click, off from the second, and nothing from setting the value it already
  // had.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(check.activeSelf());
  toggle.SetIsOn(true);
  EXPECT_TRUE(check.activeSelf());
}

TEST_F(UiTest, LaterCanvasesAndHigherSortOrdersAreOnTop) {
  int low = 0, high = 0;
  rt::Object& other = runtime.CreateObject("Overlay");
  auto& overlay = other.AddComponent<rt::Canvas>();
  other.AddComponent<rt::RectTransform>();
  // High is created before Low, so it is the order of the canvases and not of the buttons that
  // puts it on top.
  ButtonWithImage(Node(other, "High", glm::vec2(100, 100))).Subscribe([&] { ++high; });
  ButtonWithImage(Node(*canvasObject, "Low", glm::vec2(100, 100))).Subscribe([&] { ++low; });
  Click(glm::vec2(400, 300));
  EXPECT_EQ(high, 1);
  overlay.sortOrder = -1;  // now below the first canvas
  Click(glm::vec2(400, 300));
  EXPECT_EQ(low, 1);
  const std::vector<rt::UiDrawItem> items = ui->DrawList();
  // The sort order changes what is in front, not what is drawn: both images are still listed.
  ASSERT_EQ(items.size(), 2u);
}

// Canvases of one sortOrder go by their place in the scene as it is now, after moves, nesting and
// destruction, not by when they were made.
TEST_F(UiTest, CanvasOrderFollowsTheSceneAsItChanges) {
  rt::Image& first = canvasObject->AddComponent<rt::Image>();
  rt::Object& secondObject = runtime.CreateObject("Second");
  auto& second = secondObject.AddComponent<rt::Canvas>();
  rt::Image& secondImage = secondObject.AddComponent<rt::Image>();
  // Lays out before testing and steps no frame, so each answer reflects the change just made to
  // the scene.
  const auto topmost = [&] {
    ui->Layout();
    return ui->HitTest(glm::vec2(400, 300));
  };
  EXPECT_EQ(topmost(), &secondImage) << "the later root is on top";
  secondObject.SetSiblingIndex(0);
  EXPECT_EQ(topmost(), &first) << "moved in front of the first";
  rt::Object& holder = runtime.CreateObject("Holder");
  // The roots are now the first canvas and then Holder, so the second canvas comes later in the
  // scene again.
  secondObject.SetParent(&holder);
  EXPECT_EQ(topmost(), &secondImage) << "under a root that comes after the first";
  // The first canvas is now below the second one in the tree, and children are drawn over their
  // parent's image.
  canvasObject->SetParent(&secondObject);
  EXPECT_EQ(topmost(), &first) << "a canvas inside a canvas is drawn as part of it";
  second.SetEnabled(false);
  EXPECT_EQ(topmost(), &first) << "the inner canvas stands alone once the outer is disabled";
  EXPECT_EQ(ui->DrawList().size(), 1u) << "the outer one's image is on no canvas";
  second.SetEnabled(true);
  runtime.Destroy(*canvasObject);
  // The destruction is given a frame to take effect before the next hit test.
  Frame();
  EXPECT_EQ(topmost(), &secondImage) << "a destroyed canvas is gone";
}

}  // namespace
