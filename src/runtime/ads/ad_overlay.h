// What the advertising stand-in puts over the game while an advertisement is on screen: a full-screen dark
// panel (it takes every click, so the game under it gets none), a title, a line of text (the countdown) and
// a close button, all retained UI on a canvas above every other.
//
// The overlay survives scene loads, as an advertisement stays over whatever the game does meanwhile. While
// it is there the cursor is free and visible, so the close button can be reached even where the game has
// locked it; on close the cursor goes back to what the game last asked for.
#pragma once

#include <functional>
#include <string>

#include "runtime/object/handle.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/subscriptions.h"

namespace rt {

class Runtime;
class Object;
class Text;
class Button;

class AdOverlay {
 public:
  static constexpr int kSortOrder = Canvas::kOverImmediateGui;  // over every canvas and the immediate GUI

  // Builds the overlay at once, with the close button hidden.
  AdOverlay(Runtime& runtime, const std::string& title, std::function<void()> onClose);
  // Takes the overlay off the screen (at the end of the frame) and gives the cursor back.
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  void SetMessage(const std::string& text);
  void ShowCloseButton();
  // Once per frame, before the game's hooks: keeps the cursor free, noting what the game asked for.
  void HoldCursor();
  // False once something else has destroyed the overlay's objects (the runtime shutting down).
  bool onScreen() const;

  Object* root() const { return root_.get(); }
  Button* closeButton() const { return closeButton_.get(); }
  const std::string& message() const;

 private:
  void Build(const std::string& title);
  void NoteWhatTheGameAsked();

  Runtime& runtime_;
  std::function<void()> onClose_;
  Handle<Object> root_;
  Handle<Text> message_;
  Handle<Button> closeButton_;
  SubscriptionToken closeToken_ = 0;
  // The cursor as the game wants it, given back on close.
  bool cursorVisible_ = true;
  bool cursorLocked_ = false;
};

}  // namespace rt
