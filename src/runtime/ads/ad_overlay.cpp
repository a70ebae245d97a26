/*
 * Builds an advertisement screen from ordinary UI objects and keeps the mouse cursor free while it
 * is up. The constructor saves the cursor state, builds the object tree and frees the cursor;
 * HoldCursor repeats the last step each frame, first saving any state that differs from the free
 * one. The destructor drops the button subscription, destroys the root and writes the saved cursor
 * back. The objects are reached through handles, since they can be destroyed from elsewhere, so
 * the methods that run after building check for null.
 */
#include "runtime/ads/ad_overlay.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <utility>

#include "runtime/input/input_service.h"
#include "runtime/loop/runtime.h"
#include "runtime/ui/button.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"

namespace rt {
namespace {

constexpr glm::vec4 kPanelColour{0.04f, 0.04f, 0.06f, 1.0f};
constexpr glm::vec4 kButtonColour{0.85f, 0.85f, 0.88f, 1.0f};
constexpr glm::vec4 kLight{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDark{0.08f, 0.08f, 0.1f, 1.0f};

// Anchors on opposite corners with no extra size make the rectangle follow its parent's size.
RectTransform& FillParent(Object& object) {
  auto& rect = object.AddComponent<RectTransform>();
  rect.anchorMin = glm::vec2(0.0f);
  rect.anchorMax = glm::vec2(1.0f);
  rect.sizeDelta = glm::vec2(0.0f);
  return rect;
}

// A child centred on its parent, moved by `offset`, of `size` canvas units.
Object& Centred(Runtime& runtime, const char* name, Object& parent, glm::vec2 offset, glm::vec2 size) {
  Object& object = runtime.CreateObject(name, &parent);
  auto& rect = object.AddComponent<RectTransform>();
  rect.anchoredPosition = offset;
  rect.sizeDelta = size;
  return object;
}

Text& Label(Object& object, std::string text, int fontSize, glm::vec4 colour) {
  auto& label = object.AddComponent<Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = colour;
  label.alignment = TextAnchor::MiddleCenter;
  // The caption lies over its button, so it must not catch the click meant for the button.
  label.raycastTarget = false;
  return label;
}

InputService* Input(Runtime& runtime) { return runtime.GetService<InputService>(); }

}  // namespace

AdOverlay::AdOverlay(Runtime& runtime, const std::string& title, std::function<void()> onClose)
    : runtime_(runtime), onClose_(std::move(onClose)) {
  // Read before HoldCursor changes it; without an input service the defaults, visible and
  // unlocked, stay.
  if (InputService* input = Input(runtime_)) {
    cursorVisible_ = input->cursorVisible();
    cursorLocked_ = input->cursorLocked();
  }
  Build(title);
  HoldCursor();
}

void AdOverlay::Build(const std::string& title) {
  Object& root = runtime_.CreateObject("AdOverlay");
  runtime_.DontDestroyOnLoad(root);
  root.AddComponent<Canvas>().sortOrder = kSortOrder;
  root.AddComponent<RectTransform>();
  root_ = Handle<Object>(root);

  Object& panel = runtime_.CreateObject("Panel", &root);
  FillParent(panel);
  panel.AddComponent<Image>().color = kPanelColour;  // a raycast target: clicks stop here

  Label(Centred(runtime_, "Title", panel, {0.0f, 90.0f}, {700.0f, 70.0f}), title, 44, kLight);
  message_ = Handle<Text>(Label(Centred(runtime_, "Message", panel, {0.0f, 10.0f}, {700.0f, 50.0f}), "", 26, kLight));

  Object& button = Centred(runtime_, "CloseButton", panel, {0.0f, -100.0f}, {200.0f, 56.0f});
  button.AddComponent<Image>().color = kButtonColour;
  closeButton_ = Handle<Button>(button.AddComponent<Button>());
  // A copy runs: closing may delete this overlay, and its callback with it.
  closeToken_ = closeButton_->Subscribe([this] {
    const std::function<void()> close = onClose_;
    close();
  });
  Object& label = runtime_.CreateObject("Text", &button);
  FillParent(label);
  Label(label, "Close", 26, kDark);
  button.SetActive(false);
}

AdOverlay::~AdOverlay() {
  Object* root = root_.get();
  // In this case the cursor is left as it is, too.
  if (root == nullptr) return;  // already gone with the runtime's objects
  // The subscription captures this, and the button lives on until the end of the frame, so a later
  // click would otherwise call into a deleted overlay.
  if (Button* button = closeButton_.get()) button->Unsubscribe(closeToken_);
  runtime_.Destroy(*root);
  if (InputService* input = Input(runtime_)) {
    input->SetCursorVisible(cursorVisible_);
    input->SetCursorLocked(cursorLocked_);
  }
}

void AdOverlay::SetMessage(const std::string& text) {
  if (Text* message = message_.get()) message->text = text;
}

const std::string& AdOverlay::message() const {
  // Gives the returned reference something lasting to refer to once the text object is gone.
  static const std::string kNone;
  const Text* text = message_.get();
  return text ? text->text : kNone;
}

void AdOverlay::ShowCloseButton() {
  if (Button* button = closeButton_.get()) button->object().SetActive(true);
}

bool AdOverlay::onScreen() const {
  const Object* root = root_.get();
  // A root already marked for destruction counts as gone, even though its handle still resolves.
  return root != nullptr && !root->destroyPending();
}

void AdOverlay::HoldCursor() {
  InputService* input = Input(runtime_);
  if (input == nullptr) return;
  // Must come before the two setters, which overwrite the state it reads.
  NoteWhatTheGameAsked();
  input->SetCursorVisible(true);
  input->SetCursorLocked(false);
}

// Anything but the free cursor this overlay left is the game's own wish since the last frame.
void AdOverlay::NoteWhatTheGameAsked() {
  // Dereferenced without a check because HoldCursor has already returned when there is no input
  // service.
  const InputService& input = *Input(runtime_);
  // If the game hides and locks the cursor, that pair is saved once; the next frame finds it
  // visible and unlocked, returns here and keeps the saved pair.
  if (input.cursorVisible() && !input.cursorLocked()) return;
  cursorVisible_ = input.cursorVisible();
  cursorLocked_ = input.cursorLocked();
}

}  // namespace rt
